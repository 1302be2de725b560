// The music of the demo disc: five short tunes rendered by a small synthesizer (piano, music
// box, plucked zither, flute, string pad and bass voices with envelopes, panning and a room
// reverb). The result is the same on every run, so the demo disc's TOC and disc id never change.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DemoTrack {
    std::string title;
    // Interleaved stereo samples at 44100 Hz, padded with silence to whole sectors.
    std::vector<int16_t> pcm;
};

std::vector<DemoTrack> RenderDemoTracks();
