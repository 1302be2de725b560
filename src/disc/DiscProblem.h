// Why a disc or disc image cannot be used: a disc image that cannot be opened, or a table of
// contents that no disc can have. Each problem names its track or file and, for an I/O failure,
// the system's reason; each front-end shows it in the language of its run.
#pragma once

#include <cstdint>
#include <string>

#include "Language.h"
#include "RegularFile.h"

enum class DiscProblemKind {
    kNone,
    kImageMissing,           // the image file cannot be found (file, error)
    kImageUnreadable,        // the image file cannot be read (file, error)
    kNotAnImage,             // neither a drive nor a .cue, .toc, .nrg or .flac file (file)
    kCueUnparsable,          // the cue sheet names no track (file)
    kDataFileMissing,        // the data file of a cue sheet cannot be found (file, error; `other`
                             // says where it was looked for, if anything)
    kDataFileUnreadable,     // the data file of a cue sheet cannot be read (file, error)
    kImageNotOpened,         // libcdio refused the image for a reason it does not tell (file)
    kNoTracks,               // the table of contents lists no track
    kStartNotIncreasing,     // `track` starts at `sector`, not after `otherTrack` at `otherSector`
    kLeadOutTooEarly,        // the disc ends at `sector`, not after `otherTrack` at `otherSector`
    kNotRegularFile,         // the image or its data `file` is a `fileKind`, not a regular file
    kCueTooLarge,            // the cue sheet `file` is larger than any cue sheet
    kTooManyTracks,          // the image lists `track` tracks; a CD holds at most 99
    kTrackWithoutStart,      // the cue sheet gives `track` no INDEX 01
    kIndexOutOfOrder,        // an index of `track` at `sector` (on `line`) does not follow the
                             // one at `otherSector`
    kSectorSizeUnsupported,  // `track` is a data track with sectors of other than 2352 bytes
    kImageReaderFailed,      // the reader of `file` died of signal `error` (libcdio crashed)
    kImageReaderTimedOut,    // the reader of `file` did not answer in time
    kImageReaderMissing,     // the image reader program `file` cannot be started (error)
    // Decoded data files: `other` names the format ("MP3", "WAVE", ...).
    kDataFileLossy,        // the data `file` is lossy audio
    kDataFileNotCdAudio,   // the data `file` is not 44.1 kHz 16-bit stereo (`audio` says what)
    kDataFileUndecodable,  // the data `file` is of a known format but cannot be decoded
    // What a cue sheet's lines say that no disc can be:
    kCueLineUnparsable,   // `line` of the sheet `file` (its text: `other`) is not cue sheet syntax
    kIndexBeyondFile,     // `line` puts an index of `track` at `sector` of `file`, which has
                          // `otherSector` sectors
    kNoEmbeddedCueSheet,  // the FLAC `file` opened as a disc carries no cue sheet
};

// The sample format of a data file that is not CD audio; 0 where the file does not say.
struct DataFileAudio {
    int sampleRate = 0;
    int bitsPerSample = 0;
    int channels = 0;
};

struct DiscProblem {
    DiscProblemKind kind = DiscProblemKind::kNone;
    std::string file;
    std::string other;
    int error = 0;  // errno of a failed call
    int track = 0;
    int line = 0;  // of a cue sheet, from 1; 0 when the problem has none
    uint32_t sector = 0;
    int otherTrack = 0;
    uint32_t otherSector = 0;
    FileKind fileKind = FileKind::kRegular;
    DataFileAudio audio;

    explicit operator bool() const { return kind != DiscProblemKind::kNone; }
};

// A problem of `kind` with `file` and the errno of the failed call, if any.
DiscProblem Problem(DiscProblemKind kind, const std::string& file = "", int error = 0);

// What a file that failed to open is to the disc: the image (or its cue sheet), or a data file
// behind a cue sheet. It decides which kinds of problem name the failure.
enum class OpenedFileRole { kImage, kDataFile };

// The problem of `path`, which OpenRegularFile did not give as a regular file: missing,
// unreadable (a folder too, by the system's reason "is a directory"), or not a regular file
// (a FIFO, a device, ...).
DiscProblem OpenProblem(const std::string& path, const OpenedFile& opened, OpenedFileRole role);

// One sentence that says what is wrong and where, with the system's reason where there is one.
std::string DiscProblemText(const DiscProblem& problem, TextLanguage language);
