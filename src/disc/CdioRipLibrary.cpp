#include "CdioRipLibrary.h"

#define DO_NOT_WANT_PARANOIA_COMPATIBILITY
#include <cdio/cdio.h>

// These need the types cdio.h defines.
#include <cdio/audio.h>
#include <cdio/logging.h>
#include <cdio/paranoia/paranoia.h>

#include <malloc.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>

#include "CdText.h"
#include "CdioHandle.h"
#include "DebugLog.h"
#include "DiscInfo.h"
#include "ImageSource.h"
#include "IniFile.h"

namespace {

// libcdio writes its messages to stderr unless told otherwise; the core library never prints.
void LogToDiagnostics(cdio_log_level_t level, const char message[]) {
    const int trace = CdRipTraceLevel().load();
    if (trace >= 2 || (trace >= 1 && level >= CDIO_LOG_WARN))
        QTRACE(trace, "libcdio: %s", message);
}

// The libcdio image driver for a file name, or -1 when the extension names none.
bool HasTracks(CdIo_t* cdio) {
    const track_t count = cdio_get_num_tracks(cdio);
    return count != CDIO_INVALID_TRACK && count > 0;
}

std::string Trimmed(const char* text) {
    std::string s(text);
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos)
        return "";
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// "VENDOR MODEL (/dev/sr0)", or the device path when the drive does not say what it is.
std::string DeviceName(const std::string& device) {
    CdioHandle cdio = OpenCdio(device, DRIVER_DEVICE);
    cdio_hwinfo_t info{};
    if (cdio == nullptr || !cdio_get_hwinfo(cdio.get(), &info))
        return device;
    std::string model = Trimmed(info.psz_vendor);
    const std::string product = Trimmed(info.psz_model);
    if (!product.empty())
        model += (model.empty() ? "" : " ") + product;
    return model.empty() ? device : model + " (" + device + ")";
}

// "Artist - Album (disc.cue)" when the image's cue sheet or CD-TEXT names its album, else the
// image's full path.
std::string ImageDriveName(const std::string& path, const DiscExtras& extras) {
    std::string album = CarriedAlbumName(extras.cueText);
    if (album.empty())
        album = CarriedAlbumName(extras.cdText);
    if (album.empty())
        return path;
    return album + " (" + std::filesystem::path(path).filename().string() + ")";
}

// Copies `text` into `out` (capacity bytes, NUL included) without splitting a UTF-8 character.
void CopyName(const std::string& text, char* out, size_t capacity) {
    size_t length = std::min(text.size(), capacity - 1);
    while (length > 0 && length < text.size() &&
           (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        --length;
    std::memcpy(out, text.data(), length);
    out[length] = '\0';
}

uint8_t TrackFlags(CdIo_t* cdio, track_t track) {
    uint8_t flags = 0;
    if (cdio_get_track_format(cdio, track) != TRACK_FORMAT_AUDIO)
        flags |= TocFlags::kDataTrack;
    if (cdio_get_track_copy_permit(cdio, track) == CDIO_TRACK_FLAG_TRUE)
        flags |= TocFlags::kCopyPermitted;
    if (cdio_get_track_preemphasis(cdio, track) == CDIO_TRACK_FLAG_TRUE)
        flags |= TocFlags::kPreEmphasis;
    if ((flags & TocFlags::kDataTrack) == 0 && cdio_get_track_channels(cdio, track) == 4)
        flags |= TocFlags::kFourChannel;
    return flags;
}

}  // namespace

CdioRipLibrary::CdioRipLibrary() {
    cdio_log_set_handler(&LogToDiagnostics);
}

CdioRipLibrary::~CdioRipLibrary() = default;

int CdioRipLibrary::ParanoiaFlags(int level) {
    switch (level) {
        case kParanoiaPlain:
            return PARANOIA_MODE_DISABLE;
        case kParanoiaOverlap:
            return PARANOIA_MODE_OVERLAP;
        default:
            // Everything paranoia offers except never-skip: with it a sector that cannot be read
            // is retried for ever and the rip can neither finish nor be stopped.
            return PARANOIA_MODE_FULL & ~PARANOIA_MODE_NEVERSKIP;
    }
}

void CdioRipLibrary::ApplySettings() {
    const int level = settings_.paranoiaMode;
    paranoiaLevel_ = (level >= kParanoiaPlain && level <= kParanoiaFull) ? level : kParanoiaFull;
    readOffset_ = std::clamp(readOffsetOverride_.value_or(settings_.readOffset), -kMaxReadOffset,
                             kMaxReadOffset);
    CdRipTraceLevel().store(settings_.trace);
}

int CdioRipLibrary::InitLibrary(const std::string& iniPath) {
    if (!iniPath.empty())
        settings_ = LoadRipperSettings(IniFile(iniPath));
    ApplySettings();
    ScanDevicesOnce();
    QTRACE(CdRipTraceLevel().load(), "CD library ready: %d drives, paranoia mode %d, offset %d",
           GetNumDrives(), paranoiaLevel_, readOffset_);
    return 0;
}

void CdioRipLibrary::UseRipperSettings(const RipperSettings& settings) {
    settings_ = settings;
    ApplySettings();
}

void CdioRipLibrary::ScanDevicesOnce() {
    std::lock_guard lock(mutex_);
    if (scanned_)
        return;
    scanned_ = true;
    char** devices = cdio_get_devices(DRIVER_DEVICE);
    std::vector<Drive> found;
    for (char** d = devices; d != nullptr && *d != nullptr; ++d)
        found.push_back({*d, DeviceName(*d), DRIVER_DEVICE, false});
    cdio_free_device_list(devices);
    // AddImage scans first, so the devices always head the list.
    drives_.insert(drives_.begin(), found.begin(), found.end());
}

int CdioRipLibrary::GetNumDrives() {
    ScanDevicesOnce();
    std::lock_guard lock(mutex_);
    return static_cast<int>(drives_.size());
}

int CdioRipLibrary::GetActiveDrive() {
    std::lock_guard lock(mutex_);
    return active_;
}

void CdioRipLibrary::SetActiveDrive(int index) {
    ScanDevicesOnce();
    std::lock_guard lock(mutex_);
    if (index >= 0 && index < static_cast<int>(drives_.size()) && index != active_) {
        active_ = index;
        toc_.clear();
        texts_ = {};
    }
}

bool CdioRipLibrary::ActiveDrive(Drive* drive) {
    ScanDevicesOnce();
    std::lock_guard lock(mutex_);
    if (active_ < 0 || active_ >= static_cast<int>(drives_.size()))
        return false;
    *drive = drives_[active_];
    return true;
}

void CdioRipLibrary::SetReadOffsetOverride(std::optional<int> offset) {
    readOffsetOverride_ = offset;
    ApplySettings();
}

bool CdioRipLibrary::GetDriveModel(std::string* vendor, std::string* model) {
    Drive drive;
    if (!ActiveDrive(&drive) || drive.image)
        return false;
    CdioHandle cdio = OpenCdio(drive.path, DRIVER_DEVICE);
    cdio_hwinfo_t info{};
    if (cdio == nullptr || !cdio_get_hwinfo(cdio.get(), &info))
        return false;
    *vendor = Trimmed(info.psz_vendor);
    *model = Trimmed(info.psz_model);
    return !model->empty();
}

void CdioRipLibrary::GetDriveParams(DriveParams* params) {
    Drive drive;
    if (params != nullptr && ActiveDrive(&drive))
        CopyName(drive.name, params->name, sizeof params->name);
}

namespace {

// A text libcdio allocated, taken over; "" for none.
std::string TakeCdioText(char* text) {
    std::string value = text != nullptr ? text : "";
    cdio_free(text);
    return value;
}

// The MCN and ISRCs are 13 and 12 characters of digits and capitals; drives without them answer
// with nothing, zeros or blanks.
bool Meaningful(const std::string& code) {
    return !code.empty() && code.find_first_not_of("0 ") != std::string::npos;
}

}  // namespace

DiscExtras CdioRipLibrary::GetDiscExtras() {
    DiscExtras extras;
    Drive drive;
    if (!ActiveDrive(&drive))
        return extras;
    if (drive.image) {
        DiscProblem problem;
        const std::unique_ptr<ImageSource> image = OpenImageSource(drive.path, &problem);
        return image != nullptr ? image->Extras() : extras;
    }
    CdioHandle cdio = OpenCdio(drive.path, static_cast<driver_id_t>(drive.driverId));
    if (cdio == nullptr || !HasTracks(cdio.get()))
        return extras;
    // An image answers from its CUE sheet; a drive from the Q sub-channel (MMC READ SUB-CHANNEL).
    extras.cdText = CdTextTitles(cdio_get_cdtext(cdio.get()));
    if (std::string mcn = TakeCdioText(cdio_get_mcn(cdio.get())); Meaningful(mcn))
        extras.mcn = mcn;
    const track_t first = cdio_get_first_track_num(cdio.get());
    const track_t count = cdio_get_num_tracks(cdio.get());
    for (track_t t = first; t < first + count; ++t) {
        if (cdio_get_track_format(cdio.get(), t) != TRACK_FORMAT_AUDIO)
            continue;
        if (std::string isrc = TakeCdioText(cdio_get_track_isrc(cdio.get(), t)); Meaningful(isrc))
            extras.isrc[t] = isrc;
        const lba_t pregap = cdio_get_track_pregap_lba(cdio.get(), t);
        const lba_t start = cdio_get_track_lba(cdio.get(), t);
        if (pregap != CDIO_INVALID_LBA && start != CDIO_INVALID_LBA && pregap < start)
            extras.pregapSectors[t] = static_cast<uint32_t>(start - pregap);
    }
    return extras;
}

int CdioRipLibrary::IsUnitReady() {
    Drive drive;
    if (!ActiveDrive(&drive))
        return 0;
    std::vector<CdRipTocEntry> toc;
    if (drive.image)
        return ReadImageToc(drive.path, &toc) ? 1 : 0;
    CdioHandle cdio = OpenCdio(drive.path, static_cast<driver_id_t>(drive.driverId));
    return cdio != nullptr && HasTracks(cdio.get()) ? 1 : 0;
}

int CdioRipLibrary::SetTrayOpen(int open) {
    Drive drive;
    if (!ActiveDrive(&drive))
        return 1;
    if (drive.image)
        return 0;
    driver_return_code_t rc;
    if (open != 0) {
        rc = cdio_eject_media_drive(drive.path.c_str());
    } else {
        driver_id_t driver = DRIVER_DEVICE;
        rc = cdio_close_tray(drive.path.c_str(), &driver);
    }
    QTRACE(CdRipTraceLevel().load(), "tray %s on %s: %d", open ? "open" : "close",
           drive.path.c_str(), static_cast<int>(rc));
    return rc == DRIVER_OP_SUCCESS ? 0 : 1;
}

void CdioRipLibrary::StopDisc() {
    Drive drive;
    if (!ActiveDrive(&drive) || drive.image)
        return;
    if (CdioHandle cdio = OpenCdio(drive.path, static_cast<driver_id_t>(drive.driverId)))
        cdio_audio_stop(cdio.get());
}

DiscExtras CdioRipLibrary::GetDiscTexts() {
    std::lock_guard lock(mutex_);
    return texts_;
}

int CdioRipLibrary::ReadToc() {
    Drive drive;
    std::vector<CdRipTocEntry> toc;
    DiscExtras texts;
    int status = 1;
    if (ActiveDrive(&drive) && drive.image) {
        status = ReadImageToc(drive.path, &toc, &texts) ? 0 : 1;
    } else if (ActiveDrive(&drive)) {
        // A fresh handle each time: libcdio keeps the TOC of the disc it first saw.
        CdioHandle cdio = OpenCdio(drive.path, static_cast<driver_id_t>(drive.driverId));
        if (cdio != nullptr && HasTracks(cdio.get())) {
            const track_t first = cdio_get_first_track_num(cdio.get());
            const track_t count = cdio_get_num_tracks(cdio.get());
            for (track_t t = first; t < first + count; ++t) {
                toc.push_back({static_cast<uint32_t>(cdio_get_track_lsn(cdio.get(), t)),
                               TrackFlags(cdio.get(), t), static_cast<uint8_t>(t)});
            }
            const lsn_t leadOut = cdio_get_track_lsn(cdio.get(), CDIO_CDROM_LEADOUT_TRACK);
            toc.push_back({static_cast<uint32_t>(leadOut), toc.back().flags, kLeadOutTrackNumber});
            status = leadOut == CDIO_INVALID_LSN ? 1 : 0;
            // One READ TOC of the lead-in's CD-TEXT, unlike the sub-channel reads of the ISRCs.
            texts.cdText = CdTextTitles(cdio_get_cdtext(cdio.get()));
        }
    }
    if (status != 0) {
        toc.clear();
        texts = {};
    }
    std::lock_guard lock(mutex_);
    toc_ = std::move(toc);
    texts_ = std::move(texts);
    return status;
}

int CdioRipLibrary::GetNumTocEntries() {
    std::lock_guard lock(mutex_);
    return toc_.empty() ? 0 : static_cast<int>(toc_.size()) - 1;
}

CdRipTocEntry CdioRipLibrary::GetTocEntry(int index) {
    std::lock_guard lock(mutex_);
    if (index < 0 || index >= static_cast<int>(toc_.size()))
        return {};
    return toc_[index];
}

namespace {

// Paranoia allocates and frees blocks of one to a few megabytes many times a second while it
// reads. Above glibc's mmap threshold every such block is a new mapping whose pages fault in
// again, and below its trim threshold the freed heap is handed back only to be faulted in again:
// together about a tenth of a rip's CPU time. CloseRipper gives the memory back once the read
// is over.
void KeepReadBlocksInTheHeap() {
    static std::once_flag once;
    std::call_once(once, [] {
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        mallopt(M_TRIM_THRESHOLD, 128 << 20);
    });
}

}  // namespace

int CdioRipLibrary::OpenRipper(int* chunkBytes, uint32_t firstSector, uint32_t lastSector) {
    ripper_.reset();
    KeepReadBlocksInTheHeap();
    *chunkBytes = CdioRipper::kChunkSectors * CdioRipper::kSectorBytes;
    Drive drive;
    if (!ActiveDrive(&drive))
        return 1;
    CdioRipper::Options options;
    options.paranoiaFlags = ParanoiaFlags(paranoiaLevel_);
    options.readOffset = readOffset_;
    options.faultFilter = faultFilter_;
    std::string why;
    if (drive.image)
        ripper_ = OpenImageRipper(drive.path, firstSector, lastSector, &why);
    else
        ripper_ =
            CdioRipper::Open(drive.path, drive.driverId, firstSector, lastSector, options, &why);
    if (ripper_ == nullptr) {
        QTRACE(CdRipTraceLevel().load(), "OpenRipper %u..%u on %s failed: %s", firstSector,
               lastSector, drive.path.c_str(), why.c_str());
        return 1;
    }
    sectorsLeft_ = uint64_t{lastSector} - firstSector + 1;
    return 0;
}

bool CdioRipLibrary::ContinueRipper(int* chunkBytes, uint32_t firstSector, uint32_t lastSector) {
    if (ripper_ == nullptr || !ripper_->Continue(firstSector, lastSector))
        return false;
    *chunkBytes = CdioRipper::kChunkSectors * CdioRipper::kSectorBytes;
    sectorsLeft_ = uint64_t{lastSector} - firstSector + 1;
    return true;
}

int CdioRipLibrary::RipChunk(uint8_t* buffer, int* bytes, const std::atomic<int>* abort) {
    if (ripper_ == nullptr) {
        *bytes = 0;
        return CdRip::kReadError;
    }
    const int result = ripper_->RipChunk(buffer, bytes, abort);
    // Whatever the reader does, a range gives no more sectors than it has.
    const uint64_t sectors = static_cast<uint64_t>(std::max(*bytes, 0)) / CdioRipper::kSectorBytes;
    if (sectors > sectorsLeft_) {
        *bytes = static_cast<int>(sectorsLeft_ * CdioRipper::kSectorBytes);
        sectorsLeft_ = 0;
        return CdRip::kRangeFinished;
    }
    sectorsLeft_ -= sectors;
    return result;
}

void CdioRipLibrary::GetJitterErrorRange(uint32_t* firstSector, uint32_t* lastSector) {
    *firstSector = ripper_ != nullptr ? ripper_->JitterFirst() : 0;
    *lastSector = ripper_ != nullptr ? ripper_->JitterLast() : 0;
}

int CdioRipLibrary::GetPercentCompleted() {
    return ripper_ != nullptr ? ripper_->PercentCompleted() : 0;
}

int CdioRipLibrary::GetPeakValue() {
    return ripper_ != nullptr ? ripper_->PeakValue() : 0;
}

int CdioRipLibrary::GetNumJitterErrors() {
    return ripper_ != nullptr ? ripper_->JitterErrorCount() : 0;
}

int CdioRipLibrary::GetRipCounter() {
    return ripper_ != nullptr ? ripper_->ChunkCount() : 0;
}

void CdioRipLibrary::CloseRipper() {
    ripper_.reset();
    // Paranoia's caches (about 30 MB) are freed in pieces between the rip's other allocations;
    // give their pages back rather than keep them for the rest of the process.
    malloc_trim(0);
}

int CdioRipLibrary::AddImage(const std::string& path) {
    if (!IsImagePath(path))
        return -1;
    const driver_id_t driver = CdioDriverFor(path);
    std::error_code ec;
    const std::string full = std::filesystem::absolute(path, ec).lexically_normal().string();
    if (ec)
        return -1;
    ScanDevicesOnce();
    {
        std::lock_guard lock(mutex_);
        for (size_t i = 0; i < drives_.size(); ++i) {
            if (drives_[i].image && drives_[i].path == full)
                return static_cast<int>(i);
        }
    }
    DiscProblem problem;
    const std::unique_ptr<ImageSource> image = OpenImageSource(full, &problem);
    if (image == nullptr)
        return -1;
    const std::string name = ImageDriveName(full, image->Extras());
    std::lock_guard lock(mutex_);
    drives_.push_back({full, name, driver, true});
    return static_cast<int>(drives_.size()) - 1;
}

std::string CdioRipLibrary::GetActiveDrivePath() {
    Drive drive;
    return ActiveDrive(&drive) ? drive.path : std::string();
}

void CdioRipLibrary::SetReadFaultFilter(CdioRipper::ReadFaultFilter filter) {
    faultFilter_ = std::move(filter);
}
