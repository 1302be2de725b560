// The ID3v1 genres: the name of every genre number, and the tag writer's own name-to-number table.
#pragma once

#include <cstdint>
#include <string>

// Genre numbers 0 .. 147 have names.
constexpr int kId3GenreNameCount = 148;

// The name of genre `number`; "" outside 0 .. 147.
std::string Id3GenreName(int number);

// The names in number order, for lists that show every genre.
const char* const* Id3GenreNames();

// One entry of the tag writer's table: genre numbers 0 .. 125 in alphabetical order of their names.
struct Id3GenreEntry {
    uint8_t number;
    const char* name;
};

constexpr int kId3GenreTableSize = 126;

const Id3GenreEntry* Id3GenreTable();

// Index into Id3GenreTable of the entry named exactly `name` (case-sensitive); 0, the first
// entry, when no entry has that name.
int FindId3GenreIndex(const std::string& name);
