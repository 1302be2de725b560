#include "CdAudioDevice.h"

#include "CdioHandle.h"
#include "ImageSource.h"
#include "TocCheck.h"
#include "Translate.h"

#include <cdio/cdio.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <filesystem>

namespace {

using namespace cdaudio;

constexpr uint32_t kFramesPerSector = 588;
// Sectors per read: a third of a second, small enough to stop promptly.
constexpr uint32_t kReadSectors = 25;

bool ReadSectors(CdIo_t* cdio, int16_t* buffer, uint32_t lba, uint32_t count) {
    // A drive may fail a read once while it spins up or seeks; a second failure ends the play.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (cdio_read_audio_sectors(cdio, buffer, static_cast<lsn_t>(lba), count) ==
            DRIVER_OP_SUCCESS) {
            if constexpr (std::endian::native == std::endian::big) {
                for (size_t i = 0; i < count * kFramesPerSector * 2; ++i)
                    buffer[i] =
                        static_cast<int16_t>(__builtin_bswap16(static_cast<uint16_t>(buffer[i])));
            }
            return true;
        }
    }
    return false;
}

bool ReadImageSectors(ImageSource& image, int16_t* buffer, uint32_t lba, uint32_t count) {
    if (image.ReadSectors(lba, count, reinterpret_cast<uint8_t*>(buffer)) != count)
        return false;
    if constexpr (std::endian::native == std::endian::big) {
        for (size_t i = 0; i < count * kFramesPerSector * 2; ++i)
            buffer[i] = static_cast<int16_t>(__builtin_bswap16(static_cast<uint16_t>(buffer[i])));
    }
    return true;
}

}  // namespace

std::string cdaudio::ErrorText(uint32_t error) {
    switch (error) {
        case kErrInvalidDeviceId:
            return Tr("CdAudioDevice", "CD 音频设备没有打开。");
        case kErrHardware:
            return Tr("CdAudioDevice", "CD 驱动器无法播放：读取失败，或者这是数据音轨。");
        case kErrInvalidDeviceName:
            return Tr("CdAudioDevice", "未知的设备类型。");
        case kErrCannotLoadDriver:
            return Tr("CdAudioDevice", "找不到 CD 驱动器或光盘映像。");
        case kErrDeviceNotReady:
            return Tr("CdAudioDevice", "设备没有就绪：驱动器中没有光盘。");
        case kErrOutOfRange:
            return Tr("CdAudioDevice", "指定的位置超出了光盘的范围。");
        case kErrBadConstant:
            return Tr("CdAudioDevice", "无效的状态项。");
        case kErrBadTimeFormat:
            return Tr("CdAudioDevice", "不支持的时间格式。");
        default:
            return "";
    }
}

int CdAudioDevice::Toc::TrackAt(uint32_t lba) const {
    int track = firstTrack;
    for (int t = firstTrack; t <= LastTrack(); ++t) {
        if (Start(t) <= lba)
            track = t;
    }
    return track;
}

CdAudioDevice::CdAudioDevice(DriveLocator locator, std::unique_ptr<AudioSink> sink)
    : locator_(std::move(locator)), sink_(std::move(sink)) {}

CdAudioDevice::~CdAudioDevice() {
    Close();
}

std::string CdAudioDevice::DefaultDrivePath() {
    char** devices = cdio_get_devices(DRIVER_DEVICE);
    std::string path = (devices && devices[0]) ? devices[0] : "";
    cdio_free_device_list(devices);
    return path;
}

void CdAudioDevice::SetNotifyCallback(NotifyCallback callback) {
    std::lock_guard lock(mutex_);
    notify_ = std::move(callback);
}

bool CdAudioDevice::IsOpen() const {
    std::lock_guard lock(mutex_);
    return open_;
}

// Reads the TOC of the located drive. Called with commandMutex_ held while nothing plays.
bool CdAudioDevice::RefreshDisc() {
    const std::string path = locator_ ? locator_() : std::string();
    auto toc = std::make_shared<Toc>();
    toc->path = path;
    // A disc image is read by its ImageSource, never by libcdio in this process.
    const bool image = IsImagePath(path);
    CdioHandle cdio = path.empty() || image ? nullptr : OpenCdio(path);
    const track_t invalid = CDIO_INVALID_TRACK;
    const track_t first = cdio ? cdio_get_first_track_num(cdio.get()) : invalid;
    const track_t count = cdio ? cdio_get_num_tracks(cdio.get()) : invalid;
    bool good = first != invalid && count != invalid && count > 0;
    if (good) {
        toc->firstTrack = first;
        for (int t = first; t < first + count; ++t) {
            toc->starts.push_back(static_cast<uint32_t>(cdio_get_track_lsn(cdio.get(), t)));
            toc->audio.push_back(cdio_get_track_format(cdio.get(), t) == TRACK_FORMAT_AUDIO);
        }
        toc->starts.push_back(
            static_cast<uint32_t>(cdio_get_track_lsn(cdio.get(), CDIO_CDROM_LEADOUT_TRACK)));
        good = std::is_sorted(toc->starts.begin(), toc->starts.end()) &&
               toc->starts.back() > toc->starts.front();
    }
    if (image) {
        DiscProblem problem;
        const std::unique_ptr<ImageSource> source = OpenImageSource(path, &problem);
        good = source != nullptr && !CheckToc(source->Toc());
        for (size_t i = 0; good && i < source->Toc().size(); ++i) {
            const CdRipTocEntry& entry = source->Toc()[i];
            toc->starts.push_back(entry.startSector);
            if (i + 1 < source->Toc().size())
                toc->audio.push_back((entry.flags & TocFlags::kDataTrack) == 0);
        }
        if (good)
            toc->firstTrack = source->Toc().front().trackNumber;
    }

    std::lock_guard lock(mutex_);
    if (!good) {
        toc_.reset();
        mode_ = kModeNotReady;
        return false;
    }
    const bool sameDisc = toc_ && toc_->path == toc->path && toc_->starts == toc->starts;
    if (!sameDisc) {
        position_ = toc->starts.front();
        if (mode_ == kModePause)
            mode_ = kModeStop;
    }
    if (mode_ == kModeNotReady)
        mode_ = kModeStop;
    toc_ = std::move(toc);
    return true;
}

uint32_t CdAudioDevice::Open() {
    {
        std::lock_guard command(commandMutex_);
        if (IsOpen())
            return 0;
        const std::string path = locator_ ? locator_() : std::string();
        std::error_code ec;
        if (path.empty() || !std::filesystem::exists(path, ec))
            return kErrCannotLoadDriver;
        {
            std::lock_guard lock(mutex_);
            open_ = true;
            mode_ = kModeNotReady;
            timeFormat_ = kFormatMsf;
        }
        RefreshDisc();
    }
    return 0;
}

uint32_t CdAudioDevice::Close() {
    uint32_t owed = 0;
    {
        std::lock_guard command(commandMutex_);
        if (!IsOpen())
            return kErrInvalidDeviceId;
        owed = EndPlay(kNotifyAborted, kModeStop);
        std::lock_guard lock(mutex_);
        open_ = false;
        toc_.reset();
        mode_ = kModeNotReady;
    }
    Deliver(owed);
    return 0;
}

uint32_t CdAudioDevice::SetTimeFormat(uint32_t format) {
    std::lock_guard command(commandMutex_);
    std::lock_guard lock(mutex_);
    if (!open_)
        return kErrInvalidDeviceId;
    if (format != kFormatMsf && format != kFormatTmsf)
        return kErrBadTimeFormat;
    timeFormat_ = format;
    return 0;
}

uint32_t CdAudioDevice::ToLba(uint32_t value, uint32_t* lba) const {
    if (timeFormat_ == kFormatTmsf) {
        const int track = static_cast<int>(TmsfTrack(value));
        if (track < toc_->firstTrack || track > toc_->LastTrack())
            return kErrOutOfRange;
        if (TmsfSeconds(value) > 59 || TmsfFrames(value) >= kFramesPerSecond)
            return kErrOutOfRange;
        *lba = toc_->Start(track) +
               (TmsfMinutes(value) * 60 + TmsfSeconds(value)) * kFramesPerSecond +
               TmsfFrames(value);
    } else {
        if (MsfSeconds(value) > 59 || MsfFrames(value) >= kFramesPerSecond)
            return kErrOutOfRange;
        const uint32_t absolute = MsfToSectors(value);
        if (absolute < kMsfOffset)
            return kErrOutOfRange;
        *lba = absolute - kMsfOffset;
    }
    return *lba > toc_->LeadOut() ? kErrOutOfRange : 0;
}

uint32_t CdAudioDevice::FromLba(uint32_t lba) const {
    if (timeFormat_ != kFormatTmsf)
        return SectorsToMsf(lba + kMsfOffset);
    const int track = toc_->TrackAt(lba);
    const uint32_t offset = lba - std::min(lba, toc_->Start(track));
    const uint32_t msf = SectorsToMsf(offset);
    return Tmsf(track, MsfMinutes(msf), MsfSeconds(msf), MsfFrames(msf));
}

uint32_t CdAudioDevice::CurrentPosition() const {
    if (mode_ != kModePlay)
        return position_;
    const uint64_t sectors = heardFrames_ / kFramesPerSector;
    return static_cast<uint32_t>(std::min<uint64_t>(playFrom_ + sectors, playTo_));
}

uint32_t CdAudioDevice::Status(uint32_t item, uint32_t* value, std::optional<uint32_t> track) {
    *value = 0;
    std::lock_guard command(commandMutex_);
    if (!IsOpen())
        return kErrInvalidDeviceId;
    bool idle;
    {
        std::lock_guard lock(mutex_);
        idle = mode_ != kModePlay && mode_ != kModePause;
    }
    if ((item == kStatusReady || item == kStatusMediaPresent) && idle)
        RefreshDisc();

    std::lock_guard lock(mutex_);
    switch (item) {
        case kStatusMode:
            *value = mode_;
            return 0;
        case kStatusReady:
        case kStatusMediaPresent:
            *value = toc_ ? 1 : 0;
            return 0;
        case kStatusTimeFormat:
            *value = timeFormat_;
            return 0;
        case kStatusNumberOfTracks:
        case kStatusCurrentTrack:
        case kStatusPosition:
        case kStatusLength:
            break;
        default:
            return kErrBadConstant;
    }
    if (!toc_)
        return kErrDeviceNotReady;
    if (track && (static_cast<int>(*track) < toc_->firstTrack ||
                  static_cast<int>(*track) > toc_->LastTrack()))
        return kErrOutOfRange;
    switch (item) {
        case kStatusNumberOfTracks:
            *value = static_cast<uint32_t>(toc_->audio.size());
            break;
        case kStatusCurrentTrack:
            *value = static_cast<uint32_t>(toc_->TrackAt(CurrentPosition()));
            break;
        case kStatusPosition:
            *value = FromLba(track ? toc_->Start(static_cast<int>(*track)) : CurrentPosition());
            break;
        case kStatusLength: {
            const int t = static_cast<int>(track.value_or(0));
            *value = SectorsToMsf(track ? toc_->End(t) - toc_->Start(t)
                                        : toc_->LeadOut() - toc_->starts.front());
            break;
        }
    }
    return 0;
}

uint32_t CdAudioDevice::Play(std::optional<uint32_t> from, std::optional<uint32_t> to,
                             bool notify) {
    uint32_t owed = 0;
    {
        std::lock_guard command(commandMutex_);
        if (!IsOpen())
            return kErrInvalidDeviceId;
        bool playing;
        {
            std::lock_guard lock(mutex_);
            playing = mode_ == kModePlay;
        }
        if (!playing)
            RefreshDisc();

        uint32_t first = 0, last = 0;
        {
            std::lock_guard lock(mutex_);
            if (!toc_)
                return kErrDeviceNotReady;
            if (uint32_t err = from ? ToLba(*from, &first) : (first = CurrentPosition(), 0))
                return err;
            if (uint32_t err = to ? ToLba(*to, &last) : (last = toc_->LeadOut(), 0))
                return err;
            if (first > last || first >= toc_->LeadOut())
                return kErrOutOfRange;
            const int track = toc_->TrackAt(first);
            if (!toc_->IsAudio(track))
                return kErrHardware;
            // The audio of a disc ends where a data track begins.
            for (int t = track + 1; t <= toc_->LastTrack(); ++t) {
                if (!toc_->IsAudio(t)) {
                    last = std::min(last, toc_->Start(t));
                    break;
                }
            }
        }

        owed = EndPlay(kNotifySuperseded, kModeStop);
        std::lock_guard lock(mutex_);
        ++run_;
        stop_ = false;
        heardFrames_ = 0;
        playFrom_ = first;
        playTo_ = last;
        position_ = first;
        mode_ = kModePlay;
        notifyPending_ = notify;
        player_ = std::thread(&CdAudioDevice::Run, this, toc_, first, last, run_);
    }
    Deliver(owed);
    return 0;
}

uint32_t CdAudioDevice::Stop() {
    return AbortPlay(kModeStop);
}

uint32_t CdAudioDevice::Pause() {
    return AbortPlay(kModePause);
}

uint32_t CdAudioDevice::AbortPlay(uint32_t newMode) {
    uint32_t owed = 0;
    {
        std::lock_guard command(commandMutex_);
        if (!IsOpen())
            return kErrInvalidDeviceId;
        owed = EndPlay(kNotifyAborted, newMode);
    }
    Deliver(owed);
    return 0;
}

uint32_t CdAudioDevice::Seek(uint32_t to) {
    uint32_t owed = 0;
    {
        std::lock_guard command(commandMutex_);
        if (!IsOpen())
            return kErrInvalidDeviceId;
        bool playing;
        {
            std::lock_guard lock(mutex_);
            playing = mode_ == kModePlay;
        }
        if (!playing)
            RefreshDisc();
        uint32_t lba = 0;
        {
            std::lock_guard lock(mutex_);
            if (!toc_)
                return kErrDeviceNotReady;
            if (uint32_t err = ToLba(to, &lba))
                return err;
        }
        owed = EndPlay(kNotifyAborted, kModeStop);
        std::lock_guard lock(mutex_);
        position_ = lba;
        mode_ = kModeStop;
    }
    Deliver(owed);
    return 0;
}

// Stops the player thread, if any, and keeps the position it had reached. A play that was
// running or paused takes `newMode`. Called with commandMutex_ held.
uint32_t CdAudioDevice::EndPlay(uint32_t code, uint32_t newMode) {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    sink_->Cancel();
    if (player_.joinable())
        player_.join();

    std::lock_guard lock(mutex_);
    if (mode_ == kModePlay)
        position_ = CurrentPosition();
    if (mode_ == kModePlay || mode_ == kModePause)
        mode_ = newMode;
    const uint32_t owed = notifyPending_ ? code : 0;
    notifyPending_ = false;
    return owed;
}

void CdAudioDevice::Deliver(uint32_t code) {
    if (code == 0)
        return;
    NotifyCallback callback;
    {
        std::lock_guard lock(mutex_);
        callback = notify_;
    }
    if (callback)
        callback(code);
}

// The player thread: reads [from, to) and hands it to the sink sector by sector.
void CdAudioDevice::Run(std::shared_ptr<const Toc> toc, uint32_t from, uint32_t to, uint64_t run) {
    DiscProblem problem;
    std::unique_ptr<ImageSource> image =
        IsImagePath(toc->path) ? OpenImageSource(toc->path, &problem) : nullptr;
    CdioHandle cdio = image == nullptr ? OpenCdio(toc->path) : nullptr;
    if ((!cdio && !image) || !sink_->Begin()) {
        Finish(run, false);
        return;
    }
    std::vector<int16_t> buffer(kReadSectors * kFramesPerSector * AudioSink::kChannels);
    uint64_t written = 0;
    bool failed = false;
    for (uint32_t lba = from; lba < to && !stop_ && !failed;) {
        const uint32_t count = std::min(kReadSectors, to - lba);
        const bool read = image != nullptr ? ReadImageSectors(*image, buffer.data(), lba, count)
                                           : ReadSectors(cdio.get(), buffer.data(), lba, count);
        if (!read) {
            failed = true;
            break;
        }
        for (uint32_t k = 0; k < count && !failed; ++k) {
            const int16_t* sector = buffer.data() + k * kFramesPerSector * AudioSink::kChannels;
            failed = !sink_->Write(sector, kFramesPerSector);
            if (failed)
                break;
            written += kFramesPerSector;
            heardFrames_ = written - std::min<uint64_t>(written, sink_->QueuedFrames());
        }
        lba += count;
    }
    const bool completed = !failed && !stop_ && sink_->Drain();
    if (completed)
        heardFrames_ = written;
    sink_->End();
    Finish(run, completed);
}

// The end of a play the device reached by itself (completed, or the disc or output failed).
// A play ended by a command is settled by that command instead.
void CdAudioDevice::Finish(uint64_t run, bool completed) {
    uint32_t code = 0;
    {
        std::lock_guard lock(mutex_);
        if (stop_ || run != run_)
            return;
        position_ = completed ? playTo_ : CurrentPosition();
        mode_ = kModeStop;
        code = notifyPending_ ? (completed ? kNotifySuccessful : kNotifyFailure) : 0;
        notifyPending_ = false;
    }
    Deliver(code);
}
