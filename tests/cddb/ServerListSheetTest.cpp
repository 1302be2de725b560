// What the CDDB page of the settings sheet does to the server list.
#include <gtest/gtest.h>

#include "CddbServerList.h"
#include "IniFile.h"
#include "SettingStore.h"
#include "TempHome.h"

namespace {

class ServerListSheetTest : public ::testing::Test {
protected:
    ServerListSheetTest() { list.SetDefaults(); }

    TempHome home;
    CCddbServerList list;
};

TEST_F(ServerListSheetTest, AddedServersTakeTheirProtocolFromThePort) {
    list.AddServer("cddb.example.org", "mine", "/cgi", 8880);
    list.AddServer("www.example.org", "", "/~cddb/cddb.cgi", 80);
    ASSERT_EQ(list.Count(), 4u);
    EXPECT_EQ(list.At(2).Protocol, 0);
    EXPECT_EQ(list.At(3).Protocol, 1);
    EXPECT_EQ(list.At(2).Editable, 0);

    // Editing the port later keeps the protocol, and the edited server becomes active.
    ASSERT_TRUE(list.EditServer(2, "other.example.org", "moved", "/x", 80));
    EXPECT_EQ(list.At(2).Protocol, 0);
    EXPECT_EQ(list.At(2).Address, "other.example.org");
    EXPECT_EQ(list.At(2).Location, "moved");
    EXPECT_EQ(list.At(2).Path, "/x");
    EXPECT_EQ(list.At(2).Port, 80);
    EXPECT_EQ(list.ActiveSite, 2);
    EXPECT_FALSE(list.EditServer(9, "a", "b", "c", 1));
}

TEST_F(ServerListSheetTest, DeletingSavesAtOnceAndNeverEmptiesTheList) {
    list.AddServer("third.example.org", "3", "-", 8880);
    list.SelectActive(2);
    ASSERT_TRUE(list.DeleteServer(1));
    EXPECT_EQ(list.ActiveSite, 0);
    IniFile& ini = Settings().Ini();
    EXPECT_EQ(ini.ReadInt("CDDB Servers", "Sites Number", 0), 2);
    EXPECT_EQ(ini.ReadInt("CDDB Servers", "ActiveSite", -1), 0);
    EXPECT_EQ(ini.ReadString("CDDB Servers", "Address1", ""), "third.example.org");

    ASSERT_TRUE(list.DeleteServer(0));
    EXPECT_EQ(list.Count(), 1u);
    EXPECT_FALSE(list.DeleteServer(0));
    EXPECT_EQ(list.Count(), 1u);
}

TEST_F(ServerListSheetTest, RestoreDefaultsAndSelectActive) {
    list.AddServer("x.example.org", "", "-", 8880);
    ASSERT_TRUE(list.SelectActive(2));
    EXPECT_FALSE(list.SelectActive(3));
    EXPECT_EQ(list.ActiveSite, 2);
    list.RestoreDefaults();
    ASSERT_EQ(list.Count(), 2u);
    EXPECT_EQ(list.ActiveSite, 0);
    EXPECT_EQ(list.At(0).Protocol, 1);
    EXPECT_EQ(list.At(1).Protocol, 0);
}

}  // namespace
