// The 11 CDDB categories in their fixed order (the order of every local search), with the
// 8-character directory names used when long directory names are off and the ID3v1 genre number
// that a remote read assigns.
#pragma once

#include <string>
#include <string_view>

struct CddbCategory {
    const char* name;       // long directory name, as the servers spell the category
    const char* shortName;  // first 8 characters of `name`
    int genre;              // ID3v1 genre number
};

constexpr int kCddbCategoryCount = 11;
constexpr int kCddbCategoryRock = 9;
constexpr int kCddbCategorySoundtrack = 10;

const CddbCategory& CddbCategories(int index);

// The directory name of category `index`: long or cut to 8 characters.
std::string CddbCategoryDirectory(int index, bool longNames);

// The index of the category named `name` (compared in lower case), or -1.
int FindCddbCategory(std::string_view name);
