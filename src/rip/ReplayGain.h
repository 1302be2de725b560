// ReplayGain 2.0 through libebur128: the loudness of each track measured as its samples stream by
// (EBU R 128 integrated loudness, and the sample peak), the track's gain towards the reference of
// -18 LUFS and, over the tracks of a rip, the album's gain and peak.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "TrackTagger.h"

// One track's measurement. Worker thread.
class LoudnessMeter {
public:
    LoudnessMeter();
    ~LoudnessMeter();
    LoudnessMeter(LoudnessMeter&&) noexcept;
    LoudnessMeter& operator=(LoudnessMeter&&) noexcept;

    // `frames` interleaved stereo frames of 16-bit samples at 44.1 kHz.
    void Add(const int16_t* samples, size_t frames);
    // The track's audio is all in: keeps its result and what the album needs, and gives back
    // the rest of the memory (about 1 MB a track). Add does nothing afterwards.
    void End();
    // The gain and peak of what was added; none when libebur128 could not measure (no memory,
    // or less than one 400 ms block of sound).
    std::optional<GainAndPeak> Result() const;

    // The album of `tracks`: their loudness taken together, and the highest peak.
    static std::optional<GainAndPeak> Album(const std::vector<const LoudnessMeter*>& tracks);

private:
    std::optional<GainAndPeak> Measure() const;

    struct State;  // libebur128's state, whose type cannot be declared ahead
    std::unique_ptr<State> state_;
    bool failed_ = false;
    bool ended_ = false;
    std::optional<GainAndPeak> result_;  // once ended
};

// The reference loudness of ReplayGain 2.0, in LUFS.
inline constexpr double kReplayGainReference = -18.0;
