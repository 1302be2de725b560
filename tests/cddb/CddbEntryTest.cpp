// The xmcd entry format: splitting long values, reading entries (whole lines, the year and genre
// lines and markers, entries of other programs in their code pages), writing and reading back,
// malformed input.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "Cddb.h"
#include "CddbTestUtil.h"
#include "LegacyText.h"
#include "SettingStore.h"
#include "TextEncoding.h"

using namespace cddbtest;

namespace {

// Cuts the text at each LF and leaves the LF out; a CR stays in its line. Text after the last LF
// is dropped: "a\nb" gives only "a". Counting the result therefore also checks that the last line
// written was ended.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// Runs `before` on the new disc ahead of the parse, so a test can preset fields and see which ones
// the entry replaces. Every text passed here, malformed or empty, must make ParseEntry return 1.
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

// The room for a value is 75 less the key's length, so a full line is key, "=" and value, 76 bytes
// in all. Each piece repeats the key, and the pieces joined must give the value back.
TEST(WriteKeyValue, SplitsLongValuesIntoPiecesOfTheRoomLeftByTheKey) {
    struct Case {
        std::string key;
        size_t valueLength;
        std::vector<size_t> pieces;
    };
    // EXTT12 leaves 75 - 6 = 69 bytes, and 250 = 3 * 69 + 43 gives four lines. Lengths 68 and 69
    // for TTITLE3 sit on both sides of the limit: an exact fit must not add an empty second line.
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
        // Must stop the test on a mismatch, because the loop below indexes c.pieces by line
        // number.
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

// Characters of three bytes seldom end exactly at the room of 68, so the writer has to cut
// earlier. The single "a" before every six of them shifts the character borders, so the cuts don't
// all meet the same alignment.
TEST(WriteKeyValue, NeverSplitsAUtf8Character) {
    std::string value;
    for (int i = 0; i < 80; ++i)
        value += i % 7 == 0 ? "a" : "音";
    std::string out;
    CCddb::WriteKeyValue(out, "TTITLE3", value);
    const std::vector<std::string> lines = Lines(out);
    ASSERT_GT(lines.size(), 2u);
    std::string joined;
    for (size_t i = 0; i < lines.size(); ++i) {
        // Drops the eight bytes of "TTITLE3=". In the first line the character borders near the
        // limit are at 64, 67 and 70 bytes, so 67 is the only length that passes all the checks.
        const std::string piece = lines[i].substr(8);
        EXPECT_LE(piece.size(), 68u);
        EXPECT_TRUE(IsValidUtf8(piece)) << lines[i];
        // The last piece holds whatever remains and may be short, so only the earlier ones have a
        // lower bound.
        if (i + 1 < lines.size()) {
            EXPECT_GE(piece.size(), 66u);  // the room of 68 bytes less at most two
        }
        joined += piece;
    }
    EXPECT_EQ(joined, value);
}

// Each text is parsed over the same preset disc, and its check looks at the fields the case is
// about. A value that still equals the preset shows that the parser left the field alone.
TEST_F(CddbEntryTest, ReadsTheFieldsAsTheFormatDefines) {
    struct Case {
        const char* name;
        std::string text;
        std::function<void(const DiscInfo&)> check;
    };
    const Case cases[] = {
        {"track titles keep file-name characters",
         "TTITLE0=AC/DC: Live <1991>\nTTITLE1=a\\b?c\"d|e*f\nEXTT0=x/y?\n",
         [](const DiscInfo& d) {
             EXPECT_EQ(d.entries[0].title, "AC/DC: Live <1991>");
             // A backslash followed by "b" is not an escape the reader knows, so both characters
             // stay in the title.
             EXPECT_EQ(d.entries[1].title, "a\\b?c\"d|e*f");
             EXPECT_EQ(d.entries[0].extendedInfo, "x/y?");
         }},
        {"disc texts keep their characters", "DTITLE=AC/DC / Live: <1991>\nEXTD=a/b?\n",
         [](const DiscInfo& d) {
             // Only a slash with a blank on each side parts artist from title, so the one inside
             // "AC/DC" belongs to the name.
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
             // The lines are joined before the separator is looked for: "Eag" and "les / Hell"
             // become "Eagles / Hell", which is then split.
             EXPECT_EQ(d.artist, "Eagles");
             EXPECT_EQ(d.title, "Hell");
         }},
        {"a long album title is kept whole",
         "DTITLE=A / " + std::string(60, 'x') + "\nDTITLE=" + std::string(60, 'y') + "\n",
         [](const DiscInfo& d) {
             EXPECT_EQ(d.title, std::string(60, 'x') + std::string(60, 'y'));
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
             // Three blanks follow "YEAR:". One is skipped and the next four characters are the
             // year, which leaves two blanks in front of 99. Both markers are then cut out of the
             // text, and nothing remains.
             EXPECT_EQ(d.year, "  99");
             EXPECT_EQ(d.genreIndex, 5);
             EXPECT_EQ(d.extendedInfo, "");
         }},
        {"no markers: genre and year stay", "EXTD=  just text  \n",
         [](const DiscInfo& d) {
             EXPECT_EQ(d.extendedInfo, "just text");
             // The preset below sets the year but no genre, so 17 is the number the disc has
             // before parsing; the cases with an ignored genre rely on it too.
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
             // Joining depends on the line directly before: once TTITLE1 has come between, a
             // further TTITLE0 replaces "first" instead of extending it.
             EXPECT_EQ(d.entries[0].title, "again");
             EXPECT_EQ(d.entries[1].title, "second");
         }},
        {"two-digit indexes", "TTITLE12=Twelve\nEXTT99=last\n",
         [](const DiscInfo& d) {
             // The index selects the slot directly, from 0 to 99, so `entries` needs 100 slots
             // even for a disc with few tracks.
             EXPECT_EQ(d.entries[12].title, "Twelve");
             EXPECT_EQ(d.entries[99].extendedInfo, "last");
         }},
        {"malformed indexes are ignored", "TTITLE=x\nTTITLEa=x\nTTITLE123=x\nTTITLE1x=y\nEXTT=z\n",
         [](const DiscInfo& d) {
             EXPECT_EQ(d.entries[0].title, "音轨 01");
             EXPECT_EQ(d.entries[1].title, "音轨 02");
             // "TTITLE123" must not be taken as index 12 with something left over. Slot 12 keeps
             // its default title, whose number counts from 1.
             EXPECT_EQ(d.entries[12].title, "音轨 13");
         }},
        {"keys only at the start of a line, case-sensitive", " DTITLE=a / b\ndtitle=c / d\n",
         [](const DiscInfo& d) { EXPECT_EQ(d.artist, "preset"); }},
        {"a last line without LF is lost", "TTITLE0=kept\nTTITLE1=lost",
         [](const DiscInfo& d) {
             EXPECT_EQ(d.entries[0].title, "kept");
             EXPECT_EQ(d.entries[1].title, "音轨 02");
         }},
        {"a 200-byte line is read whole", "TTITLE0=" + std::string(192, 'a') + "\n",
         [](const DiscInfo& d) { EXPECT_EQ(d.entries[0].title, std::string(192, 'a')); }},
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
        // The presets go in before the parse, so a field that is cleared without its key in the
        // entry shows up as a failure.
        c.check(Parsed(c.text, [](DiscInfo& d) {
            d.artist = "preset";
            d.extendedInfo = "preset text";
            d.year = "1970";
        }));
    }
}

// Year and genre can each come from a line of their own or from a marker inside EXTD. The flags
// yearGiven and genreGiven tell whether the entry really states the value, apart from the value
// itself.
TEST_F(CddbEntryTest, YearAndGenreLines) {
    struct Case {
        const char* name;
        std::string text;
        std::string year;
        bool yearGiven;
        int genre;
        std::string genreText;
        bool genreGiven;
    };
    // Precedence is settled for each field alone: in the first case the year comes from DYEAR
    // while the genre, having no DGENRE line, comes from ID3G. Empty DYEAR and DGENRE lines still
    // let the markers fill the values, but both flags stay false. With "Cantopop" the text comes
    // from DGENRE and the number 13 from the marker.
    const Case cases[] = {
        {"DYEAR wins over EXTD", "DYEAR=1994\nEXTD=YEAR: 2000  ID3G:  12\n", "1994", true, 12, "",
         true},
        {"DYEAR with blanks", "DYEAR= 1999 \n", "1999", true, 17, "", false},
        {"empty DYEAR and DGENRE: the markers are the writer's defaults",
         "DYEAR=\nDGENRE=\nEXTD=\\nYEAR: 2026  ID3G:  17\n", "2026", false, 17, "", false},
        {"markers alone give year and genre", "EXTD=YEAR: 1987  ID3G:  80\n", "1987", true, 80, "",
         true},
        {"a DYEAR that is no year", "DYEAR=unknown\n", "1970", false, 17, "", false},
        {"DGENRE naming an ID3v1 genre, any case", "DGENRE=new age\n", "1970", false, 10, "new age",
         true},
        {"DGENRE naming none keeps the number", "DGENRE=Cantopop\nEXTD=ID3G:  13\n", "1970", false,
         13, "Cantopop", true},
        {"DGENRE over several lines", "DGENRE=Progressive \nDGENRE=Rock\n", "1970", false, 92,
         "Progressive Rock", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DiscInfo d = Parsed(c.text, [](DiscInfo& disc) { disc.year = "1970"; });
        EXPECT_EQ(d.year, c.year);
        EXPECT_EQ(d.yearGiven, c.yearGiven);
        EXPECT_EQ(d.genreIndex, c.genre);
        EXPECT_EQ(d.genreText, c.genreText);
        EXPECT_EQ(d.genreGiven, c.genreGiven);
    }
}

TEST_F(CddbEntryTest, EntriesOfOtherProgramsReadBackFieldForField) {
    for (const ForeignEntry& entry : ForeignEntries()) {
        SCOPED_TRACE(entry.name);
        DiscInfo disc = WholeSecondDisc();
        // The temporary CCddb works on `disc` itself, so the parsed fields are still there once it
        // is gone.
        CCddb(disc).ParseEntry(ForeignEntryText(entry));
        ExpectForeignTexts(disc, entry);
    }
}

TEST_F(CddbEntryTest, TheCharsetSettingForcesTheCodePageOfAShortEntry) {
    // Two accented letters side by side are too little to tell Latin-1 from GB18030, the
    // default.
    const std::string entry = EncodedAs("DTITLE=Canção / Live\n", "WINDOWS-1252");
    // In Windows-1252 the letters "çã" are the bytes E7 E3, which also form one valid GB18030
    // character. With no setting made, that reading wins.
    EXPECT_EQ(Parsed(entry).artist, "Can" + DecodeText("\xE7\xE3", TextCharset::kGb18030) + "o");
    // The setting is looked up while parsing, so it takes effect for the next call without further
    // steps.
    Settings().cddbCharset = "windows-1252";
    EXPECT_EQ(Parsed(entry).artist, "Canção");
    // An entry in UTF-8 stays UTF-8 whatever the setting.
    EXPECT_EQ(Parsed("DTITLE=Aïi / Live\n").artist, "Aïi");
}

// In "Aïi" the byte EF is followed by the ASCII letter "i", and in "Motörhead" F6 by "r". Both
// pairs are valid in GB18030 as well, so a check for valid bytes alone would choose the wrong code
// page.
TEST_F(CddbEntryTest, AShortLatinEntryIsNotReadAsChinese) {
    EXPECT_EQ(Parsed(EncodedAs("DTITLE=Aïi / Live\n", "WINDOWS-1252")).artist, "Aïi");
    EXPECT_EQ(Parsed(EncodedAs("DTITLE=Motörhead / Ace of Spades\n", "WINDOWS-1252")).artist,
              "Motörhead");
}

// The Cyrillic letters are bytes from C0 up, which can also pair up as valid GB18030 characters.
// No charset is set here, so the parser has to tell Russian from Chinese by the text itself.
TEST_F(CddbEntryTest, ARussianEntryInWindows1251IsReadAsRussian) {
    const DiscInfo disc = Parsed(EncodedAs(
        "DTITLE=Кино / Группа крови\nTTITLE0=Группа крови\nTTITLE1=Закрой за мной дверь\n",
        "CP1251"));
    EXPECT_EQ(disc.artist, "Кино");
    EXPECT_EQ(disc.title, "Группа крови");
    EXPECT_EQ(disc.entries[1].title, "Закрой за мной дверь");
}

TEST_F(CddbEntryTest, TrailBytesThatLookLikeSeparatorsSurvive) {
    // "\x95\x5C" is one GBK character whose second byte is a backslash.
    DiscInfo disc = Parsed("TTITLE0=\x95\x5C/x\n");
    // The bytes have to be decoded before escapes are looked for; a search through the raw bytes
    // would find a backslash in front of the slash.
    EXPECT_EQ(disc.entries[0].title, DecodeText("\x95\x5C", TextCharset::kGb18030) + "/x");
}

// Thirty characters of three bytes make a line of 8 + 90 = 98 bytes. The limit of 76 binds the
// writer, not the reader.
TEST_F(CddbEntryTest, ALongUtf8LineIsReadWhole) {
    std::string title;
    for (int i = 0; i < 30; ++i)
        title += "音";
    EXPECT_EQ(Parsed("TTITLE0=" + title + "\n").entries[0].title, title);
}

namespace {

// The values are picked to reach the writer's edges. The title of 100 letters splits into 68 and
// 32, and the notes of track 2 into 70, 70 and 10, since "EXTT2" leaves 70 bytes. The empty last
// title must come back empty. Tests that check single lines or offsets depend on these exact
// values.
DiscInfo FilledDisc() {
    DiscInfo disc = MakeDisc({0, 15000, 30000, 41234}, 60000);
    disc.artist = "莫文蔚";
    disc.title = "Hell Freezes Over";
    disc.extendedInfo = "Recorded live";
    disc.year = "1994";
    disc.yearGiven = true;
    disc.genreIndex = 12;
    disc.genreGiven = true;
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

// Pass the disc that was written as `a`, since its trackCount bounds the loop. genreText is not
// compared: FilledDisc sets none, while reading a DGENRE line fills it in.
void ExpectSameTexts(const DiscInfo& a, const DiscInfo& b) {
    EXPECT_EQ(a.artist, b.artist);
    EXPECT_EQ(a.title, b.title);
    EXPECT_EQ(a.extendedInfo, b.extendedInfo);
    EXPECT_EQ(a.year, b.year);
    EXPECT_EQ(a.genreIndex, b.genreIndex);
    EXPECT_EQ(a.yearGiven, b.yearGiven);
    EXPECT_EQ(a.genreGiven, b.genreGiven);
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
        // Has to be set before WriteEntry, which picks the layout by it: 1 writes plain LF lines,
        // 0 the Windows form that appends to the file.
        Settings().localCddbType = layout;
        DiscInfo written = FilledDisc();
        const std::string path = home.Path() + "/entry" + std::to_string(layout);
        ASSERT_EQ(CCddb(written).WriteEntry(path), 1);
        const std::string text = ReadWholeFile(path);

        // Uses the same offsets and length as FilledDisc, because the second writing below takes
        // its offset, length and disc ID lines from this disc and not from the parsed text.
        DiscInfo read = MakeDisc({0, 15000, 30000, 41234}, 60000);
        CCddb(read).ParseEntry(text);
        ExpectSameTexts(written, read);

        // Writing what was read gives the same text again.
        const std::string again = path + ".again";
        ASSERT_EQ(CCddb(read).WriteEntry(again), 1);
        // Comparing whole files also covers what ExpectSameTexts leaves out, such as the DGENRE
        // line and the header.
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
    // Guards the fixed indexes below, which go up to 18.
    ASSERT_GT(lines.size(), 20u);
    EXPECT_EQ(lines[0], "# xmcd CD database file");
    EXPECT_EQ(lines[2], "#");
    EXPECT_EQ(lines[3], "# Track frame offsets:");
    // Offsets are written with the 150 frames of the two-second lead-in added: 0 becomes 150 and,
    // for the fourth track, 41234 becomes 41384.
    EXPECT_EQ(lines[4], "#\t150");
    EXPECT_EQ(lines[7], "#\t41384");
    EXPECT_EQ(lines[8], "#");
    EXPECT_EQ(lines[9], "# 光盘时间长度: " + std::to_string(disc.totalSeconds) + " 秒");
    EXPECT_EQ(lines[11], "# Revision: 3");
    EXPECT_EQ(lines[12], "# Submitted via: Quillow 1.0");
    EXPECT_EQ(lines[14], std::string("DISCID=") + id);
    EXPECT_EQ(lines[15], "DTITLE=莫文蔚 / Hell Freezes Over");
    EXPECT_EQ(lines[16], "DYEAR=1994");
    // The disc has only the number 12, so the writer supplies its ID3v1 name.
    EXPECT_EQ(lines[17], "DGENRE=Other");
    EXPECT_EQ(lines[18], "TTITLE0=Get Over It");
    // Year and genre are written a second time as markers behind the disc's text, set off by an
    // escaped line break that the reader takes away again.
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
    // Apart from the CRs, the text already in the file and the "#FILENAME=" line, both layouts
    // must hold the same entry.
    EXPECT_EQ(withoutCr, "kept\n#FILENAME=" + std::string(id) + "\n" + unixText);
}

TEST_F(CddbEntryTest, AnEntryAppendedToAFileWithoutAFinalLineEndStartsItsOwnLine) {
    Settings().localCddbType = 0;
    DiscInfo disc = FilledDisc();
    const std::string path = home.Path() + "/00TOff";
    WriteWholeFile(path, "PLAYORDER=");
    ASSERT_EQ(CCddb(disc).WriteEntry(path), 1);
    // 10 characters of "PLAYORDER=", 2 for the added CR LF and 10 of "#FILENAME=" make 22. Without
    // the added line end the two keys would run together and the new entry's start would be lost.
    EXPECT_EQ(ReadWholeFile(path).substr(0, 22), "PLAYORDER=\r\n#FILENAME=");
}

// WriteEntry does not create missing directories; it reports the failure by returning 0.
TEST_F(CddbEntryTest, WriteEntryFailsWhenTheFileCannotBeOpened) {
    DiscInfo disc = FilledDisc();
    EXPECT_EQ(CCddb(disc).WriteEntry(home.Path() + "/missing/dir/entry"), 0);
}

// The parser may make anything of such input, but it must return 1 and leave valid UTF-8 in every
// text field.
TEST_F(CddbEntryTest, MalformedEntriesParseWithoutHarm) {
    // A fixed seed gives the same junk on every run, so a failure can be repeated.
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
    // The text with a NUL inside is built with its length of 15, as a plain C string would end at
    // the NUL. The long revision number is beyond any integer type's range.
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
        // Goes over all the slots rather than the disc's tracks, since an index in the text can
        // reach any of them.
        for (const TrackEntry& entry : disc.entries) {
            EXPECT_TRUE(IsValidUtf8(entry.title));
            EXPECT_TRUE(IsValidUtf8(entry.extendedInfo));
        }
    }
    EXPECT_EQ(Parsed(manyTitles).entries[99].title, std::string(70, 'x'));
    // Consecutive lines of one index join: ten numbers of one digit and ninety of two make 10 +
    // 180 = 190 characters.
    EXPECT_EQ(Parsed(manyKeys).entries[5].title.size(), 190u);  // 0..99 joined
}

// Text from any source goes into an entry as text, never as structure: every control character,
// backslashes, titles of 300 characters and CJK text read back as written (titles with their
// line breaks and other controls as spaces, notes with line breaks and tabs kept), and a line
// break in a title never starts a key of its own.
TEST_F(CddbEntryTest, EveryTextRoundTripsAndNeverBecomesAKey) {
    struct Case {
        std::string text;
        std::string title;  // as read back from DTITLE and TTITLE
        std::string notes;  // as read back from EXTD and EXTT
    };
    std::vector<Case> cases;
    // Covers 0x01 to 0x1F and 0x7F. Only LF and tab have escapes that bring them back in notes;
    // the others, CR among them, become a space there too.
    for (int c = 1; c < 0x80; ++c) {
        if (c >= 0x20 && c < 0x7F)
            continue;
        const std::string text = std::string("a") + static_cast<char>(c) + "b";
        cases.push_back({text, "a b", c == '\n' || c == '\t' ? text : "a b"});
    }
    std::string wide;
    for (int i = 0; i < 300; ++i)
        wide += i % 2 == 0 ? "音" : "乐";
    // Each line break here is followed by what would be a valid key if it reached the file
    // unescaped. Titles get it back flattened to one line, notes with the breaks restored.
    const std::string injected = "x\nDTITLE=Injected Artist / Injected Album\nTTITLE0=Injected";
    const std::string flat = "x DTITLE=Injected Artist / Injected Album TTITLE0=Injected";
    // "a\nb" here holds a real backslash and an "n", which must not come back as a line break. In
    // the last text the doubled backslash takes bytes 68 and 69 of the value, so a cut at
    // TTITLE1's room of 68 would part the pair; the line has to end after 67.
    for (const std::string& text :
         {std::string("AC\\DC"), std::string("\\"), std::string("ends in \\"),
          std::string("a\\nb \\t \\\\"), std::string(300, 'L'), wide,
          std::string(67, 'x') + "\\n"}) {  // an escape across TTITLE1's first line end
        cases.push_back({text, text, text});
    }
    cases.push_back({injected, flat, injected});
    // A byte that is not valid UTF-8 is replaced by U+FFFD, in titles and notes alike.
    cases.push_back({"bad\xFF", "bad\xEF\xBF\xBD", "bad\xEF\xBF\xBD"});

    for (int layout : {0, 1}) {
        Settings().localCddbType = layout;
        for (size_t k = 0; k < cases.size(); ++k) {
            const Case& c = cases[k];
            SCOPED_TRACE(testing::Message() << "layout " << layout << " case " << k);
            DiscInfo written = FilledDisc();
            written.title = c.text;
            written.extendedInfo = c.text;
            written.entries[1].title = c.text;
            written.entries[1].extendedInfo = c.text;
            // Each case needs a file of its own, because layout 0 appends and a second entry would
            // upset the counts below.
            const std::string path =
                home.Path() + "/entry" + std::to_string(layout) + "-" + std::to_string(k);
            ASSERT_EQ(CCddb(written).WriteEntry(path), 1);
            const std::string text = ReadWholeFile(path);
            std::string lines = text;
            std::erase(lines, '\r');
            size_t firstTitles = 0;
            for (const std::string& line : Lines(lines)) {
                EXPECT_LE(line.size(), 76u) << line;
                firstTitles += line.compare(0, 8, "TTITLE0=") == 0 ? 1 : 0;
                // No line ends inside an escape: its backslashes at the end come in pairs.
                const size_t kept = line.find_last_not_of('\\');
                // For a title of one backslash the line is "TTITLE1=" and two backslashes: 10
                // bytes, of which 8 come before the run, leaves 2. A line of nothing but
                // backslashes counts from its start.
                EXPECT_EQ((line.size() - (kept == std::string::npos ? 0 : kept + 1)) % 2, 0u)
                    << line;
            }
            // Track 0's own title is short and takes one line, so a second "TTITLE0=" could only
            // come from the injected text.
            EXPECT_EQ(firstTitles, 1u);

            DiscInfo read = MakeDisc({0, 15000, 30000, 41234}, 60000);
            CCddb(read).ParseEntry(text);
            // The injected title contains " / " itself. The artist stays right only if DTITLE is
            // split at the first separator.
            EXPECT_EQ(read.artist, written.artist);
            EXPECT_EQ(read.title, c.title);
            EXPECT_EQ(read.entries[0].title, written.entries[0].title);
            EXPECT_EQ(read.entries[1].title, c.title);
            // The tracks on both sides of track 1 must be untouched, which shows that its text
            // didn't spill into other keys.
            EXPECT_EQ(read.entries[2].title, written.entries[2].title);
            EXPECT_EQ(read.entries[1].extendedInfo, c.notes);
            EXPECT_EQ(read.extendedInfo, c.notes);
        }
    }
}
