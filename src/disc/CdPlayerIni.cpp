// DiscInfo's reader of the Windows CD player database, Cdplayer.ini: one section per disc, named
// by the disc identity in upper-case hexadecimal. The program only reads the file.
#include <string>
#include <utility>
#include <vector>

#include "DiscInfo.h"
#include "IniFile.h"
#include "Paths.h"
#include "SettingStore.h"
#include "TextEncoding.h"

namespace {

// The CD player kept each value in a 255-byte buffer.
constexpr size_t kMaxValueBytes = 254;

}  // namespace

std::string CdPlayerIniPath() {
    return JoinPath(ConfigDirectory(), "Cdplayer.ini");
}

bool DiscInfo::ReadCdPlayerIni() {
    return ReadCdPlayerIni(Settings().cddbCharset);
}

bool DiscInfo::ReadCdPlayerIni(const std::string& charset) {
    SetDefaults();
    const IniFile ini(CdPlayerIniPath());
    const std::string& section = volumeIdText;

    // The section's texts as the file holds them; their code page is decided over all of them.
    constexpr size_t kArtist = 0;
    constexpr size_t kYear = 2;
    std::vector<std::pair<std::string, std::string*>> texts = {
        {"Artist", &artist}, {"标题", &title}, {"Year", &year}};
    for (int i = 0; i < trackCount && i < kMaxTocEntries; ++i)
        texts.emplace_back(std::to_string(i), &entries[i].title);
    std::vector<std::string> raw;
    std::string sample;
    for (const auto& text : texts) {
        raw.push_back(ini.ReadString(section, text.first, ""));
        sample.append(raw.back()).append("\n");
    }
    const TextCharset textCharset = ChooseCharset(sample, charset);

    bool tookAny = false;
    for (size_t i = 0; i < texts.size(); ++i) {
        // Empty or missing values never clear a default.
        std::string value = DecodeText(raw[i], textCharset, kMaxValueBytes);
        if (value.empty())
            continue;
        *texts[i].second = std::move(value);
        tookAny = true;
    }
    const bool foundArtist = !raw[kArtist].empty();
    yearGiven = !raw[kYear].empty();
    genreGiven = !ini.ReadString(section, "Category", "").empty();
    const int category = ini.ReadInt(section, "Category", genreIndex);
    if (category != genreIndex)
        tookAny = true;
    genreIndex = static_cast<uint8_t>(category & 0xFF);

    if (tookAny)
        titleSource = TitleSource::CdPlayer;
    return foundArtist;
}
