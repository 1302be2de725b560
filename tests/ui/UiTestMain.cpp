// The window tests run on Qt's offscreen platform with the silent sound output, so they need
// neither a display nor a sound card.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QEventLoop>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "WaitFor.h"

namespace {

// The offscreen platform says so whenever a window asks for something it cannot do; that is
// expected here and only hides real messages.
QtMessageHandler previousHandler = nullptr;

void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith(QLatin1String("This plugin does not support")))
        return;
    if (previousHandler)
        previousHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

#ifdef QUILLOW_TEST_SCALE_FACTOR
// The scaled tests see the screen they ask for: 2048 × 1200 pixels at the factor.
TEST(ScaledScreenTest, IsTheOneTheTestsAskFor) {
    const qreal factor = std::atof(QUILLOW_TEST_SCALE_FACTOR);
    EXPECT_EQ(QGuiApplication::primaryScreen()->devicePixelRatio(), factor);
    EXPECT_EQ(QGuiApplication::primaryScreen()->availableGeometry().size(),
              QSize(2048, 1200) / factor);
}
#endif

}  // namespace

int main(int argc, char** argv) {
#ifdef QUILLOW_TEST_SCALE_FACTOR
    // Scaled windows: Qt reads the factor once, before the application exists. The screen has
    // 2048 × 1200 pixels, so the program sees 1024 × 600 at scale 2.
    ::setenv("QT_SCALE_FACTOR", QUILLOW_TEST_SCALE_FACTOR, 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen:configfile=" QUILLOW_TEST_SCREEN_CONFIG, 1);
#endif
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::setenv("QUILLOW_AUDIO", "silent", 1);
    QApplication app(argc, argv);
    previousHandler = qInstallMessageHandler(QuietHandler);

    // A real event loop for a moment while a test waits, so that deleteLater is carried out too.
    SetWaitForPump([] {
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    });
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
