// Files published by rename, and the stop signals taken as one request.
#include "PublishFile.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <regex>

#include "StopSignals.h"
#include "TempHome.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> Names(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(PublishFileTest, PendingFileIsHiddenAndExclusive) {
    TempHome home;
    PendingFile a, b;
    ASSERT_TRUE(a.Create(home.File("Song.mp3")));
    ASSERT_TRUE(b.Create(home.File("Song.mp3")));
    EXPECT_NE(a.Path(), b.Path());
    EXPECT_TRUE(std::regex_match(
        a.Path(), std::regex(home.Path() + "/\\.Song\\.mp3\\.[A-Za-z0-9]{8}\\.part")))
        << a.Path();
    EXPECT_FALSE(fs::exists(home.File("Song.mp3")));
    struct stat info {};
    ASSERT_EQ(::lstat(a.Path().c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
}

TEST(PublishFileTest, PublishModesAndCleanUp) {
    TempHome home;
    const std::string target = home.File("Song.mp3");
    WriteWholeFile(target, "earlier");
    {
        PendingFile file;
        ASSERT_TRUE(file.Create(target));
        WriteWholeFile(file.Path(), "new");
        EXPECT_EQ(file.Publish(target, PublishMode::kNoReplace), PublishResult::kExists);
        EXPECT_EQ(ReadWholeFile(target), "earlier");
        EXPECT_TRUE(fs::exists(file.Path()));  // kept for another attempt
        EXPECT_EQ(file.Publish(target, PublishMode::kReplace), PublishResult::kPublished);
        EXPECT_EQ(ReadWholeFile(target), "new");
        EXPECT_TRUE(file.Path().empty());
    }
    {
        PendingFile abandoned;
        ASSERT_TRUE(abandoned.Create(target));
        WriteWholeFile(abandoned.Path(), "half");
    }  // never published: removed
    EXPECT_EQ(Names(home.Path()), std::vector<std::string>{"Song.mp3"});
    EXPECT_TRUE(PublishContent(home.File("list.m3u"), "a\n", PublishMode::kNoReplace));
    EXPECT_FALSE(PublishContent(home.File("list.m3u"), "b\n", PublishMode::kNoReplace));
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(ReadWholeFile(home.File("list.m3u")), "a\n");
}

TEST(PublishFileTest, MissingFolderSaysWhy) {
    TempHome home;
    PendingFile file;
    EXPECT_FALSE(file.Create(home.File("none/Song.mp3")));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(file.IsOpen());
}

TEST(StopSignalsTest, InterruptTermAndHangupAreOneStopRequest) {
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        {
            StopSignals signals;
            EXPECT_FALSE(signals.Raised());
            ASSERT_EQ(std::raise(signal), 0);  // would end the process without the object
            EXPECT_TRUE(signals.Raised());
            EXPECT_EQ(signals.Signal(), signal);
            pollfd wake{signals.WakeDescriptor(), POLLIN, 0};
            EXPECT_EQ(::poll(&wake, 1, 0), 1);
            signals.Drain();
            EXPECT_EQ(::poll(&wake, 1, 0), 0);
        }
        struct sigaction now {};
        sigaction(signal, nullptr, &now);
        EXPECT_EQ(now.sa_handler, SIG_DFL) << signal;
    }
}

}  // namespace
