// The album of the disc in the drive as the track list, the album header and the "CD 信息" page
// show and edit it. The document holds it (CMyQuillowDoc::Album); its artist, title, year and
// genre number are kept in setup.ini's keys of AlbumKeys.h between runs.
#pragma once

#include <string>

#include "AlbumKeys.h"

class IniFile;

struct CurrentAlbum {
    std::string artist = kDefaultAlbumArtist;  // "Artist"
    std::string album = kDefaultAlbumTitle;    // "Album"
    int year = kDefaultAlbumYear;              // "Year"
    int genre = kDefaultAlbumGenre;            // "Genre": the ID3v1 genre number
    // Not stored: set when the track list is filled and on the "CD 信息" page; the defaults of
    // an unknown disc are shown but never written into tags.
    std::string genreText;    // the genre as the disc's entry or the person names it
    bool yearGiven = false;   // a source or the person gave `year`
    bool genreGiven = false;  // a source or the person gave the genre
};

// The stored keys over the defaults (absent keys keep them).
CurrentAlbum LoadCurrentAlbum(const IniFile& ini);
// Writes the stored keys; false when the file could not be written (errno says why).
bool SaveCurrentAlbum(IniFile& ini, const CurrentAlbum& album);
