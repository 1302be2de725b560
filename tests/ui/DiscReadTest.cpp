// The window never waits on the disc: the read runs off the UI thread while the window paints,
// the list says so, and the commands that need the disc (or a selected row) stay disabled until
// they can run.
#include <QAction>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "CommandIds.h"
#include "MainFrame.h"
#include "MyQuillowApp.h"
#include "MyQuillowView.h"
#include "WindowFixture.h"

namespace {

// Holds every ReadToc until the test opens the gate: a drive that takes its time.
class GatedCd : public FaultyCdRipLibrary {
public:
    using FaultyCdRipLibrary::FaultyCdRipLibrary;
    int ReadToc() override {
        std::unique_lock lock(mutex_);
        open_.wait(lock, [this] { return isOpen_; });
        return FaultyCdRipLibrary::ReadToc();
    }
    void Open() {
        {
            std::lock_guard lock(mutex_);
            isOpen_ = true;
        }
        open_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable open_;
    bool isOpen_ = false;
};

class DiscReadTest : public WindowTest {
protected:
    DiscReadTest() { SetCdRipLibrary(&gated); }
    ~DiscReadTest() override {
        gated.Open();
        app.reset();  // before the gated library goes
    }
    bool Enabled(int id) { return Frame().Action(id)->isEnabled(); }

    GatedCd gated{realCd};
};

const int kNeedDisc[] = {
    cmd::kConvert,   cmd::kExportPlaylist, cmd::kCddbLookup, cmd::kMusicBrainzLookup,
    cmd::kSelectAll, cmd::kInvertChecks,   cmd::kEditTitle,  cmd::kPlay};
const int kNeedRow[] = {cmd::kCheckSelected, cmd::kChangeDirectory, cmd::kEditNameFormat};

TEST_F(DiscReadTest, WindowShowsWhileTheDiscIsReadThenFillsTheList) {
    waitForDisc = false;
    StartOnDisc(SmallDisc());
    ASSERT_TRUE(Frame().isVisible());
    EXPECT_TRUE(View().Reading());
    EXPECT_EQ(View().topLevelItemCount(), 0);
    EXPECT_EQ(View().PlaceholderText(), QStringLiteral("正在读取光盘..."));
    for (int id : kNeedDisc)
        EXPECT_FALSE(Enabled(id)) << id;
    // What uses the drive or the settings the read relies on waits too.
    for (int id :
         {cmd::kRefresh, cmd::kEject, cmd::kOpenDiscImage, cmd::kSettings, cmd::kAudioSettings})
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_TRUE(Enabled(cmd::kAbout));

    gated.Open();
    ASSERT_TRUE(WaitForDisc());
    EXPECT_EQ(View().topLevelItemCount(), 3);
    EXPECT_TRUE(View().PlaceholderText().isEmpty());
    EXPECT_EQ(Cell(0, CMyQuillowView::kColumnTitle), QStringLiteral("音轨 01"));
    for (int id : kNeedDisc)
        EXPECT_TRUE(Enabled(id)) << id;
    for (int id : {cmd::kRefresh, cmd::kSettings})
        EXPECT_TRUE(Enabled(id)) << id;
}

TEST_F(DiscReadTest, CommandRunFromCodeDuringTheReadWaitsForIt) {
    waitForDisc = false;
    StartOnDisc(SmallDisc());
    std::thread opener([this] { gated.Open(); });
    Frame().RunCommand(cmd::kCheckAll);  // runs once the read has filled the rows
    opener.join();
    EXPECT_FALSE(View().Reading());
    ASSERT_EQ(View().topLevelItemCount(), 3);
    EXPECT_TRUE(View().IsChecked(2));
}

TEST_F(DiscReadTest, ClosingTheWindowDuringTheReadIsSafe) {
    waitForDisc = false;
    StartOnDisc(SmallDisc());
    ASSERT_TRUE(View().Reading());
    std::thread opener([this] { gated.Open(); });
    app.reset();  // waits for the read; its late result goes nowhere
    opener.join();
    WaitFor([] { return false; }, 50);  // a queued delivery would land here
}

TEST_F(DiscReadTest, WithoutDiscTheDiscCommandsAreDisabled) {
    gated.Open();
    gated.faults.notReadyQueries = 1 << 30;
    StartOnDisc(SmallDisc());
    EXPECT_EQ(View().topLevelItemCount(), 0);
    EXPECT_TRUE(View().PlaceholderText().isEmpty());
    for (int id : kNeedDisc)
        EXPECT_FALSE(Enabled(id)) << id;
    for (int id : kNeedRow)
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_TRUE(Enabled(cmd::kRefresh));
    EXPECT_TRUE(Enabled(cmd::kOpenDiscImage));
}

TEST_F(DiscReadTest, RowCommandsNeedASelectedRow) {
    gated.Open();
    StartOnDisc(SmallDisc());
    View().clearSelection();
    Frame().UpdateCommandUi();
    for (int id : kNeedRow)
        EXPECT_FALSE(Enabled(id)) << id;
    View().topLevelItem(1)->setSelected(true);
    for (int id : kNeedRow)
        EXPECT_TRUE(Enabled(id)) << id;
}

}  // namespace
