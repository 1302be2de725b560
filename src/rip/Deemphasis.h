// De-emphasis of tracks recorded with pre-emphasis (the TOC's or the CUE sheet's PRE flag): the
// 50/15 µs curve of the CD standard undone by a first-order shelving filter, and the sink that
// applies it to the tracks of a read that carry the flag.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "ReplayGain.h"
#include "RipSink.h"

// The first-order IIR H(z) = g (1 - q z^-1) / (1 - p z^-1) for interleaved 16-bit stereo. Its
// pole is the 50 µs time constant mapped by the matched z-transform; its zero is placed so that
// the gain is 1 at DC and equals the analog curve (1 + jωτ2) / (1 + jωτ1) at half the sample
// rate, which keeps it within 0.3 dB of that curve across the band at 44.1 kHz. The state of
// each channel is carried from one call to the next.
class DeemphasisFilter {
public:
    explicit DeemphasisFilter(double sampleRate = kRipSampleRate);
    // Filters `frames` stereo frames in place; samples are rounded and kept within 16 bits.
    void Process(int16_t* samples, size_t frames);
    // The filter's gain in dB at `hertz`, from its coefficients.
    double ResponseDb(double hertz) const;

private:
    double sampleRate_;
    double gain_, zero_, pole_;
    double input_[2] = {0, 0};   // the previous input sample of each channel
    double output_[2] = {0, 0};  // the previous output sample of each channel
};

// The analog de-emphasis curve's gain in dB at `hertz`.
double DeemphasisCurveDb(double hertz);

// One track of a read, in the read's order.
struct DeemphasisSpan {
    uint64_t frames = 0;
    bool deemphasise = false;
    // With ReplayGain: the track's loudness, which Finish replaces by that of the filtered audio
    // (its tags describe the file). Must outlive the sink.
    std::optional<LoudnessMeter>* loudness = nullptr;
};

// Passes the samples of a read on to `next`, those of the spans marked `deemphasise` filtered,
// each such track starting from rest (as its own track rip does). The caller's buffer is left
// as it was read: the checksums are taken from it.
class DeemphasisSink : public RipSampleSink {
public:
    DeemphasisSink(RipSampleSink& next, std::vector<DeemphasisSpan> spans);
    bool Put(const int16_t* samples, size_t count) override;
    bool Finish(bool complete) override;

private:
    bool Forward(const int16_t* samples, size_t count);

    RipSampleSink& next_;
    std::vector<DeemphasisSpan> spans_;
    size_t span_ = 0;          // the span the next frame belongs to
    uint64_t spanFramesLeft_;  // frames of it still to come
    DeemphasisFilter filter_;
    std::vector<int16_t> copy_;
    std::vector<std::optional<LoudnessMeter>> measured_;  // per span, of the filtered audio
    bool any_ = false;
};
