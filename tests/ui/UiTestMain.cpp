// The window tests run on Qt's offscreen platform with the silent sound output, so they need
// neither a display nor a sound card.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>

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

}  // namespace

int main(int argc, char** argv) {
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
