#include "EncoderRegistry.h"

#include "EncoderLibrary.h"
#include "FlacEncoder.h"
#include "LameEncoder.h"
#include "OggEncoder.h"
#include "OpusEncoder.h"
#include "SettingStore.h"
#include "SndFileEncoder.h"
#include "Translate.h"
#include "WmaEncoder.h"

namespace {

template <class Encoder>
std::unique_ptr<CEncoder> Make() {
    return std::make_unique<Encoder>();
}

}  // namespace

const std::array<EncoderType, 6> kEncoderTypes{{
    {kEncoderMp3, "CLameEncoder", QT_TRANSLATE_NOOP("EncoderRegistry", "Lame MP3 编码器 "), "mp3",
     "mp3", kCapCompresses, kLameLibrary, kLameLibrary, "MP3Enc/Dll/Release", 1032,
     Make<CLameEncoder>},
    {kEncoderWma, "CWmaEncoder", QT_TRANSLATE_NOOP("EncoderRegistry", "Microsoft WMA 编码器"),
     "wma", "wma", kCapCompresses, kNoFileNeeded, kWmaLibrary, "", 1033, Make<CWmaEncoder>},
    {kEncoderSndFile, "CSndFileEncoder", QT_TRANSLATE_NOOP("EncoderRegistry", "WAV 输出编码器"),
     "wav", "wav", kCapLossless, "", "", "", 1034, Make<CSndFileEncoder>},
    {kEncoderOgg, "COggEncoder", QT_TRANSLATE_NOOP("EncoderRegistry", "Ogg Vorbis DLL 编码器 "),
     "ogg", "ogg", kCapCompresses, kVorbisLibrary, kVorbisLibrary, "Vorbis/Dll/Release", 1035,
     Make<COggEncoder>},
    {kEncoderFlac, "CFlacEncoder", QT_TRANSLATE_NOOP("EncoderRegistry", "FLAC 无损编码器 "), "flac",
     "flac", kCapCompresses | kCapLossless, "", "", "", 1036, Make<CFlacEncoder>},
    {kEncoderOpus, "COpusEncoder", QT_TRANSLATE_NOOP("EncoderRegistry", "Opus 编码器 "), "opus",
     "opus", kCapCompresses, "", "", "", 1037, Make<COpusEncoder>},
}};

const EncoderType* FindEncoderType(int id) {
    for (const EncoderType& type : kEncoderTypes) {
        if (type.id == id)
            return &type;
    }
    return nullptr;
}

const EncoderType* FindEncoderByCliName(const std::string& name) {
    for (const EncoderType& type : kEncoderTypes) {
        if (name == type.cliName)
            return &type;
    }
    return nullptr;
}

std::string EncoderCliNames() {
    std::string names;
    for (const EncoderType& type : kEncoderTypes)
        names += (names.empty() ? "" : ", ") + std::string(type.cliName);
    return names;
}

EncoderSettings LoadEncoderSettings(int type, const IniFile& ini) {
    const EncoderType* entry = FindEncoderType(type);
    return entry ? entry->create()->SettingsFrom(ini) : EncoderSettings{};
}

std::unique_ptr<CEncoder> CreateEncoder(int type, const EncoderSettings& settings) {
    const EncoderType* entry = FindEncoderType(type);
    if (!entry)
        return nullptr;
    std::unique_ptr<CEncoder> encoder = entry->create();
    encoder->UseSettings(settings);
    return encoder;
}

std::unique_ptr<CEncoder> CreateEncoder(int type) {
    const EncoderType* entry = FindEncoderType(type);
    if (!entry)
        return nullptr;
    std::unique_ptr<CEncoder> encoder = entry->create();
    encoder->UseSettings(encoder->SettingsFrom(Settings().Ini()));
    return encoder;
}

std::optional<OutputFormat> ChooseOutputFormat(int id, bool antiCrackleWanted) {
    const EncoderType* type = FindEncoderType(id);
    if (!type)
        return std::nullopt;
    OutputFormat format;
    format.encoderId = id;
    format.extension = CreateEncoder(id)->GetExtension();
    if (format.extension.empty())
        format.extension = type->extension;
    format.antiCrackle = antiCrackleWanted && type->Has(kCapCompresses);
    return format;
}

namespace {

// Whether the encoder of `type` finds what it needs to encode.
bool LibraryAvailable(const EncoderType& type) {
    if (type.libraryFile[0] == '\0')
        return true;
    std::vector<std::string> paths = EncoderLibraryPaths(type.libraryFile, type.subFolder);
    if (type.id == kEncoderWma)
        paths.emplace_back(type.libraryFile);  // the writer library is also found by name
    return SharedLibrary::OpenFirst(paths).IsLoaded();
}

}  // namespace

std::vector<EncoderListing> ListEncoders() {
    std::vector<EncoderListing> listing;
    for (const EncoderType& type : kEncoderTypes) {
        const std::unique_ptr<CEncoder> encoder = CreateEncoder(type.id);
        listing.push_back(
            {type.id, encoder->GetEncoderName(), encoder->GetExtension(), LibraryAvailable(type)});
    }
    return listing;
}
