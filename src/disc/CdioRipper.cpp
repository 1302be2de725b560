#include "CdioRipper.h"

#define DO_NOT_WANT_PARANOIA_COMPATIBILITY
#include <cdio/cdio.h>
#include <cdio/paranoia/cdda.h>
#include <cdio/paranoia/paranoia.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "CdRipLibrary.h"
#include "DebugLog.h"

namespace {

// The ripper whose RipChunk runs on this thread. Paranoia's callbacks carry no user pointer.
thread_local CdioRipper* t_activeRipper = nullptr;

class ActiveRipperScope {
public:
    explicit ActiveRipperScope(CdioRipper* ripper) : previous_(t_activeRipper) {
        t_activeRipper = ripper;
    }
    ~ActiveRipperScope() { t_activeRipper = previous_; }
    ActiveRipperScope(const ActiveRipperScope&) = delete;
    ActiveRipperScope& operator=(const ActiveRipperScope&) = delete;

private:
    CdioRipper* previous_;
};

void ParanoiaCallback(long wordPosition, paranoia_cb_mode_t mode) {
    CdioRipper::OnParanoiaEvent(wordPosition, mode);
}

int64_t FloorDiv(int64_t a, int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

}  // namespace

std::atomic<int>& CdRipTraceLevel() {
    static std::atomic<int> level{0};
    return level;
}

std::unique_ptr<CdioRipper> CdioRipper::Open(const std::string& source, int driverId,
                                             uint32_t firstSector, uint32_t lastSector,
                                             const Options& options, std::string* why) {
    CdIo_t* cdio = cdio_open(source.c_str(), static_cast<driver_id_t>(driverId));
    if (cdio == nullptr) {
        *why = "cannot open " + source;
        return nullptr;
    }
    cdrom_drive_t* drive = cdio_cddap_identify_cdio(cdio, CDDA_MESSAGE_FORGETIT, nullptr);
    if (drive == nullptr) {
        cdio_destroy(cdio);
        *why = source + " is not a CD-DA drive";
        return nullptr;
    }
    // MMC drives and disc images deliver little-endian samples. Saying so up front skips the
    // guess from the audio itself, which unusual audio can fool into swapping every sample.
    drive->bigendianp = 0;
    if (cdio_cddap_open(drive) != 0) {
        cdio_cddap_close(drive);
        *why = "no audio disc in " + source;
        return nullptr;
    }
    std::unique_ptr<CdioRipper> ripper(new CdioRipper(drive, firstSector, lastSector, options));
    if (!ripper->PlanReading(why) || !ripper->StartParanoia(why))
        return nullptr;
    return ripper;
}

CdioRipper::CdioRipper(cdrom_drive_s* drive, uint32_t first, uint32_t last, const Options& options)
    : drive_(drive), options_(options), first_(first), last_(last), next_(first) {}

CdioRipper::~CdioRipper() {
    if (paranoia_ != nullptr)
        cdio_paranoia_free(paranoia_);
    cdio_cddap_close(drive_);  // also destroys the CdIo handle
}

// Finds the run of audio tracks around the range: paranoia reads only inside it, and samples the
// read offset reaches outside it come out as silence.
bool CdioRipper::PlanReading(std::string* why) {
    if (first_ > last_) {
        *why = "empty sector range";
        return false;
    }
    CdIo_t* cdio = drive_->p_cdio;
    const track_t firstTrack = cdio_get_first_track_num(cdio);
    const track_t lastTrack = cdio_get_last_track_num(cdio);
    int from = cdio_cddap_sector_gettrack(drive_, static_cast<lsn_t>(first_));
    const int to = cdio_cddap_sector_gettrack(drive_, static_cast<lsn_t>(last_));
    if (from == CDIO_INVALID_TRACK || to == CDIO_INVALID_TRACK) {
        *why = "sector range outside the disc";
        return false;
    }
    if (from == 0)  // the pregap before the first track
        from = firstTrack;
    for (int t = from; t <= to; ++t) {
        if (cdio_cddap_track_audiop(drive_, static_cast<track_t>(t)) != 1) {
            *why = "sector range reaches into a data track";
            return false;
        }
    }
    int runFirst = from;
    while (runFirst > firstTrack && cdio_cddap_track_audiop(drive_, runFirst - 1) == 1)
        --runFirst;
    int runLast = to;
    while (runLast < lastTrack && cdio_cddap_track_audiop(drive_, runLast + 1) == 1)
        ++runLast;
    regionFirst_ = runFirst == firstTrack ? 0 : cdio_cddap_track_firstsector(drive_, runFirst);
    regionLast_ = cdio_cddap_track_lastsector(drive_, static_cast<track_t>(runLast));

    offsetSectors_ = FloorDiv(options_.readOffset, kSectorFrames);
    offsetFrames_ = static_cast<int>(options_.readOffset - offsetSectors_ * kSectorFrames);
    sectors_.Start(first_ + offsetSectors_, static_cast<size_t>(offsetFrames_) * 2);
    readFirst_ = std::max(sectors_.RawNext(), regionFirst_);
    return true;
}

bool CdioRipper::StartParanoia(std::string* why) {
    paranoia_ = cdio_paranoia_init(drive_);
    if (paranoia_ == nullptr) {
        *why = "cannot start paranoia";
        return false;
    }
    cdio_paranoia_modeset(paranoia_, options_.paranoiaFlags);
    // Every read paranoia issues passes through ReadAudio, which lets an abort cut short its
    // retries on a damaged sector.
    libraryRead_ = drive_->read_audio;
    drive_->read_audio = &CdioRipper::ReadAudio;
    if (readFirst_ <= regionLast_ &&
        cdio_paranoia_seek(paranoia_, static_cast<int32_t>(readFirst_), SEEK_SET) == -1) {
        *why = "cannot seek to the range";
        return false;
    }
    QTRACE(CdRipTraceLevel().load(), "ripper open: sectors %u to %u, mode %d, offset %d", first_,
           last_, options_.paranoiaFlags, options_.readOffset);
    return true;
}

bool CdioRipper::Continue(uint32_t first, uint32_t last) {
    if (next_ <= last_ || first != last_ + 1 || last < first ||
        static_cast<int64_t>(last) > regionLast_)
        return false;
    first_ = first;
    last_ = last;
    next_ = first;
    peak_ = 0;
    errors_.ResetCount();
    chunkCount_ = 0;
    QTRACE(CdRipTraceLevel().load(), "ripper goes on: sectors %u to %u", first_, last_);
    return true;
}

int CdioRipper::RipChunk(uint8_t* buffer, int* bytes, const std::atomic<int>* abort) {
    *bytes = 0;
    if (next_ > last_)  // damaged runs not yet reported come before the end, one per call
        return errors_.TakeRun(last_) ? CdRip::kJitterError : CdRip::kRangeFinished;
    ActiveRipperScope scope(this);
    abort_ = abort;
    int sectors = 0;
    bool failed = false;
    int16_t sector[kSectorWords];
    while (sectors < kChunkSectors && next_ <= last_) {
        if (abort != nullptr && abort->load() != 0)
            break;
        if (!sectors_.Next(sector,
                           [this](int64_t raw, int16_t* out) { return ReadRawSector(raw, out); })) {
            failed = true;
            break;
        }
        for (int16_t s : sector)
            peak_ = std::max(peak_, std::abs(static_cast<int>(s)));
        std::memcpy(buffer + static_cast<size_t>(sectors) * kSectorBytes, sector, kSectorBytes);
        ++sectors;
        ++next_;
    }
    abort_ = nullptr;
    *bytes = sectors * kSectorBytes;
    if (failed && abort != nullptr && abort->load() != 0)
        return CdRip::kChunkRead;  // cut short by the abort, not by the disc
    if (failed) {
        QTRACE(CdRipTraceLevel().load(), "read failed at sector %u", next_);
        return CdRip::kReadError;
    }
    if (sectors == 0)
        return CdRip::kChunkRead;
    ++chunkCount_;
    if (errors_.TakeRun(next_ - 1)) {
        QTRACE(CdRipTraceLevel().load(), "uncorrected error in sectors %u to %u", errors_.First(),
               errors_.Last());
        return CdRip::kJitterError;
    }
    return CdRip::kChunkRead;
}

int CdioRipper::PercentCompleted() const {
    const uint64_t total = uint64_t{last_} - first_ + 1;
    return static_cast<int>((uint64_t{next_} - first_) * 100 / total);
}

bool CdioRipper::ReadRawSector(int64_t raw, int16_t* out) {
    if (raw < readFirst_ || raw > regionLast_) {
        std::memset(out, 0, kSectorBytes);
        return true;
    }
    readsThisSector_ = 0;
    overBudget_ = false;
    const int16_t* data = cdio_paranoia_read_limited(paranoia_, &ParanoiaCallback, kMaxRetries);
    if (data == nullptr)
        return overBudget_ && GiveUpSector(raw, out);
    std::memcpy(out, data, kSectorBytes);
    return true;
}

bool CdioRipper::GiveUpSector(int64_t raw, int16_t* out) {
    QTRACE(CdRipTraceLevel().load(), "gave up on sector %lld", static_cast<long long>(raw));
    std::memset(out, 0, kSectorBytes);
    errors_.MarkSource(raw, raw, offsetSectors_, offsetFrames_, first_);
    overBudget_ = false;
    return raw >= regionLast_ ||
           cdio_paranoia_seek(paranoia_, static_cast<int32_t>(raw + 1), SEEK_SET) != -1;
}

// Paranoia reports a skip once, where it gave up, and then fills in unverified data for the
// sectors the drive failed to read after it. The skipped sector and exactly those failed
// sectors are marked; sectors between them that the drive did read are not.
void CdioRipper::NoteSkip(int64_t driveSector) {
    constexpr int64_t kReach = 32;  // failed sectors this close continue the damaged run
    errors_.MarkSource(driveSector, driveSector, offsetSectors_, offsetFrames_, first_);
    int64_t end = driveSector;
    for (auto it = unread_.upper_bound(end); it != unread_.end() && *it <= end + kReach; ++it) {
        end = *it;
        errors_.MarkSource(end, end, offsetSectors_, offsetFrames_, first_);
    }
    QTRACE(CdRipTraceLevel().load(), "paranoia skipped at sector %lld, failed reads up to %lld",
           static_cast<long long>(driveSector), static_cast<long long>(end));
}

// Without verification nothing reads a failed sector again: exactly what was not read is lost.
void CdioRipper::NoteUnread(int64_t first, int64_t last) {
    for (int64_t s = first; s <= last; ++s)
        unread_.insert(s);
    if ((options_.paranoiaFlags & PARANOIA_MODE_VERIFY) == 0)
        errors_.MarkSource(first, last, offsetSectors_, offsetFrames_, first_);
}

void CdioRipper::OnParanoiaEvent(long wordPosition, int mode) {
    CdioRipper* ripper = t_activeRipper;
    if (ripper != nullptr && mode == PARANOIA_CB_SKIP)
        ripper->NoteSkip(wordPosition / kSectorWords);
}

long CdioRipper::ReadAudio(cdrom_drive_s* drive, void* buffer, int32_t begin, long sectors) {
    CdioRipper* ripper = t_activeRipper;
    if (ripper == nullptr || ripper->drive_ != drive) {
        errno = EIO;
        return -1;
    }
    if (ripper->abort_ != nullptr && ripper->abort_->load() != 0) {
        errno = ENOMEDIUM;  // makes paranoia give up at once instead of retrying
        return -1;
    }
    if (++ripper->readsThisSector_ > kReadBudget) {
        ripper->overBudget_ = true;
        errno = ENOMEDIUM;
        return -1;
    }
    long count = sectors;
    if (ripper->options_.faultFilter)
        count = std::clamp(ripper->options_.faultFilter(static_cast<uint32_t>(begin), sectors), 0L,
                           sectors);
    if (count == 0) {
        ripper->NoteUnread(begin, int64_t{begin} + sectors - 1);
        errno = EIO;
        return -1;
    }
    const long got = ripper->libraryRead_(drive, buffer, begin, count);
    // A sector read now is no longer unread, whatever an earlier attempt gave.
    ripper->unread_.erase(ripper->unread_.lower_bound(begin),
                          ripper->unread_.lower_bound(int64_t{begin} + std::max(got, 0L)));
    if (got < sectors)
        ripper->NoteUnread(int64_t{begin} + std::max(got, 0L), int64_t{begin} + sectors - 1);
    return got;
}
