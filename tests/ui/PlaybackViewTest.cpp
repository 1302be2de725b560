// Playback from the track list with the silent output: play, pause and resume, stop, the end of
// a track, seeking from the slider, and what the status pane and the slider show.
#include <QAction>
#include <QLabel>
#include <QSlider>

#include "BottomBar.h"
#include "CommandIds.h"
#include "MainFrame.h"
#include "MyQuillowApp.h"
#include "MyQuillowView.h"
#include "WindowFixture.h"

namespace {

class PlaybackViewTest : public WindowTest {
protected:
    void StartOnLongAndShortTrack() {
        testdisc::Layout layout;
        layout.trackSectors = {750, 100};  // 10 s and 1.33 s
        StartOnDisc(layout);
    }
    void Focus(int row) { View().setCurrentItem(View().topLevelItem(row)); }
    QString Pane() { return Frame().StatusPane(1)->text(); }
    int Slider() { return Frame().BottomBar()->Position(); }
    bool Enabled(int id) { return Frame().Action(id)->isEnabled(); }
};

TEST_F(PlaybackViewTest, PlayPauseResumeAndStop) {
    StartOnLongAndShortTrack();
    EXPECT_TRUE(Enabled(cmd::kPlay));
    EXPECT_FALSE(Enabled(cmd::kStop));
    EXPECT_FALSE(Enabled(cmd::kPause));

    Focus(0);
    Run(cmd::kPlay);
    ASSERT_EQ(View().State(), DiscState::kPlaying);
    EXPECT_FALSE(Enabled(cmd::kPlay));
    EXPECT_TRUE(Enabled(cmd::kStop));
    EXPECT_TRUE(Enabled(cmd::kPause));
    EXPECT_TRUE(Pane().startsWith(QStringLiteral(" 正在播放 音轨 01  00:0")))
        << Pane().toStdString();
    EXPECT_TRUE(Pane().endsWith(QStringLiteral("/00:10"))) << Pane().toStdString();
    EXPECT_TRUE(WaitFor([&] { return Pane().contains(QStringLiteral("00:01/")); }, 4000));

    Run(cmd::kPause);
    EXPECT_TRUE(WaitFor(
        [&] {
            Frame().UpdateCommandUi();
            return Frame().Action(cmd::kPause)->isChecked();
        },
        2000));
    EXPECT_EQ(View().State(), DiscState::kPlaying);
    // A paused track says so, not "正在播放".
    EXPECT_TRUE(
        WaitFor([&] { return Pane().startsWith(QStringLiteral(" 已暂停 音轨 01  00:0")); }, 2000))
        << Pane().toStdString();
    Run(cmd::kPause);
    EXPECT_TRUE(WaitFor(
        [&] {
            Frame().UpdateCommandUi();
            return !Frame().Action(cmd::kPause)->isChecked();
        },
        2000));
    EXPECT_TRUE(WaitFor([&] { return Pane().startsWith(QStringLiteral(" 正在播放 ")); }, 2000));

    Run(cmd::kStop);
    EXPECT_EQ(View().State(), DiscState::kReady);
    EXPECT_EQ(Pane(), QStringLiteral("     "));
    EXPECT_EQ(Slider(), 0);
    EXPECT_TRUE(Enabled(cmd::kPlay));
}

TEST_F(PlaybackViewTest, TrackThatEndsByItselfReturnsToReady) {
    StartOnLongAndShortTrack();
    Focus(1);
    Run(cmd::kPlay);
    ASSERT_EQ(View().State(), DiscState::kPlaying);
    ASSERT_TRUE(WaitFor([&] { return View().State() == DiscState::kReady; }, 8000));
    EXPECT_EQ(Pane(), QStringLiteral("     "));
    EXPECT_EQ(Slider(), 0);
    EXPECT_TRUE(Enabled(cmd::kPlay));
}

TEST_F(PlaybackViewTest, SliderSeeksWhilePlayingAndSpringsBackOtherwise) {
    StartOnLongAndShortTrack();
    Frame().BottomBar()->PositionSlider()->setValue(40);
    EXPECT_EQ(Slider(), 0);

    Focus(0);
    Run(cmd::kPlay);
    Frame().BottomBar()->PositionSlider()->setValue(50);
    EXPECT_TRUE(WaitFor([&] { return Pane().contains(QStringLiteral("00:05/")); }, 3000))
        << Pane().toStdString();
    EXPECT_GE(Slider(), 50);
    EXPECT_EQ(View().State(), DiscState::kPlaying);
    Run(cmd::kStop);
}

TEST_F(PlaybackViewTest, PlayWithoutFocusedRowDoesNothing) {
    StartOnLongAndShortTrack();
    View().setCurrentItem(nullptr);
    Run(cmd::kPlay);
    EXPECT_EQ(View().State(), DiscState::kReady);
}

TEST_F(PlaybackViewTest, RefreshAndConvertEndAPlayFirst) {
    StartOnLongAndShortTrack();
    Focus(0);
    Run(cmd::kPlay);
    ASSERT_EQ(View().State(), DiscState::kPlaying);
    Run(cmd::kRefresh);
    EXPECT_EQ(View().State(), DiscState::kReady);
    EXPECT_EQ(Pane(), QStringLiteral("     "));

    Focus(0);
    Run(cmd::kPlay);
    Run(cmd::kUncheckAll);
    View().SetChecked(1, true);
    Run(cmd::kFormatWav);
    Run(cmd::kConvert);
    ASSERT_TRUE(WaitFor([&] { return View().Job() == nullptr; }));
    EXPECT_EQ(View().State(), DiscState::kReady);
    EXPECT_TRUE(Enabled(cmd::kPlay));
}

}  // namespace
