// The stream the tagger works on: a block inserted, replaced or removed anywhere in a file leaves
// every byte behind it where a plain rewrite would put it, whatever the size of the blocks the
// bytes are moved in.
#include "BlockFileStream.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string Pattern(size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>('a' + i % 26);
    return bytes;
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Edit {
    const char* name;
    size_t fileSize;
    unsigned long start;
    unsigned long replace;  // for a removal: the bytes removed
    size_t inserted;        // bytes inserted; none for a removal
    bool removal;
};

class BlockFileStreamTest : public ::testing::TestWithParam<Edit> {
protected:
    void SetUp() override {
        path_ = fs::path(::testing::TempDir()) / ("block-stream-" + std::string(GetParam().name));
        std::ofstream(path_, std::ios::binary) << Pattern(GetParam().fileSize);
    }
    void TearDown() override { fs::remove(path_); }

    fs::path path_;
};

TEST_P(BlockFileStreamTest, LeavesTheFileAsARewriteWould) {
    const Edit& edit = GetParam();
    std::string expected = Pattern(edit.fileSize);
    const std::string inserted(edit.inserted, '#');
    // Blocks of 3 bytes cross every boundary the file has; 1 MB moves the whole tail at once.
    for (size_t block : {size_t{3}, BlockFileStream::kDefaultBlock}) {
        SCOPED_TRACE(block);
        std::ofstream(path_, std::ios::binary | std::ios::trunc) << expected;
        std::string model = expected;
        {
            BlockFileStream stream(path_.c_str(), false, block);
            ASSERT_TRUE(stream.isOpen());
            if (edit.removal) {
                stream.removeBlock(edit.start, edit.replace);
                model.erase(std::min<size_t>(edit.start, model.size()), edit.replace);
            } else {
                stream.insert(TagLib::ByteVector(inserted.data(), inserted.size()), edit.start,
                              edit.replace);
                model.replace(edit.start, edit.replace, inserted);
            }
        }
        EXPECT_EQ(ReadAll(path_), model);
    }
}

INSTANTIATE_TEST_SUITE_P(Edits, BlockFileStreamTest,
                         ::testing::Values(Edit{"GrowsAtTheFront", 100, 0, 10, 25, false},
                                           Edit{"GrowsInTheMiddle", 100, 40, 0, 7, false},
                                           Edit{"GrowsAtTheEnd", 100, 100, 0, 5, false},
                                           Edit{"ReplacesInPlace", 100, 20, 8, 8, false},
                                           Edit{"ShrinksAtTheFront", 100, 0, 30, 4, false},
                                           Edit{"ShrinksToNothing", 100, 10, 20, 0, false},
                                           Edit{"GrowsAnEmptyFile", 0, 0, 0, 9, false},
                                           Edit{"RemovesFromTheMiddle", 100, 33, 17, 0, true},
                                           Edit{"RemovesTheEnd", 100, 90, 10, 0, true},
                                           Edit{"RemovesPastTheEnd", 100, 95, 50, 0, true}),
                         [](const ::testing::TestParamInfo<Edit>& info) {
                             return std::string(info.param.name);
                         });

TEST(BlockFileStreamReadOnlyTest, LeavesAReadOnlyFileAlone) {
    const fs::path path = fs::path(::testing::TempDir()) / "block-stream-read-only";
    std::ofstream(path, std::ios::binary) << Pattern(50);
    {
        BlockFileStream stream(path.c_str(), true, 3);
        stream.insert(TagLib::ByteVector("xyz", 3), 0, 0);
        stream.removeBlock(0, 10);
    }
    EXPECT_EQ(ReadAll(path), Pattern(50));
    fs::remove(path);
}

}  // namespace
