// data_file_bench: what reading the data file of a disc image costs, against the format's own
// command-line decoder on the whole file.
//
// A 74-minute image (a quiet saw tooth with a little noise, about 60 % of PCM as FLAC) is made
// once into DIR as image.flac and image.wv (with flac and wavpack) and kept for later runs. For
// each, warm (the file in the page cache), the median of RUNS of:
//   - last track: open the data file and read its last 5 minutes, as a rip of the last track does;
//   - whole: open and read every sector in 588-sector chunks, as splitting the image does;
//   - tool: the format's decoder (`flac -d`, `wvunpack`) on the whole file, to /dev/null.
// Usage: data_file_bench [--dir DIR] [--runs N]
// Prints "RESULT <format>_<what>_ms X (LOW to HIGH)" per measure, the ratios of the medians to
// the tool, and the load average before and after.

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "ImageDataFiles.h"

namespace {

constexpr uint64_t kSectors = 74 * 60 * 75;
constexpr uint64_t kLastTrackSectors = 5 * 60 * 75;
constexpr long kChunk = 588;

struct Options {
    std::string dir = "/tmp/quillow-data-file-bench";
    int runs = 5;
};

bool ParseOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--dir") == 0)
            o.dir = argv[i + 1];
        else if (std::strcmp(argv[i], "--runs") == 0)
            o.runs = std::atoi(argv[i + 1]);
        else
            return false;
    }
    return argc % 2 == 1 && o.runs > 0;
}

bool Shell(const std::string& command) {
    const int status = std::system(command.c_str());
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool MakeImages(const std::string& dir) {
    const std::string flac = dir + "/image.flac";
    const std::string wv = dir + "/image.wv";
    if (std::filesystem::exists(flac) && std::filesystem::exists(wv))
        return true;
    std::filesystem::create_directories(dir);
    const std::string raw = dir + "/image.raw";
    {
        std::FILE* out = std::fopen(raw.c_str(), "wb");
        if (out == nullptr)
            return false;
        std::mt19937 random(1);
        std::vector<int16_t> sector(588 * 2);
        for (uint64_t s = 0; s < kSectors; ++s) {
            for (size_t i = 0; i < sector.size(); ++i) {
                const uint64_t frame = s * 588 + i / 2;
                sector[i] = static_cast<int16_t>(static_cast<int>(frame % 401) * 40 - 8000 +
                                                 static_cast<int>(random() % 257));
            }
            std::fwrite(sector.data(), 2, sector.size(), out);
        }
        std::fclose(out);
    }
    const bool made =
        Shell(
            "flac -s -f --force-raw-format --endian=little --sign=signed --channels=2 "
            "--bps=16 --sample-rate=44100 -o '" +
            flac + "' '" + raw + "'") &&
        Shell("wavpack -q -y --raw-pcm '" + raw + "' -o '" + wv + "'");
    std::filesystem::remove(raw);
    return made;
}

double Milliseconds(const std::function<bool()>& run) {
    const auto start = std::chrono::steady_clock::now();
    if (!run())
        return -1;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// The median, lowest and highest of a measure's runs.
struct Runs {
    double median = 0;
    double low = 0;
    double high = 0;
};

Runs Measured(int runs, const std::function<bool()>& run) {
    run();  // warms the page cache
    std::vector<double> times;
    for (int i = 0; i < runs; ++i)
        times.push_back(Milliseconds(run));
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.front(), times.back()};
}

std::string LoadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

// Opens `path` and reads sectors first .. the end in chunks.
bool ReadFrom(const std::string& path, uint64_t first) {
    DiscProblem problem;
    std::unique_ptr<ImageDataFile> data = OpenImageDataFile(path, &problem);
    if (data == nullptr || data->Sectors() != kSectors)
        return false;
    std::vector<uint8_t> buffer(kChunk * 2352);
    for (uint64_t sector = first; sector < kSectors; sector += kChunk) {
        const long count = static_cast<long>(std::min<uint64_t>(kChunk, kSectors - sector));
        if (data->ReadSectors(sector, count, buffer.data()) != count)
            return false;
    }
    return true;
}

void Measure(const std::string& name, const std::string& path, const std::string& tool, int runs) {
    const Runs last = Measured(runs, [&] { return ReadFrom(path, kSectors - kLastTrackSectors); });
    const Runs whole = Measured(runs, [&] { return ReadFrom(path, 0); });
    const Runs decoder = Measured(runs, [&] { return Shell(tool + " '" + path + "' >/dev/null"); });
    const auto print = [&name](const char* what, const Runs& r) {
        std::printf("RESULT %s_%s_ms %.1f (%.1f to %.1f)\n", name.c_str(), what, r.median, r.low,
                    r.high);
    };
    print("last_track", last);
    print("whole", whole);
    print("tool", decoder);
    std::printf("RESULT %s_last_track_ratio %.3f\n", name.c_str(), last.median / decoder.median);
    std::printf("RESULT %s_whole_ratio %.3f\n", name.c_str(), whole.median / decoder.median);
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: data_file_bench [--dir DIR] [--runs N]\n");
        return 2;
    }
    if (!MakeImages(options.dir)) {
        std::fprintf(stderr, "data_file_bench: cannot make the images in %s\n",
                     options.dir.c_str());
        return 1;
    }
    std::printf("load average before: %s\n", LoadAverage().c_str());
    Measure("flac", options.dir + "/image.flac",
            "flac -s -d -c --force-raw-format "
            "--endian=little --sign=signed",
            options.runs);
    Measure("wavpack", options.dir + "/image.wv", "wvunpack -q -y --raw -o - 2>/dev/null",
            options.runs);
    std::printf("load average after: %s\n", LoadAverage().c_str());
    return 0;
}
