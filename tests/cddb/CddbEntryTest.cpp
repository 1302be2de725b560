// The xmcd entry format: splitting long values, reading entries (with the replacements, the
// genre and year markers and the text conversion), writing and reading back, malformed input.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "Cddb.h"
#include "CddbTestUtil.h"
#include "SettingStore.h"
#include "TextEncoding.h"

using namespace cddbtest;

namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

DiscInfo Parsed(const std::string& text, const std::function<void(DiscInfo&)>& before = {}) {
    DiscInfo disc = ThreeTrackDisc();
    if (before)
        before(disc);
    CCddb cddb(disc);
    EXPECT_EQ(cddb.ParseEntry(text), 1);
    return disc;
}

class CddbEntryTest : public ::testing::Test {
protected:
    CddbHome home;
};

}  // namespace

TEST(WriteKeyValue, SplitsLongValuesIntoPiecesOfTheRoomLeftByTheKey) {
    struct Case {
        std::string key;
        size_t valueLength;
        std::vector<size_t> pieces;
    };
    const Case cases[] = {
        {"TTITLE3", 100, {68, 32}},  // room = 75 - 7
        {"TTITLE3", 68, {68}},
        {"TTITLE3", 69, {68, 1}},
        {"DTITLE", 0, {0}},  // an empty value gives "DTITLE=" alone
        {"EXTT12", 250, {69, 69, 69, 43}},
    };
    for (const Case& c : cases) {
        std::string out;
        std::string value;
        for (size_t i = 0; i < c.valueLength; ++i)
            value += static_cast<char>('a' + i % 26);
        CCddb::WriteKeyValue(out, c.key, value);
        const std::vector<std::string> lines = Lines(out);
        ASSERT_EQ(lines.size(), c.pieces.size()) << c.key << " " << c.valueLength;
        std::string joined;
        for (size_t i = 0; i < lines.size(); ++i) {
            ASSERT_EQ(lines[i].substr(0, c.key.size() + 1), c.key + "=");
            EXPECT_EQ(lines[i].size() - c.key.size() - 1, c.pieces[i]);
            EXPECT_LE(lines[i].size(), 76u);
            joined += lines[i].substr(c.key.size() + 1);
        }
        EXPECT_EQ(joined, value);
    }
}

TEST_F(CddbEntryTest, ReadsTheFieldsAsTheFormatDefines) {
    struct Case {
        const char* name;
        std::string text;
        std::function<void(const DiscInfo&)> check;
    };
    const Case cases[] = {
        {"file-name characters in track titles",
         "TTITLE0=AC/DC: Live <1991>\nTTITLE1=a\\b?c\"d|e*f\n",
         [](const DiscInfo& d) {
             EXPECT_EQ(d.entries[0].title, "AC DC  Live (1991)");
             EXPECT_EQ(d.entries[1].title, "a b c d e*f");
         }},
        {"disc texts keep their characters", "DTITLE=AC/DC / Live: <1991>\nEXTD=a/b?\n",
         [](const DiscInfo& d) {
             EXPECT_EQ(d.artist, "AC/DC");
             EXPECT_EQ(d.title, "Live: <1991>");
             EXPECT_EQ(d.extendedInfo, "a/b?");
         }},
        {"artist and album", "DTITLE=Eagles / Hell Freezes Over\n",
         [](const DiscInfo& d) {
             EXPECT_EQ(d.artist, "Eagles");
             EXPECT_EQ(d.title, "Hell Freezes Over");
         }},
        {"no separator: artist and title alike", "DTITLE=Unplugged\n",
         [](const DiscInfo& d) {
             EXPECT_EQ(d.artist, "Unplugged");
             EXPECT_EQ(d.title, "Unplugged");
         }},
        {"DTITLE lines join", "DTITLE=Eag\nDTITLE=les / Hell\n",
         [](const DiscInfo& d) {
             EXPECT_EQ(d.artist, "Eagles");
             EXPECT_EQ(d.title, "Hell");
         }},
        {"album title cut to 80 bytes",
         "DTITLE=A / " + std::string(60, 'x') + "\nDTITLE=" + std::string(60, 'y') + "\n",
         [](const DiscInfo& d) {
             EXPECT_EQ(d.title, std::string(60, 'x') + std::string(20, 'y'));
         }},
        {"year, genre and the extended text", "EXTD=Live\\nYEAR: 2000  ID3G:  17\n",
         [](const DiscInfo& d) {
             EXPECT_EQ(d.genreIndex, 17);
             EXPECT_EQ(d.year, "2000");
             // The "\n" escape in front of the year marker is the writer's, not the text's.
             EXPECT_EQ(d.extendedInfo, "Live");
         }},
        {"ID3Y wins over YEAR", "EXTD=x ID3Y:1999 YEAR: 2000\n",
         [](const DiscInfo& d) { EXPECT_EQ(d.year, "1999"); }},
        {"year taken with its blanks", "EXTD=YEAR:   99  ID3G:   5\n",
         [](const DiscInfo& d) {
             EXPECT_EQ(d.year, "  99");
             EXPECT_EQ(d.genreIndex, 5);
             EXPECT_EQ(d.extendedInfo, "");
         }},
        {"no markers: genre and year stay", "EXTD=  just text  \n",
         [](const DiscInfo& d) {
             EXPECT_EQ(d.extendedInfo, "just text");
             EXPECT_EQ(d.genreIndex, 17);
             EXPECT_EQ(d.year, "1970");
         }},
        {"a genre number past 255 is ignored", "EXTD=ID3G:9999\n",
         [](const DiscInfo& d) { EXPECT_EQ(d.genreIndex, 17); }},
        {"consecutive lines of one track join", "TTITLE0=Hotel \nTTITLE0=California\n",
         [](const DiscInfo& d) { EXPECT_EQ(d.entries[0].title, "Hotel California"); }},
        {"a separated line of a seen index starts afresh",
         "TTITLE0=first\nTTITLE1=second\nTTITLE0=again\n",
         [](const DiscInfo& d) {
             EXPECT_EQ(d.entries[0].title, "again");
             EXPECT_EQ(d.entries[1].title, "second");
         }},
        {"two-digit indexes", "TTITLE12=Twelve\nEXTT99=last\n",
         [](const DiscInfo& d) {
             EXPECT_EQ(d.entries[12].title, "Twelve");
             EXPECT_EQ(d.entries[99].extendedInfo, "last");
         }},
        {"malformed indexes are ignored", "TTITLE=x\nTTITLEa=x\nTTITLE123=x\nTTITLE1x=y\nEXTT=z\n",
         [](const DiscInfo& d) {
             EXPECT_EQ(d.entries[0].title, "音轨 01");
             EXPECT_EQ(d.entries[1].title, "音轨 02");
             EXPECT_EQ(d.entries[12].title, "音轨 13");
         }},
        {"keys only at the start of a line, case-sensitive", " DTITLE=a / b\ndtitle=c / d\n",
         [](const DiscInfo& d) { EXPECT_EQ(d.artist, "preset"); }},
        {"a last line without LF is lost", "TTITLE0=kept\nTTITLE1=lost",
         [](const DiscInfo& d) {
             EXPECT_EQ(d.entries[0].title, "kept");
             EXPECT_EQ(d.entries[1].title, "音轨 02");
         }},
        {"only the first 80 characters of a line count", "TTITLE0=" + std::string(92, 'a') + "\n",
         [](const DiscInfo& d) { EXPECT_EQ(d.entries[0].title, std::string(72, 'a')); }},
        {"CR LF line ends", "DTITLE=A / B\r\nTTITLE0=one\r\n",
         [](const DiscInfo& d) {
             EXPECT_EQ(d.title, "B");
             EXPECT_EQ(d.entries[0].title, "one");
         }},
        {"revision and submitted-via", "# Revision: 42\n# Submitted via: xmcd 2.6\n",
         [](const DiscInfo& d) {
             EXPECT_EQ(d.revision, 42);
             EXPECT_EQ(d.submittedVia, "xmcd 2.6");
         }},
        {"a revision without a number is 0", "# Revision: none\n",
         [](const DiscInfo& d) { EXPECT_EQ(d.revision, 0); }},
        {"absent keys keep the fields", "# nothing here\nDISCID=0c025803\nPLAYORDER=\n",
         [](const DiscInfo& d) {
             EXPECT_EQ(d.artist, "preset");
             EXPECT_EQ(d.extendedInfo, "preset text");
             EXPECT_EQ(d.entries[2].title, "音轨 03");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.check(Parsed(c.text, [](DiscInfo& d) {
            d.artist = "preset";
            d.extendedInfo = "preset text";
            d.year = "1970";
        }));
    }
}

TEST_F(CddbEntryTest, ConvertsTextThatIsNotUtf8) {
    // "光盘" in GBK, a Latin-1 title, UTF-8 left alone, and a GBK title whose character the
    // writer split between two lines.
    const std::string gbk = "\xB9\xE2\xC5\xCC";
    DiscInfo disc = Parsed("DTITLE=" + gbk + " / " + gbk + gbk + "\nTTITLE0=Caf\xE9 au lait\n" +
                           "TTITLE1=Ünïcödé\nTTITLE2=\xB9\nTTITLE2=\xE2\n");
    EXPECT_EQ(disc.artist, "光盘");
    EXPECT_EQ(disc.title, "光盘光盘");
    EXPECT_EQ(disc.entries[0].title, "Café au lait");
    EXPECT_EQ(disc.entries[1].title, "Ünïcödé");
    EXPECT_EQ(disc.entries[2].title, "光");
}

TEST_F(CddbEntryTest, ConvertsBeforeReplacingSoTrailBytesSurvive) {
    // "\x95\x5C" is one GBK character whose second byte is a backslash.
    DiscInfo disc = Parsed("TTITLE0=\x95\x5C/x\n");
    EXPECT_EQ(disc.entries[0].title, LegacyToUtf8("\x95\x5C") + " x");
}

TEST_F(CddbEntryTest, AUtf8LineCutAt80BytesKeepsWholeCharacters) {
    // 8 bytes of key, then 3-byte characters: byte 80 falls inside the 25th character.
    std::string title;
    for (int i = 0; i < 30; ++i)
        title += "音";
    DiscInfo disc = Parsed("TTITLE0=" + title + "\n");
    EXPECT_TRUE(IsValidUtf8(disc.entries[0].title));
    EXPECT_EQ(disc.entries[0].title.size(), 72u);
}

namespace {

DiscInfo FilledDisc() {
    DiscInfo disc = MakeDisc({0, 15000, 30000, 41234}, 60000);
    disc.artist = "莫文蔚";
    disc.title = "Hell Freezes Over";
    disc.extendedInfo = "Recorded live";
    disc.year = "1994";
    disc.genreIndex = 12;
    disc.revision = 3;
    disc.submittedVia = "Quillow 1.0";
    disc.entries[0].title = "Get Over It";
    disc.entries[1].title = std::string(100, 'L');  // two lines
    disc.entries[2].title =
        "他不爱我他不爱我他不爱我他不爱我他不爱我他不爱我他不爱我";  // split mid-character
    disc.entries[3].title = "";
    disc.entries[0].extendedInfo = "Live at Warner Bros. Studios";
    disc.entries[2].extendedInfo = std::string(150, 'e');
    return disc;
}

void ExpectSameTexts(const DiscInfo& a, const DiscInfo& b) {
    EXPECT_EQ(a.artist, b.artist);
    EXPECT_EQ(a.title, b.title);
    EXPECT_EQ(a.extendedInfo, b.extendedInfo);
    EXPECT_EQ(a.year, b.year);
    EXPECT_EQ(a.genreIndex, b.genreIndex);
    EXPECT_EQ(a.revision, b.revision);
    EXPECT_EQ(a.submittedVia, b.submittedVia);
    for (int i = 0; i < a.trackCount; ++i) {
        EXPECT_EQ(a.entries[i].title, b.entries[i].title) << i;
        EXPECT_EQ(a.entries[i].extendedInfo, b.entries[i].extendedInfo) << i;
    }
}

}  // namespace

TEST_F(CddbEntryTest, WrittenEntriesReadBackFieldForFieldInBothLayouts) {
    for (int layout : {0, 1}) {
        SCOPED_TRACE(layout);
        Settings().localCddbType = layout;
        DiscInfo written = FilledDisc();
        const std::string path = home.Path() + "/entry" + std::to_string(layout);
        ASSERT_EQ(CCddb(written).WriteEntry(path), 1);
        const std::string text = ReadWholeFile(path);

        DiscInfo read = MakeDisc({0, 15000, 30000, 41234}, 60000);
        CCddb(read).ParseEntry(text);
        ExpectSameTexts(written, read);

        // Writing what was read gives the same text again.
        const std::string again = path + ".again";
        ASSERT_EQ(CCddb(read).WriteEntry(again), 1);
        EXPECT_EQ(ReadWholeFile(again), text);
    }
}

TEST_F(CddbEntryTest, WritesTheLayoutsLineByLine) {
    DiscInfo disc = FilledDisc();
    char id[16];
    std::snprintf(id, sizeof id, "%08x", disc.discId);

    Settings().localCddbType = 1;
    const std::string unixPath = home.Path() + "/unix";
    ASSERT_EQ(CCddb(disc).WriteEntry(unixPath), 1);
    const std::string unixText = ReadWholeFile(unixPath);
    EXPECT_EQ(unixText.find('\r'), std::string::npos);
    const std::vector<std::string> lines = Lines(unixText);
    ASSERT_GT(lines.size(), 20u);
    EXPECT_EQ(lines[0], "# xmcd CD database file");
    EXPECT_EQ(lines[2], "#");
    EXPECT_EQ(lines[3], "# Track frame offsets:");
    EXPECT_EQ(lines[4], "#\t150");
    EXPECT_EQ(lines[7], "#\t41384");
    EXPECT_EQ(lines[8], "#");
    EXPECT_EQ(lines[9], "# 光盘时间长度: " + std::to_string(disc.totalSeconds) + " 秒");
    EXPECT_EQ(lines[11], "# Revision: 3");
    EXPECT_EQ(lines[12], "# Submitted via: Quillow 1.0");
    EXPECT_EQ(lines[14], std::string("DISCID=") + id);
    EXPECT_EQ(lines[15], "DTITLE=莫文蔚 / Hell Freezes Over");
    EXPECT_EQ(lines[16], "TTITLE0=Get Over It");
    EXPECT_NE(unixText.find("EXTD=Recorded live\\nYEAR: 1994  ID3G:  12\n"), std::string::npos);
    EXPECT_NE(unixText.find("TTITLE3=\n"), std::string::npos);
    EXPECT_EQ(lines.back(), "PLAYORDER=");

    // Windows layout: CR LF, a "#FILENAME=" line first, and appended to what is there.
    Settings().localCddbType = 0;
    const std::string windowsPath = home.Path() + "/00TOff";
    WriteWholeFile(windowsPath, "kept\r\n");
    ASSERT_EQ(CCddb(disc).WriteEntry(windowsPath), 1);
    const std::string windowsText = ReadWholeFile(windowsPath);
    const std::string start = std::string("kept\r\n#FILENAME=") + id + "\r\n# xmcd CD database";
    EXPECT_EQ(windowsText.substr(0, start.size()), start);
    std::string withoutCr = windowsText;
    std::erase(withoutCr, '\r');
    EXPECT_EQ(withoutCr, "kept\n#FILENAME=" + std::string(id) + "\n" + unixText);
}

TEST_F(CddbEntryTest, AnEntryAppendedToAFileWithoutAFinalLineEndStartsItsOwnLine) {
    Settings().localCddbType = 0;
    DiscInfo disc = FilledDisc();
    const std::string path = home.Path() + "/00TOff";
    WriteWholeFile(path, "PLAYORDER=");
    ASSERT_EQ(CCddb(disc).WriteEntry(path), 1);
    EXPECT_EQ(ReadWholeFile(path).substr(0, 22), "PLAYORDER=\r\n#FILENAME=");
}

TEST_F(CddbEntryTest, WriteEntryFailsWhenTheFileCannotBeOpened) {
    DiscInfo disc = FilledDisc();
    EXPECT_EQ(CCddb(disc).WriteEntry(home.Path() + "/missing/dir/entry"), 0);
}

TEST_F(CddbEntryTest, MalformedEntriesParseWithoutHarm) {
    std::mt19937 random(7);
    std::string junk(20000, '\0');
    for (char& c : junk)
        c = static_cast<char>(random());
    std::string manyTitles;
    for (int i = 0; i < 100; ++i)
        manyTitles += "TTITLE" + std::to_string(i) + "=" + std::string(70, 'x') + "\n";
    std::string manyKeys;
    for (int i = 0; i < 100; ++i)
        manyKeys += "TTITLE5=" + std::to_string(i) + "\n";
    const std::string corpus[] = {
        junk,
        std::string(5000, 'A'),  // no LF at all
        "DTITLE=" + std::string(10000, 'd') + "\nEXTD=" + std::string(10000, 'e') + "\n",
        "TTITLE0=" + std::string(10000, 't') + "\n",
        manyTitles,
        manyKeys,
        "TTITLE99=\nTTITLE9\nEXTT9\nEXTT\nTTITLE\n\n\n",
        "EXTD=ID3G:\nEXTD=YEAR:\nEXTD=ID3Y:\n",
        "# Revision: 99999999999999999999\n# Submitted via:\n",
        std::string("DTITLE=a\0b / c\n", 15),
        "\xFF\xFE\xFD\n\x80\n",
        "",
    };
    for (const std::string& text : corpus) {
        DiscInfo disc = Parsed(text);
        EXPECT_TRUE(IsValidUtf8(disc.artist));
        EXPECT_TRUE(IsValidUtf8(disc.title));
        EXPECT_TRUE(IsValidUtf8(disc.extendedInfo));
        EXPECT_LE(disc.title.size(), 80u);
        for (const TrackEntry& entry : disc.entries) {
            EXPECT_TRUE(IsValidUtf8(entry.title));
            EXPECT_TRUE(IsValidUtf8(entry.extendedInfo));
        }
    }
    EXPECT_EQ(Parsed(manyTitles).entries[99].title, std::string(70, 'x'));
    EXPECT_EQ(Parsed(manyKeys).entries[5].title.size(), 190u);  // 0..99 joined
}
