// Files published by rename, and the stop signals taken as one request.
#include "PublishFile.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <regex>

#include "RootRights.h"
#include "SettingStore.h"
#include "StopSignals.h"
#include "SystemError.h"
#include "TempHome.h"
#include "Utf8.h"

namespace {

namespace fs = std::filesystem;

// Directory order is unspecified, so the names are sorted to be comparable. Hidden files are
// included, which lets a forgotten pending file show up.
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
    // Two writers of the same target must not share a file, so the random part of the name has to
    // differ.
    EXPECT_NE(a.Path(), b.Path());
    EXPECT_TRUE(std::regex_match(
        a.Path(), std::regex(home.Path() + "/\\.Song\\.mp3\\." + std::to_string(::getpid()) +
                             "-[A-Za-z0-9]{8}\\.part")))
        << a.Path();
    EXPECT_FALSE(fs::exists(home.File("Song.mp3")));
    struct stat info {};
    // lstat does not follow links, so a symbolic link under the pending name would fail the check.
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
        // A refused publish changes neither file, so the same object can try again with another
        // mode.
        EXPECT_EQ(file.Publish(target, PublishMode::kNoReplace), PublishResult::kExists);
        EXPECT_EQ(ReadWholeFile(target), "earlier");
        EXPECT_TRUE(fs::exists(file.Path()));  // kept for another attempt
        EXPECT_EQ(file.Publish(target, PublishMode::kReplace), PublishResult::kPublished);
        EXPECT_EQ(ReadWholeFile(target), "new");
        // Once published, the object no longer owns a file and its destructor has nothing to
        // remove.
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
    // The missing folder is not created on the way; the caller learns the reason from errno.
    EXPECT_FALSE(file.Create(home.File("none/Song.mp3")));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(file.IsOpen());
}

// The id of a process that has ended.
pid_t DeadPid() {
    // The child must be waited for: until then it remains as a zombie and its id still counts as
    // an existing process. _exit keeps it from running the test program's own exit handlers.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

TEST(PublishFileTest, APublishRemovesThePendingFilesOfProcessesThatAreGone) {
    TempHome home;
    const std::string dead = std::to_string(DeadPid());
    // The parent process outlasts this test's work, so a file with its id belongs to a live owner.
    const std::string alive = std::to_string(::getppid());
    const std::string leftover = "." + std::string(190, 'x') + ".flac." + dead + "-aZ09aZ09.part";
    const std::vector<std::string> kept = {
        ".Song.mp3." + alive + "-abcdefgh.part",  // a rip that still runs
        ".Song.mp3.abcdefgh.part",                // no owner in the name
        ".Song.mp3." + dead + "-abcdefgh.txt",    // not a pending file
        "Song.mp3." + dead + "-abcdefgh.part",    // not hidden: the person's
        ".Song.mp3." + dead + "-abc.part",        // not a random part of ours
    };
    WriteWholeFile(home.File(leftover), "half a track");
    for (const std::string& name : kept)
        WriteWholeFile(home.File(name), "x");
    // The names of this folder and of the link below fit the pattern with a dead owner, so only
    // their file type can save them from removal.
    fs::create_directory(home.File(".Dir." + dead + "-abcdefgh.part"));  // not a file
    ASSERT_EQ(::symlink("Song.mp3", home.File(".Link." + dead + "-abcdefgh.part").c_str()), 0);

    // The clean-up covers the whole folder: publishing list.m3u also removes the leftover of a
    // quite different target.
    EXPECT_TRUE(PublishContent(home.File("list.m3u"), "a\n", PublishMode::kNoReplace));
    // Everything but the leftover has to remain, together with the new list. The result is sorted
    // the same way as Names sorts.
    std::vector<std::string> expected = kept;
    expected.push_back(".Dir." + dead + "-abcdefgh.part");
    expected.push_back(".Link." + dead + "-abcdefgh.part");
    expected.push_back("list.m3u");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names(home.Path()), expected);
}

TEST(PublishFileTest, PendingNamesOfLongFinalNamesFit) {
    TempHome home;
    std::string name;
    // Each character is three bytes, so the loop stops at 252. The cut to 250 and the five bytes
    // of .flac keep the final name within the usual limit of 255 bytes.
    while (name.size() < 250)
        name += "音";
    name = CutUtf8(name, 250) + ".flac";
    PendingFile file;
    ASSERT_TRUE(file.Create(home.File(name))) << SystemErrorText(errno);
    // The pending name adds dots, a process id, a random part and .part to the final one, which
    // would pass 255 bytes here unless the final name is shortened inside it.
    EXPECT_LE(fs::path(file.Path()).filename().string().size(), 255u);
    EXPECT_EQ(file.Publish(home.File(name), PublishMode::kNoReplace), PublishResult::kPublished);
}

TEST(PublishFileTest, AReadOnlyFolderIsNamedAsReadOnly) {
    TempHome home;
    const std::string folder = home.File("locked");
    fs::create_directory(folder);
    // Group and others get search rights on the outer folder so that a process running as another
    // user can reach the locked one inside.
    fs::permissions(home.Path(),
                    fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_exec |
                                fs::perms::others_exec);
    WithoutRootRights([&] {
        PendingFile file;
        const bool fileRefused = !file.Create(folder + "/Song.mp3") && errno == EROFS;
        const bool folderRefused = EnsureDirectory(folder + "/Artist/Album") != 0 && errno == EROFS;
        return fileRefused && folderRefused;
    });
    EXPECT_NE(SystemErrorText(EROFS).find("只读"), std::string::npos);
}

TEST(StopSignalsTest, InterruptTermAndHangupAreOneStopRequest) {
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        {
            // The object lives in a block of its own, so its handlers are gone before the check
            // after the block and before the next signal's turn.
            StopSignals signals;
            EXPECT_FALSE(signals.Raised());
            ASSERT_EQ(std::raise(signal), 0);  // would end the process without the object
            EXPECT_TRUE(signals.Raised());
            EXPECT_EQ(signals.Signal(), signal);
            // raise returns after the handler has run, so a zero timeout is enough: the descriptor
            // must be readable already.
            pollfd wake{signals.WakeDescriptor(), POLLIN, 0};
            EXPECT_EQ(::poll(&wake, 1, 0), 1);
            // Draining empties the descriptor; otherwise a poll loop would wake again and again
            // for one request.
            signals.Drain();
            EXPECT_EQ(::poll(&wake, 1, 0), 0);
        }
        // With a null new action sigaction only reports the current one, which has to be the
        // default again.
        struct sigaction now {};
        sigaction(signal, nullptr, &now);
        EXPECT_EQ(now.sa_handler, SIG_DFL) << signal;
    }
}

}  // namespace
