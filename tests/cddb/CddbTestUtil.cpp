#include "CddbTestUtil.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "CddbServerList.h"
#include "LegacyText.h"
#include "SettingStore.h"

namespace cddbtest {

DiscInfo MakeDisc(const std::vector<uint32_t>& starts, uint32_t leadOut) {
    DiscInfo disc;
    disc.trackCount = static_cast<int>(starts.size());
    for (size_t i = 0; i < starts.size(); ++i) {
        disc.entries[i].trackNumber = static_cast<uint8_t>(i + 1);
        disc.entries[i].startSector = starts[i];
    }
    disc.entries[starts.size()].trackNumber = kLeadOutTrackNumber;
    disc.entries[starts.size()].startSector = leadOut;
    disc.discId = disc.ComputeDiscId();
    disc.SetDefaults();
    return disc;
}

DiscInfo ThreeTrackDisc() {
    return MakeDisc({0, 15000, 30000}, 45000);
}

DiscInfo ThreeTrackDiscWithId(uint32_t discId) {
    DiscInfo disc = ThreeTrackDisc();
    disc.discId = discId;
    return disc;
}

DiscInfo WholeSecondDisc() {
    return MakeDisc({0, 15000, 30000}, 44850);
}

std::vector<ForeignEntry> ForeignEntries() {
    const std::string longLatin =
        "Symphony No. 9 In D Minor, Op. 125 \"Choral\": IV. Presto - Allegro assai - Allegro "
        "assai vivace (alla marcia) - Andante maestoso - Adagio ma non troppo, ma divoto - "
        "Allegro energico, sempre ben marcato";
    return {
        {"GB18030, multi-line titles",
         "GB18030",
         61,
         "王菲",
         "唱游",
         "1998",
         "Pop",
         {"打错了", "守望麦田 (《唱游》大碟主打歌，王菲作曲，林夕填词，张亚东编曲) 完整版本",
          "人间"},
         "华语流行"},
        {"Big5",
         "BIG5",
         250,
         "王菲",
         "唱遊",
         "1998",
         "Cantopop",
         {"打錯了", "守望麥田", "人間"},
         ""},
        {"Shift_JIS",
         "SHIFT_JIS",
         250,
         "ナムコ",
         "ゲームミュージック",
         "1984",
         "Game",
         {"ゼビウス", "パックマン", "ギャラガ"},
         "ビデオ・ゲーム・ミュージック"},
        {"EUC-JP, multi-line titles",
         "EUC-JP",
         33,
         "ナムコ",
         "ゲームミュージック",
         "1984",
         "game",
         {"ゼビウス：アーケード版のサウンドトラック", "パックマン", "ギャラガ"},
         ""},
        {"EUC-KR",
         "EUC-KR",
         250,
         "아이유",
         "꽃갈피",
         "2014",
         "K-Pop",
         {"나의 옛날이야기", "꽃", "삐에로는 우릴 보고 웃지"},
         ""},
        {"windows-1252, 200-byte lines",
         "WINDOWS-1252",
         250,
         "Berliner Philharmoniker",
         "Beethoven: Sämtliche Symphonien",
         "1963",
         "Classical",
         {longLatin, "Björk: Jóga? \"Aïi\" | <Noël> / à \\ Paris", "Café crème"},
         ""},
        {"UTF-8 with file-name characters",
         "UTF-8",
         250,
         "The Who",
         "Who Are You?",
         "1978",
         "Rock",
         {"Who Are You?", "Sister Disco: \"Live\" | A/B \\ <C>", "音乐: 1/2"},
         ""},
    };
}

namespace {

// "key=value" lines of at most `lineBytes` value bytes each, cut by byte count.
std::string KeyLines(const std::string& key, const std::string& value, size_t lineBytes) {
    std::string out;
    size_t pos = 0;
    do {
        out += key + "=" + value.substr(pos, lineBytes) + "\n";
        pos += lineBytes;
    } while (pos < value.size());
    return out;
}

}  // namespace

std::string ForeignEntryText(const ForeignEntry& entry) {
    const DiscInfo disc = WholeSecondDisc();
    const auto encoded = [&entry](const std::string& text) {
        return EncodedAs(text, entry.iconvName);
    };
    char id[16];
    std::snprintf(id, sizeof id, "%08x", static_cast<unsigned>(disc.discId));
    std::string text = "# xmcd\n#\n# Track frame offsets:\n";
    for (int i = 0; i < disc.trackCount; ++i)
        text += "#\t" + std::to_string(disc.entries[i].startSector + 150) + "\n";
    text += "#\n# Disc length: " + std::to_string((disc.entries[3].startSector + 150) / 75) +
            " seconds\n#\n# Revision: 2\n# Submitted via: other ripper 3.1\n#\n";
    text += std::string("DISCID=") + id + "\n";
    text += KeyLines("DTITLE", encoded(entry.artist + " / " + entry.album), entry.lineBytes);
    text += "DYEAR=" + entry.year + "\n";
    text += "DGENRE=" + encoded(entry.genre) + "\n";
    for (size_t i = 0; i < entry.titles.size(); ++i)
        text += KeyLines("TTITLE" + std::to_string(i), encoded(entry.titles[i]), entry.lineBytes);
    text += KeyLines("EXTD", encoded(entry.extended), entry.lineBytes);
    for (size_t i = 0; i < entry.titles.size(); ++i)
        text += "EXTT" + std::to_string(i) + "=\n";
    text += "PLAYORDER=\n";
    return text;
}

void ExpectForeignTexts(const DiscInfo& disc, const ForeignEntry& entry) {
    EXPECT_EQ(disc.artist, entry.artist);
    EXPECT_EQ(disc.title, entry.album);
    EXPECT_EQ(disc.year, entry.year);
    EXPECT_TRUE(disc.yearGiven);
    EXPECT_EQ(disc.genreText, entry.genre);
    EXPECT_TRUE(disc.genreGiven);
    EXPECT_EQ(disc.extendedInfo, entry.extended);
    EXPECT_EQ(disc.revision, 2);
    EXPECT_EQ(disc.submittedVia, "other ripper 3.1");
    for (size_t i = 0; i < entry.titles.size(); ++i)
        EXPECT_EQ(disc.entries[i].title, entry.titles[i]) << i;
}

int TestNotifier::ChooseRow(const std::string& caption, const std::vector<std::string>& columns,
                            const std::vector<std::vector<std::string>>& rows) {
    ++chooserCalls;
    chooserCaption = caption;
    chooserColumns = columns;
    chooserRows = rows;
    return RecordingNotifier::ChooseRow(caption, columns, rows);
}

CddbHome::CddbHome() : previous_(SetNotifier(&notifier_)) {
    Settings().cddbPath = home_.Path() + "/LocalCDDB/";
    Settings().emailAddress = "tester@example.org";
    Settings().timeOut = 2;
    CddbServers().Clear();
}

CddbHome::~CddbHome() {
    SetNotifier(previous_);
    CddbServers().Clear();
    CddbServers().SetDefaults();
}

std::string CddbHome::StoreRoot() const {
    return Settings().LocalCddbPath();
}

std::vector<std::string> CddbHome::Messages() const {
    std::vector<std::string> texts;
    for (const auto& entry : notifier_.Messages()) {
        if (entry.text != "choose")
            texts.push_back(entry.text);
    }
    return texts;
}

}  // namespace cddbtest
