// libFuzzer target for the data files behind cue sheets: the input is the data file, opened by
// what it holds (raw, WAVE, AIFF, FLAC, WavPack, ...) as the cue reader opens it. A file that
// cannot serve is refused with a cause; one that opens reads its first, middle and last sectors
// without ever giving more than was asked.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "DiscProblem.h"
#include "FuzzScratch.h"
#include "ImageDataFiles.h"
#include "Language.h"

namespace {

constexpr long kReadSectors = 8;

void Require(bool holds) {
    if (!holds)
        std::abort();
}

void ReadAt(ImageDataFile& data, uint64_t sector) {
    std::vector<uint8_t> buffer(kReadSectors * ImageSource::kSectorBytes);
    const long got = data.ReadSectors(sector, kReadSectors, buffer.data());
    Require(got >= -1 && got <= kReadSectors);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = ScratchFile("data");
    WriteScratchFile(path, std::string_view(reinterpret_cast<const char*>(data), size));
    DiscProblem problem;
    std::unique_ptr<ImageDataFile> file = OpenImageDataFile(path, &problem);
    if (file == nullptr) {
        Require(static_cast<bool>(problem));
        Require(!DiscProblemText(problem, TextLanguage::kEnglish).empty());
        return 0;
    }
    const uint64_t sectors = file->Sectors();
    ReadAt(*file, 0);
    ReadAt(*file, sectors / 2);
    ReadAt(*file, sectors > kReadSectors ? sectors - kReadSectors : 0);
    // Past the end there is nothing to give.
    ReadAt(*file, sectors);
    return 0;
}
