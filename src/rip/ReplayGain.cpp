#include "ReplayGain.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr unsigned kChannels = 2;
constexpr unsigned long kRate = 44100;
// The lowest sample rate libebur128 accepts.
constexpr unsigned long kLowestRate = 16;

// The loudness measured, or none for silence or too little sound.
std::optional<double> Valid(int status, double loudness) {
    if (status != EBUR128_SUCCESS || !std::isfinite(loudness))
        return std::nullopt;
    return loudness;
}

}  // namespace

struct LoudnessMeter::State {
    // The histogram mode keeps the memory fixed however long the track.
    ebur128_state* meter = ebur128_init(
        kChannels, kRate, EBUR128_MODE_I | EBUR128_MODE_SAMPLE_PEAK | EBUR128_MODE_HISTOGRAM);

    State() = default;
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    ~State() {
        if (meter)
            ebur128_destroy(&meter);
    }
};

LoudnessMeter::LoudnessMeter() : state_(std::make_unique<State>()) {}

LoudnessMeter::~LoudnessMeter() = default;
LoudnessMeter::LoudnessMeter(LoudnessMeter&&) noexcept = default;
LoudnessMeter& LoudnessMeter::operator=(LoudnessMeter&&) noexcept = default;

void LoudnessMeter::Add(const int16_t* samples, size_t frames) {
    if (!state_ || !state_->meter || ended_ || frames == 0)
        return;
    if (ebur128_add_frames_short(state_->meter, samples, frames) != EBUR128_SUCCESS)
        failed_ = true;
}

void LoudnessMeter::End() {
    if (ended_)
        return;
    result_ = Measure();
    ended_ = true;
    // A change of parameters keeps the blocks' loudness histogram, which is all the album needs,
    // and reallocates the audio buffer and the resampler for one channel at the lowest rate.
    // It also clears the sample peak, which result_ holds.
    if (state_ && state_->meter &&
        ebur128_change_parameters(state_->meter, 1, kLowestRate) == EBUR128_ERROR_NOMEM)
        ebur128_destroy(&state_->meter);  // the state is invalid: the album has no value
}

std::optional<GainAndPeak> LoudnessMeter::Result() const {
    return ended_ ? result_ : Measure();
}

std::optional<GainAndPeak> LoudnessMeter::Measure() const {
    if (!state_ || !state_->meter || failed_)
        return std::nullopt;
    double loudness = 0;
    const int status = ebur128_loudness_global(state_->meter, &loudness);
    const std::optional<double> lufs = Valid(status, loudness);
    if (!lufs)
        return std::nullopt;
    GainAndPeak result;
    result.gainDb = kReplayGainReference - *lufs;
    for (unsigned channel = 0; channel < kChannels; ++channel) {
        double peak = 0;
        if (ebur128_sample_peak(state_->meter, channel, &peak) == EBUR128_SUCCESS)
            result.peak = std::max(result.peak, peak);
    }
    return result;
}

std::optional<GainAndPeak> LoudnessMeter::Album(const std::vector<const LoudnessMeter*>& tracks) {
    std::vector<ebur128_state*> states;
    GainAndPeak result;
    for (const LoudnessMeter* track : tracks) {
        const std::optional<GainAndPeak> own = track->Result();
        if (!own || !track->state_ || !track->state_->meter)
            return std::nullopt;  // an album value that leaves a track out would mislead
        states.push_back(track->state_->meter);
        result.peak = std::max(result.peak, own->peak);
    }
    if (states.empty())
        return std::nullopt;
    double loudness = 0;
    const int status = ebur128_loudness_global_multiple(states.data(), states.size(), &loudness);
    const std::optional<double> lufs = Valid(status, loudness);
    if (!lufs)
        return std::nullopt;
    result.gainDb = kReplayGainReference - *lufs;
    return result;
}
