// The read offset proposal: only when the setting was never set and the drive is in the list,
// never for an image, and a list that cannot be had is no error.
#include <gtest/gtest.h>

#include "CdioRipLibrary.h"
#include "DbarBytes.h"
#include "FastHttpOptions.h"
#include "HttpClient.h"
#include "IniFile.h"
#include "LoopbackHttpServer.h"
#include "ReadOffsetProposal.h"
#include "RipFixture.h"
#include "SettingStore.h"

namespace {

using verifytest::DriveOffsetRecord;

class ReadOffsetProposalTest : public RipFixture {
protected:
    std::optional<OffsetProposal> Propose(const DriveModel& drive, bool offsetSet) {
        return ProposeReadOffset(drive, offsetSet, client, server.BaseUrl() + "/ar/",
                                 home.File("state"));
    }

    nettest::LoopbackHttpServer server;
    HttpClient client{nettest::FastHttpOptions(5)};
};

}  // namespace

TEST_F(ReadOffsetProposalTest, ProposesTheListsOffsetOnlyWhenNeverSet) {
    server.On("/ar/DriveOffsets.bin",
              nettest::Ok(DriveOffsetRecord(667, "PIONEER - BD-RW   BDR-209D") +
                          DriveOffsetRecord(-472, "- CDR-7000")));
    const std::optional<OffsetProposal> pioneer = Propose({"PIONEER ", "BD-RW   BDR-209D"}, false);
    ASSERT_TRUE(pioneer);
    EXPECT_EQ(pioneer->offset, 667);
    EXPECT_EQ(pioneer->drive, "PIONEER  BD-RW   BDR-209D");
    // A drive without vendor text, then one the list lacks; the cached list answers both.
    EXPECT_EQ(Propose({"", "CDR-7000"}, false)->offset, -472);
    EXPECT_FALSE(Propose({"PLEXTOR", "PX-W4824A"}, false));
    EXPECT_EQ(server.Requests().size(), 1u);
    // A setting that was set (to 0 as well) is the person's: nothing proposed, nothing asked.
    EXPECT_FALSE(Propose({"PIONEER", "BD-RW   BDR-209D"}, true));
    EXPECT_FALSE(Propose({"", ""}, false));
    EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(ReadOffsetProposalTest, AListThatCannotBeHadProposesNothing) {
    const nettest::Reply replies[] = {nettest::HttpAnswer("HTTP/1.1 404 Not Found", ""),
                                      nettest::Ok("<html>moved</html>"),
                                      nettest::Truncated(DriveOffsetRecord(6, "A - B"), 200)};
    for (const nettest::Reply& reply : replies) {
        server.On("/ar/DriveOffsets.bin", reply);
        EXPECT_FALSE(Propose({"A", "B"}, false));
    }
    EXPECT_TRUE(notifier.Messages().empty());
}

TEST_F(ReadOffsetProposalTest, NeverSetTellsAbsentFromZero) {
    const std::string ini = Settings().IniPath();
    EXPECT_FALSE(ReadOffsetIsSet(ini));
    IniFile(ini).WriteString(CdioRipLibrary::kSection, CdioRipLibrary::kReadOffsetKey, "");
    EXPECT_FALSE(ReadOffsetIsSet(ini));
    IniFile(ini).WriteInt(CdioRipLibrary::kSection, CdioRipLibrary::kReadOffsetKey, 0);
    EXPECT_TRUE(ReadOffsetIsSet(ini));
    ASSERT_TRUE(StoreReadOffset(ini, 6));
    CdioRipLibrary cd;
    cd.InitLibrary(ini);
    EXPECT_EQ(cd.ReadOffset(), 6);
    // A run's override wins over the setting and goes again.
    cd.SetReadOffsetOverride(-30);
    EXPECT_EQ(cd.ReadOffset(), -30);
    cd.SetReadOffsetOverride(std::nullopt);
    EXPECT_EQ(cd.ReadOffset(), 6);
}

// An image reads without offset: no proposal, and nobody is asked.
TEST_F(ReadOffsetProposalTest, AnImageGetsNoProposal) {
    server.On("/ar/DriveOffsets.bin", nettest::Ok(DriveOffsetRecord(6, "A - B")));
    testdisc::Layout l;
    l.trackSectors = {300};
    WriteDisc(l);
    CdioRipLibrary cd;
    OpenDisc(cd);
    Settings().accurateRipLookup = 1;
    Settings().accurateRipServer = server.BaseUrl() + "/ar/";
    EXPECT_FALSE(ProposeReadOffsetForDrive(cd, Settings(), Settings().IniPath()));
    EXPECT_TRUE(server.Requests().empty());
}
