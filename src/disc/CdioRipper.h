// One extraction in progress: a range of audio sectors read through libcdio-paranoia, shifted by
// the drive's read offset, delivered in chunks with the uncorrected errors that paranoia reports.
// Used by CdioRipLibrary between OpenRipper and CloseRipper, on one thread at a time.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "OffsetSectors.h"
#include "SectorRipper.h"
#include "UncorrectedSectors.h"

struct cdrom_drive_s;
struct cdrom_paranoia_s;

// Level of the library's diagnostic trace ([CdRip] "Trace" in setup.ini); 0 is off.
std::atomic<int>& CdRipTraceLevel();

class CdioRipper : public SectorRipper {
public:
    static constexpr int kChunkSectors = 27;
    static constexpr int kSectorBytes = 2352;
    static constexpr int kSectorWords = kSectorBytes / 2;
    static constexpr int kSectorFrames = kSectorBytes / 4;
    // Re-reads of a sector before paranoia gives up on it and reports it as skipped.
    static constexpr int kMaxRetries = 20;
    // Low-level reads paranoia may issue for one sector before it is stopped. Paranoia gives up
    // on a damaged sector after a few hundred; at the very first sector it can read it has
    // nothing to graft on and would go on for hours.
    static constexpr int kReadBudget = 1500;

    using ReadFaultFilter = SectorRipper::ReadFaultFilter;

    struct Options {
        int paranoiaFlags = 0;  // paranoia_mode_t bits
        int readOffset = 0;     // samples; output sample n is the drive's sample n + readOffset
        ReadFaultFilter faultFilter;
    };

    // Opens `source` with libcdio driver `driverId` for sectors first .. last. Every sector of
    // the range must lie in an audio track. nullptr (and *why) when that cannot be done.
    static std::unique_ptr<CdioRipper> Open(const std::string& source, int driverId,
                                            uint32_t firstSector, uint32_t lastSector,
                                            const Options& options, std::string* why);
    ~CdioRipper() override;
    CdioRipper(const CdioRipper&) = delete;
    CdioRipper& operator=(const CdioRipper&) = delete;

    // Takes first .. last as the new range when it starts right after the range delivered, and
    // lies in the same run of audio tracks: the read goes on where it is, and what it already
    // holds for the new range (samples ahead, damage found) carries over. False otherwise.
    bool Continue(uint32_t first, uint32_t last) override;

    // See CdRipLibrary::RipChunk.
    int RipChunk(uint8_t* buffer, int* bytes, const std::atomic<int>* abort) override;

    uint32_t JitterFirst() const override { return errors_.First(); }
    uint32_t JitterLast() const override { return errors_.Last(); }
    int PercentCompleted() const override;
    int PeakValue() const override { return peak_; }
    int JitterErrorCount() const override { return errors_.Runs(); }
    int ChunkCount() const override { return chunkCount_; }

    // Called by libcdio-paranoia on the thread inside RipChunk.
    static void OnParanoiaEvent(long wordPosition, int mode);
    static long ReadAudio(cdrom_drive_s* drive, void* buffer, int32_t begin, long sectors);

private:
    CdioRipper(cdrom_drive_s* drive, uint32_t first, uint32_t last, const Options& options);

    bool PlanReading(std::string* why);
    bool StartParanoia(std::string* why);
    bool ReadRawSector(int64_t raw, int16_t* out);
    // Silence for a drive sector paranoia could not finish, which is reported, and paranoia
    // restarted after it.
    bool GiveUpSector(int64_t raw, int16_t* out);
    void NoteSkip(int64_t driveSector);
    void NoteUnread(int64_t first, int64_t last);

    cdrom_drive_s* drive_;
    cdrom_paranoia_s* paranoia_ = nullptr;
    long (*libraryRead_)(cdrom_drive_s*, void*, int32_t, long) = nullptr;
    Options options_;
    const std::atomic<int>* abort_ = nullptr;  // of the RipChunk call in progress
    int readsThisSector_ = 0;  // low-level reads since paranoia was asked for the current sector
    bool overBudget_ = false;

    uint32_t first_;
    uint32_t last_;
    uint32_t next_;              // next output sector
    int64_t offsetSectors_ = 0;  // read offset = offsetSectors_ * 588 + offsetFrames_
    int offsetFrames_ = 0;
    int64_t regionFirst_ = 0;  // the audio run around the range: the sectors paranoia may read
    int64_t regionLast_ = -1;
    int64_t readFirst_ = 0;  // first sector paranoia reads
    OffsetSectors sectors_;  // the drive's sectors shifted by the read offset

    std::set<int64_t> unread_;   // drive sectors whose last low-level read did not get them
    UncorrectedSectors errors_;  // output sectors with uncorrected problems, not yet reported
    int peak_ = 0;
    int chunkCount_ = 0;
};
