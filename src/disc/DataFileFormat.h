// What a cue sheet's data file holds, told by its first bytes and never by its name: a sheet
// that says "x.wav" may name a FLAC file, and raw BINARY data has no header at all.
#pragma once

enum class DataFileFormat {
    kRaw,  // no header that we know: 2352-byte sectors from the first byte
    // Decoded by libsndfile.
    kWave,  // RIFF or RF64 WAVE, WAVE_FORMAT_EXTENSIBLE included
    kAiff,
    kWave64,
    kCaf,
    // Decoded by libFLAC.
    kFlac,
    kOggFlac,
    // Decoded by libwavpack.
    kWavPack,
    // Decoded by FFmpeg, with the demuxer the header names.
    kMonkeysAudio,
    kTta,
    kMp4,  // ALAC is lossless, AAC is not: the codec decides
    kAsf,  // WMA Lossless is, the other WMA codecs are not
    // Lossy, refused; but a hybrid WavPack file is lossless with its correction file beside it.
    kWavPackHybrid,
    kMp3,
    kOggVorbis,
    kOpus,
    kSpeex,
    // Ogg of a codec none of the above.
    kOgg,
};

// The format of the open regular file `fd`, read with pread (the file offset is not moved).
DataFileFormat SniffDataFile(int fd);

// The format's name as messages show it ("WAVE", "FLAC", "MP3", ...).
const char* DataFileFormatName(DataFileFormat format);

// True for lossy formats, whatever their sample format (a hybrid WavPack file is lossless only
// with its correction file, which the decoder looks for).
bool IsLossyFormat(DataFileFormat format);
