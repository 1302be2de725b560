// What a track record's tags say: year and genre only when a source or the person gave them,
// the genre number of the genre text, and the given-marks carried from the track list's
// settings into the records and their copies.
#include <gtest/gtest.h>

#include "DiscInfo.h"
#include "TrackRecordList.h"
#include "TrackTagger.h"

namespace {

TEST(TagsOfRecordTest, YearAndGenreOnlyWhenGiven) {
    const struct {
        bool yearGiven;
        bool genreGiven;
        const char* year;
        const char* genre;
        int genreNumber;
    } cases[] = {
        {false, false, "", "", -1},
        {true, false, "1994", "", -1},
        {false, true, "", "Rock", 17},
        {true, true, "1994", "Rock", 17},
    };
    for (const auto& c : cases) {
        TrackRecord record;
        record.title = "Hotel";
        record.year = "1994";
        record.genre = "Rock";
        record.trackNumber = 3;
        record.trackCount = 12;
        record.yearGiven = c.yearGiven;
        record.genreGiven = c.genreGiven;
        const TrackTags tags = TagsOfRecord(record);
        EXPECT_EQ(tags.title, "Hotel");
        EXPECT_EQ(tags.year, c.year) << c.yearGiven;
        EXPECT_EQ(tags.genre, c.genre) << c.genreGiven;
        EXPECT_EQ(tags.genreNumber, c.genreNumber) << c.genreGiven;
        EXPECT_EQ(tags.trackNumber, 3);
        EXPECT_EQ(tags.trackCount, 12);
    }
}

TEST(TagsOfRecordTest, GenreNumberNamesTheTextInAnyCase) {
    TrackRecord record;
    record.genreGiven = true;
    for (const auto& [text, number] :
         {std::pair{"jazz", 8}, std::pair{"Celtic Punk", -1}, std::pair{"A Capella", 123}}) {
        record.genre = text;
        const TrackTags tags = TagsOfRecord(record);
        EXPECT_EQ(tags.genre, text);
        EXPECT_EQ(tags.genreNumber, number) << text;
    }
}

TEST(TagsOfRecordTest, DiscGenreIsTheEntrysTextElseTheNumbersName) {
    DiscInfo disc;
    disc.genreIndex = 8;
    EXPECT_EQ(DiscGenreText(disc), "Jazz");
    disc.genreText = "华语流行";
    EXPECT_EQ(DiscGenreText(disc), "华语流行");
}

TEST(TagsOfRecordTest, GivenMarksReachTheRecordsAndTheirCopies) {
    DiscInfo disc;
    disc.trackCount = 2;
    disc.entries[0].trackNumber = 1;
    disc.entries[1].trackNumber = 2;
    disc.entries[1].startSector = 1000;
    disc.entries[2].trackNumber = kLeadOutTrackNumber;
    disc.entries[2].startSector = 2000;
    for (bool given : {false, true}) {
        RecordSettings settings;
        settings.year = 1994;
        settings.genreName = "Celtic Punk";
        settings.nameFormat = "<title>";
        settings.outputDirectory = "/m/";
        settings.fileExt = "mp3";
        settings.yearGiven = given;
        settings.genreGiven = given;
        TrackRecordList list;
        BuildRecords(disc, settings, list);
        ASSERT_EQ(list.Count(), 2);
        const TrackRecord copy = list.Record(1);
        const TrackTags tags = TagsOfRecord(copy);
        EXPECT_EQ(tags.year, given ? "1994" : "") << given;
        EXPECT_EQ(tags.genre, given ? "Celtic Punk" : "") << given;
        EXPECT_EQ(tags.trackNumber, 2);
        EXPECT_EQ(tags.trackCount, 2);
        // The defaults still name files.
        EXPECT_EQ(copy.year, "1994");
    }
}

}  // namespace
