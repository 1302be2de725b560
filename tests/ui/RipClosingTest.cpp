// Closing during a rip: the rip window and the main window ask "停止抓取？" first; Continue
// leaves the rip going, Stop stops it and keeps the finished tracks. The main window closed with
// Stop waits for the job and then closes, without a summary left behind. The summary's title says
// how the rip ended.
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <csignal>
#include <filesystem>

#include "CommandIds.h"
#include "CopyDialog.h"
#include "MainFrame.h"
#include "MyQuillowView.h"
#include "RipSummaryDlg.h"
#include "SettingStore.h"
#include "TestEncoder.h"
#include "WindowFixture.h"

namespace fs = std::filesystem;

namespace {

class RipClosingTest : public WindowTest {
protected:
    // A rip of the three tracks of SmallDisc with one encoder; encoder k (of track k) waits at
    // gate k before its first block.
    void StartGatedRip() {
        StartOnDisc(SmallDisc());
        Settings().encoderThreads = 1;
        Settings().antiCrackle = 0;
        View().SetJobEncoderFactory([this] {
            TestEncoderFaults faults;
            faults.gate = gate;
            faults.gateNumber = ++made;
            return std::make_unique<TestEncoder>(faults, log);
        });
        Run(cmd::kConvert);
        dialog = View().Job();
        ASSERT_NE(dialog, nullptr);
        for (int i = 0; i < 3; ++i)
            paths.push_back(dialog->Job().ResultPath(i));
    }
    bool JobOver() { return View().Job() == nullptr; }
    bool TrackDone(int row) {
        return !dialog.isNull() &&
               dialog->TrackCell(row, CCopyDialog::kTrackStatus) == QStringLiteral("完成");
    }
    // The summary over this test's main window (others may linger from earlier tests).
    CRipSummaryDlg* Summary() {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* summary = qobject_cast<CRipSummaryDlg*>(window);
                summary && summary->isVisible() && summary->parentWidget() == &Frame())
                return summary;
        }
        return nullptr;
    }

    std::shared_ptr<EncoderGate> gate = std::make_shared<EncoderGate>();
    std::shared_ptr<TestEncoderLog> log = std::make_shared<TestEncoderLog>();
    int made = 0;
    QPointer<CCopyDialog> dialog;
    std::vector<std::string> paths;  // the job's files
    // However a test ends, no encoder is left waiting and the job is over before the window goes.
    std::shared_ptr<void> openAll{nullptr, [this](void*) {
                                      for (int n = 1; n <= 3; ++n)
                                          gate->Open(n);
                                      WaitFor([this] { return !app || JobOver(); });
                                  }};
};

TEST_F(RipClosingTest, ClosingTheRipWindowAsksAndStopKeepsFinishedTracks) {
    StartGatedRip();
    gate->Open(1);
    ASSERT_TRUE(WaitFor([&] { return TrackDone(0); }));

    dialogs->stopRip = false;
    dialog->close();
    EXPECT_EQ(dialogs->stopAsks, 1);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->StopButton()->isEnabled());  // Continue: the rip goes on

    dialogs->stopRip = true;
    static_cast<QDialog*>(dialog.data())->reject();  // Esc asks as the close box does
    EXPECT_EQ(dialogs->stopAsks, 2);
    EXPECT_FALSE(dialog->StopButton()->isEnabled());
    EXPECT_FALSE(dialog.isNull());  // it waits for track 2's encoder
    dialog->close();
    EXPECT_EQ(dialogs->stopAsks, 2);  // stopping already: nothing more to ask

    gate->Open(2);
    ASSERT_TRUE(WaitFor([&] { return JobOver(); }));
    EXPECT_TRUE(fs::exists(paths[0]));
    EXPECT_FALSE(fs::exists(paths[1]));
    CRipSummaryDlg* summary = Summary();
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(summary->windowTitle(), QStringLiteral("抓取已停止"));
    EXPECT_EQ(summary->TracksText(),
              QStringLiteral("完成 1 首，有损坏 0 首，失败 0 首，未抓取 2 首"));
    EXPECT_TRUE(Frame().isVisible());
}

TEST_F(RipClosingTest, TheStopButtonDoesNotAsk) {
    StartGatedRip();
    dialog->StopButton()->click();
    EXPECT_EQ(dialogs->stopAsks, 0);
    EXPECT_FALSE(dialog->StopButton()->isEnabled());
}

TEST_F(RipClosingTest, ClosingTheMainWindowAsksThenClosesOnceTheJobHasEnded) {
    StartGatedRip();
    dialogs->stopRip = false;
    Frame().close();
    EXPECT_EQ(dialogs->stopAsks, 1);
    EXPECT_TRUE(Frame().isVisible());
    EXPECT_TRUE(dialog->StopButton()->isEnabled());

    dialogs->stopRip = true;
    Frame().close();
    EXPECT_EQ(dialogs->stopAsks, 2);
    EXPECT_FALSE(dialog->StopButton()->isEnabled());
    // Track 1's encoder still holds the job: the window waits for it.
    QApplication::processEvents();
    EXPECT_TRUE(Frame().isVisible());
    EXPECT_FALSE(JobOver());

    gate->Open(1);
    ASSERT_TRUE(WaitFor([&] { return !Frame().isVisible(); }));
    EXPECT_TRUE(JobOver());
    EXPECT_EQ(Summary(), nullptr);
}

TEST_F(RipClosingTest, ClosingTheMainWindowAfterStopWaitsWithoutAsking) {
    StartGatedRip();
    dialog->StopButton()->click();
    Frame().close();
    EXPECT_EQ(dialogs->stopAsks, 0);
    EXPECT_TRUE(Frame().isVisible());
    gate->Open(1);
    ASSERT_TRUE(WaitFor([&] { return !Frame().isVisible(); }));
    EXPECT_EQ(Summary(), nullptr);
}

// A stop signal that arrives while the question is open answers it: the question closes, the rip
// stops as if Stop had been chosen, and the program quits once the job has ended. The question is
// the real one, waiting in its own event loop when the signal comes; SIGINT and SIGHUP are the
// same request to the program.
TEST_F(RipClosingTest, AStopSignalWhileTheQuestionIsOpenStopsAndQuits) {
    StartGatedRip();
    gate->Open(1);
    ASSERT_TRUE(WaitFor([&] { return TrackDone(0); }));
    QString openWhenSignalled;
    bool leftOpen = false;
    dialogs->askStop = [&](QWidget* parent) {
        QTimer::singleShot(0, [&] {
            if (QWidget* question = QApplication::activeModalWidget())
                openWhenSignalled = question->objectName();
            ::raise(SIGTERM);
        });
        // Bounded only so that a question the signal leaves open fails the test, not the run.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [&] {
            leftOpen = true;
            if (QWidget* question = QApplication::activeModalWidget())
                question->close();
        });
        guard.start(60000);
        return DialogProvider().ConfirmStopRip(parent);
    };
    dialog->close();  // returns once the question has closed
    EXPECT_EQ(dialogs->stopAsks, 1);
    EXPECT_EQ(openWhenSignalled, QStringLiteral("stopRipQuestion"));
    EXPECT_FALSE(leftOpen);
    EXPECT_FALSE(dialog->StopButton()->isEnabled());  // the rip is stopping

    gate->Open(2);
    ASSERT_TRUE(WaitFor([&] { return !Frame().isVisible(); }));
    EXPECT_TRUE(JobOver());
    EXPECT_TRUE(fs::exists(paths[0]));
    EXPECT_FALSE(fs::exists(paths[2]));
}

}  // namespace
