#include "CueLayout.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "DiscInfo.h"

namespace {

using K = DiscProblemKind;

DiscProblem TrackProblem(DiscProblemKind kind, int track, long sector = 0, long otherSector = 0,
                         int line = 0) {
    DiscProblem problem = Problem(kind);
    problem.track = track;
    problem.sector = static_cast<uint32_t>(sector);
    problem.otherSector = static_cast<uint32_t>(otherSector);
    problem.line = line;
    return problem;
}

uint8_t FlagsOf(const CueSheetTrack& track) {
    uint8_t flags = 0;
    if (!track.audio)
        flags |= TocFlags::kDataTrack;
    if (track.copyPermitted)
        flags |= TocFlags::kCopyPermitted;
    if (track.preEmphasis)
        flags |= TocFlags::kPreEmphasis;
    if (track.audio && track.fourChannel)
        flags |= TocFlags::kFourChannel;
    if (track.scms)
        flags |= TocFlags::kScms;
    return flags;
}

uint32_t Lba(uint64_t sector) {
    return static_cast<uint32_t>(std::min<uint64_t>(sector, UINT32_MAX));
}

// The disc's sectors as they are laid out, file after file, with silence put in between.
class DiscWalk {
public:
    DiscWalk(const std::vector<uint64_t>& lengths, std::vector<CueSegment>& segments)
        : lengths_(lengths), segments_(segments) {}

    // Gives the disc the files' sectors up to `position` in `file`; the point's disc sector. Past
    // the end of the data, the disc ends and the point lies as far beyond it as the sheet says.
    uint64_t MoveTo(int file, uint64_t position) {
        FinishFilesBefore(file);
        const uint64_t length = lengths_[static_cast<size_t>(file)];
        if (pos_ < length)
            Take(file, pos_, std::min(position, length) - pos_);
        pos_ = std::max(pos_, position);
        if (position <= length)
            return disc_;
        short_ = true;
        return disc_ + pending_ + (position - length);
    }

    // Silence no file holds, here.
    void Silence(uint64_t count) {
        if (short_)
            pending_ += count;
        else
            Take(-1, 0, count);
    }

    void FinishFilesBefore(int file) {
        for (; file_ < file; ++file_, pos_ = 0) {
            const uint64_t length = lengths_[static_cast<size_t>(file_)];
            if (pos_ < length)
                Take(file_, pos_, length - pos_);
        }
    }

    uint64_t Disc() const { return disc_ + pending_; }
    bool Short() const { return short_; }

private:
    void Take(int file, uint64_t first, uint64_t count) {
        if (count == 0 || short_)
            return;
        CueSegment* last = segments_.empty() ? nullptr : &segments_.back();
        if (last != nullptr && last->file == file &&
            (file < 0 || last->first + last->count == first))
            last->count += count;
        else
            segments_.push_back({disc_, count, file, first});
        disc_ += count;
    }

    const std::vector<uint64_t>& lengths_;
    std::vector<CueSegment>& segments_;
    int file_ = 0;
    uint64_t pos_ = 0;
    uint64_t disc_ = 0;
    uint64_t pending_ = 0;  // silence after the data fell short, which no segment holds
    bool short_ = false;
};

// A data track last whose sectors no file holds.
bool IsPlaceholder(const CueSheetFacts& facts, size_t i, const std::vector<uint64_t>& lengths) {
    const CueSheetTrack& track = facts.tracks[i];
    if (track.audio || i + 1 != facts.tracks.size() || track.index1 < 0)
        return false;
    const auto one = std::find_if(track.indexes.begin(), track.indexes.end(),
                                  [](const CueSheetIndex& index) { return index.number == 1; });
    return one->file + 1 == static_cast<int>(lengths.size()) &&
           static_cast<uint64_t>(one->position) >= lengths.back();
}

// The CDDB id of REM DISCID: eight hex digits.
std::optional<uint32_t> StatedCddbId(const std::string& text) {
    uint32_t id = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, id, 16);
    if (text.size() != 8 || error != std::errc() || stop != end)
        return std::nullopt;
    return id;
}

// The sectors of a placeholder data track that starts at tracks.back() (`tracks` the disc's
// tracks so far), and how well they are known.
uint64_t PlaceholderSectors(const CueSheetFacts& facts, const std::vector<CdRipTocEntry>& tracks,
                            LeadOutKnowledge* knowledge) {
    const uint32_t dataStart = tracks.back().startSector;
    if (facts.dataTrackSectors > 0) {
        *knowledge = LeadOutKnowledge::kKnown;
        return static_cast<uint64_t>(facts.dataTrackSectors);
    }
    // The id holds the disc's length in seconds: (lead-out + 150) / 75 - (track 1 + 150) / 75.
    const std::optional<uint32_t> id = StatedCddbId(facts.discId);
    if (id && (*id & 0xFF) == tracks.size()) {
        const uint64_t seconds = ((*id >> 8) & 0xFFFF) + (tracks.front().startSector + 150) / 75;
        if (seconds * 75 > dataStart + 150) {
            *knowledge = LeadOutKnowledge::kFromCddbId;
            return seconds * 75 - 150 - dataStart;
        }
    }
    *knowledge = LeadOutKnowledge::kGuessed;
    return kPlaceholderDataSectors;
}

// Where the last index read lies, to check that the next one follows it.
struct LastIndex {
    int file = -1;
    long position = -1;
    int number = -1;  // within the current track; -1 at a track's start
};

}  // namespace

DiscProblem LayOutCueSheet(const CueSheetFacts& facts, const std::vector<uint64_t>& fileSectors,
                           CueDiscLayout* layout) {
    *layout = CueDiscLayout{};
    if (facts.files.size() != fileSectors.size() || facts.tracks.empty())
        return Problem(K::kNoTracks);
    DiscWalk walk(fileSectors, layout->segments);
    const int lastFile = static_cast<int>(fileSectors.size()) - 1;
    LastIndex last;
    long postgap = 0;  // of the track before
    for (size_t i = 0; i < facts.tracks.size(); ++i) {
        const CueSheetTrack& track = facts.tracks[i];
        const int number = static_cast<int>(i) + 1;
        if (track.index1 < 0)
            return TrackProblem(K::kTrackWithoutStart, number);
        if (IsPlaceholder(facts, i, fileSectors)) {
            walk.FinishFilesBefore(lastFile + 1);
            walk.Silence(static_cast<uint64_t>(postgap));
            const uint64_t stated = static_cast<uint64_t>(track.pregapSilence) +
                                    (static_cast<uint64_t>(track.index1) - fileSectors.back());
            walk.Silence(std::max<uint64_t>(stated, kEnhancedCdSessionGap));
            layout->toc.push_back({Lba(walk.Disc()), FlagsOf(track), static_cast<uint8_t>(number)});
            walk.Silence(PlaceholderSectors(facts, layout->toc, &layout->leadOut));
            postgap = 0;
            break;
        }
        if (!track.rawSectors)
            return TrackProblem(K::kSectorSizeUnsupported, number);
        last.number = -1;
        uint64_t pregapStart = 0;
        for (const CueSheetIndex& index : track.indexes) {
            const bool sameFile = index.file == last.file;
            const bool startAfterGap = index.number == 1 && last.number == 0;
            if (index.number <= last.number ||
                (sameFile && (index.position < last.position ||
                              (index.position == last.position && !startAfterGap))))
                return TrackProblem(K::kIndexOutOfOrder, number, index.position, last.position,
                                    index.line);
            const uint64_t length = fileSectors[static_cast<size_t>(index.file)];
            if (static_cast<uint64_t>(index.position) > length &&
                (index.file != lastFile || index.number > 1)) {
                DiscProblem problem = TrackProblem(K::kIndexBeyondFile, number, index.position,
                                                   static_cast<long>(length), index.line);
                problem.file = facts.files[static_cast<size_t>(index.file)];
                return problem;
            }
            uint64_t sector = walk.MoveTo(index.file, static_cast<uint64_t>(index.position));
            if (last.number < 0) {  // the track's first index: the gaps before it
                walk.Silence(static_cast<uint64_t>(postgap));
                // Everything before track 1's INDEX 01 is its pregap, with or without INDEX 00.
                pregapStart = number == 1 ? 0 : walk.Disc();
                walk.Silence(static_cast<uint64_t>(track.pregapSilence));
                sector = walk.Short()
                             ? sector + static_cast<uint64_t>(postgap + track.pregapSilence)
                             : walk.Disc();
            }
            if (index.number == 1) {
                layout->toc.push_back({Lba(sector), FlagsOf(track), static_cast<uint8_t>(number)});
                if (track.audio && sector > pregapStart)
                    layout->pregapSectors[number] = Lba(sector - pregapStart);
            }
            last = {index.file, index.position, index.number};
        }
        postgap = track.postgapSilence;
    }
    walk.FinishFilesBefore(lastFile + 1);
    if (!walk.Short())
        walk.Silence(static_cast<uint64_t>(postgap));
    // The lead-out is where the data ends; a track starting beyond it fails the TOC check.
    const uint64_t end = layout->segments.empty()
                             ? 0
                             : layout->segments.back().discFirst + layout->segments.back().count;
    layout->toc.push_back({Lba(end), layout->toc.back().flags, kLeadOutTrackNumber});
    return {};
}

std::vector<std::pair<uint32_t, uint32_t>> SectorsInNoFile(const CueDiscLayout& layout) {
    std::vector<std::pair<uint32_t, uint32_t>> runs;
    for (const CueSegment& segment : layout.segments) {
        if (segment.file < 0)
            runs.emplace_back(Lba(segment.discFirst), Lba(segment.count));
    }
    return runs;
}
