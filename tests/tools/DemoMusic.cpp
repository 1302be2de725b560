#include "DemoMusic.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <sstream>

namespace {

constexpr double kRate = 44100.0;
constexpr double kPi = std::numbers::pi;
constexpr int kSectorFrames = 588;

enum class Voice { kPiano, kMusicBox, kPluck, kFlute, kPad, kBass };

struct Note {
    double beat;    // start, in beats from the tune's start
    double length;  // in beats
    int midi;       // MIDI note number
    double velocity;
    Voice voice;
};

struct Tune {
    std::string title;
    double bpm;
    std::vector<Note> notes;
};

// Small deterministic noise source for plucks and breath.
class Lcg {
public:
    explicit Lcg(uint32_t seed) : state_(seed * 2654435761u + 1u) {}
    double Next() {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<double>(state_ >> 8) / 8388608.0 - 1.0;
    }

private:
    uint32_t state_;
};

double Frequency(int midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// "C4", "F#5", "Bb2" -> MIDI number.
int ParsePitch(const std::string& name) {
    static const int kSteps[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    int midi = kSteps[name[0] - 'A'];
    size_t i = 1;
    if (i < name.size() && name[i] == '#') {
        ++midi;
        ++i;
    } else if (i < name.size() && name[i] == 'b') {
        --midi;
        ++i;
    }
    return midi + 12 * (std::atoi(name.c_str() + i) + 1);
}

// Appends a part written as space-separated "PITCH[+PITCH...]:BEATS" tokens ("R" is a rest),
// played one after another from `startBeat`.
void AddPart(Tune& tune, Voice voice, double velocity, const std::string& text,
             double startBeat = 0.0) {
    std::istringstream in(text);
    std::string token;
    double beat = startBeat;
    while (in >> token) {
        const auto colon = token.find(':');
        const double length = std::atof(token.c_str() + colon + 1);
        const std::string pitches = token.substr(0, colon);
        if (pitches != "R") {
            std::istringstream chord(pitches);
            std::string pitch;
            while (std::getline(chord, pitch, '+'))
                tune.notes.push_back({beat, length, ParsePitch(pitch), velocity, voice});
        }
        beat += length;
    }
}

double Pan(Voice voice, int midi) {
    switch (voice) {
        case Voice::kPiano:
            return 0.35 + 0.3 * std::clamp((midi - 48) / 36.0, 0.0, 1.0);
        case Voice::kMusicBox:
            return 0.7;
        case Voice::kPluck:
            return 0.4;
        case Voice::kFlute:
            return 0.62;
        case Voice::kPad:
            return 0.5;
        case Voice::kBass:
            return 0.45;
    }
    return 0.5;
}

// How long a voice keeps sounding after its note ends, in seconds.
double Release(Voice voice) {
    switch (voice) {
        case Voice::kPad:
            return 0.9;
        case Voice::kPluck:
        case Voice::kMusicBox:
            return 1.2;
        case Voice::kFlute:
            return 0.15;
        default:
            return 0.25;
    }
}

// Attack ramp then a smooth release after `held` seconds.
double Gate(double t, double held, double attack, double release) {
    double level = t < attack ? t / attack : 1.0;
    if (t > held)
        level *= std::max(0.0, 1.0 - (t - held) / release);
    return level;
}

// Sum of decaying harmonics; higher partials fade faster, as on a struck string.
void RenderPiano(const Note& n, double held, std::vector<double>& out) {
    const double f = Frequency(n.midi);
    const double baseDecay = 0.9 + 0.012 * (n.midi - 40);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = i / kRate;
        double v = 0.0;
        for (int h = 1; h <= 10 && f * h < 12000.0; ++h) {
            const double stretched = f * h * std::sqrt(1.0 + 0.0003 * h * h);
            const double amp = 1.0 / std::pow(h, 1.6);
            v += amp * std::exp(-t * baseDecay * (1.0 + 0.45 * (h - 1))) *
                 std::sin(2 * kPi * stretched * t);
        }
        out[i] = v * Gate(t, held, 0.004, 0.2);
    }
}

// Inharmonic partials of a small metal bar: bright strike, long ring.
void RenderMusicBox(const Note& n, double, std::vector<double>& out) {
    static const double kRatios[] = {1.0, 2.0, 2.756, 5.404};
    static const double kAmps[] = {1.0, 0.25, 0.35, 0.12};
    const double f = Frequency(n.midi);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = i / kRate;
        double v = 0.0;
        for (int p = 0; p < 4; ++p)
            v += kAmps[p] * std::exp(-t * (1.6 + 2.5 * p)) * std::sin(2 * kPi * f * kRatios[p] * t);
        out[i] = v * std::min(1.0, t / 0.002);
    }
}

// Karplus-Strong plucked string with a softened excitation.
void RenderPluck(const Note& n, double, std::vector<double>& out) {
    const double f = Frequency(n.midi);
    const auto period = static_cast<size_t>(std::lround(kRate / f));
    std::vector<double> line(std::max<size_t>(period, 2));
    Lcg noise(static_cast<uint32_t>(n.midi * 7919 + n.beat * 1000));
    // Twice low-passed noise: a finger rather than a plectrum.
    double low1 = 0.0, low2 = 0.0;
    for (double& s : line) {
        low1 = 0.7 * low1 + 0.3 * noise.Next();
        low2 = 0.7 * low2 + 0.3 * low1;
        s = 2.0 * low2;
    }
    const double loss = 0.4985 + 0.0012 * std::clamp((72 - n.midi) / 36.0, 0.0, 1.0);
    size_t pos = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const size_t next = (pos + 1) % line.size();
        const double value = line[pos];
        line[pos] = loss * (line[pos] + line[next]);
        pos = next;
        out[i] = value * std::min(1.0, i / 90.0);
    }
}

// Soft flute: few harmonics, delayed vibrato, a breath of noise in the attack.
void RenderFlute(const Note& n, double held, std::vector<double>& out) {
    const double f = Frequency(n.midi);
    Lcg breath(static_cast<uint32_t>(n.midi + 17));
    double phase = 0.0;
    double noiseLow = 0.0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = i / kRate;
        const double vibrato =
            1.0 + 0.004 * std::min(1.0, std::max(0.0, t - 0.2) / 0.3) * std::sin(2 * kPi * 5.2 * t);
        phase += 2 * kPi * f * vibrato / kRate;
        noiseLow = 0.9 * noiseLow + 0.1 * breath.Next();
        const double tone =
            std::sin(phase) + 0.28 * std::sin(2 * phase) + 0.09 * std::sin(3 * phase);
        const double chiff = 0.6 * noiseLow * std::exp(-t * 25.0);
        out[i] = (tone + chiff) * Gate(t, held, 0.06, 0.15);
    }
}

// Three slightly detuned band-limited saws with a slow swell.
void RenderPad(const Note& n, double held, std::vector<double>& out) {
    const double f = Frequency(n.midi);
    static const double kDetune[] = {0.997, 1.0, 1.0031};
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = i / kRate;
        double v = 0.0;
        for (double d : kDetune)
            for (int h = 1; h <= 8 && f * h < 6000.0; ++h)
                v += std::sin(2 * kPi * f * d * h * t) / (h * std::sqrt(h));
        out[i] = v / 3.0 * Gate(t, held, 0.7, 0.9);
    }
}

void RenderBass(const Note& n, double held, std::vector<double>& out) {
    const double f = Frequency(n.midi);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = i / kRate;
        const double v = std::sin(2 * kPi * f * t) + 0.3 * std::sin(4 * kPi * f * t) +
                         0.08 * std::sin(6 * kPi * f * t);
        out[i] = v * std::exp(-t * 0.9) * Gate(t, held, 0.006, 0.12);
    }
}

double VoiceLevel(Voice voice) {
    switch (voice) {
        case Voice::kPad:
            return 0.16;
        case Voice::kBass:
            return 0.5;
        case Voice::kMusicBox:
            return 0.35;
        case Voice::kFlute:
            return 0.38;
        case Voice::kPluck:
            return 0.75;
        default:
            return 0.42;
    }
}

void RenderNote(const Note& n, double secondsPerBeat, std::vector<double>& left,
                std::vector<double>& right) {
    const double held = n.length * secondsPerBeat;
    const auto start = static_cast<size_t>(std::lround(n.beat * secondsPerBeat * kRate));
    if (start >= left.size())
        return;
    const auto frames =
        std::min(left.size() - start, static_cast<size_t>((held + Release(n.voice)) * kRate));
    std::vector<double> mono(frames);
    switch (n.voice) {
        case Voice::kPiano:
            RenderPiano(n, held, mono);
            break;
        case Voice::kMusicBox:
            RenderMusicBox(n, held, mono);
            break;
        case Voice::kPluck:
            RenderPluck(n, held, mono);
            break;
        case Voice::kFlute:
            RenderFlute(n, held, mono);
            break;
        case Voice::kPad:
            RenderPad(n, held, mono);
            break;
        case Voice::kBass:
            RenderBass(n, held, mono);
            break;
    }
    // Every note ends in a short fade, so cutting off a ringing voice makes no click.
    const size_t fade = std::min<size_t>(frames, static_cast<size_t>(0.03 * kRate));
    for (size_t i = 0; i < fade; ++i)
        mono[frames - 1 - i] *= static_cast<double>(i) / fade;
    const double pan = Pan(n.voice, n.midi);
    const double gain = n.velocity * VoiceLevel(n.voice);
    const double gainLeft = gain * std::cos(pan * kPi / 2);
    const double gainRight = gain * std::sin(pan * kPi / 2);
    for (size_t i = 0; i < frames; ++i) {
        left[start + i] += mono[i] * gainLeft;
        right[start + i] += mono[i] * gainRight;
    }
}

// A small Schroeder room: four damped combs into two all-passes per channel.
class Room {
public:
    explicit Room(int spread) {
        static const int kCombs[] = {1557, 1617, 1491, 1422};
        static const int kAllPasses[] = {225, 556};
        for (int c : kCombs)
            combs_.push_back({std::vector<double>(c + spread), 0, 0.0});
        for (int a : kAllPasses)
            allPasses_.push_back({std::vector<double>(a + spread / 2), 0, 0.0});
    }

    double Process(double in) {
        double sum = 0.0;
        for (Line& c : combs_) {
            const double out = c.buffer[c.pos];
            c.state = 0.7 * out + 0.3 * c.state;  // damping
            c.buffer[c.pos] = in + 0.78 * c.state;
            c.pos = (c.pos + 1) % c.buffer.size();
            sum += out;
        }
        double out = sum * 0.25;
        for (Line& a : allPasses_) {
            const double delayed = a.buffer[a.pos];
            a.buffer[a.pos] = out + 0.5 * delayed;
            a.pos = (a.pos + 1) % a.buffer.size();
            out = delayed - out;
        }
        return out;
    }

private:
    struct Line {
        std::vector<double> buffer;
        size_t pos;
        double state;
    };
    std::vector<Line> combs_;
    std::vector<Line> allPasses_;
};

DemoTrack Render(const Tune& tune) {
    const double secondsPerBeat = 60.0 / tune.bpm;
    double endBeat = 0.0;
    for (const Note& n : tune.notes)
        endBeat = std::max(endBeat, n.beat + n.length);
    const double seconds = endBeat * secondsPerBeat + 1.3;
    auto frames = static_cast<size_t>(seconds * kRate);
    frames = (frames + kSectorFrames - 1) / kSectorFrames * kSectorFrames;

    std::vector<double> left(frames), right(frames);
    for (const Note& n : tune.notes)
        RenderNote(n, secondsPerBeat, left, right);

    Room roomLeft(0), roomRight(23);
    double peak = 1e-9;
    for (size_t i = 0; i < frames; ++i) {
        const double l = left[i], r = right[i];
        left[i] = l + 0.22 * roomLeft.Process(0.5 * (l + r));
        right[i] = r + 0.22 * roomRight.Process(0.5 * (l + r));
        peak = std::max({peak, std::abs(left[i]), std::abs(right[i])});
    }

    // Same peak level (-1.5 dBFS) for every tune; a short fade-in and a fade over the last 0.8 s.
    const double scale = 0.84 * 32767.0 / peak;
    const auto fadeOut = static_cast<size_t>(0.8 * kRate);
    DemoTrack track{tune.title, std::vector<int16_t>(frames * 2)};
    for (size_t i = 0; i < frames; ++i) {
        double fade = std::min(1.0, i / 220.0);
        if (i + fadeOut > frames)
            fade *= static_cast<double>(frames - i) / fadeOut;
        track.pcm[2 * i] = static_cast<int16_t>(std::lround(left[i] * scale * fade));
        track.pcm[2 * i + 1] = static_cast<int16_t>(std::lround(right[i] * scale * fade));
    }
    return track;
}

Tune MorningBell() {
    Tune t{"Morning Bell", 100, {}};
    AddPart(t, Voice::kMusicBox, 1.0,
            "E5:1 G5:1 C6:1 G5:1  A5:1 G5:0.5 F5:0.5 E5:2  F5:1 A5:1 D6:1 C6:0.5 B5:0.5  C6:4");
    AddPart(t, Voice::kPiano, 0.7,
            "C3:0.5 G3:0.5 C4:0.5 E4:0.5 G3:0.5 C4:0.5 E4:0.5 G4:0.5 "
            "A2:0.5 E3:0.5 A3:0.5 C4:0.5 E3:0.5 A3:0.5 C4:0.5 E4:0.5 "
            "D3:0.5 A3:0.5 D4:0.5 F4:0.5 G2:0.5 D3:0.5 G3:0.5 B3:0.5 "
            "C3+G3+C4+E4:4");
    AddPart(t, Voice::kBass, 0.6, "C2:4 A1:4 D2:2 G1:2 C2:4");
    return t;
}

Tune LittleWaltz() {
    Tune t{"Little Waltz", 138, {}};
    AddPart(t, Voice::kPiano, 1.0,
            "B4:2 D5:1  G5:2 F#5:1  E5:1 D5:1 C5:1  B4:3  "
            "A4:2 C5:1  F#5:2 E5:1  D5:1 C5:1 A4:1  G4:3");
    AddPart(t, Voice::kPiano, 0.55,
            "G2:1 B3+D4:1 B3+D4:1  E2:1 G3+B3:1 G3+B3:1  C3:1 E3+G3+C4:1 E3+G3+C4:1  "
            "G2:1 B3+D4:1 B3+D4:1  A2:1 C4+E4:1 C4+E4:1  D3:1 F#3+A3:1 F#3+A3:1  "
            "D3:1 F#3+C4:1 F#3+C4:1  G2:1 B3+D4+G4:2");
    return t;
}

Tune LanternWalk() {
    Tune t{"Lantern Walk", 96, {}};
    AddPart(t, Voice::kPluck, 1.0,
            "D5:0.5 E5:0.5 G5:1 E5:0.5 D5:0.5 B4:1  A4:0.5 B4:0.5 D5:0.5 E5:0.5 D5:2  "
            "E5:0.5 G5:0.5 A5:1 G5:0.5 E5:0.5 D5:1  B4:0.5 A4:0.5 G4:0.5 A4:0.5 G4:2");
    AddPart(t, Voice::kPluck, 0.6, "G2:2 D3:2 G2:2 D3:2 E2:2 B2:2 D3:2 G2:2");
    AddPart(t, Voice::kPad, 0.8, "G3+D4:8 E3+B3:4 D3+G3:4");
    return t;
}

Tune SlowClouds() {
    Tune t{"Slow Clouds", 84, {}};
    AddPart(t, Voice::kFlute, 1.0,
            "A4:1.5 C5:0.5 F5:1  D5:2 A4:1  Bb4:1 D5:1 F5:1  E5:1.5 G5:1.5  F5:3");
    AddPart(t, Voice::kPad, 1.0, "F3+A3+C4:3 D3+F3+A3:3 Bb2+D3+F3:3 C3+E3+G3+Bb3:3 F2+C3+F3+A3:3");
    AddPart(t, Voice::kBass, 0.5, "F2:3 D2:3 Bb1:3 C2:3 F1:3");
    return t;
}

Tune Homeward() {
    Tune t{"Homeward", 112, {}};
    AddPart(t, Voice::kPiano, 1.0,
            "G4:1 C5:1 E5:1 G5:1  F5:1 E5:1 D5:2  E5:1 C5:1 A4:1 D5:1  C5:4");
    AddPart(t, Voice::kPiano, 0.5,
            "C4+E4+G4:2 C4+E4+G4:2  A3+C4+F4:2 B3+D4+G4:2  A3+C4+E4:2 A3+D4+F4:1 B3+D4+G4:1  "
            "C4+E4+G4:4");
    AddPart(t, Voice::kBass, 0.6, "C2:2 G1:2 F1:2 G1:2 A1:2 D2:1 G1:1 C2:4");
    AddPart(t, Voice::kMusicBox, 0.5, "R:12 E6:0.5 G6:0.5 C7:3");
    return t;
}

}  // namespace

std::vector<DemoTrack> RenderDemoTracks() {
    std::vector<DemoTrack> tracks;
    for (const Tune& tune : {MorningBell(), LittleWaltz(), LanternWalk(), SlowClouds(), Homeward()})
        tracks.push_back(Render(tune));
    return tracks;
}
