// The remote client against the loopback CDDB server: CDDBP and HTTP exchanges, inexact matches,
// failure replies, time-outs, hostile replies, the proxy with and without Basic authentication,
// and the entry stored locally for the next look-up.
#include <gtest/gtest.h>

#include <netdb.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "Cddb.h"
#include "CddbLookup.h"
#include "CddbServerList.h"
#include "CddbSocket.h"
#include "CddbTestUtil.h"
#include "DebugLog.h"
#include "DiscLookup.h"
#include "LookupStatus.h"
#include "LoopbackCddbServer.h"
#include "LoopbackHttpProxy.h"
#include "Profile.h"
#include "SettingStore.h"
#include "Translate.h"
#include "WaitFor.h"

using namespace cddbtest;
using Transport = LoopbackCddbServer::Transport;
namespace fs = std::filesystem;

namespace {

// The .invalid domain is reserved and does not resolve. A query to this host that succeeds
// therefore proves that the name went to the proxy and was not looked up by the client.
constexpr const char* kInvalidHost = "cddb.example.invalid";

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Compares whole lines, so a line with anything extra before or after the text does not count.
bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

bool AnyStartsWith(const std::vector<std::string>& lines, const std::string& prefix) {
    // rfind with position 0 can match at the start of the line and nowhere else, which makes it a
    // prefix test.
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
}

class RemoteTest : public ::testing::Test {
protected:
    // Members are initialised in the order of their declaration: home first, then disc, then id,
    // which is computed from disc. Moving id above disc would read a disc not yet built.
    RemoteTest() : disc(ThreeTrackDisc()), id(CCddb(disc).DiscIdText()) {}

    // A CDDBP server reached directly.
    LoopbackCddbServer& Cddbp() {
        // Assigning a new server destroys the previous one, so references from earlier calls end
        // here. Tests that call this in a loop clear the server list in between, because the old
        // record names a port whose server is gone.
        server = std::make_unique<LoopbackCddbServer>(Transport::kCddbp);
        CddbServers().Add("127.0.0.1", "loopback", "-", server->Port(), 0, 0);
        return *server;
    }
    // An HTTP server that the client reaches through `proxyPort` (the server itself accepts the
    // proxy's absolute request form, so it can stand in for a proxy that forwards).
    LoopbackCddbServer& Http() {
        server = std::make_unique<LoopbackCddbServer>(Transport::kHttp);
        // The record carries a host that cannot be resolved and port 80; the loopback server is
        // reached solely through the proxy settings made next.
        CddbServers().Add(kInvalidHost, "loopback", "/~cddb/cddb.cgi", 80, 1, 0);
        UseProxy(server->Port());
        return *server;
    }
    void UseProxy(uint16_t port) {
        Settings().useProxy = 1;
        Settings().proxyAddress = "127.0.0.1";
        Settings().proxyPort = port;
    }

    std::string QueryCommand() const {
        // The parts are the disc id, the number of tracks, one frame offset per track, and the
        // length in seconds. The HTTP tests reuse the same text, with "+" for the spaces.
        return "cddb query " + id + " 3 150 15150 30150 " + std::to_string(disc.totalSeconds);
    }
    static std::string Entry(const std::string& category, const std::string& discId,
                             const std::string& extd = "YEAR: 1994",
                             const std::string& genre = "Soft Rock") {
        // A complete read reply: the status line, the entry, and the single dot that ends it.
        // Tests that need a broken reply cut this text or build their own without the dot.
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
                          "# Submitted via: loopback 1.0",
                          "#",
                          "DISCID=" + discId,
                          "DTITLE=Eagles / Hell Freezes Over",
                          "DYEAR=1994",
                          "DGENRE=" + genre,
                          "TTITLE0=Get Over It",
                          "TTITLE1=Love Will Keep Us Alive",
                          "TTITLE2=The Girl From Yesterday",
                          "EXTD=" + extd,
                          "EXTT0=",
                          "EXTT1=",
                          "EXTT2=",
                          "PLAYORDER=",
                          "."});
    }
    Reply EntryReply(const std::string& category, const std::string& discId,
                     const std::string& extd = "YEAR: 1994",
                     const std::string& genre = "Soft Rock") {
        Reply reply;
        reply.text = Entry(category, discId, extd, genre);
        return reply;
    }
    void ExactMatch(LoopbackCddbServer& s, const std::string& category = "rock") {
        // Gives the id of the fixture's disc at the time of the call. A test that changes the disc
        // must set id as well before it builds replies.
        s.On("cddb query", LinesReply({"200 " + category + " " + id + " Eagles / Hell Freezes"}));
        s.On("cddb read", EntryReply(category, id));
    }
    void InexactMatches(LoopbackCddbServer& s) {
        // The second row has an id other than the disc's own, so the read command shows whether
        // the chosen row or the disc supplied it. The two read replies are kept apart by category.
        s.On("cddb query", LinesReply({"211 Found inexact matches, list follows",
                                       "rock " + id + " Eagles / Hell Freezes Over",
                                       "misc 0c025899 Eagles / Hell Freezes Over (live)", "."}));
        s.On("cddb read rock", EntryReply("rock", id));
        s.On("cddb read misc", EntryReply("misc", "0c025899"));
    }

    int Query() {
        // A new client for each query, since a client takes the server that is active when it is
        // built. Server changes between two calls thus take effect.
        CCddb cddb(disc);
        return cddb.QueryRemote(status);
    }
    // These are the values of a disc nobody has filled in. The failure tests use them to show that
    // a broken exchange leaves no partial result behind.
    bool Untouched() const { return disc.artist == "unknow artist" && disc.cddbCategory == -1; }
    bool StoredLocally() {
        // Starts from a fresh disc with the same table of contents, so the artist can have come
        // from nowhere but the store.
        DiscInfo again = ThreeTrackDisc();
        CCddb cddb(again);
        return cddb.ReadLocal() == 1 && again.artist == "Eagles";
    }

    CddbHome home;
    LookupStatus status;  // of the exchanges Query() runs
    DiscInfo disc;
    std::string id;
    std::unique_ptr<LoopbackCddbServer> server;
};

// A name lookup that hangs, as one waiting for a DNS server that never answers, until the test
// opens the gate (at most 10 s); then it answers 127.0.0.1.
std::atomic<bool> g_resolverGate{false};
// Started and done are counted apart: while a call hangs, started is ahead of done. They are
// atomic because the resolver may run on another thread than the test that reads them.
std::atomic<int> g_resolverStarted{0};
std::atomic<int> g_resolverDone{0};

int HangingResolver(const char*, const char* service, const addrinfo* hints, addrinfo** found) {
    ++g_resolverStarted;
    // The limit keeps a test that fails before opening the gate from hanging the whole run: 1000
    // waits of 10 ms make 10 s.
    for (int i = 0; i < 1000 && !g_resolverGate.load(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The host asked for is ignored and the real getaddrinfo fills the result, so the list can be
    // released in the ordinary way.
    const int status = ::getaddrinfo("127.0.0.1", service, hints, found);
    ++g_resolverDone;
    return status;
}

double SecondsOf(const std::function<void()>& run) {
    // The steady clock does not jump when the system time is set, so the measured span can be
    // compared with a time-out.
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

TEST_F(RemoteTest, CddbpExactMatchIsReadParsedAndStored) {
    LoopbackCddbServer& s = Cddbp();
    ExactMatch(s, "jazz");
    ASSERT_EQ(Query(), 1);
    // The order is part of the protocol: the greeting from the client, the protocol level, the
    // query, and then the read with the category and id taken from the query's answer.
    EXPECT_EQ(s.Commands(),
              (std::vector<std::string>{"cddb hello tester example.org tamsel 1.0", "proto 6",
                                        QueryCommand(), "cddb read jazz " + id}));
    EXPECT_EQ(disc.artist, "Eagles");
    EXPECT_EQ(disc.title, "Hell Freezes Over");
    EXPECT_EQ(disc.entries[1].title, "Love Will Keep Us Alive");
    EXPECT_EQ(disc.year, "1994");
    EXPECT_EQ(disc.revision, 4);
    // Jazz is category 5, taken from the query's reply; the fixture's disc started with -1.
    EXPECT_EQ(disc.cddbCategory, 5);
    EXPECT_EQ(disc.genreIndex, 8);  // jazz; DGENRE names no ID3v1 genre
    EXPECT_EQ(disc.genreText, "Soft Rock");
    // One line per step from connecting to the answered read, in the order in which they happened.
    EXPECT_EQ(status.Text(),
              "正在连接...\r\n服务器只允许读取\r\n服务器允许读写\r\n服务器只允许读取\r\n"
              "服务器允许读写\r\n服务器已回答\r\n");
    EXPECT_EQ(status.Caption(), "读取项目");
    EXPECT_TRUE(home.Messages().empty());

    // Destroying the server makes sure that the second disc below is filled from the store.
    server.reset();  // the network is gone; the store answers
    DiscInfo again = ThreeTrackDisc();
    ASSERT_EQ(CCddb(again).ReadLocal(), 1);
    EXPECT_EQ(again.entries[2].title, "The Girl From Yesterday");
    EXPECT_EQ(again.cddbCategory, 5);
}

TEST_F(RemoteTest, CategoryAndEntryDecideTheGenre) {
    struct Case {
        std::string category;
        std::string extd;
        std::string dgenre;
        int cddbCategory;
        int genre;
    };
    // Three sources are tried against each other. DGENRE wins if it names a known genre (folk,
    // 80), then the ID3G number in EXTD (12), then the category's own genre (soundtrack, 24).
    // "Soft Rock" names none, so it decides nothing.
    const Case cases[] = {
        {"soundtrack", "YEAR: 1994", "Soft Rock", 10, 24},
        {"Classical", "YEAR: 1994", "Soft Rock", 1, 32},       // compared in lower case
        {"pop", "YEAR: 1994", "Soft Rock", 9, 17},             // unknown: rock, genre unchanged
        {"rock", "YEAR: 1994 ID3G:  12", "Soft Rock", 9, 12},  // the entry's genre wins
        {"rock", "YEAR: 1994 ID3G:  12", "folk", 9, 80},       // DGENRE naming a genre wins
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.category);
        disc = ThreeTrackDisc();
        LoopbackCddbServer& s = Cddbp();
        s.On("cddb query", LinesReply({"200 " + c.category + " " + id + " Eagles / X"}));
        s.On("cddb read", EntryReply(c.category, id, c.extd, c.dgenre));
        ASSERT_EQ(Query(), 1);
        // The category goes back to the server exactly as it was sent, "Classical" or "pop", even
        // where the client files the disc under another name.
        EXPECT_EQ(s.Commands().back(), "cddb read " + c.category + " " + id);
        EXPECT_EQ(disc.cddbCategory, c.cddbCategory);
        EXPECT_EQ(disc.genreIndex, c.genre);
        // Drops the record of this round's server, so that the next round's record is the one the
        // client asks.
        CddbServers().Clear();
    }
}

TEST_F(RemoteTest, InexactMatchReadsTheChosenEntry) {
    LoopbackCddbServer& s = Cddbp();
    InexactMatches(s);
    // Rows count from 0, so this picks the second match, the live album in misc.
    home.Notifier().chosenRow = 1;
    ASSERT_EQ(Query(), 1);
    EXPECT_EQ(s.Commands().back(), "cddb read misc 0c025899");
    EXPECT_EQ(home.Notifier().chooserCaption, "找到模糊匹配项目");
    EXPECT_EQ(home.Notifier().chooserColumns,
              (std::vector<std::string>{"Genre", "title", "CDDB ID"}));
    EXPECT_EQ(home.Notifier().chooserRows,
              (std::vector<std::vector<std::string>>{
                  {"rock", "Eagles / Hell Freezes Over", id},
                  {"misc", "Eagles / Hell Freezes Over (live)", "0c025899"}}));
    EXPECT_TRUE(Has(status.Text(), "找到模糊的匹配项，以下列表\r\n"));
    EXPECT_EQ(disc.cddbCategory, 6);
    // The entry read carries the id 0c025899, yet it must be found again for this disc's own table
    // of contents; otherwise the user would be asked to choose on each look-up.
    EXPECT_TRUE(StoredLocally());
}

TEST_F(RemoteTest, InexactMatchCancelledEndsWithoutARead) {
    LoopbackCddbServer& s = Cddbp();
    InexactMatches(s);
    // A row of -1 stands for a chooser closed without a choice. The query then ends as a failure
    // with nothing read or stored.
    home.Notifier().chosenRow = -1;
    EXPECT_EQ(Query(), 0);
    EXPECT_EQ(home.Notifier().chooserCalls, 1);
    EXPECT_FALSE(AnyStartsWith(s.Commands(), "cddb read"));
    EXPECT_TRUE(Untouched());
    EXPECT_FALSE(StoredLocally());
}

TEST_F(RemoteTest, AListWithoutAUsableMatchEndsWithoutAChooser) {
    LoopbackCddbServer& s = Cddbp();
    // The only line has no category, id and title to split, so no row is left to offer.
    s.On("cddb query", LinesReply({"211 Found inexact matches, list follows", "garbage", "."}));
    EXPECT_EQ(Query(), 0);
    EXPECT_EQ(home.Notifier().chooserCalls, 0);
    EXPECT_FALSE(AnyStartsWith(s.Commands(), "cddb read"));
}

TEST_F(RemoteTest, SeveralExactMatchesAreOfferedLikeInexactOnes) {
    // With one match the chooser is skipped and the entry is read directly; with two it appears
    // once. Both rounds end at the same misc entry, so the number of chooser calls tells them
    // apart.
    for (bool several : {false, true}) {
        SCOPED_TRACE(several);
        disc = ThreeTrackDisc();
        // The notifier lives as long as the fixture, so its count has to start from zero in each
        // round.
        home.Notifier().chooserCalls = 0;
        LoopbackCddbServer& s = Cddbp();
        Reply list = several
                         ? LinesReply({"210 Found exact matches, list follows",
                                       "rock " + id + " Eagles / A", "misc " + id + " B / C", "."})
                         : LinesReply({"210 Found exact matches, list follows",
                                       "misc " + id + " B / C", "."});
        s.On("cddb query", list);
        s.On("cddb read", EntryReply("misc", id));
        home.Notifier().chosenRow = 1;
        ASSERT_EQ(Query(), 1);
        EXPECT_EQ(s.Commands().back(), "cddb read misc " + id);
        EXPECT_EQ(home.Notifier().chooserCalls, several ? 1 : 0);
        CddbServers().Clear();
    }
}

TEST_F(RemoteTest, FailureRepliesEndTheExchangeWithTheirTexts) {
    struct Case {
        std::string reply;
        std::string text;
    };
    // The reply code selects the text shown. A blank reply has no code and gets the same general
    // text as a 500.
    const Case cases[] = {
        {"202 No match for disc ID " + std::string("0c025803") + ".", "没有找到匹配\r\n"},
        {"500 Command syntax error.", "连接服务器出错\r\n"},
        {"403 Database entry is corrupt.", "数据库中的项目已损坏\r\n"},
        {"409 No handshake.", "服务器要求先握手\r\n"},
        {"", "连接服务器出错\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        disc = ThreeTrackDisc();
        LoopbackCddbServer& s = Cddbp();
        s.On("cddb query", LinesReply({c.reply}));
        EXPECT_EQ(Query(), 0);
        EXPECT_TRUE(Has(status.Text(), c.text)) << status.Text();
        EXPECT_FALSE(AnyStartsWith(s.Commands(), "cddb read"));
        EXPECT_TRUE(Untouched());
        CddbServers().Clear();
    }
    // Refusals and misses go to the status text alone; no message is shown for them.
    EXPECT_TRUE(home.Messages().empty());
}

TEST_F(RemoteTest, AGreetingRefusedEndsBeforeTheQuery) {
    LoopbackCddbServer& s = Cddbp();
    s.SetBanner(LinesReply({"432 No connections allowed: permission denied"}));
    EXPECT_EQ(Query(), 0);
    // The refusal arrives in the banner, so the client must stop before it has sent even its
    // hello.
    EXPECT_TRUE(s.Commands().empty());
    EXPECT_TRUE(Has(status.Text(), "服务器拒绝连接：没有权限\r\n"));
}

TEST_F(RemoteTest, AServerWithoutLevelSixStillServes) {
    LoopbackCddbServer& s = Cddbp();
    ExactMatch(s);
    // A refused protocol level is not fatal: the client goes on with the query at whatever level
    // the server speaks.
    s.On("proto", LinesReply({"501 Illegal protocol level."}));
    EXPECT_EQ(Query(), 1);
}

TEST_F(RemoteTest, ASilentServerTimesOutOnceAfterTheConfiguredTime) {
    Settings().timeOut = 1;
    LoopbackCddbServer& s = Cddbp();
    Reply silence;
    // The server takes the command but sends nothing and keeps the connection open, so only the
    // client's own clock can end the wait.
    silence.delivery = Reply::Delivery::kSilent;
    s.On("cddb query", silence);
    int result = -1;
    const double seconds = SecondsOf([&] { result = Query(); });
    EXPECT_EQ(result, 0);
    // The lower limit leaves a little slack below the 1 s time-out. The upper one catches waits
    // that add up, and the single message below shows that the time-out was reported once.
    EXPECT_GE(seconds, 0.9);
    EXPECT_LT(seconds, 5.0);
    EXPECT_EQ(home.Messages(), std::vector<std::string>{"远程服务器超时"});
    EXPECT_TRUE(Untouched());
}

// The failure in plain words names the server and what to check, whatever step failed.
TEST_F(RemoteTest, FailuresNameTheServerAndWhatToCheck) {
    struct Case {
        const char* name;
        const char* queryReply;  // "" for an unreachable proxy
        const char* failure;     // with %1 for "host:port"
        HttpStatus cause;        // the typed cause
    };
    // Each case pairs the sentence for the user with the typed cause, since both are derived from
    // the same reply. The code 433 counts as a refusal, while "hello?" has no code and counts as
    // an answer that makes no sense.
    const Case cases[] = {
        {"no match", "202 No match", "服务器 %1 的数据库中没有这张光盘。", HttpStatus::kNotFound},
        {"refusal", "433 No connections allowed",
         "服务器 %1 拒绝了查询。请稍后再试，或选择另一个服务器。", HttpStatus::kFailed},
        {"nonsense", "hello?",
         "服务器 %1 的回答无法理解。请检查服务器地址、端口和协议，或选择另一个服务器。",
         HttpStatus::kBadAnswer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackCddbServer& s = Cddbp();
        s.On("cddb query", LinesReply({c.queryReply}));
        EXPECT_EQ(Query(), 0);
        // The port changes with each server, so the expected sentence is filled in at run time in
        // place of %1.
        EXPECT_EQ(status.Failure(), FillArgs(c.failure, {"127.0.0.1:" + std::to_string(s.Port())}));
        EXPECT_EQ(status.FailureCause().status, c.cause);
        EXPECT_EQ(status.FailureCause().host, "127.0.0.1:" + std::to_string(s.Port()));
        CddbServers().Clear();
    }

    // Listening hands out a free port, and closing the socket at the end of the inner block leaves
    // that port without a listener, so the connection is refused at once.
    uint16_t port = 0;
    { UniqueFd unused = ListenOnLoopback(&port); }
    CddbServers().Add(kInvalidHost, "", "/~cddb/cddb.cgi", 80, 1, 0);
    UseProxy(port);
    EXPECT_EQ(Query(), 0);
    // The sentence has to name the proxy and its settings, not the CDDB server, because the proxy
    // is what could not be reached.
    EXPECT_EQ(status.Failure(), "无法连接到代理服务器 127.0.0.1:" + std::to_string(port) +
                                    "。请检查 CDDB 设置页上的代理地址和端口，以及网络连接。");
    EXPECT_EQ(status.FailureCause().status, HttpStatus::kConnectFailed);
    EXPECT_EQ(status.FailureCause().connectStep, HttpConnectStep::kConnect);
}

// A person who cancels does not wait for the time-out: the wait for the server's next line ends
// and nothing is shown as a time-out.
TEST_F(RemoteTest, ACancelledQueryEndsWithoutWaitingForTheTimeOut) {
    // Far longer than a test run should take, so the query can end in good time only through the
    // cancel.
    Settings().timeOut = 300;
    LoopbackCddbServer& s = Cddbp();
    Reply silence;
    silence.delivery = Reply::Delivery::kSilent;
    s.On("cddb query", silence);
    std::thread canceller([&] {
        // Waits until the server has received the query. Cancelling earlier could hit the
        // connection or the handshake and would not test the wait for the reply.
        while (!AnyStartsWith(s.Commands(), "cddb query"))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        status.Cancel();
    });
    EXPECT_EQ(Query(), 0);
    // The thread uses the server and the status, so it must have ended before either goes away.
    canceller.join();
    EXPECT_EQ(status.Failure(), "查询已取消。");
    EXPECT_TRUE(Has(status.Text(), "已取消\r\n"));
    EXPECT_TRUE(home.Messages().empty());
    EXPECT_TRUE(Untouched());
}

// Two lookups at once, each with a status of its own: the one waiting on a silent server is
// cancelled while the other reads its entry from a second server, byte by byte. The second
// finishes, and neither status holds the other's lines.
TEST_F(RemoteTest, TwoLookupsAtOnceEachKeepTheirOwnStatusAndCancel) {
    Settings().timeOut = 30;
    LoopbackCddbServer& answering = Cddbp();
    ExactMatch(answering);
    Reply entry = EntryReply("rock", id);
    entry.delivery = Reply::Delivery::kTrickle;
    // Small pauses stretch the read, so that it is still running when the other lookup is
    // cancelled.
    entry.trickleDelayMs = 2;
    answering.On("cddb read", entry);
    LoopbackCddbServer silent(Transport::kCddbp);
    // The banner code differs from the default of the other server, which gives the two status
    // texts different second lines. Lines that ended up in the wrong status would show.
    silent.SetBanner(LinesReply({"200 silent server ready"}));
    Reply silence;
    silence.delivery = Reply::Delivery::kSilent;
    silent.On("cddb query", silence);
    CddbServers().Add("127.0.0.1", "silent", "-", silent.Port(), 0, 0);

    // Each client asks the server that is active when it is built.
    DiscInfo waitingDisc = ThreeTrackDisc();
    // The silent server was added second and so has index 1. Selecting it, building one client,
    // then selecting index 0 and building the other ties each client to its own server.
    ASSERT_TRUE(CddbServers().SelectActive(1));
    CCddb waiting(waitingDisc);
    ASSERT_TRUE(CddbServers().SelectActive(0));
    CCddb reading(disc);
    LookupStatus waitingStatus;
    int waitingResult = -1;
    int readingResult = -1;
    std::thread first([&] { waitingResult = waiting.QueryRemote(waitingStatus); });
    std::thread second([&] { readingResult = reading.QueryRemote(status); });
    // Keeps the result instead of asserting at once: an ASSERT that fails leaves the test, and
    // destroying a thread that has not been joined ends the program.
    const bool bothRunning = WaitFor([&] {
        return AnyStartsWith(silent.Commands(), "cddb query") &&
               AnyStartsWith(answering.Commands(), "cddb read");
    });
    waitingStatus.Cancel();
    first.join();
    // If the overlap did not come about, the second lookup may be stuck as well. Cancelling it
    // lets the join below return, and the failure is then reported.
    if (!bothRunning)
        status.Cancel();
    second.join();
    ASSERT_TRUE(bothRunning);

    EXPECT_EQ(waitingResult, 0);
    EXPECT_EQ(waitingStatus.Failure(), "查询已取消。");
    EXPECT_EQ(waitingStatus.Text(),
              "正在连接...\r\n服务器允许读写\r\n服务器允许读写\r\n服务器只允许读取\r\n已取消\r\n");
    EXPECT_EQ(waitingDisc.artist, "unknow artist");

    EXPECT_EQ(readingResult, 1);
    // The cancel of the first lookup must not show in the second one's status, neither as a
    // request nor as a failure text.
    EXPECT_FALSE(status.CancelRequested());
    EXPECT_EQ(status.Failure(), "");
    EXPECT_EQ(status.Text(),
              "正在连接...\r\n服务器只允许读取\r\n服务器允许读写\r\n服务器只允许读取\r\n"
              "服务器允许读写\r\n服务器已回答\r\n");
    EXPECT_EQ(disc.artist, "Eagles");
    EXPECT_TRUE(home.Messages().empty());
}

// The name lookup counts towards the time-out and ends at a cancel: the query returns while the
// resolver still hangs, and its late answer is dropped.
TEST_F(RemoteTest, AHangingNameLookupEndsAtTheTimeOutOrTheCancel) {
    SetNameResolver(HangingResolver);
    // Closed before the first query, so the name lookup hangs from the start. The gate is shared
    // by the whole program and may still be open from earlier use.
    g_resolverGate = false;
    CddbServers().Add("cddb.example.invalid", "", "-", 8880, 0, 0);

    Settings().timeOut = 1;
    EXPECT_EQ(Query(), 0);
    EXPECT_EQ(g_resolverStarted.load(), 1);
    // Started is 1 and done is 0: the query came back while the resolver was still inside its
    // call.
    EXPECT_EQ(g_resolverDone.load(), 0);
    EXPECT_TRUE(Has(status.Text(), "连接超时")) << status.Text();

    Settings().timeOut = 300;
    std::thread canceller([this] {
        // The count from the first query is still 1, so reaching 2 means that the second query's
        // lookup has begun and the cancel hits it.
        while (g_resolverStarted.load() < 2)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        status.Cancel();
    });
    EXPECT_EQ(Query(), 0);
    canceller.join();
    EXPECT_EQ(g_resolverDone.load(), 0);
    EXPECT_EQ(status.Failure(), "查询已取消。");
    EXPECT_TRUE(Untouched());

    // Opening the gate lets the two waiting resolver calls finish instead of sleeping out their 10
    // s; then the test's resolver is taken out of use.
    g_resolverGate = true;
    SetNameResolver(nullptr);
}

TEST_F(RemoteTest, TheTimeOutCountsIdleWaitingForOneLine) {
    Settings().timeOut = 1;
    // A reply that trickles in within the time-out is read...
    LoopbackCddbServer& s = Cddbp();
    ExactMatch(s);
    Reply trickle = EntryReply("rock", id);
    trickle.delivery = Reply::Delivery::kTrickle;
    trickle.trickleDelayMs = 1;
    s.On("cddb read", trickle);
    EXPECT_EQ(Query(), 1);
    EXPECT_TRUE(home.Messages().empty());

    // ...but one line whose pauses add up past it is not.
    disc = ThreeTrackDisc();
    CddbServers().Clear();
    LoopbackCddbServer& slow = Cddbp();
    Reply line = LinesReply({"200 rock " + id + " Eagles / Hell Freezes Over"});
    line.delivery = Reply::Delivery::kTrickle;
    // Each pause is far below the 1 s time-out. It is their sum over the one line that goes past
    // it, so a clock restarted at each byte would let this line through.
    line.trickleDelayMs = 40;  // 45 bytes: 1.8 s of pauses
    slow.On("cddb query", line);
    EXPECT_EQ(Query(), 0);
    EXPECT_EQ(home.Messages(), std::vector<std::string>{"远程服务器超时"});
}

TEST_F(RemoteTest, AServerTricklingLineAfterLineEndsByTheLookupsDeadline) {
    // Every line comes well within the idle time-out, but the list never ends: the lookup's
    // deadline (four time-outs in all) ends it.
    Settings().timeOut = 1;
    // The list has no closing dot, and its 200 lines at this pace would take far longer than the 4
    // s allowed, so the deadline is reached before the text runs out.
    std::string list = "211 Found inexact matches, list follows\r\n";
    for (int i = 0; i < 200; ++i)
        list += "rock " + id + " Artist " + std::to_string(i) + "\r\n";
    for (Transport transport : {Transport::kCddbp, Transport::kHttp}) {
        SCOPED_TRACE(transport == Transport::kCddbp ? "CDDBP" : "HTTP");
        disc = ThreeTrackDisc();
        CddbServers().Clear();
        // Both transports have to keep the same deadline, although HTTP opens a connection per
        // command and CDDBP keeps one.
        LoopbackCddbServer& s = transport == Transport::kCddbp ? Cddbp() : Http();
        Reply trickle;
        trickle.text = list;
        trickle.delivery = Reply::Delivery::kTrickle;
        trickle.trickleDelayMs = 10;  // about one line in 0.3 s
        s.On("cddb query", trickle);
        EXPECT_EQ(Query(), 0);
        EXPECT_TRUE(Has(status.Text(), "查询总共用时超过 4 秒\r\n")) << status.Text();
        // The list was cut off by the deadline, so the rows that did arrive are not offered.
        EXPECT_EQ(home.Notifier().chooserCalls, 0);
        EXPECT_TRUE(Untouched());
        server.reset();  // the server stops trickling once the test no longer listens
    }
    // One message for each transport, which shows that the deadline is reported once per lookup.
    EXPECT_EQ(home.Messages(), (std::vector<std::string>{"远程服务器超时", "远程服务器超时"}));
}

TEST_F(RemoteTest, EntriesOfOtherProgramsAreReadAndStoredAsTheServerSentThem) {
    Settings().localCddbType = 1;  // one file per disc, to look into
    for (Transport transport : {Transport::kCddbp, Transport::kHttp}) {
        for (const ForeignEntry& entry : ForeignEntries()) {
            SCOPED_TRACE(entry.name);
            SCOPED_TRACE(transport == Transport::kCddbp ? "CDDBP" : "HTTP");
            fs::remove_all(home.StoreRoot());
            disc = WholeSecondDisc();
            // WholeSecondDisc is not the disc the fixture computed its id from, so the id is taken
            // anew for the replies and the file name below.
            id = CCddb(disc).DiscIdText();
            CddbServers().Clear();
            LoopbackCddbServer& s = transport == Transport::kCddbp ? Cddbp() : Http();
            s.On("cddb query", LinesReply({"200 misc " + id + " " + entry.artist}));
            Reply read;
            read.text = "210 misc " + id + " CD database entry follows\r\n" +
                        ForeignEntryText(entry) + ".\r\n";
            s.On("cddb read", read);
            ASSERT_EQ(Query(), 1);
            const std::vector<std::string> commands = s.Commands();
            EXPECT_EQ(commands.back(), "cddb read misc " + id);
            // The standard disc length: (44850 + 150) / 75.
            EXPECT_TRUE(HasLine(commands, "cddb query " + id + " 3 150 15150 30150 600"));
            ExpectForeignTexts(disc, entry);

            // The store holds the titles as sent (a backslash written as the format's escape),
            // and gives them back the same.
            server.reset();
            DiscInfo stored = WholeSecondDisc();
            ASSERT_EQ(CCddb(stored).ReadLocal(), 1);
            ExpectForeignTexts(stored, entry);
            const std::string file = ReadWholeFile(home.StoreRoot() + "misc/" + id);
            // Builds the form the file should hold: each backslash doubled and other characters as
            // they are, so a title a\b is looked for as a\\b.
            std::string escaped;
            for (const char c : entry.titles[1])
                escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
            EXPECT_TRUE(Has(file, "TTITLE1=" + escaped.substr(0, 40))) << file;
        }
    }
}

TEST_F(RemoteTest, AServerClosingMidEntryFailsAtOnce) {
    LoopbackCddbServer& s = Cddbp();
    ExactMatch(s);
    Reply cut;
    // The first 300 characters already include the DTITLE line but not the closing dot. An artist
    // had therefore arrived when the connection closed, and the checks below show that it was
    // neither taken over nor stored.
    cut.text = Entry("rock", id).substr(0, 300);
    cut.closeAfter = true;
    s.On("cddb read", cut);
    int result = -1;
    const double seconds = SecondsOf([&] { result = Query(); });
    EXPECT_EQ(result, 0);
    // A closed connection is noticed as such; the client does not mistake it for a slow server.
    EXPECT_LT(seconds, 1.5);  // no waiting for the time-out
    EXPECT_TRUE(Has(status.Text(), "服务器关闭了连接\r\n"));
    EXPECT_TRUE(home.Messages().empty());
    EXPECT_TRUE(Untouched());
    EXPECT_FALSE(StoredLocally());
}

TEST_F(RemoteTest, OversizedRepliesAreRefused) {
    struct Case {
        std::string text;
        std::string status;
    };
    std::string huge = "210 rock " + id + " entry follows\r\n";
    // Each line is 1007 bytes with its CR LF, well within the limit for a line. Together the 1100
    // lines make 1,107,700 bytes, past the 1,048,576 allowed for an entry.
    for (int i = 0; i < 1100; ++i)
        huge += "EXTD=" + std::string(1000, 'x') + "\r\n";
    // The first case breaks the limit for one line with a title of 70000 characters, the second
    // the limit for the whole entry, so each limit is met on its own.
    const Case cases[] = {
        {"210 rock " + id + " entry\r\nTTITLE0=" + std::string(70000, 'x') + "\r\n.\r\n",
         "服务器回答的一行超过 65536 字节\r\n"},
        {huge + ".\r\n", "项目超过 1048576 字节，已停止读取\r\n"},
    };
    for (const Case& c : cases) {
        disc = ThreeTrackDisc();
        LoopbackCddbServer& s = Cddbp();
        ExactMatch(s);
        Reply reply;
        reply.text = c.text;
        // Takes the place of the good read reply set up by ExactMatch; the query before it still
        // succeeds.
        s.On("cddb read", reply);
        EXPECT_EQ(Query(), 0);
        EXPECT_TRUE(Has(status.Text(), c.status)) << status.Text().substr(0, 500);
        EXPECT_TRUE(Untouched());
        CddbServers().Clear();
    }
}

TEST_F(RemoteTest, ConnectionFailureAndInvalidAddressesStopEarly) {
    uint16_t port = 0;
    { UniqueFd unused = ListenOnLoopback(&port); }  // a port nobody listens on any more
    CddbServers().Add("127.0.0.1", "", "-", port, 0, 0);
    EXPECT_EQ(Query(), 0);
    // This local string hides the fixture's server member for the rest of the test.
    const std::string server = "127.0.0.1:" + std::to_string(port);
    // The system's own error line follows the readable one. Number 111 is connection refused on
    // Linux, which ties this expectation to that platform.
    EXPECT_EQ(status.Text(), "正在连接...\r\n无法连接到服务器 " + server +
                                 "：连接被拒绝\r\nconnect: Connection refused (errno 111)\r\n");
    EXPECT_EQ(status.Failure(),
              "服务器 " + server + " 拒绝了连接。请检查服务器地址和端口，或选择另一个服务器。");
    CddbServers().Clear();

    // One address has no @ at all and the other has nothing in front of it. Both lack the user
    // name that the hello needs.
    for (const char* email : {"nobody.example.org", "@example.org"}) {
        SCOPED_TRACE(email);
        home.Notifier().Clear();
        Settings().emailAddress = email;
        LoopbackCddbServer& s = Cddbp();
        EXPECT_EQ(Query(), 0);
        // The address is checked before anything is sent, so the server sees no hello.
        EXPECT_TRUE(s.Commands().empty());
        EXPECT_EQ(home.Messages(), std::vector<std::string>{"无效的邮箱地址"});
        CddbServers().Clear();
    }
}

TEST_F(RemoteTest, HttpThroughAProxyAsksTheServerByItsName) {
    server = std::make_unique<LoopbackCddbServer>(Transport::kHttp);
    ExactMatch(*server);
    LoopbackHttpProxy proxy(server->Port());
    // The loopback port is recorded here, yet the request expected below names the host without a
    // port.
    CddbServers().Add(kInvalidHost, "", "/~cddb/cddb.cgi", server->Port(), 1, 0);
    UseProxy(proxy.Port());
    ASSERT_EQ(Query(), 1);
    EXPECT_EQ(server->Commands(),
              (std::vector<std::string>{QueryCommand(), "cddb read rock " + id}));
    const std::vector<std::string> lines = proxy.ReceivedLines();
    std::string query = QueryCommand();
    // Spaces in the command are sent as "+" inside the URL, so the expected query text gets the
    // same change.
    std::replace(query.begin(), query.end(), ' ', '+');
    EXPECT_TRUE(HasLine(lines, std::string("GET http://") + kInvalidHost +
                                   "/~cddb/cddb.cgi?cmd=" + query +
                                   "&hello=tester+example.org+tamsel+1.0&proto=6 HTTP/1.0"));
    EXPECT_TRUE(HasLine(lines, std::string("Host: ") + kInvalidHost));
    EXPECT_FALSE(AnyStartsWith(lines, "Proxy-Authorization"));
    // Each command has its own connection, and the status text holds the last one's messages.
    EXPECT_EQ(proxy.Forwarded(), 2);
    EXPECT_EQ(status.Text(), "正在连接...\r\n服务器已回答\r\n");
    EXPECT_EQ(disc.artist, "Eagles");
    EXPECT_TRUE(StoredLocally());
}

TEST_F(RemoteTest, HttpProxyWithBasicAuthenticationKeepsTheCredentialsOutOfTheLog) {
    // The colon is chosen with care, since Basic credentials join user and password with one: only
    // the first may separate them. The accented letter adds bytes outside ASCII.
    const std::string password = "s3cr\xC3\xA9t:pw";
    server = std::make_unique<LoopbackCddbServer>(Transport::kHttp);
    ExactMatch(*server);
    LoopbackHttpProxy proxy(server->Port(), "alice", password);
    CddbServers().Add(kInvalidHost, "", "/~cddb/cddb.cgi", 80, 1, 0);
    UseProxy(proxy.Port());
    Settings().useAuthentication = 1;
    Settings().proxyUserName = "alice";
    Settings().proxyPassword = password;
    // Turns the log of the exchange on; without it the checks for absent credentials would pass on
    // an empty file.
    Profile().WriteInt("Debug", "DebugRemote", 1);

    ASSERT_EQ(Query(), 1);
    // No refusal means that the credentials went out with the first request and were not held back
    // until the proxy asked for them.
    EXPECT_EQ(proxy.Refused(), 0);
    EXPECT_EQ(proxy.Forwarded(), 2);
    const std::string log = ReadWholeFile(DebugLogPath());
    EXPECT_TRUE(Has(log, "Sending: Proxy-Authorization: Basic ********"));
    EXPECT_TRUE(Has(log, "Sending: GET http://"));
    EXPECT_TRUE(Has(log, "GetString ::HTTP/1.0 200 OK::"));
    EXPECT_TRUE(Has(log, "打开连接 =127.0.0.1 端口=" + std::to_string(proxy.Port())));
    EXPECT_FALSE(Has(log, password));
    // Base64 is merely an encoding, so the encoded pair in the log would give the password away as
    // much as the plain text does.
    EXPECT_FALSE(Has(log, Base64("alice:" + password)));
    EXPECT_FALSE(Has(status.Text(), password));
    // The switch lives in the shared profile and in a copy kept in memory. Both are reset here, so
    // that later tests do not log their exchanges.
    Profile().WriteInt("Debug", "DebugRemote", 0);
    RefreshProfileSwitch(Debug().remote, "DebugRemote");
}

TEST_F(RemoteTest, HttpProxyRefusesWrongOrMissingCredentials) {
    // The empty password stands for credentials the user has not filled in; it must end the same
    // way as a wrong one.
    for (const std::string& password : {std::string("wrong"), std::string()}) {
        disc = ThreeTrackDisc();
        server = std::make_unique<LoopbackCddbServer>(Transport::kHttp);
        ExactMatch(*server);
        LoopbackHttpProxy proxy(server->Port(), "alice", "right");
        CddbServers().Clear();
        CddbServers().Add(kInvalidHost, "", "/~cddb/cddb.cgi", 80, 1, 0);
        UseProxy(proxy.Port());
        Settings().useAuthentication = 1;
        Settings().proxyUserName = "alice";
        Settings().proxyPassword = password;
        EXPECT_EQ(Query(), 0);
        // Exactly one refusal: the client does not try the same credentials again, and the CDDB
        // server behind the proxy hears nothing.
        EXPECT_EQ(proxy.Refused(), 1);
        EXPECT_TRUE(Has(status.Text(), "HTTP/1.0 407 Proxy Authentication Required\r\n"));
        EXPECT_TRUE(server->Commands().empty());
        EXPECT_TRUE(Untouched());
    }
}

TEST_F(RemoteTest, HttpStatusOtherThan200EndsTheCommand) {
    LoopbackCddbServer& s = Http();
    ExactMatch(s);
    Reply missing = LinesReply({"<html>gone</html>"});
    missing.httpStatus = "HTTP/1.1 404 Not Found";
    // Replaces the good query reply from ExactMatch. The body is no CDDB answer, and since the
    // HTTP status already ends the command, its text does not reach the status.
    s.On("cddb query", missing);
    EXPECT_EQ(Query(), 0);
    EXPECT_EQ(status.Text(), "正在连接...\r\nHTTP/1.1 404 Not Found\r\n");
}

TEST_F(RemoteTest, HttpInexactMatchAndEncodedValues) {
    // The address is full of characters that need care in a URL. The @ splits it into user and
    // host, which become separate hello words, so the expected text has "+" there, as it has for
    // the space, while the apostrophe and the real plus become %27 and %2B.
    Settings().emailAddress = "o'neil+x@exa mple.org";
    LoopbackCddbServer& s = Http();
    s.On("cddb query", LinesReply({"211 Found inexact matches, list follows",
                                   "rock&roll " + id + " Eagles / Hell Freezes Over", "."}));
    s.On("cddb read", EntryReply("rock&roll", id));
    home.Notifier().chosenRow = 0;
    ASSERT_EQ(Query(), 1);
    // The server sees the category with its ampersand again. Sent as it is, the "&" would end the
    // cmd parameter after "rock"; the request line below shows it as %26.
    EXPECT_EQ(s.Commands().back(), "cddb read rock&roll " + id);
    const std::vector<std::string> lines = s.ReceivedLines();
    EXPECT_TRUE(AnyStartsWith(lines, std::string("GET http://") + kInvalidHost +
                                         "/~cddb/cddb.cgi?cmd=cddb+read+rock%26roll+" + id +
                                         "&hello=o%27neil%2Bx+exa+mple.org+tamsel+1.0&proto=6 "));
}

TEST_F(RemoteTest, HttpNeverUsesThePortOfTheServerRecord) {
    server = std::make_unique<LoopbackCddbServer>(Transport::kHttp);
    ExactMatch(*server);
    Settings().timeOut = 1;
    CddbServers().Add("127.0.0.1", "", "/~cddb/cddb.cgi", server->Port(), 1, 0);
    Query();
    // The server listens on the recorded port, and no proxy is set in this test, yet no connection
    // arrives there. The query's result is left unchecked because the count alone answers the
    // question.
    EXPECT_EQ(server->Connections(), 0);
}

TEST_F(RemoteTest, DiscLookupUsesTheStoreThenTheServer) {
    ScopedLookupHooks scope;
    InstallCddbLookupHooks();
    // Allows the look-up to go on to the server when the store has no entry, as is the case in
    // this new home.
    Settings().autoConnect = 1;
    LoopbackCddbServer& s = Cddbp();
    ExactMatch(s);
    ASSERT_TRUE(disc.FindInDatabases());
    // The store is empty at first, so the texts come from the server, and the same query writes
    // them to the store for the second disc.
    EXPECT_EQ(disc.titleSource, TitleSource::Remote);
    EXPECT_EQ(disc.artist, "Eagles");

    // With the server gone, success for a fresh disc and the source Local together show that the
    // store is asked and is enough by itself.
    server.reset();
    DiscInfo again = ThreeTrackDisc();
    ASSERT_TRUE(again.FindInDatabases());
    EXPECT_EQ(again.titleSource, TitleSource::Local);
    EXPECT_EQ(again.entries[0].title, "Get Over It");
    EXPECT_EQ(again.cddbCategory, 9);
}
