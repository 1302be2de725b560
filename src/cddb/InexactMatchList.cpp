/*
 * Splits the reply lines into matches and lays them out as rows for the chooser.
 */
#include "InexactMatchList.h"

#include "Translate.h"

void InexactMatchList::AddLine(const std::string& line) {
    if (matches_.size() >= kMaxMatches)
        return;
    const size_t first = line.find(' ');
    if (first == std::string::npos)
        return;
    const size_t second = line.find(' ', first + 1);
    if (second == std::string::npos)
        return;
    // Only the first two blanks split, so a title keeps its own: in "rock 7a0b5c09 Artist / Title"
    // they are at 4 and 13, which gives an 8-character disc id.
    matches_.push_back({line.substr(0, first), line.substr(first + 1, second - first - 1),
                        line.substr(second + 1), line});
}

std::string InexactMatchList::Caption() {
    return Tr("InexactMatchList", "找到模糊匹配项目");
}

std::vector<std::string> InexactMatchList::Columns() {
    // Must keep the order of the cells in Rows, where the title comes before the disc id, unlike
    // in the reply line.
    return {"Genre", "title", "CDDB ID"};
}

std::vector<std::vector<std::string>> InexactMatchList::Rows() const {
    std::vector<std::vector<std::string>> rows;
    rows.reserve(matches_.size());
    for (const InexactMatch& match : matches_)
        rows.push_back({match.category, match.title, match.discId});
    return rows;
}
