// The matches of a CDDB "211" reply as the inexact-match chooser lists them: up to 25 entries,
// each with the category (first word of the reply line), the disc id (second word), the title
// (the rest) and the whole line. The chooser window itself belongs to the user interface.
#pragma once

#include <string>
#include <vector>

struct InexactMatch {
    std::string category;
    std::string discId;
    std::string title;
    std::string line;
};

class InexactMatchList {
public:
    static constexpr size_t kMaxMatches = 25;

    // Takes one line of the list (the final "." included). Lines without two blanks (the "."
    // line, malformed ones) and lines beyond the 25th match are skipped.
    void AddLine(const std::string& line);

    size_t Count() const { return matches_.size(); }
    const InexactMatch& At(size_t index) const { return matches_.at(index); }
    const std::vector<InexactMatch>& Matches() const { return matches_; }
    std::string GetCategory(size_t index) const { return At(index).category; }
    std::string GetDiscId(size_t index) const { return At(index).discId; }

    // The chooser's caption, column titles and rows (category, title, disc id per match).
    static std::string Caption();
    static std::vector<std::string> Columns();
    std::vector<std::vector<std::string>> Rows() const;

private:
    std::vector<InexactMatch> matches_;
};
