// The remote query dialog and the inexact-match chooser, driven against the loopback CDDB server
// with the window's own notifier, so the chooser and message boxes are the real ones.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "Cddb.h"
#include "CddbLookup.h"
#include "CddbServerList.h"
#include "CddbTestUtil.h"
#include "DialogTestUtil.h"
#include "DiscLookup.h"
#include "InexactMatchDlg.h"
#include "LoopbackCddbServer.h"
#include "LoopbackHttpServer.h"
#include "MusicBrainzClient.h"
#include "MusicBrainzDiscId.h"
#include "MusicBrainzLookupUi.h"
#include "QtNotifier.h"
#include "RemoteQueryDlg.h"
#include "SettingStore.h"

using namespace cddbtest;
using Clock = std::chrono::steady_clock;

namespace {

const QString kErrorCaption = QStringLiteral("CDDB 查询失败\r\n");

std::string Entry(const std::string& category, const std::string& discId) {
    return CrLfLines({"210 " + category + " " + discId + " CD database entry follows",
                      "# xmcd",
                      "#",
                      "# Track frame offsets:",
                      "#\t150",
                      "#\t15150",
                      "#\t30150",
                      "#",
                      "# Disc length: 601 seconds",
                      "#",
                      "# Revision: 4",
                      "#",
                      "DISCID=" + discId,
                      "DTITLE=Eagles / Hell Freezes Over",
                      "DYEAR=1994",
                      "DGENRE=Rock",
                      "TTITLE0=Get Over It",
                      "TTITLE1=Love Will Keep Us Alive",
                      "TTITLE2=The Girl From Yesterday",
                      "EXTD=",
                      "EXTT0=",
                      "EXTT1=",
                      "EXTT2=",
                      "PLAYORDER=",
                      "."});
}

bool AnyStartsWith(const std::vector<std::string>& lines, const std::string& prefix) {
    for (const std::string& line : lines) {
        if (line.rfind(prefix, 0) == 0)
            return true;
    }
    return false;
}

class RemoteQueryDlgTest : public ::testing::Test {
protected:
    RemoteQueryDlgTest() : disc(ThreeTrackDisc()), id(CCddb(disc).DiscIdText()) {
        SetNotifier(&notifier);
        Settings().cddbPath = home.Path() + "/LocalCDDB/";
        Settings().emailAddress = "tester@example.org";
        Settings().timeOut = 2;
        server = std::make_unique<LoopbackCddbServer>(LoopbackCddbServer::Transport::kCddbp);
        server->SetBanner(LinesReply({"201 loopback CDDBP server ready"}));
        server->On("cddb hello", LinesReply({"200 Hello and welcome"}));
        server->On("cddb read", Reply{Entry("rock", id)});
        CddbServers().Clear();
        CddbServers().Add("127.0.0.1", "loopback", "-", server->Port(), 0, 0);
    }
    ~RemoteQueryDlgTest() override { SetNotifier(&home.Notifier()); }

    // The work as the disc model hands it over, noting when it ended.
    RemoteWork Work() {
        return [this](LookupStatus& status) {
            const int result = QueryRemoteCddb(disc, status);
            workEnd = Clock::now();
            return result;
        };
    }
    // Clicks OK once the dialog shows the failure.
    static void CloseAfterFailure(CRemoteQueryDlg& dialog) {
        auto* poll = new QTimer(&dialog);
        poll->setInterval(20);
        QObject::connect(poll, &QTimer::timeout, &dialog, [&dialog, poll] {
            if (dialog.StatusCaption() == kErrorCaption) {
                poll->stop();
                dialog.OkButton()->click();
            }
        });
        poll->start();
    }
    bool ReadSent() const { return AnyStartsWith(server->Commands(), "cddb read"); }

    DialogHome home;
    CQtNotifier notifier;
    DiscInfo disc;
    std::string id;
    std::unique_ptr<LoopbackCddbServer> server;
    Clock::time_point workEnd;
};

TEST_F(RemoteQueryDlgTest, SuccessClosesTheDialogByItselfWithinOneTick) {
    server->On("cddb query", LinesReply({"200 rock " + id + " Eagles / Hell Freezes Over"}));
    CRemoteQueryDlg dialog(Work());
    EXPECT_EQ(Child<QTimer>(&dialog, "statusTimer")->interval(), 200);
    const int shown = dialog.exec();
    const auto closed = Clock::now();

    EXPECT_EQ(shown, QDialog::Accepted);
    EXPECT_EQ(dialog.Result(), 1);
    EXPECT_EQ(disc.artist, "Eagles");
    // One 200 ms tick at most, with room for a busy machine.
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(closed - workEnd).count(), 350);
}

TEST_F(RemoteQueryDlgTest, FailureKeepsTheDialogOpenWithTheExchangesLines) {
    struct Case {
        const char* name;
        bool closedPort;
        const char* expectedLine;
        std::string failure;
    };
    const Case cases[] = {
        {"no match", false, "没有找到匹配",
         "服务器 127.0.0.1:" + std::to_string(server->Port()) + " 的数据库中没有这张光盘。"},
        {"refused connection", true, "无法连接到服务器 127.0.0.1:1：连接被拒绝",
         "服务器 127.0.0.1:1 拒绝了连接。请检查服务器地址和端口，或选择另一个服务器。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server->On("cddb query", LinesReply({"202 No match for disc ID " + id}));
        if (c.closedPort) {
            CddbServers().Clear();
            CddbServers().Add("127.0.0.1", "closed", "-", 1, 0, 0);
        }
        CRemoteQueryDlg dialog(Work());
        dialog.show();
        ASSERT_TRUE(WaitFor([&] { return dialog.StatusCaption() == kErrorCaption; }));
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_FALSE(dialog.WorkRunning());
        EXPECT_EQ(dialog.Result(), 0);
        EXPECT_TRUE(dialog.StatusText().contains(QString::fromUtf8(c.expectedLine)))
            << dialog.StatusText().toStdString();
        EXPECT_FALSE(dialog.StatusText().contains(QLatin1Char('\r')));
        EXPECT_TRUE(dialog.OkButton()->isEnabled());
        EXPECT_EQ(dialog.FailureText(), QString::fromStdString(c.failure));
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("CDDB 查询失败"));
        // The exchange's lines are the details, folded away until asked for.
        auto* details = Child<QToolButton>(&dialog, "details");
        auto* text = Child<QPlainTextEdit>(&dialog, "statusText");
        EXPECT_FALSE(text->isVisible());
        details->click();
        EXPECT_TRUE(text->isVisible());
        // The messages stay while the person reads them.
        QTest::qWait(450);
        EXPECT_TRUE(dialog.isVisible());
        dialog.OkButton()->click();
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(disc.artist, "unknow artist");
    }
}

// Cancel, Escape and the close box ask the work to end; the dialog goes once the worker has.
TEST_F(RemoteQueryDlgTest, CancelEscapeAndTheCloseBoxEndTheWorkThenTheDialog) {
    const std::pair<const char*, std::function<void(CRemoteQueryDlg&)>> ways[] = {
        {"cancel", [](CRemoteQueryDlg& d) { d.CancelButton()->click(); }},
        {"escape", [](CRemoteQueryDlg& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"close box", [](CRemoteQueryDlg& d) { d.close(); }},
    };
    for (const auto& [name, end] : ways) {
        SCOPED_TRACE(name);
        std::atomic<bool> release{false};
        CRemoteQueryDlg dialog([&](LookupStatus& status) {
            while (!status.CancelRequested() || !release)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            return 0;
        });
        dialog.show();
        ASSERT_TRUE(dialog.WorkRunning());
        EXPECT_TRUE(dialog.CancelButton()->isVisible());
        EXPECT_FALSE(dialog.OkButton()->isVisible());
        end(dialog);
        EXPECT_TRUE(dialog.Cancelling());
        EXPECT_TRUE(dialog.Status().CancelRequested());
        // Until the work has ended, the dialog stays.
        QTest::qWait(100);
        EXPECT_TRUE(dialog.isVisible());
        release = true;
        ASSERT_TRUE(WaitFor([&] { return !dialog.isVisible(); }));
        EXPECT_FALSE(dialog.WorkRunning());
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
}

// A server that accepts the connection and then says nothing: Cancel closes the connection and
// the dialog within the second the person may wait.
TEST_F(RemoteQueryDlgTest, CancelAgainstASilentServerClosesWithinOneSecond) {
    Settings().timeOut = 60;
    Reply silence;
    silence.delivery = Reply::Delivery::kSilent;
    server->On("cddb query", silence);
    CRemoteQueryDlg dialog(Work());
    dialog.show();
    ASSERT_TRUE(WaitFor([&] { return AnyStartsWith(server->Commands(), "cddb query"); }));
    ASSERT_TRUE(dialog.WorkRunning());
    dialog.CancelButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible() && !dialog.WorkRunning(), 1000);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(dialog.Result(), 0);
    EXPECT_EQ(disc.artist, "unknow artist");
}

TEST_F(RemoteQueryDlgTest, ShowsTheStatusWhileTheWorkRuns) {
    std::atomic<bool> release{false};
    CRemoteQueryDlg dialog([&](LookupStatus& status) {
        status.SetCaption("Send Query");
        status.AppendText("正在连接...\r\nread/write allowed\r\n");
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return 1;
    });
    dialog.show();
    ASSERT_TRUE(WaitFor([&] { return !dialog.StatusText().isEmpty(); }));
    EXPECT_EQ(dialog.StatusText(), QStringLiteral("正在连接...\nread/write allowed\n"));
    EXPECT_EQ(dialog.StatusCaption(), QStringLiteral("Send Query"));
    release = true;
    ASSERT_TRUE(WaitFor([&] { return !dialog.isVisible(); }));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// The 211 reply's list as the server sends it, `count` matches and the final ".".
Reply MatchList(int count) {
    std::string text = "211 Found inexact matches, list follows\r\n";
    for (int i = 0; i < count; ++i) {
        char discId[16];
        std::snprintf(discId, sizeof discId, "%08x", 0x10000000 + i);
        text += std::string(i % 2 ? "misc " : "rock ") + discId + " Match " + std::to_string(i) +
                "\r\n";
    }
    return Reply{text + ".\r\n"};
}

TEST_F(RemoteQueryDlgTest, ThirtyMatchesShowTwentyFiveAndCancelSendsNoRead) {
    server->On("cddb query", MatchList(30));
    int rows = -1;
    bool okEnabled = true;
    WhenOpens(QStringLiteral("inexactMatchDialog"), [&](QWidget* window) {
        auto* chooser = static_cast<CInexactMatchDlg*>(window);
        rows = chooser->List()->topLevelItemCount();
        okEnabled = chooser->OkButton()->isEnabled();
        Child<QPushButton>(chooser, "cancel")->click();
    });
    CRemoteQueryDlg dialog(Work());
    CloseAfterFailure(dialog);
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);  // closed by the person after the failure
    EXPECT_EQ(rows, 25);
    EXPECT_FALSE(okEnabled);
    EXPECT_EQ(dialog.Result(), 0);
    EXPECT_FALSE(ReadSent());
    EXPECT_EQ(dialog.StatusCaption(), kErrorCaption);
}

TEST_F(RemoteQueryDlgTest, TheChosenMatchIsTheOneRead) {
    server->On("cddb query", MatchList(3));
    server->On("cddb read misc", Reply{Entry("misc", "10000001")});
    WhenOpens(QStringLiteral("inexactMatchDialog"), [](QWidget* window) {
        auto* chooser = static_cast<CInexactMatchDlg*>(window);
        QTreeWidget* list = chooser->List();
        const QRect row = list->visualItemRect(list->topLevelItem(1));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
        chooser->OkButton()->click();
    });
    CRemoteQueryDlg dialog(Work());
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(dialog.Result(), 1);
    EXPECT_EQ(server->Commands().back(), "cddb read misc 10000001");
}

TEST_F(RemoteQueryDlgTest, TheDiscModelsLookUpRunsThroughTheDialog) {
    ScopedLookupHooks hooks;
    InstallCddbLookupHooks();
    InstallRemoteQueryDialog();
    server->On("cddb query", LinesReply({"200 rock " + id + " Eagles / Hell Freezes Over"}));
    bool dialogSeen = false;
    WhenOpens(QStringLiteral("remoteQueryDialog"), [&](QWidget*) { dialogSeen = true; });
    LookupHooks().runRemoteQuery(
        RemoteSource::kCddb, [this](LookupStatus& status) { return disc.RemoteLookup(status); });
    EXPECT_TRUE(dialogSeen);
    EXPECT_EQ(disc.artist, "Eagles");
}

// The MusicBrainz lookup runs in the same dialog, whose captions name MusicBrainz.
TEST_F(RemoteQueryDlgTest, AFailedMusicBrainzLookupIsNamedSo) {
    ScopedLookupHooks hooks;
    InstallRemoteQueryDialog();
    Settings().musicBrainzServer = "http://127.0.0.1:1";
    QString openTitle, failedTitle, failure, details;
    int shownCauses = 0;
    WhenOpens(QStringLiteral("remoteQueryDialog"), [&](QWidget* window) {
        auto* dialog = static_cast<CRemoteQueryDlg*>(window);
        openTitle = dialog->windowTitle();
        WaitFor([&] { return !dialog->FailureText().isEmpty(); });
        failedTitle = dialog->windowTitle();
        failure = dialog->FailureText();
        details = dialog->StatusText();
        // What the person sees before unfolding the details names the cause once.
        for (QLabel* label : dialog->findChildren<QLabel*>()) {
            if (label->isVisible() && label->text().contains(QStringLiteral("127.0.0.1")))
                ++shownCauses;
        }
        dialog->OkButton()->click();
    });
    EXPECT_EQ(RunMusicBrainzLookup(disc), 0);
    EXPECT_EQ(openTitle, QStringLiteral("连接到 MusicBrainz"));
    EXPECT_EQ(failedTitle, QStringLiteral("MusicBrainz 查询失败"));
    EXPECT_EQ(failure,
              QStringLiteral(
                  "无法连接 MusicBrainz（127.0.0.1 拒绝连接或无法到达）：请检查网络或代理设置"));
    EXPECT_EQ(shownCauses, 1);
    // The exchange's own words and the address stay in the details.
    EXPECT_TRUE(details.contains(QStringLiteral("/ws/2/discid/"))) << details.toStdString();
    // The next lookup is CDDB's again.
    EXPECT_EQ(CRemoteQueryDlg([](LookupStatus&) { return 0; }).windowTitle(),
              QStringLiteral("连接到远程 CDDB 服务器"));
}

// A MusicBrainz server that takes the request and never answers: Cancel ends the lookup and the
// dialog within the second the person may wait, long before the time-out.
TEST_F(RemoteQueryDlgTest, CancelEndsAStalledMusicBrainzLookupWithinOneSecond) {
    ScopedLookupHooks hooks;
    InstallRemoteQueryDialog();
    Settings().timeOut = 60;
    nettest::LoopbackHttpServer mb;
    Settings().musicBrainzServer = mb.BaseUrl();
    HttpClient unused(HttpOptions{});
    const std::string url = MusicBrainzClient(unused, mb.BaseUrl())
                                .DiscIdUrl(MusicBrainzDiscId({1, 3, 45150, {150, 15150, 30150}}));
    mb.On(url.substr(mb.BaseUrl().size()), nettest::Stalled());
    bool closedInTime = false;
    WhenOpens(QStringLiteral("remoteQueryDialog"), [&](QWidget* window) {
        auto* dialog = static_cast<CRemoteQueryDlg*>(window);
        ASSERT_TRUE(WaitFor([&] { return !mb.Requests().empty(); }));
        dialog->CancelButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->isVisible() && !dialog->WorkRunning(), 1000);
        closedInTime = true;
    });
    EXPECT_EQ(RunMusicBrainzLookup(disc), 0);
    EXPECT_TRUE(closedInTime);
    EXPECT_EQ(disc.artist, "unknow artist");
}

class InexactMatchDlgTest : public ::testing::Test {
protected:
    InexactMatchDlgTest() {
        chooser.AddLine("rock 3a0b1c05 Eagles / Hell Freezes Over");
        chooser.AddLine("malformed");
        chooser.AddLine("newage 0badf00d Someone / Something");
        chooser.AddLine(".");
        chooser.show();
    }
    void ClickAt(const QPoint& at) {
        QTest::mouseClick(chooser.List()->viewport(), Qt::LeftButton, {}, at);
    }

    CInexactMatchDlg chooser;
};

TEST_F(InexactMatchDlgTest, ColumnsRowsAndWidths) {
    QTreeWidget* list = chooser.List();
    EXPECT_EQ(chooser.windowTitle(), QStringLiteral("找到模糊匹配项目"));
    ASSERT_EQ(list->columnCount(), 3);
    EXPECT_EQ(list->headerItem()->text(0), QStringLiteral("Genre"));
    EXPECT_EQ(list->headerItem()->text(1), QStringLiteral("title"));
    EXPECT_EQ(list->headerItem()->text(2), QStringLiteral("CDDB ID"));
    const int width = list->viewport()->width();
    EXPECT_EQ(list->columnWidth(0), width / 4);
    EXPECT_EQ(list->columnWidth(1), width / 2);
    EXPECT_EQ(list->columnWidth(2), width / 5);
    ASSERT_EQ(list->topLevelItemCount(), 2);
    QTreeWidgetItem* second = list->topLevelItem(1);
    EXPECT_EQ(second->text(0), QStringLiteral("newage"));
    EXPECT_EQ(second->text(1), QStringLiteral("Someone / Something"));
    EXPECT_EQ(second->text(2), QStringLiteral("0badf00d"));
    EXPECT_TRUE(second->textAlignment(2) & Qt::AlignRight);
}

TEST_F(InexactMatchDlgTest, OkOnlyAfterARowIsClicked) {
    QTreeWidget* list = chooser.List();
    EXPECT_FALSE(chooser.OkButton()->isEnabled());
    // Below the last row: nothing selected, OK stays off.
    const QRect last = list->visualItemRect(list->topLevelItem(1));
    ClickAt(QPoint(last.center().x(), last.bottom() + 20));
    EXPECT_FALSE(chooser.OkButton()->isEnabled());

    ClickAt(list->visualItemRect(list->topLevelItem(1)).center());
    ASSERT_TRUE(chooser.OkButton()->isEnabled());
    chooser.OkButton()->click();
    EXPECT_EQ(chooser.result(), QDialog::Accepted);
    EXPECT_EQ(chooser.ChosenIndex(), 1);
    EXPECT_EQ(chooser.GetCategory(), "newage");
    EXPECT_EQ(chooser.GetDiscId(), "0badf00d");
}

TEST_F(InexactMatchDlgTest, CancelChoosesNothing) {
    ClickAt(chooser.List()->visualItemRect(chooser.List()->topLevelItem(0)).center());
    Child<QPushButton>(&chooser, "cancel")->click();
    EXPECT_EQ(chooser.result(), QDialog::Rejected);
    EXPECT_EQ(chooser.ChosenIndex(), -1);
    EXPECT_EQ(chooser.GetCategory(), "");
}

}  // namespace
