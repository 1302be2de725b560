// DiscInfo's reader of the Windows CD player database, Cdplayer.ini: one section per disc, named
// by the disc identity in upper-case hexadecimal. The program only reads the file.
#include <string>

#include "DiscInfo.h"
#include "IniFile.h"
#include "Paths.h"
#include "TextEncoding.h"

namespace {

// The CD player kept each value in a 255-byte buffer.
constexpr size_t kMaxValueBytes = 254;

// A value as text, at most 254 bytes of the file, converted to UTF-8 when the file was written
// in a Windows code page. "" when the key is absent.
std::string ReadValue(const IniFile& ini, const std::string& section, const std::string& key) {
    return LegacyToUtf8(ini.ReadString(section, key, ""), kMaxValueBytes);
}

}  // namespace

std::string CdPlayerIniPath() {
    return JoinPath(ConfigDirectory(), "Cdplayer.ini");
}

bool DiscInfo::ReadCdPlayerIni() {
    SetDefaults();
    const IniFile ini(CdPlayerIniPath());
    const std::string& section = volumeIdText;
    bool tookAny = false;
    auto take = [&](const std::string& key, std::string& target) {
        std::string value = ReadValue(ini, section, key);
        if (value.empty())
            return false;
        target = std::move(value);
        tookAny = true;
        return true;
    };

    const bool foundArtist = take("Artist", artist);
    take("标题", title);
    const int category = ini.ReadInt(section, "Category", genreIndex);
    if (category != genreIndex)
        tookAny = true;
    genreIndex = static_cast<uint8_t>(category & 0xFF);
    take("Year", year);
    for (int i = 0; i < trackCount && i < kMaxTocEntries; ++i)
        take(std::to_string(i), entries[i].title);

    if (tookAny)
        titleSource = TitleSource::CdPlayer;
    return foundArtist;
}
