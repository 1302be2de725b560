// The CD-audio device the player drives: a small command set in the manner of the multimedia
// CD-audio driver (open, close, set time format, status, play, stop, pause, seek, a completion
// notice), played digitally. Sectors of the drive or disc image are read with libcdio on a
// thread of the device's own and handed to an AudioSink in disc order; the position reported is
// the sample being heard.
//
// Which drive it plays is asked of the drive locator whenever the disc is (re)read: at Open, at
// the ready and media-present status items, and at every Play and Seek while nothing plays, so
// the device follows the drive chosen in the drive list.
//
// Every command answers 0 or an error code of CdAudioCommands.h. Commands may come from any
// thread; they are carried out one at a time.
//
// A Play with notify asks to be told how it ended: kNotifySuccessful when the range has been
// played, kNotifySuperseded when another Play replaced it, kNotifyAborted when Stop, Pause, Seek
// or Close ended it, kNotifyFailure when the disc could not be read or the output failed. The
// callback runs on the device's thread or on the thread of the command that ended the play,
// never with a lock held; it must not call the device (post the code to your own thread).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "AudioSink.h"
#include "CdAudioCommands.h"

class CdAudioDevice {
public:
    // The path of the drive or disc image to play; "" when there is none.
    using DriveLocator = std::function<std::string()>;
    using NotifyCallback = std::function<void(uint32_t code)>;

    CdAudioDevice(DriveLocator locator, std::unique_ptr<AudioSink> sink);
    ~CdAudioDevice();
    CdAudioDevice(const CdAudioDevice&) = delete;
    CdAudioDevice& operator=(const CdAudioDevice&) = delete;

    // Fails with kErrCannotLoadDriver only when there is no drive or disc image at all; a drive
    // without a disc opens and reports the mode kModeNotReady.
    uint32_t Open();
    uint32_t Close();
    bool IsOpen() const;

    uint32_t SetTimeFormat(uint32_t format);
    // `track` selects a track for kStatusLength (its length as MSF) and kStatusPosition (its
    // start); without it they give the disc's length and the current position.
    uint32_t Status(uint32_t item, uint32_t* value, std::optional<uint32_t> track = {});
    // Plays [from, to) in the current time format; a missing `from` is the current position,
    // a missing `to` the end of the disc. Playing stops before a data track.
    uint32_t Play(std::optional<uint32_t> from, std::optional<uint32_t> to, bool notify);
    uint32_t Stop();
    uint32_t Pause();
    // Moves the position (stopping any play) without playing.
    uint32_t Seek(uint32_t to);

    void SetNotifyCallback(NotifyCallback callback);
    AudioSink& Sink() { return *sink_; }

    // The path of the first CD drive libcdio finds; "" when the machine has none.
    static std::string DefaultDrivePath();

private:
    struct Toc {
        std::string path;
        int firstTrack = 1;
        std::vector<uint32_t> starts;  // one per track, then the lead-out (LBA)
        std::vector<bool> audio;       // one per track

        int LastTrack() const { return firstTrack + static_cast<int>(audio.size()) - 1; }
        uint32_t LeadOut() const { return starts.back(); }
        uint32_t Start(int track) const { return starts[track - firstTrack]; }
        uint32_t End(int track) const { return starts[track - firstTrack + 1]; }
        bool IsAudio(int track) const { return audio[track - firstTrack]; }
        // The track holding `lba`; the last track for the lead-out.
        int TrackAt(uint32_t lba) const;
    };

    // Everything below is guarded by mutex_; commandMutex_ keeps commands one at a time and is
    // taken first. The player thread takes mutex_ only.
    bool RefreshDisc();
    uint32_t ToLba(uint32_t value, uint32_t* lba) const;
    uint32_t FromLba(uint32_t lba) const;
    uint32_t CurrentPosition() const;
    // Ends a running play; returns the completion code owed to its notify (0 when none).
    uint32_t EndPlay(uint32_t code, uint32_t newMode);
    // Stop and Pause: ends the play with "aborted" and enters `newMode`.
    uint32_t AbortPlay(uint32_t newMode);
    void Deliver(uint32_t code);
    void Run(std::shared_ptr<const Toc> toc, uint32_t from, uint32_t to, uint64_t run);
    void Finish(uint64_t run, bool completed);

    DriveLocator locator_;
    std::unique_ptr<AudioSink> sink_;
    NotifyCallback notify_;

    std::mutex commandMutex_;
    mutable std::mutex mutex_;
    bool open_ = false;
    uint32_t timeFormat_ = cdaudio::kFormatMsf;
    std::shared_ptr<const Toc> toc_;
    uint32_t mode_ = cdaudio::kModeNotReady;
    uint32_t position_ = 0;  // LBA while not playing
    bool notifyPending_ = false;

    // The play in progress.
    std::thread player_;
    uint64_t run_ = 0;  // number of the current play; a finishing thread of an older one is late
    uint32_t playFrom_ = 0;
    uint32_t playTo_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<uint64_t> heardFrames_{0};
};
