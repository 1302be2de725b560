// Only a regular file opens: a FIFO (which would block), a device (which may never end), a
// folder and a symlink loop are told apart at once, and a settings file that is one of them
// reads as empty instead of hanging.
#include "RegularFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "IniFile.h"
#include "TempHome.h"

namespace {

namespace fs = std::filesystem;

TEST(RegularFileTest, OnlyARegularFileOpensAndTheRestSayWhatTheyAre) {
    TempHome home;
    WriteWholeFile(home.File("plain"), "text");
    ASSERT_EQ(::mkfifo(home.File("fifo").c_str(), 0600), 0);
    fs::create_directory(home.File("folder"));
    fs::create_symlink(home.File("loop"), home.File("loop"));
    fs::create_symlink("/dev/zero", home.File("zero"));
    const struct {
        const char* name;
        bool opens;
        FileKind kind;
        int error;
    } cases[] = {
        {"plain", true, FileKind::kRegular, 0},    {"fifo", false, FileKind::kFifo, 0},
        {"zero", false, FileKind::kCharDevice, 0}, {"folder", false, FileKind::kFolder, 0},
        {"loop", false, FileKind::kOther, ELOOP},  {"missing", false, FileKind::kOther, ENOENT},
    };
    for (const auto& c : cases) {
        const OpenedFile opened = OpenRegularFile(home.File(c.name));
        EXPECT_EQ(static_cast<bool>(opened), c.opens) << c.name;
        EXPECT_EQ(opened.error, c.error) << c.name;
        if (c.error == 0) {
            EXPECT_EQ(opened.kind, c.kind) << c.name;
        }
        EXPECT_NE(OpenFailureText(home.File(c.name), opened).find(c.name), std::string::npos)
            << c.name;
    }
    char byte = 0;
    const OpenedFile plain = OpenRegularFile(home.File("plain"));
    EXPECT_EQ(::read(plain.fd.Get(), &byte, 1), 1);
    EXPECT_EQ(byte, 't');
}

TEST(RegularFileTest, SettingsInAFifoReadAsEmpty) {
    TempHome home;
    ASSERT_EQ(::mkfifo(home.File("setup.ini").c_str(), 0600), 0);
    const IniFile ini(home.File("setup.ini"));
    EXPECT_EQ(ini.ReadInt("CdRip", "ParanoiaMode", 7), 7);
}

}  // namespace
