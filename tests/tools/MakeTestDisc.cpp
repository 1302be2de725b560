// make-test-disc: writes a BIN/CUE disc image with test audio, or the demo disc.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "DemoMusic.h"
#include "TestDisc.h"

namespace {

constexpr const char* kUsage =
    "Usage: make-test-disc --out DIR/NAME --tracks N1,N2,... [--data first|last]\n"
    "                      [--pregap N | --hidden-track N] [--pre T1,T2,...]\n"
    "       make-test-disc --out DIR/NAME --demo\n"
    "\n"
    "Writes DIR/NAME.bin and DIR/NAME.cue.\n"
    "  --out DIR/NAME   image path without extension (DIR is created when missing)\n"
    "  --tracks LIST    length of every track in sectors (75 per second), in disc order\n"
    "  --data first|last  make the first or last listed track a MODE1/2352 data track\n"
    "  --pregap N       N silent sectors before track 1 (its INDEX 00 at 00:00:00)\n"
    "  --hidden-track N N sectors of audio before track 1: a hidden track in its pregap\n"
    "  --pre LIST       track numbers whose CUE entry says FLAGS PRE (pre-emphasis)\n"
    "  --demo           write the demo disc (five short synthesized tunes)\n"
    "  --help           show this text\n";

struct Options {
    std::string out;
    testdisc::Layout layout;
    bool demo = false;
};

int Fail(const std::string& message) {
    std::fprintf(stderr, "make-test-disc: %s\n", message.c_str());
    return 2;
}

bool ParseCount(const char* text, uint32_t& count) {
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 10);
    if (*text == '\0' || *end != '\0' || value == 0 || value > 450000)
        return false;
    count = static_cast<uint32_t>(value);
    return true;
}

bool ParseTracks(const std::string& text, std::vector<uint32_t>& tracks) {
    size_t pos = 0;
    while (pos <= text.size()) {
        const size_t comma = std::min(text.find(',', pos), text.size());
        const std::string item = text.substr(pos, comma - pos);
        char* end = nullptr;
        const unsigned long value = std::strtoul(item.c_str(), &end, 10);
        if (item.empty() || *end != '\0' || value == 0 || value > 450000)
            return false;
        tracks.push_back(static_cast<uint32_t>(value));
        pos = comma + 1;
    }
    return !tracks.empty();
}

// Returns -1 to go on, else the exit status.
int ParseArguments(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "--demo") {
            options.demo = true;
        } else if (arg == "--out" && hasValue) {
            options.out = argv[++i];
        } else if (arg == "--tracks" && hasValue) {
            if (!ParseTracks(argv[++i], options.layout.trackSectors))
                return Fail("--tracks needs a comma-separated list of sector counts");
        } else if ((arg == "--pregap" || arg == "--hidden-track") && hasValue) {
            if (options.layout.firstPregap != 0)
                return Fail("--pregap and --hidden-track exclude each other");
            if (!ParseCount(argv[++i], options.layout.firstPregap))
                return Fail(std::string(arg) + " needs a sector count");
            options.layout.hiddenTrack = arg == "--hidden-track";
        } else if (arg == "--pre" && hasValue) {
            std::vector<uint32_t> numbers;
            if (!ParseTracks(argv[++i], numbers))
                return Fail("--pre needs a comma-separated list of track numbers");
            options.layout.preEmphasis.assign(numbers.begin(), numbers.end());
        } else if (arg == "--data" && hasValue) {
            const std::string_view where = argv[++i];
            if (where == "first")
                options.layout.data = testdisc::DataTrack::kFirst;
            else if (where == "last")
                options.layout.data = testdisc::DataTrack::kLast;
            else
                return Fail("--data takes 'first' or 'last'");
        } else {
            return Fail("unknown or incomplete option '" + std::string(arg) + "' (see --help)");
        }
    }
    if (options.out.empty())
        return Fail("--out is required (see --help)");
    if (options.demo && !options.layout.trackSectors.empty())
        return Fail("--demo and --tracks exclude each other");
    if (!options.demo && options.layout.trackSectors.empty())
        return Fail("--tracks or --demo is required (see --help)");
    if (options.layout.TrackCount() > 99)
        return Fail("a disc holds at most 99 tracks");
    return -1;
}

bool WriteDemo(const std::string& base, std::string* error) {
    const std::vector<DemoTrack> tracks = RenderDemoTracks();
    testdisc::Layout layout;
    for (const DemoTrack& t : tracks)
        layout.trackSectors.push_back(
            static_cast<uint32_t>(t.pcm.size() / (2 * testdisc::kFramesPerSector)));
    return testdisc::WriteImage(
        base, layout,
        [&](uint32_t lba, uint8_t* sector) {
            const int track = layout.TrackAt(lba);
            const auto& pcm = tracks[track - 1].pcm;
            const size_t first = static_cast<size_t>(lba - layout.TrackStart(track)) * 2 *
                                 testdisc::kFramesPerSector;
            for (int i = 0; i < 2 * testdisc::kFramesPerSector; ++i) {
                const auto sample = static_cast<uint16_t>(pcm[first + i]);
                sector[2 * i] = static_cast<uint8_t>(sample & 0xFF);
                sector[2 * i + 1] = static_cast<uint8_t>(sample >> 8);
            }
        },
        error);
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (const int status = ParseArguments(argc, argv, options); status >= 0)
        return status;

    const std::filesystem::path dir = std::filesystem::path(options.out).parent_path();
    std::error_code ec;
    if (!dir.empty())
        std::filesystem::create_directories(dir, ec);
    if (ec)
        return Fail("cannot create " + dir.string() + ": " + ec.message());

    std::string error;
    const bool ok = options.demo ? WriteDemo(options.out, &error)
                                 : testdisc::WriteTestDisc(options.out, options.layout, &error);
    if (!ok)
        return Fail(error);
    return 0;
}
