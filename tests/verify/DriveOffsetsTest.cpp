// AccurateRip's drive offset list: parsing, looking a drive up, fetching and caching it.
#include <gtest/gtest.h>

#include <filesystem>

#include "DbarBytes.h"
#include "DriveOffsets.h"
#include "FastHttpOptions.h"
#include "HttpClient.h"
#include "LoopbackHttpServer.h"
#include "TempHome.h"

namespace {

using verifytest::DriveOffsetRecord;

std::string SampleList() {
    return DriveOffsetRecord(667, "PIONEER - BD-RW   BDR-209D") +
           DriveOffsetRecord(6, "HL-DT-ST - DVDRAM GH24NSD1") +
           DriveOffsetRecord(-472, "- CDR-7000") + DriveOffsetRecord(48, "LITE-ON - LTR-48246S") +
           DriveOffsetRecord(99, "HL-DT-ST - DVDRAM GH24NSD1");  // a later duplicate
}

}  // namespace

TEST(DriveOffsets, FindsADriveByItsInquiryData) {
    std::string error;
    const auto list = DriveOffsetList::Parse(SampleList(), &error);
    ASSERT_TRUE(list) << error;
    EXPECT_EQ(list->Size(), 4u);
    struct Case {
        const char* vendor;
        const char* model;
        std::optional<int> offset;
    };
    const Case cases[] = {
        {"PIONEER ", "BD-RW   BDR-209D", 667},  // padded as the drive reports them
        {"hl-dt-st", "dvdram gh24nsd1  ", 6},   {"", "CDR-7000", -472},
        {"LITE-ON", "LTR-48246S", 48},          {"LITE-ON", "LTR-48246", std::nullopt},
        {"PLEXTOR", "PX-W4824A", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(list->Find(c.vendor, c.model), c.offset) << c.vendor << "/" << c.model;
}

TEST(DriveOffsets, RefusesWhatIsNotAList) {
    for (const std::string& bytes : {std::string(), std::string(68, 'x'), SampleList() + "x"}) {
        std::string error;
        EXPECT_FALSE(DriveOffsetList::Parse(bytes, &error));
        EXPECT_NE(error.find("格式不对"), std::string::npos) << error;
    }
}

TEST(DriveOffsets, FetchedOnceThenReadFromTheCache) {
    TempHome home;
    nettest::LoopbackHttpServer server;
    server.On("/ar/DriveOffsets.bin", nettest::Ok(SampleList()));
    HttpClient client(nettest::FastHttpOptions(5));
    const std::string cacheDir = home.File("cache/quillow");
    const auto month = std::chrono::hours(24 * 30);

    DriveOffsetLoad first = LoadDriveOffsets(client, server.BaseUrl() + "/ar", cacheDir, month);
    ASSERT_EQ(first.source, DriveOffsetSource::kServer) << first.message;
    EXPECT_EQ(first.list->Find("PIONEER", "BD-RW BDR-209D"), 667);
    EXPECT_EQ(ReadWholeFile(cacheDir + "/DriveOffsets.bin"), SampleList());

    DriveOffsetLoad second = LoadDriveOffsets(client, server.BaseUrl() + "/ar", cacheDir, month);
    EXPECT_EQ(second.source, DriveOffsetSource::kCache);
    EXPECT_EQ(server.Requests().size(), 1u);

    // An old cache is fetched again; when the server then fails, the old copy still serves.
    std::filesystem::last_write_time(cacheDir + "/DriveOffsets.bin",
                                     std::filesystem::file_time_type::clock::now() - month * 2);
    server.On("/ar/DriveOffsets.bin", nettest::HttpAnswer("HTTP/1.1 503 Busy", ""));
    DriveOffsetLoad stale = LoadDriveOffsets(client, server.BaseUrl() + "/ar", cacheDir, month);
    EXPECT_EQ(stale.source, DriveOffsetSource::kCache);
    EXPECT_EQ(server.Requests().size(), 2u);
    EXPECT_EQ(stale.list->Find("LITE-ON", "LTR-48246S"), 48);
}

TEST(DriveOffsets, NoCacheAndABadAnswerSayWhy) {
    TempHome home;
    nettest::LoopbackHttpServer server;
    server.On("/ar/DriveOffsets.bin", nettest::Ok("<html>moved</html>"));
    HttpClient client(nettest::FastHttpOptions(5));
    const std::string cacheDir = home.File("cache");
    DriveOffsetLoad garbage =
        LoadDriveOffsets(client, server.BaseUrl() + "/ar/", cacheDir, std::chrono::hours(1));
    EXPECT_EQ(garbage.source, DriveOffsetSource::kFailed);
    EXPECT_FALSE(garbage.list);
    EXPECT_NE(garbage.message.find("格式不对"), std::string::npos) << garbage.message;
    EXPECT_FALSE(std::filesystem::exists(cacheDir + "/DriveOffsets.bin"));

    DriveOffsetLoad missing =
        LoadDriveOffsets(client, server.BaseUrl() + "/nothing/", cacheDir, std::chrono::hours(1));
    EXPECT_EQ(missing.source, DriveOffsetSource::kFailed);
    EXPECT_NE(missing.message.find("404"), std::string::npos) << missing.message;
}
