// checksum_bench: what the checksums of a verified rip (AccurateRip v1 and v2, the copy CRC and
// the peak, all from one TrackChecksummer per track) cost over a 74-minute disc, fed in the
// blocks a rip's read loop delivers. The share of a rip's wall time is printed against the
// rip benchmark's measured times (bench/rip/README.md), or against --rip-seconds.
//
// Usage: checksum_bench [--block-sectors N] [--runs N] [--rip-seconds S]...
//   --block-sectors  sectors per block handed to the accumulator (default 26)
//   --runs           runs; the best is reported (default 3)
//   --rip-seconds    a rip's wall time to compare with; may be given several times
//                    (default: 7.1 and 98.5, the WAV and MP3 rips of bench/rip/README.md)
// Prints a table and "RESULT checksums_cpu_s X" and "RESULT crc32_only_cpu_s X".

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>
#include <vector>

#include "TrackChecksums.h"

namespace {

// The rip benchmark's disc: 18 tracks of 18 500 sectors (333 000 sectors, 74 minutes).
constexpr int kTracks = 18;
constexpr uint64_t kTrackSectors = 18500;
constexpr size_t kSectorFrames = 588;

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

// Ten seconds of noise, streamed again and again: the cost does not depend on the music.
std::vector<int16_t> MakeAudio() {
    std::vector<int16_t> audio(2 * kSectorFrames * 750);
    std::mt19937 random(74);
    for (int16_t& s : audio)
        s = static_cast<int16_t>(random() % 40000 - 20000);
    return audio;
}

// Streams the whole disc through `feed(block, frames)`, one track after the other.
template <typename Feed>
void StreamDisc(const std::vector<int16_t>& audio, size_t blockSectors, Feed&& feed) {
    const size_t blockFrames = blockSectors * kSectorFrames;
    const size_t audioFrames = audio.size() / 2;
    size_t at = 0;
    for (int t = 0; t < kTracks; ++t) {
        feed.StartTrack(t);
        for (uint64_t done = 0; done < kTrackSectors * kSectorFrames;) {
            const size_t frames = static_cast<size_t>(std::min<uint64_t>(
                {blockFrames, kTrackSectors * kSectorFrames - done, audioFrames - at}));
            feed.Add(audio.data() + 2 * at, frames);
            done += frames;
            at = (at + frames) % audioFrames;
        }
        feed.EndTrack();
    }
}

struct Checksums {
    std::vector<TrackChecksums> results;
    TrackChecksummer current{0, {}};
    void StartTrack(int t) {
        current = TrackChecksummer(kTrackSectors * kSectorFrames, {t == 0, t == kTracks - 1});
    }
    void Add(const int16_t* block, size_t frames) { current.Add(block, frames); }
    void EndTrack() { results.push_back(current.Result()); }
};

struct CrcOnly {
    uLong crc = 0;
    void StartTrack(int) { crc = crc32(0L, Z_NULL, 0); }
    void Add(const int16_t* block, size_t frames) {
        crc = crc32(crc, reinterpret_cast<const Bytef*>(block), static_cast<uInt>(frames * 4));
    }
    void EndTrack() {}
};

template <typename Feed>
double BestCpu(const std::vector<int16_t>& audio, size_t blockSectors, int runs, Feed& feed) {
    double best = 1e9;
    for (int r = 0; r < runs; ++r) {
        const double start = CpuSeconds();
        StreamDisc(audio, blockSectors, feed);
        best = std::min(best, CpuSeconds() - start);
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    size_t blockSectors = 26;
    int runs = 3;
    std::vector<double> ripSeconds;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--block-sectors") == 0)
            blockSectors = static_cast<size_t>(std::max(1, std::atoi(argv[i + 1])));
        else if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--rip-seconds") == 0)
            ripSeconds.push_back(std::atof(argv[i + 1]));
    }
    if (ripSeconds.empty())
        ripSeconds = {7.1, 98.5};

    const std::vector<int16_t> audio = MakeAudio();
    Checksums checksums;
    const double all = BestCpu(audio, blockSectors, runs, checksums);
    CrcOnly crcOnly;
    const double crc = BestCpu(audio, blockSectors, runs, crcOnly);

    const double mb = kTracks * kTrackSectors * 2352 / 1e6;
    std::printf("disc: %d tracks, %llu sectors (%.0f MB), blocks of %zu sectors, best of %d\n",
                kTracks, static_cast<unsigned long long>(kTracks * kTrackSectors), mb, blockSectors,
                runs);
    std::printf("%-34s %8.3f s CPU  %7.0f MB/s\n", "AccurateRip v1+v2, CRC-32, peak", all,
                mb / all);
    std::printf("%-34s %8.3f s CPU  %7.0f MB/s\n", "of which CRC-32 alone (zlib)", crc, mb / crc);
    for (double rip : ripSeconds)
        std::printf("share of a %.1f s rip: %.2f %%\n", rip, 100.0 * all / rip);
    std::printf("RESULT checksums_cpu_s %.3f\nRESULT crc32_only_cpu_s %.3f\n", all, crc);
    // Keep the results alive so that nothing is optimised away.
    return checksums.results.back().crc32 == 0xffffffffu ? 1 : 0;
}
