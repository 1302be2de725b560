// Takes screenshots of the real windows for a look by eye: the main window on the demo disc (or a
// generated disc) wide and narrow and at 1024×600 and 1366×768, an open menu, the context menu, the
// settings sheet and its open genre list, the tip of the day, the about box, the help window, the
// question before found titles replace edited ones, the remote query running (cancellable) and
// failed, a rip in progress, the question closing it asks, and the summary at its end; the chooser
// of a rip to check, the check of a rip half way (against a loopback AccurateRip answer) and its
// summary. Run it on
// a display, e.g. `tests/ui/screenshots.sh BUILD_DIR OUT_DIR`, which also runs it at scale 2 and
// with a dark desktop palette (QUILLOW_SHOTS_DARK=1); it writes PNG files into OUT_DIR and touches
// nothing outside a temporary home directory.
#include <stdlib.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <utility>

#include "AboutDlg.h"
#include "CddbLookup.h"
#include "CddbServerList.h"
#include "CdioRipLibrary.h"
#include "CommandIds.h"
#include "CopyDialog.h"
#include "DarkDesktop.h"
#include "DbarBytes.h"
#include "DialogProvider.h"
#include "FaultyCdRipLibrary.h"
#include "HelpWindow.h"
#include "Language.h"
#include "LoopbackHttpServer.h"
#include "MainFrame.h"
#include "MyPropertySheet.h"
#include "MyQuillowApp.h"
#include "MyQuillowDoc.h"
#include "MyQuillowView.h"
#include "Paths.h"
#include "PlainSums.h"
#include "RemoteQueryDlg.h"
#include "ReplaceTitlesDlg.h"
#include "RipSummaryDlg.h"
#include "SettingStore.h"
#include "TestDisc.h"
#include "TipDlg.h"
#include "VerifyDialog.h"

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

// The part of the screen at `area` (in the windows' coordinates, whatever the scale).
QPixmap ScreenArea(const QRect& area) {
    const QPixmap screen = Screen();
    const qreal ratio = screen.devicePixelRatio();
    return screen.copy(QRect(area.topLeft() * ratio, area.size() * ratio));
}

// The part of the screen that `widgets` cover.
QPixmap ScreenOf(std::initializer_list<const QWidget*> widgets) {
    QRect area;
    for (const QWidget* widget : widgets)
        area |= widget->frameGeometry();
    return ScreenArea(area);
}

// The settings sheet, then its CD page with the genre list open on a highlighted entry.
int SettingsShots(QWidget& frame, CurrentAlbum& album, const QString& out) {
    int failures = 0;
    CMyPropertySheet sheet(album, &frame);
    sheet.show();
    Settle();
    failures += !Save(sheet.grab(), out, "settings.png");
    sheet.Tabs()->setCurrentIndex(1);
    Settle();
    if (auto* genre = sheet.findChild<QComboBox*>(QStringLiteral("genre"))) {
        genre->setCurrentIndex(17);
        genre->showPopup();
        Settle();
        QAbstractItemView* list = genre->view();
        list->setCurrentIndex(list->model()->index(19, 0));
        Settle();
        failures += !Save(ScreenOf({&sheet, list->window()}), out, "genre-list.png");
        genre->hidePopup();
    } else {
        std::printf("FAILED no genre list\n");
        ++failures;
    }
    sheet.reject();
    return failures;
}

// The remote query while it waits for a silent server (Cancel ends it), and after a refused
// connection.
int RemoteQueryShots(QWidget& frame, DiscInfo& disc, const QString& out) {
    int failures = 0;
    {
        CRemoteQueryDlg waiting(
            [](LookupStatus& status) {
                status.SetCaption("打开连接");
                status.AppendText("正在连接...\r\n");
                while (!status.CancelRequested())
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                return 0;
            },
            &frame);
        waiting.show();
        Settle(500);
        failures += !Save(waiting.grab(), out, "remote-query.png");
        waiting.CancelButton()->click();
        Settle(500);
        if (waiting.isVisible()) {
            std::printf("FAILED the remote query did not close after Cancel\n");
            ++failures;
        }
    }
    CddbServers().Clear();
    CddbServers().Add("127.0.0.1", "closed", "-", 1, 0, 0);
    Settings().emailAddress = "me@example.org";
    CRemoteQueryDlg failed([&disc](LookupStatus& status) { return QueryRemoteCddb(disc, status); },
                           &frame);
    failed.show();
    Settle(900);
    failures += !Save(failed.grab(), out, "remote-query-failed.png");
    failed.OkButton()->click();
    return failures;
}

// The chooser of a rip to check, taken and cancelled once it shows.
int RipChooserShot(QWidget& frame, const QString& out) {
    int failures = 0;
    bool seen = false;
    QTimer::singleShot(600, &frame, [&] {
        if (QWidget* chooser = QApplication::activeModalWidget()) {
            seen = true;
            failures += !Save(chooser->grab(), out, "verify-chooser.png");
            chooser->close();
        }
    });
    DialogProvider().ChooseRipToVerify(&frame);
    if (!seen) {
        std::printf("FAILED no chooser of a rip to check\n");
        ++failures;
    }
    return failures;
}

// A check of a four-track rip held after its third track, then its summary. The loopback
// database knows tracks 1 and 2 as they are, track 3 as a drive read it 6 samples earlier, and
// track 4 not as this rip has it.
int VerifyShots(QWidget& frame, const std::string& home, const QString& out) {
    int failures = 0;
    testdisc::Layout layout;
    layout.trackSectors = {3000, 2400, 2700, 1800};
    std::filesystem::create_directories(home + "/Old Rips/Album");
    const std::string base = home + "/Old Rips/Album/Album";
    if (!testdisc::WriteTestDisc(base, layout)) {
        std::printf("FAILED no rip to check\n");
        return 1;
    }
    const std::vector<int16_t> pcm = testdisc::ExpectedPcm(layout, 0, layout.LeadOut() - 1);
    std::vector<int16_t> earlier(pcm.size(), 0);
    std::copy(pcm.begin() + 12, pcm.end(), earlier.begin());
    VerifyToc toc;
    for (int t = 1; t <= layout.TrackCount(); ++t)
        toc.tracks.push_back({t, layout.TrackStart(t), false});
    toc.leadout = layout.LeadOut();
    const AccurateRipIds ids = ComputeAccurateRipIds(toc);
    const auto sums = [&](const std::vector<int16_t>& disc, int t) {
        return verifytest::PlainAccurateRip(disc, layout.TrackStart(t),
                                            layout.TrackStart(t + 1) - layout.TrackStart(t), t == 1,
                                            t == layout.TrackCount());
    };
    nettest::LoopbackHttpServer server;
    const std::string address = server.BaseUrl() + "/ar/";
    server.On(DbarUrl(address, ids).substr(server.BaseUrl().size()),
              nettest::Ok(verifytest::Chunk(ids, {{12, sums(pcm, 1).second},
                                                  {11, sums(pcm, 2).second},
                                                  {12, 0x11111111},
                                                  {12, 0x22222222}}) +
                          verifytest::Chunk(ids, {{4, sums(earlier, 1).first},
                                                  {4, sums(earlier, 2).first},
                                                  {4, sums(earlier, 3).first},
                                                  {4, 0x33333333}})));
    Settings().accurateRipServer = address;

    std::string why;
    std::unique_ptr<ExistingRip> rip = ExistingRip::Open(base + ".cue", &why);
    if (!rip) {
        std::printf("FAILED %s\n", why.c_str());
        return 1;
    }
    std::mutex mutex;
    std::condition_variable changed;
    int reached = 0;
    bool go = false;
    auto* dialog =
        new CVerifyDialog(std::make_unique<ExistingRipCheck>(
                              std::move(rip), ExistingRipCheckSettingsFrom(Settings(), true)),
                          &frame);
    dialog->SetTrackGate([&](const CheckedTrack& track) {
        std::unique_lock<std::mutex> lock(mutex);
        reached = track.number;
        changed.notify_all();
        if (track.number == 3)
            changed.wait(lock, [&] { return go; });
    });
    CRipSummaryDlg* summary = nullptr;
    QObject::connect(dialog, &CVerifyDialog::checkEnded, &frame,
                     [&summary](CRipSummaryDlg* shown) { summary = shown; });
    dialog->Start();
    QElapsedTimer clock;
    clock.start();
    while (dialog->TrackCell(2, CVerifyDialog::kCrc).isEmpty() && clock.elapsed() < 60000)
        Settle(20);
    Settle();
    failures += !Save(dialog->grab(), out, "verify.png");
    failures += !Save(ScreenArea(QRect(0, 0, 920, 560)), out, "verify-screen.png");
    {
        std::lock_guard<std::mutex> lock(mutex);
        go = true;
        changed.notify_all();
    }
    while (!summary && clock.elapsed() < 60000)
        Settle(20);
    Settle();
    if (summary) {
        failures += !Save(summary->grab(), out, "verify-summary.png");
        summary->close();
    } else {
        std::printf("FAILED no summary after the check\n");
        ++failures;
    }
    return failures;
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication qt(argc, argv);
    if (qEnvironmentVariableIsSet("QUILLOW_SHOTS_DARK"))
        QApplication::setPalette(DarkDesktopPalette());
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
        // Nothing here asks a server outside this machine.
        Settings().accurateRipLookup = 0;
        CMainFrame& frame = *app.MainFrame();
        frame.move(0, 0);
        Settle(600);
        failures += !Save(frame.grab(), out, "main-default.png");  // the size of a first start
        frame.resize(1280, 720);
        Settle(600);
        failures += !Save(frame.grab(), out, "main-wide.png");
        frame.resize(640, 520);
        Settle(600);
        failures += !Save(frame.grab(), out, "main-narrow.png");
        frame.resize(920, 560);
        Settle(600);
        failures += !Save(frame.grab(), out, "main.png");
        // The screens of small notebooks and common office monitors.
        for (const auto& [size, name] : {std::pair{QSize(1024, 600), "main-1024x600.png"},
                                         std::pair{QSize(1366, 768), "main-1366x768.png"}}) {
            frame.resize(size);
            Settle(600);
            failures += !Save(frame.grab(), out, name);
        }
        frame.resize(920, 560);
        Settle(300);

        QMenu* edit = frame.menuBar()->actions().at(1)->menu();
        frame.menuBar()->setActiveAction(frame.menuBar()->actions().at(1));
        Settle();
        edit->setActiveAction(edit->actions().at(1));
        Settle();
        failures += !Save(ScreenArea(QRect(0, 0, 920, 560)), out, "menu.png");
        edit->hide();
        Settle();

        app.View()->topLevelItem(1)->setSelected(true);
        frame.ContextMenu()->popup(frame.mapToGlobal(QPoint(220, 190)));
        Settle();
        failures += !Save(ScreenArea(QRect(0, 0, 920, 560)), out, "context-menu.png");
        frame.ContextMenu()->hide();
        Settle();

        failures += SettingsShots(frame, app.Document()->Album(), out);
        failures += RemoteQueryShots(frame, app.Document()->Disc(), out);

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

        frame.RunCommand(cmd::kHelpContents);
        Settle();
        if (CHelpWindow* help = CHelpWindow::Current()) {
            failures += !Save(help->grab(), out, "help.png");
            help->close();
        } else {
            std::printf("FAILED no help window\n");
            ++failures;
        }
        {
            // The person renamed the first track; a lookup found other titles and the artist.
            DiscInfo mine = app.Document()->Disc();
            DiscInfo found = mine;
            mine.entries[0].title =
                RunLanguage() == TextLanguage::kEnglish ? "My own title" : "我改的标题";
            found.artist = "Found Artist";
            for (int i = 0; i < found.trackCount && i < 3; ++i)
                found.entries[i].title = "Found Title " + std::to_string(i + 1);
            CReplaceTitlesDlg replace(
                QCoreApplication::translate("CMyQuillowView",
                                            "您修改过这张光盘的标题。用查询到的标题替换它们吗？"),
                TitleChanges(mine, found), &frame);
            replace.show();
            Settle();
            failures += !Save(replace.grab(), out, "replace-titles.png");
        }

        failures += RipChooserShot(frame, out);
        failures += VerifyShots(frame, home, out);

        app.View()->setCurrentItem(app.View()->topLevelItem(0));
        frame.RunCommand(cmd::kPlay);
        Settle(1300);
        failures += !Save(frame.grab(), out, "playing.png");
        frame.RunCommand(cmd::kStop);

        // MP3 with two encoders on a drive faster than they are: caught while a track is written
        // and both encoders are at work, and at the end, as its rows show every track's result.
        cd.faults.chunkDelay = std::chrono::milliseconds(2);
        Settings().encoderThreads = 2;
        frame.RunCommand(cmd::kFormatMp3);
        frame.RunCommand(cmd::kConvert);
        if (CCopyDialog* dialog = app.View()->Job()) {
            QObject::connect(dialog, &CCopyDialog::jobEnded, dialog, [&failures, dialog, &out] {
                failures += !Save(dialog->grab(), out, "rip-dialog-end.png");
            });
            const auto rowsShow = [dialog](const QString& text) {
                for (int row = 0; !dialog->TrackCell(row, 0).isEmpty(); ++row) {
                    if (dialog->TrackCell(row, CCopyDialog::kTrackStatus).startsWith(text))
                        return true;
                }
                return false;
            };
            QElapsedTimer clock;
            clock.start();
            const QString done = QString::fromStdString(TrackOutcomeText(TrackOutcome::kOk));
            const auto bothEncode = [dialog] { return dialog->EncoderText().count('\n') >= 1; };
            while (!(rowsShow(done) && bothEncode()) && clock.elapsed() < 60000)
                Settle(5);
            failures += !Save(dialog->grab(), out, "rip-dialog.png");
            failures += !Save(ScreenArea(QRect(0, 0, 920, 560)), out, "rip.png");
            // Closing the rip window asks first; the shot is taken, then Continue is clicked.
            QTimer::singleShot(500, dialog, [&failures, &out] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!box) {
                    std::printf("FAILED no stop question\n");
                    ++failures;
                    return;
                }
                failures += !Save(box->grab(), out, "stop-question.png");
                failures +=
                    !Save(ScreenArea(QRect(0, 0, 920, 560)), out, "stop-question-screen.png");
                for (QAbstractButton* button : box->buttons()) {
                    if (box->buttonRole(button) == QMessageBox::RejectRole)
                        button->click();
                }
            });
            dialog->close();
            while (app.View()->Job() && clock.elapsed() < 120000)
                Settle(50);
            Settle();
            CRipSummaryDlg* summary = nullptr;
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (auto* found = qobject_cast<CRipSummaryDlg*>(window);
                    found && found->isVisible())
                    summary = found;
            }
            if (summary) {
                failures += !Save(summary->grab(), out, "rip-summary.png");
                summary->close();
            } else {
                std::printf("FAILED no summary after the rip\n");
                ++failures;
            }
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
