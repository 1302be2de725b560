// Shared by the disc tests: a temporary home with a generated disc image as the active drive,
// and a loop that reads a sector range the way the rip steps do.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "CdioRipLibrary.h"
#include "TempHome.h"
#include "TestDisc.h"

struct RipOutcome {
    int openResult = -1;
    int chunkBytes = 0;
    std::vector<uint8_t> data;
    std::vector<int> results;  // every RipChunk result, the last one included
    std::vector<int> chunkSizes;
    std::vector<std::pair<uint32_t, uint32_t>> jitterRanges;
    std::vector<int> percents;
    int peak = 0;
    int jitterCount = 0;
    int ripCounter = 0;
};

// OpenRipper, RipChunk until 4, 1 or abort (fetching the jitter range after each 3), the figures,
// CloseRipper.
RipOutcome RipRange(CdRipLibrary& library, uint32_t first, uint32_t last,
                    const std::atomic<int>* abort = nullptr);
// The reading part of RipRange, on a range the caller opened (or continued) into `out`, which
// holds the chunk size.
void ReadOpenRange(CdRipLibrary& library, RipOutcome& out, const std::atomic<int>* abort = nullptr);

// The bytes a rip of first .. last gives with a read offset of `offset` samples on an all-audio
// image: output sample n is the disc's sample n + offset, silence beyond the disc.
std::vector<uint8_t> ShiftedBytes(const testdisc::Layout& layout, uint32_t first, uint32_t last,
                                  int offset);

// Largest sample magnitude in little-endian 16-bit data.
int PeakOf(const std::vector<uint8_t>& data);

// Indexes of the sectors (from `first`) in which two equally long byte strings differ.
std::vector<uint32_t> DifferingSectors(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b,
                                       uint32_t first);

class DiscImageTest : public ::testing::Test {
protected:
    // Writes the image into the home directory, starts the library on the home's setup.ini and
    // makes the image the active drive.
    void UseImage(const testdisc::Layout& layout);
    // Writes one of the library's keys ([CdRip]) into setup.ini and hands the section to the
    // library, as the rip job does; the next OpenRipper reads with it.
    void SetKey(const char* key, int value);

    TempHome home_;
    testdisc::Layout layout_;
    CdioRipLibrary library_;
    std::string cue_;
};
