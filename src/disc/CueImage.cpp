#include "CueImage.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "CueDataFinder.h"
#include "DataFileFormat.h"
#include "EmbeddedCueSheet.h"
#include "PooledDataFile.h"
#include "TextEncoding.h"
#include "TocCheck.h"

namespace {

constexpr size_t kShownLineBytes = 80;

// What the sheet's lines and libcue say that keeps the sheet from describing a disc.
DiscProblem SheetProblem(const std::string& cuePath, const CueSheetFacts& facts, bool parsed) {
    using K = DiscProblemKind;
    if (facts.trackLines == 0)
        return Problem(K::kCueUnparsable, cuePath);
    // libcue keeps the first 99 tracks of a longer sheet and says nothing.
    if (facts.trackLines > kMaxDiscTracks) {
        DiscProblem problem = Problem(K::kTooManyTracks);
        problem.track = facts.trackLines;
        return problem;
    }
    if (facts.badLine > 0) {
        DiscProblem problem = Problem(K::kCueLineUnparsable, cuePath);
        problem.line = facts.badLine;
        // The line as the message shows it: short, and with no control character.
        problem.other = TitleFromOutside(CutUtf8(facts.badLineText, kShownLineBytes));
        return problem;
    }
    if (!parsed || facts.tracks.empty())
        return Problem(K::kCueUnparsable, cuePath);
    return {};
}

DiscText TextOf(const CueSheetFacts& facts) {
    DiscText text;
    text.title = facts.title;
    text.performer = facts.performer;
    text.songwriter = facts.songwriter;
    text.genre = facts.genre;
    text.date = facts.date;
    text.comment = facts.comment;
    for (size_t i = 0; i < facts.tracks.size(); ++i) {
        const CueSheetTrack& track = facts.tracks[i];
        if (!track.title.empty() || !track.performer.empty() || !track.songwriter.empty())
            text.tracks[static_cast<int>(i) + 1] = {track.title, track.performer, track.songwriter};
    }
    return text;
}

// The album fields of `tags` where `text` has none.
void FillAlbumFields(const DiscText& tags, DiscText* text) {
    for (auto [field, tag] :
         {std::pair{&text->title, &tags.title}, std::pair{&text->performer, &tags.performer},
          std::pair{&text->date, &tags.date}, std::pair{&text->genre, &tags.genre}}) {
        if (field->empty())
            *field = *tag;
    }
}

DiscExtras ExtrasOf(const CueSheetFacts& facts, const CueDiscLayout& layout) {
    DiscExtras extras;
    extras.mcn = facts.catalog;
    for (size_t i = 0; i < facts.tracks.size(); ++i) {
        if (facts.tracks[i].audio && !facts.tracks[i].isrc.empty())
            extras.isrc[static_cast<int>(i) + 1] = facts.tracks[i].isrc;
    }
    extras.pregapSectors = layout.pregapSectors;
    extras.sectorsInNoFile = SectorsInNoFile(layout);
    extras.leadOut = layout.leadOut;
    extras.cueText = TextOf(facts);
    return extras;
}

}  // namespace

bool ReadCueSheetFile(const std::string& path, std::string* text, DiscProblem* problem) {
    const OpenedFile opened = OpenRegularFile(path);
    if (!opened) {
        *problem = OpenProblem(path, opened, OpenedFileRole::kImage);
        return false;
    }
    text->clear();
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(opened.fd.Get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            *problem = Problem(DiscProblemKind::kImageUnreadable, path, errno);
            return false;
        }
        if (n == 0)
            return true;
        if (text->size() + static_cast<size_t>(n) > kMaxCueSheetBytes) {
            *problem = Problem(DiscProblemKind::kCueTooLarge, path);
            return false;
        }
        text->append(buffer, static_cast<size_t>(n));
    }
}

std::unique_ptr<CueImage> CueImage::Open(const std::string& cuePath, DiscProblem* problem) {
    std::string bytes;
    if (!ReadCueSheetFile(cuePath, &bytes, problem))
        return nullptr;
    return OpenSheet(cuePath, bytes, problem);
}

std::unique_ptr<CueImage> CueImage::OpenEmbedded(const std::string& flacPath,
                                                 DiscProblem* problem) {
    using K = DiscProblemKind;
    const OpenedFile opened = OpenRegularFile(flacPath);
    if (!opened) {
        *problem = OpenProblem(flacPath, opened, OpenedFileRole::kImage);
        return nullptr;
    }
    const DataFileFormat format = SniffDataFile(opened.fd.Get());
    if (format != DataFileFormat::kFlac && format != DataFileFormat::kOggFlac) {
        *problem =
            Problem(IsLossyFormat(format) ? K::kDataFileLossy : K::kDataFileUndecodable, flacPath);
        problem->other = IsLossyFormat(format) ? DataFileFormatName(format) : "FLAC";
        return nullptr;
    }
    std::string sheet;
    DiscText tags;
    if (!ReadEmbeddedCueSheet(flacPath, &sheet, &tags)) {
        *problem = Problem(K::kNoEmbeddedCueSheet, flacPath);
        return nullptr;
    }
    std::unique_ptr<CueImage> image = OpenSheet(flacPath, sheet, problem, flacPath);
    if (image != nullptr)
        FillAlbumFields(tags, &image->extras_.cueText);
    return image;
}

std::unique_ptr<CueImage> CueImage::OpenSheet(const std::string& cuePath, const std::string& bytes,
                                              DiscProblem* problem,
                                              const std::string& onlyDataFile) {
    CueSheetFacts facts;
    const bool parsed = ReadCueSheetText(bytes, facts);
    if ((*problem = SheetProblem(cuePath, facts, parsed)))
        return nullptr;

    std::unique_ptr<CueImage> image(new CueImage);
    std::vector<uint64_t> lengths;
    const auto pool = std::make_shared<DataFilePool>();
    for (const std::string& named : facts.files) {
        const std::string path = facts.files.size() == 1 && !onlyDataFile.empty()
                                     ? onlyDataFile
                                     : FindCueDataFile(cuePath, named, problem);
        if (path.empty())
            return nullptr;
        std::unique_ptr<ImageDataFile> data = PooledDataFile::Open(path, pool, problem);
        if (data == nullptr)
            return nullptr;
        lengths.push_back(data->Sectors());
        image->files_.push_back(std::move(data));
    }
    CueDiscLayout layout;
    if ((*problem = LayOutCueSheet(facts, lengths, &layout)))
        return nullptr;
    image->toc_ = layout.toc;
    image->segments_ = layout.segments;
    image->extras_ = ExtrasOf(facts, layout);
    *problem = {};
    return image;
}

long CueImage::ReadSectors(uint32_t lba, long count, uint8_t* buffer) {
    long done = 0;
    auto segment =
        std::upper_bound(segments_.begin(), segments_.end(), uint64_t{lba},
                         [](uint64_t sector, const CueSegment& s) { return sector < s.discFirst; });
    if (segment == segments_.begin())
        return 0;
    --segment;
    for (; done < count && segment != segments_.end(); ++segment) {
        const uint64_t sector = uint64_t{lba} + static_cast<uint64_t>(done);
        if (sector >= segment->discFirst + segment->count)
            continue;
        const uint64_t into = sector - segment->discFirst;
        const long want = static_cast<long>(
            std::min<uint64_t>(static_cast<uint64_t>(count - done), segment->count - into));
        uint8_t* out = buffer + static_cast<size_t>(done) * kSectorBytes;
        long got = want;
        if (segment->file < 0)
            std::memset(out, 0, static_cast<size_t>(want) * kSectorBytes);
        else
            got = files_[static_cast<size_t>(segment->file)]->ReadSectors(segment->first + into,
                                                                          want, out);
        if (got < 0)
            return done > 0 ? done : -1;
        done += got;
        if (got < want)
            break;
    }
    return done;
}
