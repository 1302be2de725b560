// The window that checks a rip that exists, on a FLAC image made by sox and flac and a loopback
// AccurateRip answer computed here from the samples: the rows fill one by one as the worker
// (held at a gate after each track) finishes them, Cancel and Esc stop the read half way, the
// summary says what came of it, a failed lookup is said once, and the command opens what the
// chooser gives or says why it cannot.
#include <QAccessible>
#include <QAction>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "CommandIds.h"
#include "DbarBytes.h"
#include "LoopbackHttpServer.h"
#include "MainFrame.h"
#include "PlainSums.h"
#include "RipLog.h"
#include "SettingStore.h"
#include "Shell.h"
#include "TempHome.h"
#include "VerifyDialog.h"
#include "WindowFixture.h"

namespace fs = std::filesystem;

namespace {

// Four tracks, in sectors: each is final in a read block of its own.
constexpr uint64_t kLengths[] = {100, 90, 120, 80};
constexpr int kTracks = 4;
constexpr int kShift = 6;  // samples: tracks 2 and 3 are known to the database read this much later
const char* const kSoxRaw = "-t raw -r 44100 -b 16 -c 2 -e signed-integer";

uint64_t TrackStart(int track) {
    uint64_t start = 0;
    for (int t = 0; t < track; ++t)
        start += kLengths[t];
    return start;
}

// Holds the worker after each track until the test lets it go on.
class TrackGate {
public:
    void Wait(int track) {
        std::unique_lock<std::mutex> lock(mutex_);
        reached_ = track;
        changed_.notify_all();
        changed_.wait(lock, [&] { return open_ >= track; });
    }
    void OpenUpTo(int track) {
        std::lock_guard<std::mutex> lock(mutex_);
        open_ = track;
        changed_.notify_all();
    }
    int Reached() {
        std::lock_guard<std::mutex> lock(mutex_);
        return reached_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int reached_ = 0;
    int open_ = 0;
};

class VerifyWindowTest : public WindowTest {
protected:
    VerifyWindowTest() {
        EXPECT_FALSE(RunCommand("command -v sox && command -v flac").empty());
        folder = home.File("rip");
        fs::create_directories(folder);
        const std::string raw = home.File("disc.raw");
        Sh("sox -R -D -r 44100 -c 2 -n " + std::string(kSoxRaw) + " " + raw + " synth " +
           std::to_string(TrackStart(kTracks) * verifytest::kPlainSectorSamples) +
           "s whitenoise vol 0.6");
        const std::string bytes = ReadWholeFile(raw);
        pcm.resize(bytes.size() / 2);
        std::memcpy(pcm.data(), bytes.data(), bytes.size());
        Sh("sox " + std::string(kSoxRaw) + " " + raw + " " + folder + "/album.wav");
        Sh("flac -s --delete-input-file " + folder + "/album.wav");
        std::string cue = "FILE \"album.flac\" WAVE\n";
        for (int t = 0; t < kTracks; ++t) {
            const uint64_t s = TrackStart(t);
            char index[64];
            std::snprintf(index, sizeof index, "    INDEX 01 %02d:%02d:%02d\n",
                          static_cast<int>(s / 75 / 60), static_cast<int>(s / 75 % 60),
                          static_cast<int>(s % 75));
            cue += "  TRACK 0" + std::to_string(t + 1) + " AUDIO\n" + index;
        }
        WriteWholeFile(folder + "/album.cue", cue);

        VerifyToc toc;
        for (int t = 0; t < kTracks; ++t)
            toc.tracks.push_back({t + 1, static_cast<uint32_t>(TrackStart(t)), false});
        toc.leadout = static_cast<uint32_t>(TrackStart(kTracks));
        ids = ComputeAccurateRipIds(toc);
        base = server.BaseUrl() + "/ar/";
        dbarPath = DbarUrl(base, ids).substr(server.BaseUrl().size());
        Settings().accurateRipServer = base;
    }

    static void Sh(const std::string& command) {
        ASSERT_EQ(std::system((command + " 2>/dev/null").c_str()), 0) << command;
    }

    std::pair<uint32_t, uint32_t> Sums(const std::vector<int16_t>& disc, int t) const {
        return verifytest::PlainAccurateRip(disc, TrackStart(t), kLengths[t], t == 0,
                                            t == kTracks - 1);
    }

    // The database: rips of this disc with v2 sums that agree on track 1 (12 of them), and
    // older rips with v1 sums of a drive that read kShift samples earlier, which agree on
    // tracks 2 and 3 (3 of them). Nobody has track 4 as this rip has it.
    void ServeAnswer() {
        std::vector<int16_t> earlier(pcm.size(), 0);
        std::copy(pcm.begin() + 2 * kShift, pcm.end(), earlier.begin());
        std::vector<verifytest::Entry> withV2{
            {12, Sums(pcm, 0).second}, {12, 0x11111111}, {12, 0x22222222}, {12, 0x33333333}};
        std::vector<verifytest::Entry> withV1{{3, Sums(earlier, 0).first},
                                              {3, Sums(earlier, 1).first},
                                              {3, Sums(earlier, 2).first},
                                              {3, 0x44444444}};
        server.On(dbarPath,
                  nettest::Ok(verifytest::Chunk(ids, withV2) + verifytest::Chunk(ids, withV1)));
    }

    QString Crc(int t) const {
        const uint32_t crc =
            verifytest::PlainCrc32(pcm.data() + 2 * TrackStart(t) * verifytest::kPlainSectorSamples,
                                   kLengths[t] * verifytest::kPlainSectorSamples * 2);
        return QStringLiteral("%1").arg(crc, 8, 16, QLatin1Char('0')).toUpper();
    }

    // A window on the rip in `path`, its worker held at `gate` after each track.
    CVerifyDialog* OpenWindow(const std::string& path, TrackGate* gate) {
        std::string why;
        std::unique_ptr<ExistingRip> rip = ExistingRip::Open(path, &why);
        EXPECT_NE(rip, nullptr) << why;
        if (!rip)
            return nullptr;
        ExistingRipCheckSettings settings;
        settings.accurateRipServer = base;
        auto* window = new CVerifyDialog(
            std::make_unique<ExistingRipCheck>(std::move(rip), settings), nullptr);
        if (gate)
            window->SetTrackGate([gate](const CheckedTrack& t) { gate->Wait(t.number); });
        QObject::connect(window, &CVerifyDialog::checkEnded,
                         [this](CRipSummaryDlg* shown) { summary = shown; });
        return window;
    }

    std::vector<QString> Column(CVerifyDialog& window, int column) const {
        std::vector<QString> cells;
        for (int row = 0; row < kTracks; ++row)
            cells.push_back(window.TrackCell(row, column));
        return cells;
    }

    nettest::LoopbackHttpServer server;
    std::string base;
    std::string dbarPath;
    AccurateRipIds ids;
    std::string folder;
    std::vector<int16_t> pcm;
    QPointer<CRipSummaryDlg> summary;
};

// Row by row: track k's CRC and result show while the worker holds after it, the later rows are
// still empty and the bar has moved on; then the summary, and the log beside the rip.
TEST_F(VerifyWindowTest, RowsFillAsTheResultsComeAndTheSummarySaysWhatCame) {
    ServeAnswer();
    TrackGate gate;
    const std::shared_ptr<void> release(nullptr, [&gate](void*) { gate.OpenUpTo(kTracks); });
    QPointer<CVerifyDialog> window = OpenWindow(folder + "/album.cue", &gate);
    ASSERT_TRUE(window);
    EXPECT_EQ(Column(*window, CVerifyDialog::kNumber), (std::vector<QString>{"1", "2", "3", "4"}));
    // No rip log beside this rip: no column for it.
    EXPECT_TRUE(
        window->findChild<QTreeWidget*>("verifyTracks")->isColumnHidden(CVerifyDialog::kRipLog));
    window->Start();

    const QString results[kTracks] = {"准确（可信度 12）", "准确（偏移 6，可信度 3）",
                                      "准确（偏移 6，可信度 3）",
                                      "不准确（数据库中最高可信度 12）"};
    int percent = 0;
    for (int t = 0; t < kTracks; ++t) {
        SCOPED_TRACE(t);
        ASSERT_TRUE(WaitFor([&] {
            return window->TrackCell(t, CVerifyDialog::kCrc) != "" && gate.Reached() == t + 1;
        }));
        std::vector<QString> expected(kTracks);
        for (int done = 0; done <= t; ++done)
            expected[done] = results[done];
        EXPECT_EQ(Column(*window, CVerifyDialog::kAccurateRip), expected);
        EXPECT_EQ(window->TrackCell(t, CVerifyDialog::kCrc), Crc(t));
        EXPECT_EQ(window->TrackCell(t + 1, CVerifyDialog::kCrc), "");
        EXPECT_GT(window->Percent(), percent);
        percent = window->Percent();
        gate.OpenUpTo(t + 1);
    }
    ASSERT_TRUE(WaitFor([&] { return window.isNull() && !summary.isNull(); }));

    EXPECT_EQ(summary->windowTitle(), "校验完成：有音轨不准确");
    EXPECT_EQ(summary->TracksText(), "已校验 4 首");
    EXPECT_EQ(summary->AccurateRipText(),
              "3 首准确，0 首不在数据库中，1 首不符，0 首无法查询\n"
              "准确音轨的可信度：3–12\n"
              "多数音轨的偏移：6（2 首准确，可信度 3）");
    EXPECT_EQ(summary->LogText().toStdString(), folder + "/album.verify.log");
    EXPECT_TRUE(fs::exists(folder + "/album.verify.log"));
    EXPECT_TRUE(summary->ViewLogButton()->isEnabled());
    EXPECT_TRUE(summary->OpenFolderButton()->isEnabled());
    const QString details =
        summary->findChild<QWidget*>("details")->property("plainText").toString();
    EXPECT_NE(details.indexOf("音轨 4：不准确（数据库中最高可信度 12），CRC " + Crc(3)), -1)
        << details.toStdString();
    delete summary;
}

// Cancel and Esc each stop the read after the track the worker holds at: that track keeps its
// result, the others stay empty, no log is written and the summary says the check was cancelled.
TEST_F(VerifyWindowTest, CancelAndEscStopTheReadHalfWay) {
    ServeAnswer();
    for (const bool esc : {false, true}) {
        SCOPED_TRACE(esc ? "Esc" : "Cancel");
        summary = nullptr;
        TrackGate gate;
        const std::shared_ptr<void> release(nullptr, [&gate](void*) { gate.OpenUpTo(kTracks); });
        QPointer<CVerifyDialog> window = OpenWindow(folder, &gate);
        ASSERT_TRUE(window);
        window->Start();
        ASSERT_TRUE(WaitFor([&] { return window->TrackCell(0, CVerifyDialog::kCrc) != ""; }));
        if (esc)
            QTest::keyClick(window, Qt::Key_Escape);
        else
            window->CancelButton()->click();
        EXPECT_FALSE(window->CancelButton()->isEnabled());
        gate.OpenUpTo(kTracks);
        ASSERT_TRUE(WaitFor([&] { return window.isNull() && !summary.isNull(); }));
        EXPECT_EQ(gate.Reached(), 1);
        EXPECT_EQ(summary->windowTitle(), "校验已取消");
        EXPECT_EQ(summary->TracksText(), "已校验 1 首，未校验 3 首");
        EXPECT_EQ(summary->LogText(), "校验没有做完，没有写校验日志");
        EXPECT_FALSE(summary->ViewLogButton()->isEnabled());
        EXPECT_FALSE(fs::exists(folder + "/album.verify.log"));
        delete summary;
    }
}

// A database that cannot answer: the rows say so, its cause is said once below the list and
// once in the summary. One that has no entry: every track is not in it.
TEST_F(VerifyWindowTest, ALookupThatGivesNothingIsSaidOnce) {
    struct Case {
        cddbtest::Reply reply;
        QString row;
        QString title;
        bool failure;
    };
    const Case cases[] = {
        {nettest::HttpAnswer("HTTP/1.1 500 Internal Server Error", "busy"), "查询失败",
         "校验完成：未能查询 AccurateRip", true},
        {nettest::HttpAnswer("HTTP/1.1 404 Not Found", ""), "", "校验完成", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        server.On(dbarPath, c.reply);
        summary = nullptr;
        QPointer<CVerifyDialog> window = OpenWindow(folder + "/album.cue", nullptr);
        ASSERT_TRUE(window);
        // The window as it was at the end.
        QString failureShown;
        std::vector<QString> rows;
        QObject::connect(window, &CVerifyDialog::checkEnded, [&] {
            failureShown = window->LookupFailureText();
            rows = Column(*window, CVerifyDialog::kAccurateRip);
        });
        window->Start();
        ASSERT_TRUE(WaitFor([&] { return window.isNull() && !summary.isNull(); }));
        EXPECT_EQ(summary->windowTitle(), c.title);
        if (c.failure) {
            EXPECT_EQ(rows, std::vector<QString>(kTracks, c.row));
            EXPECT_TRUE(failureShown.startsWith("AccurateRip: ")) << failureShown.toStdString();
            EXPECT_NE(failureShown.indexOf("500"), -1) << failureShown.toStdString();
            // The summary's AccurateRip line is the cause alone.
            EXPECT_EQ("AccurateRip: " + summary->AccurateRipText(), failureShown);
        } else {
            for (const QString& row : rows)
                EXPECT_TRUE(row.startsWith("数据库中没有")) << row.toStdString();
            EXPECT_EQ(failureShown, "");
            EXPECT_TRUE(summary->AccurateRipText().startsWith("0 首准确，4 首不在数据库中"));
        }
        delete summary;
        fs::remove(folder + "/album.verify.log");
    }
}

// Quillow's rip log beside the rip: its column shows and says, per track, whether the CRC is the
// one the log holds (track 3's is not); the summary's details say it too.
TEST_F(VerifyWindowTest, TheRipLogColumnComparesEachCrc) {
    ServeAnswer();
    RipLogData data;
    data.programVersion = "0.1.0";
    data.date = "2026-12-15 16:30:49";
    for (int t = 0; t < kTracks; ++t)
        data.toc.tracks.push_back({t + 1, static_cast<uint32_t>(TrackStart(t)), false});
    data.toc.leadout = static_cast<uint32_t>(TrackStart(kTracks));
    for (int t = 0; t < kTracks; ++t) {
        RipLogTrack track;
        track.number = t + 1;
        track.fileName = "album.flac";
        track.checksums.crc32 = Crc(t).toUInt(nullptr, 16) ^ (t == 2 ? 1u : 0u);
        track.status = "ok";
        data.tracks.push_back(track);
    }
    WriteWholeFile(folder + "/Artist - Album.log", FormatRipLog(data));
    const QString logged = QStringLiteral("%1")
                               .arg(Crc(2).toUInt(nullptr, 16) ^ 1u, 8, 16, QLatin1Char('0'))
                               .toUpper();

    QPointer<CVerifyDialog> window = OpenWindow(folder + "/album.cue", nullptr);
    ASSERT_TRUE(window);
    std::vector<QString> column;
    bool columnShown = false;
    QObject::connect(window, &CVerifyDialog::checkEnded, [&] {
        column = Column(*window, CVerifyDialog::kRipLog);
        columnShown = !window->findChild<QTreeWidget*>("verifyTracks")
                           ->isColumnHidden(CVerifyDialog::kRipLog);
    });
    window->Start();
    ASSERT_TRUE(WaitFor([&] { return window.isNull() && !summary.isNull(); }));
    EXPECT_TRUE(columnShown);
    EXPECT_EQ(column,
              (std::vector<QString>{"相同", "相同", "不同（日志中为 " + logged + "）", "相同"}));
    const QString details =
        summary->findChild<QWidget*>("details")->property("plainText").toString();
    EXPECT_TRUE(details.contains("音轨 3：准确（偏移 6，可信度 3），CRC " + Crc(2) +
                                 "，与抓轨日志不同（日志中为 " + logged + "）"))
        << details.toStdString();
    EXPECT_FALSE(details.contains("音轨 1：准确（可信度 12），CRC " + Crc(0) + "，与"));
    delete summary;
}

// A FLAC image cut short: the tracks before the cut are checked, the read fails in the next one,
// and the summary says so with the cause; no log is written.
TEST_F(VerifyWindowTest, ARipCutShortEndsInAFailedCheck) {
    ServeAnswer();
    const std::string flac = folder + "/album.flac";
    fs::resize_file(flac, fs::file_size(flac) * 6 / 10);
    QPointer<CVerifyDialog> window = OpenWindow(folder + "/album.cue", nullptr);
    ASSERT_TRUE(window);
    window->Start();
    ASSERT_TRUE(WaitFor([&] { return window.isNull() && !summary.isNull(); }));
    EXPECT_EQ(summary->windowTitle(), "校验失败");
    EXPECT_TRUE(summary->TracksText().contains("读取失败 1 首"))
        << summary->TracksText().toStdString();
    const QString details =
        summary->findChild<QWidget*>("details")->property("plainText").toString();
    EXPECT_TRUE(details.contains("无法读取这份抓轨")) << details.toStdString();
    EXPECT_EQ(summary->LogText(), "校验没有做完，没有写校验日志");
    EXPECT_FALSE(fs::exists(folder + "/album.verify.log"));
    delete summary;
}

// The command is in the File menu with a shortcut and on the toolbar with a name; it opens what
// the chooser gives (here a folder), does nothing when the chooser is cancelled, and says why a
// path cannot be checked in the core's words, with no window opened.
TEST_F(VerifyWindowTest, TheCommandOpensTheChosenRipOrSaysWhyNot) {
    ServeAnswer();
    StartOnDisc(SmallDisc());
    Settings().accurateRipServer = base;
    QAction* action = Frame().Action(cmd::kVerifyRip);
    ASSERT_NE(action, nullptr);
    EXPECT_FALSE(action->shortcut().isEmpty());
    QWidget* button = Frame().MainToolBar()->widgetForAction(action);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name),
              "校验已有抓轨");
    QMenu* file = Frame().menuBar()->actions().front()->menu();
    EXPECT_TRUE(file->actions().contains(action));

    dialogs->ripToVerify = "";
    Frame().RunCommand(cmd::kVerifyRip);
    EXPECT_EQ(dialogs->ripAsks, 1);
    EXPECT_EQ(Frame().findChild<CVerifyDialog*>(), nullptr);

    const std::string empty = home.File("empty folder");
    fs::create_directories(empty);
    for (const std::string& bad : {home.File("no such rip.cue"), empty}) {
        SCOPED_TRACE(bad);
        notifier.Clear();
        std::string why;
        ASSERT_EQ(ExistingRip::Open(bad, &why), nullptr);
        dialogs->ripToVerify = bad;
        Frame().RunCommand(cmd::kVerifyRip);
        EXPECT_EQ(MessageTexts(), std::vector<std::string>{why});
        EXPECT_EQ(Frame().findChild<CVerifyDialog*>(), nullptr);
    }

    notifier.Clear();
    dialogs->ripToVerify = folder;
    Frame().RunCommand(cmd::kVerifyRip);
    QPointer<CVerifyDialog> window = Frame().findChild<CVerifyDialog*>();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isModal());
    ASSERT_TRUE(WaitFor([&] { return window.isNull(); }));
    auto* shown = Frame().findChild<CRipSummaryDlg*>();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->windowTitle(), "校验完成：有音轨不准确");
    EXPECT_TRUE(MessageTexts().empty());
    delete shown;
}

}  // namespace
