// Where the CD player's sound goes: 44100 Hz, 16-bit, stereo, interleaved samples in host order.
//
// A run of output is Begin, Write..., optionally Drain, then End; the player's thread makes
// these calls. Cancel may come from any thread: it makes a Write or Drain in progress return
// false at once, and every later one until the next Begin.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class AudioSink {
public:
    static constexpr int kSampleRate = 44100;
    static constexpr int kChannels = 2;

    virtual ~AudioSink() = default;

    // Starts a run of output. False when no output is possible.
    virtual bool Begin() = 0;
    // Hands `frames` stereo frames over; blocks as long as the output needs to keep real time.
    // False after Cancel or when the output failed.
    virtual bool Write(const int16_t* samples, size_t frames) = 0;
    // Frames handed over in this run but not heard yet.
    virtual size_t QueuedFrames() = 0;
    // Waits until everything handed over has been heard; false when cancelled.
    virtual bool Drain() = 0;
    // Ends the run; what has not been heard is dropped.
    virtual void End() = 0;
    virtual void Cancel() = 0;

    // What plays the sound, for the diagnostic log and the command line ("silent", "PortAudio:
    // <device name>").
    virtual std::string Name() const = 0;
};

// The machine's default sound output through PortAudio, or a real-time SilentSink when there is
// none. The environment variable QUILLOW_AUDIO=silent always chooses the silent sink (servers,
// tests that must not make a sound).
std::unique_ptr<AudioSink> CreateDefaultAudioSink();
