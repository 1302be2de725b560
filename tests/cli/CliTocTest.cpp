#include <gtest/gtest.h>

#include "CliRunner.h"
#include "MusicBrainzDiscId.h"
#include "TempHome.h"
#include "TestDisc.h"

namespace {

TEST(CliTocTest, JsonListsTracksDataFlagsAndLeadOut) {
    TempHome home;
    testdisc::Layout layout{{1500, 900, 3000}, testdisc::DataTrack::kLast};
    ASSERT_TRUE(testdisc::WriteTestDisc(home.File("disc"), layout));
    CliResult r = RunCli({"toc", "-d", home.File("disc.cue"), "--json"}, home.Path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("{\"number\": 1, \"start\": 0, \"audio\": true"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("{\"number\": 2, \"start\": 1500, \"audio\": true"), std::string::npos);
    EXPECT_NE(r.out.find("{\"number\": 3, \"start\": 2400, \"audio\": false"), std::string::npos);
    EXPECT_NE(r.out.find("\"leadout\": 5400"), std::string::npos);
    // Tracks 1 and 2 only: the data track closes the audio session.
    const std::string id = MusicBrainzDiscId(MusicBrainzToc{1, 2, 2400 + 150, {150, 1500 + 150}});
    ASSERT_EQ(id.size(), 28u);
    EXPECT_NE(r.out.find("\"musicbrainzId\": \"" + id + "\""), std::string::npos) << r.out;
}

TEST(CliTocTest, DemoDiscFindsItsBundledEntry) {
    TempHome home;
    CliResult r = RunCli({"lookup", "--json"}, home.Path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"discid\": \"1e003705\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"source\": \"local\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"genre\": 10"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"title\": \"Homeward 归途\""), std::string::npos) << r.out;
}

}  // namespace
