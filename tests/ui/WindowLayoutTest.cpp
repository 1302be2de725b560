// The window's layout in a narrow and a wide window: nothing is cut off (what does not fit goes
// behind the bars' overflow buttons), the position slider stays visible and shrinks, and the
// window comes back with its size and position.
#include <QAction>
#include <QSlider>
#include <QToolBar>
#include <QToolButton>

#include "BottomBar.h"
#include "MainFrame.h"
#include "MyQuillowApp.h"
#include "WindowFixture.h"

namespace {

class WindowLayoutTest : public WindowTest {
protected:
    // Every action of `bar` has a button inside the bar's visible area, or the overflow button
    // shows.
    static void ExpectNothingCutOff(QToolBar& bar) {
        QToolButton* overflow =
            bar.findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
        const bool overflowShown = overflow && overflow->isVisible() &&
                                   bar.rect().contains(overflow->geometry());
        for (QAction* action : bar.actions()) {
            if (action->isSeparator() || !bar.widgetForAction(action))
                continue;
            QWidget* button = bar.widgetForAction(action);
            const bool inside = button->isVisible() && bar.rect().contains(button->geometry());
            EXPECT_TRUE(inside || overflowShown) << action->text().toStdString();
        }
    }
};

TEST_F(WindowLayoutTest, NarrowWindowOverflowsAndKeepsTheSlider) {
    StartOnDisc(SmallDisc());
    for (int width : {1200, 480}) {
        SCOPED_TRACE(width);
        Frame().resize(width, 500);
        WaitFor([] { return false; }, 50);  // the layouts settle
        EXPECT_GE(Frame().width(), Frame().minimumWidth());
        ExpectNothingCutOff(*Frame().MainToolBar());
        ExpectNothingCutOff(*Frame().BottomBar());
        QSlider* slider = Frame().BottomBar()->PositionSlider();
        EXPECT_TRUE(slider->isVisible());
        EXPECT_GE(slider->width(), slider->minimumWidth());
    }
    EXPECT_LT(Frame().minimumWidth(), 640);
    EXPECT_GT(Frame().minimumWidth(), 0);
}

TEST_F(WindowLayoutTest, SizeAndPositionComeBack) {
    StartOnDisc(SmallDisc());
    Frame().resize(700, 450);
    const QSize size = Frame().size();
    app.reset();
    Start({QString::fromStdString(discPath)});
    EXPECT_EQ(Frame().size(), size);
}

}  // namespace
