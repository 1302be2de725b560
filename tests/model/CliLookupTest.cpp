// quillow-cli toc and lookup on generated disc images, end to end.
#include <cddb/cddb.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CliRunner.h"
#include "MCI_CD.h"
#include "TempHome.h"
#include "TestDisc.h"

namespace {

std::string Hex(const char* format, uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, format, static_cast<unsigned>(value));
    return text;
}

// Track starts of `layout` followed by its lead-out.
std::vector<uint32_t> Starts(const testdisc::Layout& layout) {
    std::vector<uint32_t> starts;
    for (int t = 1; t <= layout.TrackCount() + 1; ++t)
        starts.push_back(layout.TrackStart(t));
    return starts;
}

uint32_t LibcddbDiscId(const std::vector<uint32_t>& starts) {
    std::unique_ptr<cddb_disc_t, void (*)(cddb_disc_t*)> disc(cddb_disc_new(), cddb_disc_destroy);
    for (size_t i = 0; i + 1 < starts.size(); ++i) {
        cddb_track_t* track = cddb_track_new();
        cddb_track_set_frame_offset(track, static_cast<int>(starts[i] + 150));
        cddb_disc_add_track(disc.get(), track);
    }
    cddb_disc_set_length(disc.get(), (starts.back() + 150) / 75);
    cddb_disc_calc_discid(disc.get());
    return cddb_disc_get_discid(disc.get());
}

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class CliLookupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(testdisc::WriteTestDisc(home.File("disc"), layout));
        std::filesystem::create_directories(home.Path() + "/config/quillow");
        const std::vector<uint32_t> starts = Starts(layout);
        identity = Hex("%X", CdPlayerDiscIdentity(starts.data(), layout.TrackCount()));
        discId = Hex("%08x", LibcddbDiscId(starts));
    }

    CliResult Run(const std::string& command) {
        return RunCli({command, "-d", home.File("disc.cue"), "--json"}, home.Path(), "zh_CN.UTF-8");
    }

    TempHome home;
    testdisc::Layout layout{{1500, 900, 3000}, testdisc::DataTrack::kLast};
    std::string identity;
    std::string discId;
};

TEST_F(CliLookupTest, TocShowsDiscIdIdentityAndTrackLengths) {
    CliResult r = Run("toc");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "\"discid\": \"" + discId + "\"")) << r.out;
    EXPECT_TRUE(Has(r.out, "\"totalSeconds\": 74")) << r.out;  // (5400 + 150) / 75
    EXPECT_TRUE(Has(r.out, "\"volumeIdText\": \"" + identity + "\"")) << r.out;
    EXPECT_TRUE(Has(r.out, "\"last\": 1499, \"length\": \"0:20.00\", \"seconds\": 20")) << r.out;
    EXPECT_TRUE(Has(r.out, "\"number\": 3, \"start\": 2400, \"audio\": false")) << r.out;
    EXPECT_TRUE(Has(r.out, "\"leadout\": 5400")) << r.out;
}

TEST_F(CliLookupTest, WithoutAnySourceTheDefaultsShow) {
    CliResult r = Run("lookup");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "\"discid\": \"" + discId + "\"")) << r.out;
    EXPECT_TRUE(Has(r.out, "\"artist\": \"unknow artist\", \"album\": \"unknow title\"")) << r.out;
    EXPECT_TRUE(Has(r.out, "\"genre\": 17, \"genreName\": \"Rock\", \"source\": \"defaults\""))
        << r.out;
    EXPECT_TRUE(Has(r.out, "{\"number\": 1, \"title\": \"音轨 01\", \"outputPath\": \"" +
                               home.Path() +
                               "/my music/unknow artist/unknow title/音轨 01.mp3\", \"artist\": "
                               "\"unknow artist\", \"recordingId\": \"\", \"trackId\": \"\"}"))
        << r.out;
    EXPECT_TRUE(Has(r.out, "\"title\": \"DataTrack 03\"")) << r.out;
}

TEST_F(CliLookupTest, AMatchingCdPlayerSectionSuppliesTheTitles) {
    WriteWholeFile(home.Path() + "/config/quillow/Cdplayer.ini",
                   "[" + identity + "]\nArtist=..\n标题=Live: 1991\nCategory=9\nYear=1992\n" +
                       "0=Thunder\n1=../../etc/passwd\n");
    CliResult r = Run("lookup");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r.out,
                    "\"artist\": \"..\", \"album\": \"Live: 1991\", \"year\": \"1992\", "
                    "\"genre\": 9, \"genreName\": \"Metal\", \"source\": \"cdplayer\""))
        << r.out;
    const std::string dir = home.Path() + "/my music/_/Live  1991/";
    EXPECT_TRUE(Has(r.out, "\"title\": \"Thunder\", \"outputPath\": \"" + dir + "Thunder.mp3\""))
        << r.out;
    EXPECT_TRUE(Has(r.out, "\"outputPath\": \"" + dir + ".. .. etc passwd.mp3\"")) << r.out;
}

TEST_F(CliLookupTest, AStoredEntryOfAnotherProgramIsFoundWithItsGenreAndTitlesWhole) {
    // A range file of the store's default layout, with the standard disc length, DYEAR/DGENRE
    // and a title whose characters a file name cannot hold.
    const std::vector<uint32_t> starts = Starts(layout);
    std::string entry = "#FILENAME=" + discId + "\r\n# xmcd\r\n# Track frame offsets:\r\n";
    for (size_t i = 0; i + 1 < starts.size(); ++i)
        entry += "#\t" + std::to_string(starts[i] + 150) + "\r\n";
    entry += "# Disc length: " + std::to_string((starts.back() + 150) / 75) + " seconds\r\n" +
             "DTITLE=The Who / Who Are You?\r\nDYEAR=1978\r\nDGENRE=Classic Rock\r\n" +
             "TTITLE0=Who Are You? \"Live\" a/b\r\nPLAYORDER=\r\n";
    std::filesystem::create_directories(home.Path() + "/LocalCDDB/misc");
    WriteWholeFile(home.Path() + "/LocalCDDB/misc/00to" + discId.substr(0, 2), entry);
    CliResult r = Run("lookup");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r.out,
                    "\"artist\": \"The Who\", \"album\": \"Who Are You?\", \"year\": \"1978\", "
                    "\"genre\": 1, \"genreName\": \"Classic Rock\", \"source\": \"local\""))
        << r.out;
    EXPECT_TRUE(Has(r.out, "\"title\": \"Who Are You? \\\"Live\\\" a/b\", \"outputPath\": \"" +
                               home.Path() +
                               "/my music/The Who/Who Are You /Who Are You   Live  a b.mp3\""))
        << r.out;
}

TEST_F(CliLookupTest, PlainOutputEscapesControlCharactersOfTitles) {
    // ESC [ 2 J, a BEL, DEL and the C1 control CSI (U+009B) in the titles.
    WriteWholeFile(
        home.Path() + "/config/quillow/Cdplayer.ini",
        "[" + identity + "]\nArtist=A\x1b[2Jb\x07\n标题=x\x7fy\n0=c\xc2\x9b" + "31mz 音\n");
    CliResult plain = RunCli({"lookup", "-d", home.File("disc.cue")}, home.Path());
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_TRUE(Has(plain.out, "artist   A\\x1b[2Jb\\x07\n")) << plain.out;
    EXPECT_TRUE(Has(plain.out, "album    x\\x7fy\n")) << plain.out;
    EXPECT_TRUE(Has(plain.out, "  1  c\\u009b31mz 音\n")) << plain.out;
    for (char c : plain.out)
        EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << static_cast<int>(c);
    EXPECT_FALSE(Has(plain.out, "\xc2\x9b"));

    // JSON carries the texts themselves, in JSON's own escapes.
    CliResult json = Run("lookup");
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_TRUE(Has(json.out, "\"artist\": \"A\\u001b[2Jb\\u0007\"")) << json.out;
    EXPECT_TRUE(Has(json.out,
                    "\"title\": \"c\xc2\x9b"
                    "31mz 音\""))
        << json.out;
}

TEST_F(CliLookupTest, AnotherDiscsSectionIsNotUsed) {
    WriteWholeFile(home.Path() + "/config/quillow/Cdplayer.ini",
                   "[1" + identity + "]\nArtist=Someone Else\n");
    CliResult r = Run("lookup");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "\"source\": \"defaults\"")) << r.out;
}

}  // namespace
