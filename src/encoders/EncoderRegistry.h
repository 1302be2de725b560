// The registry of the four encoder types, described by data: the encoders, the command-line
// listing and the settings pages all read this one table.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "Translate.h"

class CEncoder;

inline constexpr int kEncoderMp3 = 0;
inline constexpr int kEncoderWma = 1;
inline constexpr int kEncoderSndFile = 2;
inline constexpr int kEncoderOgg = 3;

struct EncoderType {
    int id;  // the value of the setting EncoderType
    const char* className;
    const char* baseName;     // display name before the version text (through Tr)
    const char* extension;    // default file extension, without the dot
    const char* dllName;      // m_DllName: the library file, a marker, or ""
    const char* libraryFile;  // the shared library the encoder loads ("" none)
    const char* subFolder;    // searched after the program directory ("" none)
    int settingsDialog;       // dialog number of the settings page
};

inline constexpr const char* kLameLibrary = "libquillow_lame.so";
inline constexpr const char* kVorbisLibrary = "libquillow_vorbis.so";
inline constexpr const char* kWmaLibrary = "libquillow_wma.so";
inline constexpr const char* kNoFileNeeded = "NoFileNeeded";

inline constexpr std::array<EncoderType, 4> kEncoderTypes{{
    {kEncoderMp3, "CLameEncoder", QT_TRANSLATE_NOOP("EncoderRegistry", "Lame MP3 编码器 "), "mp3",
     kLameLibrary, kLameLibrary, "MP3Enc/Dll/Release", 1032},
    {kEncoderWma, "CWmaEncoder", QT_TRANSLATE_NOOP("EncoderRegistry", "Microsoft WMA 编码器"),
     "wma", kNoFileNeeded, kWmaLibrary, "", 1033},
    {kEncoderSndFile, "CSndFileEncoder", QT_TRANSLATE_NOOP("EncoderRegistry", "WAV 输出编码器"),
     "wav", "", "", "", 1034},
    {kEncoderOgg, "COggEncoder", QT_TRANSLATE_NOOP("EncoderRegistry", "Ogg Vorbis DLL 编码器 "),
     "ogg", kVorbisLibrary, kVorbisLibrary, "Vorbis/Dll/Release", 1035},
}};

// The table row of an id; null outside 0 to 3.
const EncoderType* FindEncoderType(int id);

// A new encoder of the given id, owned by the caller; null for any id outside 0 to 3.
std::unique_ptr<CEncoder> CreateEncoder(int type);

// One registry entry as the program shows it: the encoder's display name (with the version
// text, or " (不可用)" when its library is missing), its extension and whether it can encode.
struct EncoderListing {
    int id;
    std::string name;
    std::string extension;
    bool available;
};

// Every registry entry in id order; constructs each encoder once to learn its name.
std::vector<EncoderListing> ListEncoders();
