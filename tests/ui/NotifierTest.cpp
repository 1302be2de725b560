// The window's notifier: a box asked for on a worker thread appears on the UI thread and the
// worker waits for the answer; on the UI thread the box is shown at once.
#include <QAbstractButton>
#include <QMessageBox>
#include <atomic>
#include <thread>

#include "QtNotifier.h"
#include "WindowFixture.h"

namespace {

class NotifierTest : public WindowTest {};

TEST_F(NotifierTest, WorkerThreadWaitsForTheAnswer) {
    CQtNotifier boxes;
    BoxAnswerer answer([](QMessageBox& box) {
        if (QAbstractButton* yes = box.button(QMessageBox::Yes))
            yes->click();
    });
    std::atomic<int> step{0};
    bool yes = false;
    std::thread worker([&] {
        boxes.ShowMessage("来自工作线程的消息", "", MessageIcon::Warning);
        step = 1;
        yes = boxes.AskYesNo("继续吗？", "问题");
        step = 2;
    });
    const bool done = WaitFor([&] { return step.load() == 2; }, 10000);
    worker.join();
    ASSERT_TRUE(done);
    EXPECT_TRUE(yes);
    ASSERT_EQ(answer.Texts().size(), 2u);
    EXPECT_EQ(answer.Texts()[0], QStringLiteral("来自工作线程的消息"));
    EXPECT_EQ(answer.Texts()[1], QStringLiteral("继续吗？"));
}

TEST_F(NotifierTest, UiThreadShowsTheBoxAtOnce) {
    CQtNotifier boxes;
    QString caption;
    BoxAnswerer answer([&](QMessageBox& box) {
        caption = box.windowTitle();
        if (QAbstractButton* no = box.button(QMessageBox::No))
            no->click();
    });
    boxes.ShowMessage("界面线程", "", MessageIcon::Information);
    ASSERT_EQ(answer.Texts().size(), 1u);
    EXPECT_EQ(caption, QStringLiteral("Quillow"));
    EXPECT_FALSE(boxes.AskYesNo("是否？", "问题"));
    EXPECT_EQ(caption, QStringLiteral("问题"));
}

}  // namespace
