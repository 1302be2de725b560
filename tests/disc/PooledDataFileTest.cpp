// A cue sheet with a FILE line per track keeps only a few of its data files open: the whole disc
// reads bit for bit while the process's open descriptors stay bounded, and a file closed by the
// pool that vanished or changed before it is read again is a failed read, never other samples.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "CueImage.h"
#include "PooledDataFile.h"
#include "Shell.h"
#include "TempHome.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t kSectorBytes = ImageSource::kSectorBytes;
constexpr int kFiles = 30;
constexpr uint32_t kSectorsPerFile = 20;

// Sector `sector` of file `file`: samples of their own in every file and sector.
std::string FileSector(int file, uint32_t sector) {
    std::string bytes(kSectorBytes, '\0');
    for (size_t i = 0; i < kSectorBytes / 2; ++i) {
        const auto sample = static_cast<uint16_t>(file * 7919u + sector * 2371u + i * 17u + 1u);
        bytes[2 * i] = static_cast<char>(sample & 0xFF);
        bytes[2 * i + 1] = static_cast<char>(sample >> 8);
    }
    return bytes;
}

std::string FileData(int file) {
    std::string data;
    for (uint32_t s = 0; s < kSectorsPerFile; ++s)
        data += FileSector(file, s);
    return data;
}

std::string FileName(int file) {
    const std::string number = std::to_string(file + 1);
    return (file < 9 ? "0" : "") + number + (file % 2 == 0 ? ".flac" : ".bin");
}

size_t OpenDescriptors() {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

class PooledDataFileTest : public ::testing::Test {
protected:
    // A sheet of kFiles tracks, each in a file of its own: FLAC and raw BINARY in turn.
    void SetUp() override {
        if (std::system("command -v flac >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "flac makes the fixtures";
        std::string sheet;
        for (int f = 0; f < kFiles; ++f) {
            WriteFile(f, FileData(f));
            char lines[96];
            std::snprintf(lines, sizeof lines,
                          "FILE \"%s\" WAVE\n  TRACK %02d AUDIO\n    INDEX 01 00:00:00\n",
                          FileName(f).c_str(), f + 1);
            sheet += lines;
        }
        WriteWholeFile(home_.File("disc.cue"), sheet);
    }

    // File `file` holding `data`, FLAC-encoded for an even `file`.
    void WriteFile(int file, const std::string& data) {
        const std::string path = home_.File(FileName(file));
        if (file % 2 != 0) {
            WriteWholeFile(path, data);
            return;
        }
        WriteWholeFile(home_.File("raw"), data);
        ASSERT_EQ(std::system(("flac -s -f --force-raw-format --endian=little --sign=signed "
                               "--channels=2 --bps=16 --sample-rate=44100 " +
                               ShellQuoted(home_.File("raw")) + " -o " + ShellQuoted(path))
                                  .c_str()),
                  0);
    }

    std::unique_ptr<CueImage> OpenSheet() {
        DiscProblem problem;
        std::unique_ptr<CueImage> image = CueImage::Open(home_.File("disc.cue"), &problem);
        EXPECT_NE(image, nullptr) << DiscProblemText(problem, TextLanguage::kEnglish);
        return image;
    }

    TempHome home_;
};

TEST_F(PooledDataFileTest, WholeDiscReadsWithAFewFilesOpen) {
    const size_t before = OpenDescriptors();
    const std::unique_ptr<CueImage> image = OpenSheet();
    ASSERT_NE(image, nullptr);
    const size_t cap = DataFilePool::kDefaultOpenFiles;
    EXPECT_LE(OpenDescriptors(), before + cap);

    // In reads of 7 sectors, which end within files and span two of them.
    constexpr long kChunk = 7;
    const uint32_t total = kFiles * kSectorsPerFile;
    std::string buffer(kChunk * kSectorBytes, '\0');
    size_t most = 0;
    for (uint32_t lba = 0; lba < total; lba += kChunk) {
        const long count = std::min<long>(kChunk, total - lba);
        ASSERT_EQ(image->ReadSectors(lba, count, reinterpret_cast<uint8_t*>(buffer.data())), count)
            << "at " << lba;
        for (long i = 0; i < count; ++i) {
            const uint32_t sector = lba + static_cast<uint32_t>(i);
            const int file = static_cast<int>(sector / kSectorsPerFile);
            ASSERT_TRUE(buffer.compare(i * kSectorBytes, kSectorBytes,
                                       FileSector(file, sector % kSectorsPerFile)) == 0)
                << "sector " << sector;
        }
        most = std::max(most, OpenDescriptors());
    }
    EXPECT_LE(most, before + cap) << "descriptors before the sheet opened: " << before;
    // And back to the first file, closed since.
    ASSERT_EQ(image->ReadSectors(3, 1, reinterpret_cast<uint8_t*>(buffer.data())), 1);
    EXPECT_TRUE(buffer.compare(0, kSectorBytes, FileSector(0, 3)) == 0);
}

struct Change {
    const char* name;
    int file;
    void (*apply)(PooledDataFileTest& test, const std::string& path, int file);
};

class PooledDataFileChange : public PooledDataFileTest,
                             public ::testing::WithParamInterface<Change> {
public:
    void Rewrite(int file, const std::string& data) { WriteFile(file, data); }
};

// The first files were closed while the later ones opened; what happens to them before they
// are read again makes the read fail.
TEST_P(PooledDataFileChange, FailsTheReadOfAFileThatIsNoLongerTheSame) {
    const Change& change = GetParam();
    const std::unique_ptr<CueImage> image = OpenSheet();
    ASSERT_NE(image, nullptr);
    change.apply(*this, home_.File(FileName(change.file)), change.file);
    std::string buffer(kSectorBytes, '\0');
    EXPECT_EQ(image->ReadSectors(change.file * kSectorsPerFile, 1,
                                 reinterpret_cast<uint8_t*>(buffer.data())),
              -1);
    // The files that did not change still read.
    const uint32_t other = (change.file + 1) * kSectorsPerFile;
    ASSERT_EQ(image->ReadSectors(other, 1, reinterpret_cast<uint8_t*>(buffer.data())), 1);
    EXPECT_TRUE(buffer.compare(0, kSectorBytes, FileSector(change.file + 1, 0)) == 0);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, PooledDataFileChange,
    ::testing::Values(
        Change{"Vanished", 0,
               [](PooledDataFileTest&, const std::string& path, int) { fs::remove(path); }},
        // Other samples of the same length, in a FLAC and in a BINARY file.
        Change{"ReplacedFlac", 2,
               [](PooledDataFileTest& test, const std::string&, int file) {
                   static_cast<PooledDataFileChange&>(test).Rewrite(file, FileData(file + 1));
               }},
        Change{"ReplacedBinary", 1,
               [](PooledDataFileTest& test, const std::string&, int file) {
                   static_cast<PooledDataFileChange&>(test).Rewrite(file, FileData(file + 1));
               }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
