// A rip that exists already, opened to be checked: a cue sheet over an image or over track files,
// a folder holding one sheet, a FLAC file with its sheet inside, or a folder of lossless track
// files with no sheet (the table of contents then comes from Quillow's rip log beside them, or
// else from the files' lengths). Lossy files are refused: their samples are not the disc's.
//
// Nothing is written in the rip's folder: a rip without a sheet is read through a sheet made in a
// temporary folder of its own, which goes with the object.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ImageSource.h"
#include "RipLogFacts.h"
#include "VerifyToc.h"

// How the table of contents was had.
enum class RipTocSource {
    kCueSheet,     // a cue sheet, beside the files or inside the FLAC file
    kRipLog,       // Quillow's rip log beside track files
    kFileLengths,  // track files alone: one track per file, no pregaps
};

// An audio track of the rip: its number and place in Toc(), and where it lies in Source().
struct RipAudioTrack {
    int number = 0;
    int tocIndex = 0;
    uint32_t firstSector = 0;
    uint32_t sectors = 0;
};

class ExistingRip {
public:
    ~ExistingRip();
    ExistingRip(const ExistingRip&) = delete;
    ExistingRip& operator=(const ExistingRip&) = delete;

    // Opens the rip at `path`; nullptr and *why (one sentence in the language of the run, naming
    // the file and the cause) when it cannot be checked.
    static std::unique_ptr<ExistingRip> Open(const std::string& path, std::string* why);

    ImageSource& Source() { return *source_; }
    // The disc as AccurateRip sees it: data tracks included, starts as the disc has them.
    const VerifyToc& Toc() const { return toc_; }
    RipTocSource TocSource() const { return tocSource_; }
    // How the table of contents was made when no sheet gave it ("" with a sheet).
    const std::string& TocNote() const { return tocNote_; }
    // The audio tracks, in disc order.
    std::vector<RipAudioTrack> AudioTracks() const;

    // The folder the rip lies in, and the NAME of its NAME.verify.log (the sheet's or the FLAC
    // file's stem, or the folder's name).
    const std::string& Folder() const { return folder_; }
    const std::string& Name() const { return name_; }

    // Quillow's rip log beside the files, when there is one.
    const std::string& RipLogPath() const { return ripLogPath_; }
    const std::optional<RipLogFacts>& RipLog() const { return ripLog_; }

private:
    ExistingRip() = default;
    bool OpenSheet(const std::string& sheet, std::string* why);
    bool OpenTrackFiles(const std::string& folder, std::string* why);
    // Opens `files`, one track each, through a sheet made in tempFolder_.
    bool OpenThroughMadeSheet(const std::vector<std::filesystem::path>& files, std::string* why);

    std::unique_ptr<ImageSource> source_;
    VerifyToc toc_;
    RipTocSource tocSource_ = RipTocSource::kCueSheet;
    std::string tocNote_;
    std::string folder_;
    std::string name_;
    std::string ripLogPath_;
    std::optional<RipLogFacts> ripLog_;
    std::filesystem::path tempFolder_;  // the made sheet and links to the track files
};
