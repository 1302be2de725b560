#include "CddbCategories.h"

#include <array>
#include <cctype>

namespace {

constexpr std::array<CddbCategory, kCddbCategoryCount> kCategories = {{
    {"blues", "blues", 0},
    {"classical", "classica", 32},
    {"country", "country", 2},
    {"data", "data", 17},
    {"folk", "folk", 80},
    {"jazz", "jazz", 8},
    {"misc", "misc", 17},
    {"newage", "newage", 10},
    {"reggae", "reggae", 16},
    {"rock", "rock", 17},
    {"soundtrack", "soundtra", 24},
}};

}  // namespace

const CddbCategory& CddbCategories(int index) {
    return kCategories.at(static_cast<size_t>(index));
}

std::string CddbCategoryDirectory(int index, bool longNames) {
    const CddbCategory& category = CddbCategories(index);
    return longNames ? category.name : category.shortName;
}

int FindCddbCategory(std::string_view name) {
    std::string lower(name);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (int i = 0; i < kCddbCategoryCount; ++i) {
        if (lower == kCategories[static_cast<size_t>(i)].name)
            return i;
    }
    return -1;
}
