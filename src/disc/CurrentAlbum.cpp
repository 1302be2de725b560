#include "CurrentAlbum.h"

#include "IniFile.h"

CurrentAlbum LoadCurrentAlbum(const IniFile& ini) {
    CurrentAlbum album;
    album.artist = ini.ReadString(kAlbumSection, kAlbumArtistKey, album.artist);
    album.album = ini.ReadString(kAlbumSection, kAlbumTitleKey, album.album);
    album.year = ini.ReadInt(kAlbumSection, kAlbumYearKey, album.year);
    album.genre = ini.ReadInt(kAlbumSection, kAlbumGenreKey, album.genre);
    return album;
}

bool SaveCurrentAlbum(IniFile& ini, const CurrentAlbum& album) {
    IniBatch batch(ini);
    ini.WriteString(kAlbumSection, kAlbumArtistKey, album.artist);
    ini.WriteString(kAlbumSection, kAlbumTitleKey, album.album);
    ini.WriteInt(kAlbumSection, kAlbumYearKey, album.year);
    ini.WriteInt(kAlbumSection, kAlbumGenreKey, album.genre);
    return batch.End();
}
