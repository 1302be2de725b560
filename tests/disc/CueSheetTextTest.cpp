// A cue sheet's titles, REM values, codes and flags reach the image's extras as UTF-8, whatever
// encoding the sheet was saved in.
#include <gtest/gtest.h>

#include <filesystem>

#include "CueImage.h"
#include "LegacyText.h"
#include "TempHome.h"

namespace {

// The sheet of a two-track disc over "disc.bin", with `album`, `artist` and `song` as texts.
std::string Sheet(const std::string& album, const std::string& artist, const std::string& song) {
    return "REM GENRE \"Hard Rock\"\nREM DATE 1999\nREM COMMENT \"ExactAudioCopy v1.6\"\n"
           "CATALOG 0724384260927\nPERFORMER \"" +
           artist + "\"\nTITLE \"" + album +
           "\"\n"
           "SONGWRITER \"Writer\"\nFILE \"disc.bin\" BINARY\n"
           "  TRACK 01 AUDIO\n    TITLE \"" +
           song + "\"\n    PERFORMER \"" + artist +
           "\"\n"
           "    SONGWRITER \"Song Writer\"\n    FLAGS DCP PRE 4CH SCMS\n    ISRC GBAYE0000351\n"
           "    INDEX 01 00:00:00\n"
           "  TRACK 02 AUDIO\n    INDEX 01 00:02:00\n";
}

std::unique_ptr<CueImage> Open(const TempHome& home, const std::string& sheetBytes) {
    WriteWholeFile(home.File("disc.bin"), std::string(300 * ImageSource::kSectorBytes, '\0'));
    WriteWholeFile(home.File("disc.cue"), sheetBytes);
    DiscProblem problem;
    std::unique_ptr<CueImage> image = CueImage::Open(home.File("disc.cue"), &problem);
    EXPECT_NE(image, nullptr) << DiscProblemText(problem, TextLanguage::kEnglish);
    return image;
}

TEST(CueSheetTextTest, TitlesRemValuesCodesAndFlagsAreRead) {
    TempHome home;
    const auto image = Open(home, Sheet("The Album", "The Band", "One"));
    ASSERT_NE(image, nullptr);
    const DiscExtras extras = image->Extras();
    const DiscText& text = extras.cueText;
    EXPECT_EQ(text.title, "The Album");
    EXPECT_EQ(text.performer, "The Band");
    EXPECT_EQ(text.songwriter, "Writer");
    EXPECT_EQ(text.genre, "Hard Rock");
    EXPECT_EQ(text.date, "1999");
    EXPECT_EQ(text.comment, "ExactAudioCopy v1.6");
    ASSERT_EQ(text.tracks.size(), 1u);  // track 2 has no text
    EXPECT_EQ(text.tracks.at(1).title, "One");
    EXPECT_EQ(text.tracks.at(1).performer, "The Band");
    EXPECT_EQ(text.tracks.at(1).songwriter, "Song Writer");
    EXPECT_EQ(extras.mcn, "0724384260927");
    EXPECT_EQ(extras.isrc, (std::map<int, std::string>{{1, "GBAYE0000351"}}));
    EXPECT_EQ(image->Toc()[0].flags, TocFlags::kCopyPermitted | TocFlags::kPreEmphasis |
                                         TocFlags::kFourChannel | TocFlags::kScms);
    EXPECT_EQ(image->Toc()[1].flags, 0);
}

// Sheets saved by Windows programs in the system's code page, or as UTF-16 or UTF-8 with a BOM.
TEST(CueSheetTextTest, EveryEncodingReadsAsUtf8) {
    const std::string album = "夜曲 — 周杰伦的专辑";
    const std::string artist = "周杰伦";
    const std::string song = "发如雪";
    const std::string latinAlbum = "Café Müller à l'Opéra";
    const std::string latinArtist = "Ñandú Señor";
    const std::string utf8 = Sheet(album, artist, song);
    auto utf16 = [](const std::string& text, const char* charset, const std::string& bom) {
        return bom + EncodedAs(text, charset);
    };
    struct Case {
        const char* name;
        std::string bytes;
        std::string album;
        std::string artist;
    } cases[] = {
        {"UTF-8", utf8, album, artist},
        {"UTF-8 with BOM", "\xEF\xBB\xBF" + utf8, album, artist},
        {"UTF-16 LE with BOM", utf16(utf8, "UTF-16LE", "\xFF\xFE"), album, artist},
        {"UTF-16 BE with BOM", utf16(utf8, "UTF-16BE", "\xFE\xFF"), album, artist},
        {"GB18030", EncodedAs(utf8, "GB18030"), album, artist},
        {"Latin-1", EncodedAs(Sheet(latinAlbum, latinArtist, "Été"), "ISO-8859-1"), latinAlbum,
         latinArtist},
        {"windows-1251", EncodedAs(Sheet("Группа крови", "Кино", "Закрой за мной дверь"), "CP1251"),
         "Группа крови", "Кино"},
    };
    for (const Case& c : cases) {
        TempHome home;
        const auto image = Open(home, c.bytes);
        ASSERT_NE(image, nullptr) << c.name;
        const DiscText text = image->Extras().cueText;
        EXPECT_EQ(text.title, c.album) << c.name;
        EXPECT_EQ(text.performer, c.artist) << c.name;
        EXPECT_EQ(text.tracks.at(1).performer, c.artist) << c.name;
        EXPECT_EQ(image->Toc().size(), 3u) << c.name;
    }
}

}  // namespace
