#include "CueSheetLines.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <sstream>
#include <string_view>

namespace {

constexpr long kMaxMinutes = 9999;  // far past any disc; keeps positions from overflowing

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

bool AllDigits(const std::string& text) {
    return !text.empty() && text.size() <= 9 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The words of one line as libcue's scanner splits them: blanks apart, a text in double or
// single quotes as one word without them. False when a quote is not closed.
bool SplitLine(std::string_view line, std::vector<std::string>& words) {
    words.clear();
    size_t i = 0;
    while (i < line.size()) {
        if (IsBlank(line[i])) {
            ++i;
            continue;
        }
        if (line[i] == '"' || line[i] == '\'') {
            const size_t end = line.find(line[i], i + 1);
            if (end == std::string_view::npos)
                return false;
            words.emplace_back(line.substr(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        size_t end = i;
        while (end < line.size() && !IsBlank(line[end]))
            ++end;
        words.emplace_back(line.substr(i, end - i));
        i = end;
    }
    return true;
}

bool IsRemLine(std::string_view line) {
    const size_t start = line.find_first_not_of(" \t\r");
    return start != std::string_view::npos && line.substr(start, 3) == "REM" &&
           (line.size() == start + 3 || IsBlank(line[start + 3]));
}

bool OneOf(const std::string& word, std::initializer_list<std::string_view> choices) {
    return std::find(choices.begin(), choices.end(), word) != choices.end();
}

// The keywords whose one argument is a text (CD-TEXT fields, ISRC, CATALOG, CDTEXTFILE).
bool IsTextKeyword(const std::string& word) {
    return OneOf(word, {"TITLE", "PERFORMER", "SONGWRITER", "COMPOSER", "ARRANGER", "MESSAGE",
                        "DISC_ID", "GENRE", "TOC_INFO1", "TOC_INFO2", "UPC_EAN", "SIZE_INFO"});
}

bool IsTrackMode(const std::string& word) {
    return OneOf(word, {"AUDIO", "MODE1/2048", "MODE1/2352", "MODE2/2336", "MODE2/2048",
                        "MODE2/2342", "MODE2/2332", "MODE2/2352"});
}

bool IsFileType(const std::string& word) {
    return OneOf(word, {"BINARY", "MOTOROLA", "AIFF", "WAVE", "MP3", "FLAC"});
}

// The rest of a REM line after its key, without the quotes around it.
std::string RemValue(const std::vector<std::string>& words) {
    std::string value;
    for (size_t i = 2; i < words.size(); ++i)
        value += (i > 2 ? " " : "") + words[i];
    return value;
}

class LineReader {
public:
    explicit LineReader(CueSheetFacts& facts) : facts_(facts) {}

    // Reads line `number`; false when libcue would not accept it.
    bool Read(const std::vector<std::string>& w, int number) {
        if (w.empty())
            return true;
        const std::string& key = w[0];
        if (key == "REM")
            return Rem(w);
        if (key == "CATALOG" || key == "CDTEXTFILE") {
            if (w.size() != 2 || track_ != nullptr)
                return false;
            if (key == "CATALOG")
                facts_.catalog = Catalog(w[1]);
            return true;
        }
        if (IsTextKeyword(key))
            return w.size() == 2;
        if (key == "FILE")
            return File(w);
        if (key == "TRACK")
            return Track(w);
        if (track_ == nullptr)  // what follows belongs to a track
            return false;
        if (key == "ISRC")
            return w.size() == 2;
        if (key == "FLAGS")
            return std::all_of(w.begin() + 1, w.end(), [](const std::string& flag) {
                return OneOf(flag, {"PRE", "DCP", "4CH", "SCMS"});
            });
        if (key == "PREGAP" || key == "POSTGAP") {
            const long sectors = w.size() == 2 ? CueTimeSectors(w[1]) : -1;
            (key == "PREGAP" ? track_->pregapSilence : track_->postgapSilence) = sectors;
            return sectors >= 0;
        }
        if (key == "INDEX")
            return Index(w, number);
        return false;
    }

private:
    static std::string Catalog(const std::string& value) {
        const bool digits =
            value.size() == 13 && AllDigits(value.substr(0, 6)) && AllDigits(value.substr(6));
        return digits && value.find_first_not_of('0') != std::string::npos ? value : "";
    }

    bool Rem(const std::vector<std::string>& w) {
        if (w.size() < 3 || track_ != nullptr)
            return true;  // libcue skips any REM; only the disc's own are read here
        if (w[1] == "GENRE")
            facts_.genre = RemValue(w);
        else if (w[1] == "DATE")
            facts_.date = RemValue(w);
        else if (w[1] == "COMMENT")
            facts_.comment = RemValue(w);
        else if (w[1] == "DISCID")
            facts_.discId = RemValue(w);
        else if (w[1] == "DATATRACKLENGTH")
            facts_.dataTrackSectors = CueTimeSectors(RemValue(w));
        return true;
    }

    bool File(const std::vector<std::string>& w) {
        if (w.size() != 3 || !IsFileType(w[2]) || (!facts_.files.empty() && !indexSinceFile_))
            return false;
        facts_.files.push_back(w[1]);
        indexSinceFile_ = false;
        return true;
    }

    bool Track(const std::vector<std::string>& w) {
        ++facts_.trackLines;
        if (w.size() != 3 || !AllDigits(w[1]) || !IsTrackMode(w[2]) || facts_.files.empty())
            return false;
        facts_.tracks.emplace_back();
        track_ = &facts_.tracks.back();
        track_->number = std::atoi(w[1].c_str());
        track_->file = facts_.files.back();
        return true;
    }

    bool Index(const std::vector<std::string>& w, int line) {
        if (w.size() != 3 || !AllDigits(w[1]))
            return false;
        const int number = std::atoi(w[1].c_str());
        const long position = CueTimeSectors(w[2]);
        if (number > 99 || position < 0)
            return false;
        const int file = static_cast<int>(facts_.files.size()) - 1;
        track_->indexes.push_back({number, position, file, line});
        if (number == 0)
            track_->index0 = position;
        if (number == 1) {
            track_->index1 = position;
            track_->file = facts_.files.back();
        }
        indexSinceFile_ = true;
        return true;
    }

    CueSheetFacts& facts_;
    CueSheetTrack* track_ = nullptr;  // the track of the lines read now
    bool indexSinceFile_ = false;     // an INDEX line since the last FILE line
};

}  // namespace

long CueTimeSectors(const std::string& text) {
    if (AllDigits(text))
        return std::atol(text.c_str());
    std::array<std::string, 3> parts;
    std::istringstream in(text);
    for (std::string& part : parts) {
        if (!std::getline(in, part, ':') || !AllDigits(part))
            return -1;
    }
    if (in.peek() != EOF)
        return -1;
    const long minutes = std::atol(parts[0].c_str());
    const long seconds = std::atol(parts[1].c_str());
    const long frames = std::atol(parts[2].c_str());
    if (minutes > kMaxMinutes || seconds >= 60 || frames >= 75)
        return -1;
    return (minutes * 60 + seconds) * 75 + frames;
}

void ReadCueSheetLines(const std::string& text, CueSheetFacts& facts) {
    LineReader reader(facts);
    std::istringstream lines(text);
    std::vector<std::string> words;
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        ++number;
        // libcue skips whatever follows REM, a quote left open too.
        const bool split = SplitLine(line, words) || IsRemLine(line);
        if ((!split || !reader.Read(words, number)) && facts.badLine == 0) {
            facts.badLine = number;
            facts.badLineText = line.substr(0, line.find_last_not_of(" \t\r") + 1);
        }
    }
}
