#include "CddbServerList.h"

#include <gtest/gtest.h>

#include "IniFile.h"
#include "TempHome.h"

namespace {

class CddbServerListTest : public ::testing::Test {
protected:
    TempHome home;
    IniFile ini{home.File("setup.ini")};
    CCddbServerList list;
};

TEST_F(CddbServerListTest, MissingOrEmptySectionGivesDefaults) {
    for (const char* content : {"", "[CDDB Servers]\nSites Number=0\n"}) {
        WriteWholeFile(ini.Path(), content);
        list.Load(ini);
        ASSERT_EQ(list.Count(), 2u);
        EXPECT_EQ(list.ActiveSite, 0);
        EXPECT_EQ(list.Active().Protocol, 1);
        EXPECT_EQ(list.GetActivePath(), "/~cddb/cddb.cgi");
        EXPECT_EQ(list.At(1).Port, 8880);
        EXPECT_EQ(list.At(1).Protocol, 0);
        EXPECT_EQ(list.At(1).Path, "-");
    }
}

TEST_F(CddbServerListTest, RemoveSavesTheShorterListAtOnce) {
    list.Clear();
    list.Add("a.example", "A", "/a", 80, 1, 0);
    list.Add("b.example", "B", "-", 8880, 0, 0);
    list.Add("c.example", "C", "-", 888, 0, 1);
    list.ActiveSite = 2;
    list.Save(ini);
    list.Remove(1, ini);

    CCddbServerList loaded;
    loaded.Load(ini);
    ASSERT_EQ(loaded.Count(), 2u);
    EXPECT_EQ(loaded.GetAddress(1), "c.example");
    EXPECT_EQ(loaded.At(1).Editable, 1);
    // The stale third entry stays in the file but "Sites Number" bounds what is read; the active
    // index that now points past the list falls back to the first server.
    EXPECT_EQ(ini.ReadString("CDDB Servers", "Address2", ""), "c.example");
    EXPECT_EQ(loaded.ActiveSite, 0);
}

TEST_F(CddbServerListTest, RemoveOutOfRangeChangesNothing) {
    list.SetDefaults();
    list.Remove(5, ini);
    EXPECT_EQ(list.Count(), 2u);
}

}  // namespace
