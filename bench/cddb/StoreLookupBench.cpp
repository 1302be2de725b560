// store_lookup_bench: what a local CDDB lookup costs in a large Windows-layout store (range files
// "XXtoYY" per category, each entry after its "#FILENAME=" line), warm: the store's files are in
// the page cache, as after a first lookup.
//
// The store is generated once into DIR (kept for later runs): ENTRIES entries of ten tracks in
// the standard xmcd layout, spread over the eleven categories and four range files each. A disc
// id's first byte is a digit sum modulo 255, so real ids, and these, crowd into the middle two
// ranges: one lookup scans the eleven range files of its disc's first byte, about half the store.
// The looked-up disc is the last entry of its range file in the last category; a disc that is
// not in the store is looked up as well.
//
// Usage: store_lookup_bench [--dir DIR] [--entries N] [--runs N]
//   --dir      where the store lives (default /tmp/quillow-store-bench)
//   --entries  entries in the store (default 1000000)
//   --runs     timed lookups of each disc; the median is reported (default 9)
// Prints "RESULT store_lookup_found_ms X" and "RESULT store_lookup_missing_ms X".

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "Cddb.h"
#include "CddbCategories.h"
#include "DiscInfo.h"
#include "SettingStore.h"

namespace {

constexpr int kTracks = 10;
constexpr int kRangeFiles = 4;  // first id bytes 00-3f, 40-7f, 80-bf, c0-ff

struct Options {
    std::string dir = "/tmp/quillow-store-bench";
    long entries = 1000000;
    int runs = 9;
};

bool ParseOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--dir") == 0)
            o.dir = argv[i + 1];
        else if (std::strcmp(argv[i], "--entries") == 0)
            o.entries = std::atol(argv[i + 1]);
        else if (std::strcmp(argv[i], "--runs") == 0)
            o.runs = std::atoi(argv[i + 1]);
        else
            return false;
    }
    return argc % 2 == 1 && o.entries > 0 && o.runs > 0;
}

// A ten-track disc of random track lengths (2 to 7 minutes).
DiscInfo RandomDisc(std::mt19937& random) {
    DiscInfo disc;
    disc.trackCount = kTracks;
    uint32_t at = 0;
    for (int t = 0; t <= kTracks; ++t) {
        disc.entries[static_cast<size_t>(t)].trackNumber =
            static_cast<uint8_t>(t < kTracks ? t + 1 : kLeadOutTrackNumber);
        disc.entries[static_cast<size_t>(t)].startSector = at;
        at += 9000 + random() % 22500;
    }
    disc.discId = disc.ComputeDiscId();
    return disc;
}

std::string IdText(uint32_t id) {
    char text[9];
    std::snprintf(text, sizeof text, "%08x", id);
    return text;
}

// The entry as other programs write it into a Windows-layout range file (CR LF).
std::string EntryText(const DiscInfo& disc, long serial) {
    const std::string id = IdText(disc.discId);
    std::string text = "#FILENAME=" + id + "\r\n# xmcd\r\n#\r\n# Track frame offsets:\r\n";
    for (int t = 0; t < kTracks; ++t)
        text +=
            "#\t" + std::to_string(disc.entries[static_cast<size_t>(t)].startSector + 150) + "\r\n";
    text += "#\r\n# Disc length: " + std::to_string(disc.totalSeconds) + " seconds\r\n#\r\n";
    text += "# Revision: 1\r\n# Submitted via: bench 1.0\r\n#\r\nDISCID=" + id + "\r\n";
    text += "DTITLE=Artist " + std::to_string(serial) + " / Album " + std::to_string(serial) +
            "\r\nDYEAR=1999\r\nDGENRE=Rock\r\n";
    for (int t = 0; t < kTracks; ++t)
        text += "TTITLE" + std::to_string(t) + "=Track number " + std::to_string(t + 1) + "\r\n";
    text += "EXTD=\r\n";
    for (int t = 0; t < kTracks; ++t)
        text += "EXTT" + std::to_string(t) + "=\r\n";
    text += "PLAYORDER=\r\n";
    return text;
}

std::string RangeFileName(int range) {
    char name[8];
    std::snprintf(name, sizeof name, "%02xto%02x", range * 64, range * 64 + 63);
    return name;
}

// Writes the store unless DIR/done names the same entry count; returns the looked-up disc.
DiscInfo GenerateStore(const std::string& root, long entries) {
    std::mt19937 random(20261215);
    const std::string stamp = root + "/entries";
    std::ifstream done(stamp);
    long written = 0;
    const bool reuse = (done >> written) && written == entries;
    std::vector<std::ofstream> files;
    if (!reuse) {
        std::filesystem::remove_all(root);
        for (int c = 0; c < kCddbCategoryCount; ++c) {
            const std::string dir = root + "/" + CddbCategoryDirectory(c, true);
            std::filesystem::create_directories(dir);
            for (int r = 0; r < kRangeFiles; ++r)
                files.emplace_back(dir + "/" + RangeFileName(r), std::ios::binary);
        }
    }
    DiscInfo last;
    for (long n = 0; n < entries; ++n) {
        const DiscInfo disc = RandomDisc(random);
        const int category = static_cast<int>(n % kCddbCategoryCount);
        const int range = static_cast<int>(disc.discId >> 30);
        if (!reuse)
            files[static_cast<size_t>(category * kRangeFiles + range)] << EntryText(disc, n);
        // The last entry of the last category: the last of its range file.
        if (category == kCddbCategoryCount - 1)
            last = disc;
    }
    if (!reuse) {
        files.clear();
        std::ofstream(stamp) << entries << "\n";
    }
    return last;
}

// Median milliseconds of `runs` lookups of `disc`; `found` gets whether it was found.
double MedianLookupMs(const DiscInfo& disc, int runs, bool* found) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        DiscInfo copy = disc;
        copy.SetDefaults();
        CCddb cddb(copy);
        const auto start = std::chrono::steady_clock::now();
        *found = cddb.ReadLocal() == 1;
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: store_lookup_bench [--dir DIR] [--entries N] [--runs N]\n");
        return 2;
    }
    ::setenv("QUILLOW_HOME", (options.dir + "-home").c_str(), 1);
    std::filesystem::create_directories(options.dir + "-home");
    const std::string root = options.dir + "/LocalCDDB";
    const auto generating = std::chrono::steady_clock::now();
    const DiscInfo target = GenerateStore(root, options.entries);
    std::printf(
        "store: %ld entries in %s (ready in %.1f s)\n", options.entries, root.c_str(),
        std::chrono::duration<double>(std::chrono::steady_clock::now() - generating).count());
    Settings().cddbPath = root;
    Settings().localCddbType = 0;  // Windows layout

    DiscInfo missing = target;  // an id of the same range files that no entry has
    missing.discId ^= 0x00ffff00;

    bool found = false;
    bool missingFound = true;
    MedianLookupMs(target, 1, &found);  // warms the page cache
    const double foundMs = MedianLookupMs(target, options.runs, &found);
    const double missingMs = MedianLookupMs(missing, options.runs, &missingFound);
    std::printf("lookup of the last entry: %.1f ms (median of %d, %s)\n", foundMs, options.runs,
                found ? "found" : "NOT FOUND");
    std::printf("lookup of a disc not in the store: %.1f ms (median of %d, %s)\n", missingMs,
                options.runs, missingFound ? "FOUND" : "not found");
    std::printf("RESULT store_lookup_found_ms %.1f\nRESULT store_lookup_missing_ms %.1f\n", foundMs,
                missingMs);
    return found && !missingFound ? 0 : 1;
}
