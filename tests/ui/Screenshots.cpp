// Takes screenshots of the real windows for a look by eye: the main window on the demo disc (or a
// generated disc), an open menu, the context menu, the tip of the day, the about box and a rip in
// progress. Run it on a display, e.g. `tests/ui/screenshots.sh BUILD_DIR OUT_DIR`; it writes PNG
// files into OUT_DIR and touches nothing outside a temporary home directory.
#include <stdlib.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QTreeWidget>
#include <cstdio>
#include <filesystem>

#include "AboutDlg.h"
#include "CdioRipLibrary.h"
#include "CommandIds.h"
#include "CopyDialog.h"
#include "FaultyCdRipLibrary.h"
#include "MainFrame.h"
#include "MyQuillowApp.h"
#include "MyQuillowView.h"
#include "Paths.h"
#include "TestDisc.h"
#include "TipDlg.h"

namespace {

void Settle(int ms = 300) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
}

bool Save(const QPixmap& pixmap, const QString& dir, const char* name) {
    const QString path = dir + QLatin1Char('/') + QLatin1String(name);
    const bool ok = pixmap.save(path);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", path.toLocal8Bit().constData());
    return ok;
}

QPixmap Screen() {
    return QGuiApplication::primaryScreen()->grabWindow(0);
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication qt(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: ui_screenshots OUT_DIR\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    char home[] = "/tmp/quillow-shots-XXXXXX";
    if (!::mkdtemp(home))
        return 1;
    ::setenv("QUILLOW_HOME", home, 1);
    ::setenv("XDG_CONFIG_HOME", (std::string(home) + "/config").c_str(), 1);
    ::setenv("QUILLOW_AUDIO", "silent", 1);

    // A slow drive, so the rip can be caught half way.
    CdioRipLibrary real;
    FaultyCdRipLibrary cd(real);
    SetCdRipLibrary(&cd);

    QStringList arguments;
    if (FindResource("demo/demo.cue").empty() || real.GetNumDrives() > 0) {
        testdisc::Layout layout;
        layout.trackSectors = {13000, 16000, 11000, 15000};
        testdisc::WriteTestDisc(std::string(home) + "/disc", layout);
        arguments << QString::fromLocal8Bit(home) + "/disc.cue";
    }

    int failures = 0;
    {
        CMyQuillowApp::Options options;
        options.allowTipAtStartUp = false;
        CMyQuillowApp app(options);
        if (!app.InitInstance(arguments))
            return 1;
        CMainFrame& frame = *app.MainFrame();
        frame.move(0, 0);
        frame.resize(920, 560);
        Settle(600);
        failures += !Save(frame.grab(), out, "main.png");

        QMenu* edit = frame.menuBar()->actions().at(1)->menu();
        frame.menuBar()->setActiveAction(frame.menuBar()->actions().at(1));
        Settle();
        edit->setActiveAction(edit->actions().at(1));
        Settle();
        failures += !Save(Screen().copy(0, 0, 920, 560), out, "menu.png");
        edit->hide();
        Settle();

        app.View()->topLevelItem(1)->setSelected(true);
        frame.ContextMenu()->popup(frame.mapToGlobal(QPoint(220, 190)));
        Settle();
        failures += !Save(Screen().copy(0, 0, 920, 560), out, "context-menu.png");
        frame.ContextMenu()->hide();
        Settle();

        {
            CTipDlg tip(&frame);
            tip.show();
            Settle();
            failures += !Save(tip.grab(), out, "tip.png");
        }
        {
            CAboutDlg about(&frame);
            about.show();
            Settle();
            failures += !Save(about.grab(), out, "about.png");
        }

        app.View()->setCurrentItem(app.View()->topLevelItem(0));
        frame.RunCommand(cmd::kPlay);
        Settle(1300);
        failures += !Save(frame.grab(), out, "playing.png");
        frame.RunCommand(cmd::kStop);

        cd.faults.chunkDelay = std::chrono::milliseconds(40);
        frame.RunCommand(cmd::kFormatWav);
        frame.RunCommand(cmd::kConvert);
        if (CCopyDialog* dialog = app.View()->Job()) {
            QElapsedTimer clock;
            clock.start();
            while (dialog->OverallPercent() < 25 && clock.elapsed() < 20000)
                Settle(50);
            while (dialog->StepPercent() < 40 && clock.elapsed() < 20000)
                Settle(50);
            failures += !Save(dialog->grab(), out, "rip-dialog.png");
            failures += !Save(Screen().copy(0, 0, 920, 560), out, "rip.png");
            dialog->StopButton()->click();
            while (app.View()->Job() && clock.elapsed() < 40000)
                Settle(50);
        } else {
            std::printf("FAILED no rip started\n");
            ++failures;
        }
    }
    SetCdRipLibrary(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
    return failures == 0 ? 0 : 1;
}
