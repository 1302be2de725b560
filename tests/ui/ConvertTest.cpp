// Converting from the window: the checked audio tracks are ripped to files by the real job, the
// progress dialog draws the job's display, Stop never freezes the window, and the worker's
// message boxes are answered while the dialog waits for it.
#include <QAbstractButton>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <filesystem>

#include "CommandIds.h"
#include "CopyDialog.h"
#include "MainFrame.h"
#include "MyQuillowApp.h"
#include "MyQuillowView.h"
#include "QtNotifier.h"
#include "WindowFixture.h"

namespace fs = std::filesystem;

namespace {

class ConvertTest : public WindowTest {
protected:
    bool JobOver() { return View().Job() == nullptr; }
    bool Exists(int row) { return fs::exists(View().Records().GetOutputPath(row)); }
};

TEST_F(ConvertTest, RipsCheckedAudioTracksAndRestoresTheWindow) {
    testdisc::Layout layout;
    layout.trackSectors = {150, 150, 150, 300};
    layout.data = testdisc::DataTrack::kLast;
    StartOnDisc(layout);
    Run(cmd::kFormatWav);
    View().SetChecked(1, false);
    ASSERT_TRUE(View().IsChecked(3));  // the data track stays checked

    Run(cmd::kConvert);
    ASSERT_NE(View().Job(), nullptr);
    EXPECT_FALSE(Frame().isEnabled());
    EXPECT_EQ(View().State(), DiscState::kConverting);
    EXPECT_EQ(View().Job()->Job().TrackCount(), 2);

    ASSERT_TRUE(WaitFor([&] { return JobOver(); }));
    EXPECT_TRUE(Frame().isEnabled());
    EXPECT_EQ(View().State(), DiscState::kReady);
    EXPECT_TRUE(Frame().Action(cmd::kPlay)->isEnabled());
    ASSERT_TRUE(Exists(0));
    EXPECT_GE(fs::file_size(View().Records().GetOutputPath(0)), 150u * 2352u);
    EXPECT_FALSE(Exists(1));
    EXPECT_TRUE(Exists(2));
    EXPECT_FALSE(Exists(3));
    EXPECT_TRUE(MessageTexts().empty());
}

TEST_F(ConvertTest, DialogDrawsProgressAndStopReturnsAtOnce) {
    // A slow drive: every chunk waits, so the rip takes long enough to watch and to stop.
    cd.faults.chunkDelay = std::chrono::milliseconds(80);
    testdisc::Layout layout;
    layout.trackSectors = {600, 300, 300};
    StartOnDisc(layout);
    Run(cmd::kFormatWav);
    Run(cmd::kConvert);
    QPointer<CCopyDialog> dialog = View().Job();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());

    ASSERT_TRUE(WaitFor([&] { return dialog->StepPercent() > 0; }, 10000));
    EXPECT_EQ(dialog->StatusText(), QStringLiteral("正在提取音轨 1 到:"));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("正在提取音轨 1 (文件 1/3)"));
    EXPECT_EQ(dialog->FileText().toStdString(), View().Records().GetOutputPath(0));
    EXPECT_TRUE(dialog->TimeText().startsWith(QStringLiteral("已用时间 ")));
    EXPECT_EQ(dialog->OverallPercent(), dialog->StepPercent() * 8 / 16);

    QElapsedTimer clock;
    clock.start();
    dialog->StopButton()->click();
    EXPECT_LT(clock.elapsed(), 100);
    EXPECT_FALSE(dialog->StopButton()->isEnabled());

    ASSERT_TRUE(WaitFor([&] { return JobOver(); }));
    EXPECT_TRUE(dialog.isNull() || dialog->Finishing());
    WaitFor([&] { return dialog.isNull(); }, 2000);
    EXPECT_TRUE(dialog.isNull());
    EXPECT_TRUE(Frame().isEnabled());
    EXPECT_EQ(View().State(), DiscState::kReady);
    for (int row = 0; row < 3; ++row)
        EXPECT_FALSE(Exists(row)) << row;
}

TEST_F(ConvertTest, ClosingTheDialogActsAsStop) {
    cd.faults.chunkDelay = std::chrono::milliseconds(80);
    testdisc::Layout layout;
    layout.trackSectors = {600};
    StartOnDisc(layout);
    Run(cmd::kFormatWav);
    Run(cmd::kConvert);
    QPointer<CCopyDialog> dialog = View().Job();
    ASSERT_NE(dialog, nullptr);
    dialog->close();
    EXPECT_FALSE(dialog.isNull());  // it waits for the worker before it goes
    ASSERT_TRUE(WaitFor([&] { return JobOver(); }));
    EXPECT_TRUE(Frame().isEnabled());
    EXPECT_FALSE(Exists(0));
}

TEST_F(ConvertTest, WorkerMessageBoxIsAnsweredWhileStopWaits) {
    CQtNotifier boxes;
    SetNotifier(&boxes);
    StartOnDisc(SmallDisc());
    Run(cmd::kFormatWav);
    // Track 1 goes below a plain file, where no directory can be made.
    WriteWholeFile(home.File("blocker"), "x");
    dialogs->directory = home.File("blocker/sub");
    View().clearSelection();
    View().topLevelItem(0)->setSelected(true);
    Run(cmd::kChangeDirectory);

    bool stopped = false;
    BoxAnswerer answer([&](QMessageBox&) {
        // Stop while the worker waits for this box: the window must still answer it.
        if (CCopyDialog* dialog = View().Job()) {
            dialog->StopButton()->click();
            stopped = true;
        }
    });
    Run(cmd::kConvert);
    ASSERT_TRUE(WaitFor([&] { return JobOver(); }));
    ASSERT_EQ(answer.Texts().size(), 1u);
    EXPECT_TRUE(answer.Texts()[0].startsWith(QStringLiteral("无法创建目录:")));
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(Frame().isEnabled());
    EXPECT_EQ(View().State(), DiscState::kReady);
    EXPECT_FALSE(Exists(1));  // the job ended after track 1
    SetNotifier(&notifier);
}

}  // namespace
