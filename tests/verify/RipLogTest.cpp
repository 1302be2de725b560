// The rip log: what it records, and that its checksum line shows any edit.
#include <gtest/gtest.h>

#include "RipLog.h"

namespace {

// Two audio tracks and a trailing data track, with opposite outcomes: track 1 is accurate and its
// test CRC equals its copy CRC, while track 2 has differing CRCs, damaged sectors and a status
// other than ok. The summary counts expected below follow from these two, so changing a verdict or
// status here changes them.
RipLogData SampleLog() {
    RipLogData data;
    data.programVersion = "0.1.0";
    data.date = "2026-12-15 16:30:49";
    data.imagePath = "/music/images/盘.cue";
    data.readOffset = 6;
    data.paranoiaMode = "full";
    data.testAndCopy = true;
    data.encoder = "MP3";
    data.encoderSettings = "128 kbit/s CBR";
    data.namingTemplate = "<artist>/<album>/<title>";
    data.toc.tracks = {{1, 0, false}, {2, 15537, false}, {3, 31691, true}};
    data.toc.leadout = 50866;
    data.musicBrainzDiscId = "TqvKjMu7dMliSfmVEBtrL7sBSno-";
    data.accurateRipIds = AccurateRipIds{2, 0x1, 0x2, 0x3};
    data.accurateRipUrl =
        "http://www.accuraterip.com/accuraterip/1/0/0/dBAR-002-00000001-00000002-00000003.bin";
    RipLogTrack one;
    one.number = 1;
    one.fileName = "艺人/专辑/第一首.mp3";
    // The values are AccurateRip v1, v2, copy CRC, peak and sample count. The peak prints as a
    // share of 32768: 32113 / 32768 gives 98.0 %.
    one.checksums = {0x11223344, 0x55667788, 0x9abcdef0, 32113, 15537 * 588};
    one.testCrc = 0x9abcdef0;
    one.accurateRip = ArVerdict{ArResult::kAccurate, 12, 0, 12, ""};
    one.status = "ok";
    RipLogTrack two;
    two.number = 2;
    two.fileName = "艺人/专辑/第二首.mp3";
    two.checksums = {0x1, 0x2, 0x3, 32768, 100};
    two.testCrc = 0x4;
    two.accurateRip = ArVerdict{ArResult::kNotAccurate, 9, 0, 0, ""};
    two.damagedSectors = {{16000, 16003}, {20000, 20000}};
    two.status = "damaged";
    data.tracks = {one, two};
    return data;
}

}  // namespace

TEST(RipLog, RecordsTheRipAndEndsWithItsChecksum) {
    const std::string log = FormatRipLog(SampleLog());
    // An end sector is the next start less one: 15537 - 1 = 15536 for track 1, and 50866 - 1 =
    // 50865 for track 3 from the lead-out. Track 1's length is 15537 sectors at 75 a second, 207
    // seconds and 12 sectors over, hence 03:27.12.
    for (const char* part :
         {"Quillow 0.1.0",
          "2026-12-15 16:30:49",
          "/music/images/盘.cue",
          "读取偏移 (采样): 6",
          "Paranoia 模式: full",
          "测试并复制: 是",
          "MP3 (128 kbit/s CBR)",
          "<artist>/<album>/<title>",
          "     1 |         0 |     15536 | 03:27.12 | 音频",
          "     3 |     31691 |     50865 |",
          "002-00000001-00000002-00000003",
          "MusicBrainz 光盘标识: TqvKjMu7dMliSfmVEBtrL7sBSno-",
          "dBAR-002-00000001-00000002-00000003.bin",
          "艺人/专辑/第一首.mp3",
          "峰值: 98.0 %",
          "复制 CRC: 9ABCDEF0",
          "测试 CRC: 9ABCDEF0",
          "AccurateRip v1: 11223344",
          "AccurateRip v2: 55667788",
          "准确（可信度 12）",
          "不准确（数据库中最高可信度 9）",
          "损坏扇区: 16000-16003, 20000-20000",
          "状态: damaged",
          "AccurateRip 准确 1 首，不准确 1 首，未能核对 0 首；状态不是 ok 的 1 首"}) {
        EXPECT_NE(log.find(part), std::string::npos) << part;
    }
    EXPECT_EQ(CheckRipLog(log), LogCheck::kUnchanged);
    // The search starts before the final line end, so it finds the one that closes the line above.
    // The hash covers everything up to and including that line end, but none of the checksum line.
    const size_t lastLine = log.rfind('\n', log.size() - 2) + 1;
    EXPECT_EQ(log.substr(lastLine),
              "==== 日志校验和 SHA-256: " + Sha256Hex(log.substr(0, lastLine)) + " ====\n");
}

TEST(RipLog, EveryOneByteEditShows) {
    const std::string log = FormatRipLog(SampleLog());
    for (size_t i = 0; i < log.size(); ++i) {
        std::string edited = log;
        // Flipping the lowest bit changes the byte whatever its value. The verdict depends on
        // where the byte lies, so only "unchanged" is ruled out.
        edited[i] = static_cast<char>(edited[i] ^ 0x01);
        EXPECT_NE(CheckRipLog(edited), LogCheck::kUnchanged) << "byte " << i;
    }
    // An edit above the checksum line is "changed"; text after it or no such line at all is
    // "no checksum".
    std::string edited = log;
    // The replacement is padded to the same seven bytes, so the log's length gives nothing away.
    edited.replace(edited.find("damaged"), 7, "ok     ");
    EXPECT_EQ(CheckRipLog(edited), LogCheck::kChanged);
    EXPECT_EQ(CheckRipLog(log + "added later\n"), LogCheck::kNoChecksum);
    // rfind finds the marks that close the checksum line, so its opening and digest remain; a line
    // cut short there counts as no checksum.
    EXPECT_EQ(CheckRipLog(log.substr(0, log.rfind("===="))), LogCheck::kNoChecksum);
    EXPECT_EQ(CheckRipLog(""), LogCheck::kNoChecksum);
    // A log whose last line lost its line end is still the same log.
    EXPECT_EQ(CheckRipLog(log.substr(0, log.size() - 1)), LogCheck::kUnchanged);
}

// Ids that are reset give the "switched off" line even though the URL is still set. A track with
// no verdict and one whose lookup failed both count as unverified, which makes the 2 in the
// summary.
TEST(RipLog, LookupSwitchedOffAndUnverifiedTracks) {
    RipLogData data = SampleLog();
    data.accurateRipIds.reset();
    data.tracks[0].accurateRip.reset();
    data.tracks[1].accurateRip = ArVerdict{ArResult::kLookupFailed, 0, 0, 0, "5 秒内没有收到数据"};
    data.drive = "HL-DT-ST DVDRAM GH24NSD1 LG00";
    data.imagePath.clear();
    const std::string log = FormatRipLog(data);
    for (const char* part :
         {"AccurateRip: 查询已关闭", "AccurateRip: 未查询", "查询失败（5 秒内没有收到数据）",
          "光驱: HL-DT-ST DVDRAM GH24NSD1 LG00", "未能核对 2 首"})
        EXPECT_NE(log.find(part), std::string::npos) << part;
    EXPECT_EQ(CheckRipLog(log), LogCheck::kUnchanged);
}
