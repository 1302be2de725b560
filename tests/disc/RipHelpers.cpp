#include "RipHelpers.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "IniFile.h"

RipOutcome RipRange(CdRipLibrary& library, uint32_t first, uint32_t last,
                    const std::atomic<int>* abort) {
    RipOutcome out;
    out.openResult = library.OpenRipper(&out.chunkBytes, first, last);
    if (out.openResult != 0)
        return out;
    ReadOpenRange(library, out, abort);
    library.CloseRipper();
    return out;
}

void ReadOpenRange(CdRipLibrary& library, RipOutcome& out, const std::atomic<int>* abort) {
    std::vector<uint8_t> buffer(static_cast<size_t>(out.chunkBytes));
    for (;;) {
        int bytes = -1;
        const int result = library.RipChunk(buffer.data(), &bytes, abort);
        out.results.push_back(result);
        if (result == CdRip::kRangeFinished || (abort != nullptr && abort->load() != 0))
            break;
        if (result == CdRip::kJitterError) {
            uint32_t a = 0, b = 0;
            library.GetJitterErrorRange(&a, &b);
            out.jitterRanges.emplace_back(a, b);
        }
        out.data.insert(out.data.end(), buffer.begin(), buffer.begin() + bytes);
        out.chunkSizes.push_back(bytes);
        out.percents.push_back(library.GetPercentCompleted());
        if (result == CdRip::kReadError)
            break;
    }
    out.peak = library.GetPeakValue();
    out.jitterCount = library.GetNumJitterErrors();
    out.ripCounter = library.GetRipCounter();
}

std::vector<uint8_t> ShiftedBytes(const testdisc::Layout& layout, uint32_t first, uint32_t last,
                                  int offset) {
    const std::vector<uint8_t> disc = testdisc::ExpectedBytes(layout, 0, layout.LeadOut() - 1);
    const int64_t discFrames = static_cast<int64_t>(disc.size()) / 4;
    std::vector<uint8_t> out((last - first + 1) * size_t{testdisc::kSectorBytes}, 0);
    for (size_t f = 0; f < out.size() / 4; ++f) {
        const int64_t source =
            int64_t{first} * testdisc::kFramesPerSector + static_cast<int64_t>(f) + offset;
        if (source >= 0 && source < discFrames)
            std::memcpy(&out[f * 4], &disc[static_cast<size_t>(source) * 4], 4);
    }
    return out;
}

int PeakOf(const std::vector<uint8_t>& data) {
    int peak = 0;
    for (size_t i = 0; i + 1 < data.size(); i += 2) {
        const auto sample = static_cast<int16_t>(data[i] | (data[i + 1] << 8));
        peak = std::max(peak, std::abs(static_cast<int>(sample)));
    }
    return peak;
}

std::vector<uint32_t> DifferingSectors(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b,
                                       uint32_t first) {
    std::vector<uint32_t> sectors;
    const size_t count = std::min(a.size(), b.size()) / testdisc::kSectorBytes;
    for (size_t s = 0; s < count; ++s) {
        const size_t at = s * testdisc::kSectorBytes;
        if (!std::equal(a.begin() + at, a.begin() + at + testdisc::kSectorBytes, b.begin() + at))
            sectors.push_back(first + static_cast<uint32_t>(s));
    }
    return sectors;
}

void DiscImageTest::UseImage(const testdisc::Layout& layout) {
    layout_ = layout;
    const std::string base = home_.File("disc");
    std::string error;
    ASSERT_TRUE(testdisc::WriteTestDisc(base, layout, &error)) << error;
    cue_ = testdisc::CuePath(base);
    ASSERT_EQ(library_.InitLibrary(home_.File("setup.ini")), 0);
    const int index = library_.AddImage(cue_);
    ASSERT_GE(index, 0);
    library_.SetActiveDrive(index);
    ASSERT_EQ(library_.ReadToc(), 0);
}

void DiscImageTest::SetKey(const char* key, int value) {
    const IniFile ini(home_.File("setup.ini"));
    ASSERT_TRUE(IniFile(ini.Path()).WriteInt(CdioRipLibrary::kSection, key, value));
    library_.UseRipperSettings(LoadRipperSettings(ini));
}
