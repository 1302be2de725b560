// The current album's keys in setup.ini's section "General" and their defaults. The disc model
// holds the values (CurrentAlbum); the setting store only keeps the keys' places in its fixed
// order, so that files written before read and are written as they were.
#pragma once

inline constexpr const char* kAlbumSection = "General";
inline constexpr const char* kAlbumArtistKey = "Artist";
inline constexpr const char* kAlbumTitleKey = "Album";
inline constexpr const char* kAlbumYearKey = "Year";
inline constexpr const char* kAlbumGenreKey = "Genre";

inline constexpr const char* kDefaultAlbumArtist = "未知艺人";
inline constexpr const char* kDefaultAlbumTitle = "未知专辑";
inline constexpr int kDefaultAlbumYear = 2002;
inline constexpr int kDefaultAlbumGenre = 0;
