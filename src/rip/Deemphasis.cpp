/*
 * Undoes CD emphasis on 16-bit stereo audio as it streams to the next sink. The filter is a
 * one-pole, one-zero approximation of the analogue curve, and the sink applies it to just the
 * spans marked for it. Put walks consecutive spans across block boundaries, so blocks must arrive
 * in disc order. Finish hands over the loudness measured on the way and then closes the next sink.
 */
#include "Deemphasis.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace {

// The time constants of the CD standard's emphasis.
constexpr double kPoleSeconds = 50e-6;
constexpr double kZeroSeconds = 15e-6;
constexpr double kPi = 3.14159265358979323846;

double CurveGain(double hertz) {
    const double w = 2 * kPi * hertz;
    return std::abs(std::complex<double>(1, w * kZeroSeconds) /
                    std::complex<double>(1, w * kPoleSeconds));
}

}  // namespace

double DeemphasisCurveDb(double hertz) {
    return 20 * std::log10(CurveGain(hertz));
}

DeemphasisFilter::DeemphasisFilter(double sampleRate) : sampleRate_(sampleRate) {
    // At 44100 Hz the pole is about 0.635, r about 1.478, the zero about 0.193 and the gain about
    // 0.452.
    pole_ = std::exp(-1 / (kPoleSeconds * sampleRate));
    // At half the sample rate z = -1: g (1 + q) / (1 + p) must equal the curve's gain there,
    // with g = (1 - p) / (1 - q) for unity at DC.
    const double r = CurveGain(sampleRate / 2) * (1 + pole_) / (1 - pole_);
    zero_ = (r - 1) / (r + 1);
    gain_ = (1 - pole_) / (1 - zero_);
}

void DeemphasisFilter::Process(int16_t* samples, size_t frames) {
    for (size_t f = 0; f < frames; ++f) {
        for (int c = 0; c < 2; ++c) {
            int16_t& sample = samples[2 * f + static_cast<size_t>(c)];
            const double x = sample;
            // The history keeps y unrounded and unclamped, so rounding errors do not feed back
            // through the pole.
            const double y = gain_ * (x - zero_ * input_[c]) + pole_ * output_[c];
            input_[c] = x;
            output_[c] = y;
            sample = static_cast<int16_t>(std::clamp(std::lround(y), -32768L, 32767L));
        }
    }
}

double DeemphasisFilter::ResponseDb(double hertz) const {
    const std::complex<double> z = std::polar(1.0, -2 * kPi * hertz / sampleRate_);  // z^-1
    return 20 * std::log10(std::abs(gain_ * (1.0 - zero_ * z) / (1.0 - pole_ * z)));
}

DeemphasisSink::DeemphasisSink(RipSampleSink& next, std::vector<DeemphasisSpan> spans)
    : next_(next), spans_(std::move(spans)) {
    spanFramesLeft_ = spans_.empty() ? 0 : spans_.front().frames;
    measured_.resize(spans_.size());
    for (size_t k = 0; k < spans_.size(); ++k) {
        any_ = any_ || spans_[k].deemphasise;
        if (spans_[k].deemphasise && spans_[k].loudness)
            measured_[k].emplace();
    }
}

// Copies the next sink's error number on failure, so that it can be reported from here.
bool DeemphasisSink::Forward(const int16_t* samples, size_t count) {
    if (next_.Put(samples, count))
        return true;
    error_ = next_.ErrorNumber();
    return false;
}

bool DeemphasisSink::Put(const int16_t* samples, size_t count) {
    // With no span to filter, the caller's buffer goes on without a copy.
    if (!any_)
        return Forward(samples, count);
    copy_.assign(samples, samples + count);
    int16_t* frame = copy_.data();
    size_t frames = count / 2;
    while (frames > 0 && span_ < spans_.size()) {
        // A block may straddle spans: with 100 frames left and 588 arriving, 100 finish this span
        // and 488 go to the next. Samples past the last span pass unchanged.
        const size_t take = static_cast<size_t>(std::min<uint64_t>(frames, spanFramesLeft_));
        if (spans_[span_].deemphasise)
            filter_.Process(frame, take);
        // Measured after the filter, so the loudness is that of the audio passed on.
        if (measured_[span_])
            measured_[span_]->Add(frame, take);
        frame += 2 * take;
        frames -= take;
        spanFramesLeft_ -= take;
        if (spanFramesLeft_ == 0 && measured_[span_])
            measured_[span_]->End();
        if (spanFramesLeft_ == 0 && ++span_ < spans_.size()) {
            spanFramesLeft_ = spans_[span_].frames;
            filter_ = DeemphasisFilter();  // the next track starts from rest
        }
    }
    return Forward(copy_.data(), count);
}

bool DeemphasisSink::Finish(bool complete) {
    // Results are handed over before the next sink finishes, even when the rip is incomplete or
    // that call fails.
    for (size_t k = 0; k < spans_.size(); ++k) {
        if (measured_[k])
            *spans_[k].loudness = std::move(measured_[k]);
    }
    if (next_.Finish(complete))
        return true;
    error_ = next_.ErrorNumber();
    return false;
}
