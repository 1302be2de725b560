// quillow-cli verify-log on logs as the rip writes them, edited ones, and files it cannot read.
#include <gtest/gtest.h>

#include "CliRunner.h"
#include "RipLog.h"
#include "TempHome.h"

namespace {

// Builds a one-track log through FormatRipLog, so the log and its checksum come from the formatter
// itself rather than from text pasted in here. The non-ASCII names put multi-byte characters into
// the checked content.
std::string SampleLog() {
    RipLogData data;
    data.programVersion = "0.1.0";
    data.date = "2026-12-15 16:30:49";
    data.imagePath = "/music/盘.cue";
    data.toc.tracks = {{1, 0, false}};
    data.toc.leadout = 1000;
    RipLogTrack track;
    track.number = 1;
    track.fileName = "音轨 01.mp3";
    track.status = "ok";
    data.tracks = {track};
    return FormatRipLog(data);
}

}  // namespace

TEST(VerifyLogCli, SaysWhetherTheLogWasChanged) {
    TempHome home;
    const std::string log = SampleLog();
    std::string edited = log;
    // The log must contain "ok", or find returns npos and the index is out of range. Overwriting
    // one byte keeps the length and lines, so this case expects "CHANGED", not "no checksum line".
    edited[edited.find("ok")] = 'O';
    struct Case {
        const char* name;
        std::string content;
        int status;
        // Matched case-sensitively, so "CHANGED" cannot match a report of "unchanged".
        const char* outPart;
    };
    // A line appended after the checksum is expected to give the same answer as a file that never
    // had one.
    const Case cases[] = {
        {"as written", log, 0, "unchanged"},
        {"one byte edited", edited, 1, "CHANGED"},
        {"text added after the checksum", log + "track 2: ok\n", 1, "no checksum line"},
        {"not a log", "hello\n", 1, "no checksum line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = home.File("专辑.log");
        WriteWholeFile(path, c.content);
        const CliResult result = RunCli({"verify-log", path}, home.Path());
        EXPECT_EQ(result.status, c.status) << result.out << result.err;
        EXPECT_NE(result.out.find(c.outPart), std::string::npos) << result.out;
        EXPECT_EQ(ReadWholeFile(path), c.content);  // checking never touches the log
    }
}

TEST(VerifyLogCli, UsageAndUnreadableFiles) {
    TempHome home;
    EXPECT_EQ(RunCli({"verify-log"}, home.Path()).status, 2);
    EXPECT_EQ(RunCli({"verify-log", "a.log", "b.log"}, home.Path()).status, 2);
    const CliResult missing = RunCli({"verify-log", home.File("none.log")}, home.Path());
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("none.log"), std::string::npos) << missing.err;
    // A folder exists but cannot be read as a log, so it must give 2, not the 1 of a log that
    // fails the check.
    const CliResult folder = RunCli({"verify-log", home.Path()}, home.Path());
    EXPECT_EQ(folder.status, 2) << folder.out;
}
