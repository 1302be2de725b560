// quillow-cli's CDDB commands through the real binary: `lookup --remote` against the loopback
// server (progress lines, the inexact-match choice without a terminal, failures, the entry stored
// for the next look-up) and `servers`.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>

#include "CliRunner.h"
#include "LoopbackCddbServer.h"
#include "TempHome.h"
#include "TestDisc.h"

using namespace cddbtest;

namespace {

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class CddbCliTest : public ::testing::Test {
protected:
    CddbCliTest() : server(LoopbackCddbServer::Transport::kCddbp) {
        testdisc::Layout layout{{1500, 900, 3000}};
        EXPECT_TRUE(testdisc::WriteTestDisc(home.File("disc"), layout));
        WriteSetup("CDBBTimeOut=2\n");
    }

    // setup.ini with the loopback server (or the server at `port`) as the only one and `general`
    // in [General].
    void WriteSetup(const std::string& general, int port = 0) {
        WriteWholeFile(home.File("setup.ini"),
                       "[General]\nCDDDEmailAddress=tester@example.org\n" + general +
                           "[AccurateRip]\nLookup=0\n"
                           "[CDDB Servers]\nSites Number=1\nActiveSite=0\nAddress0=127.0.0.1\n"
                           "Location0=loopback\nPath0=-\nPort0=" +
                           std::to_string(port != 0 ? port : server.Port()) +
                           "\nProtocol0=0\nEditable0=0\n");
    }

    CliResult Lookup(std::vector<std::string> options) {
        std::vector<std::string> args{"lookup", "-d", home.File("disc.cue")};
        args.insert(args.end(), options.begin(), options.end());
        return RunCli(args, home.Path(), "zh_CN.UTF-8");
    }

    void Entry(const std::string& category) {
        server.On("cddb read",
                  LinesReply({"210 " + category + " 00000000 CD database entry follows",
                              "DTITLE=Eagles / Hell Freezes Over", "TTITLE0=Get Over It",
                              "TTITLE1=Learn to Be Still", "TTITLE2=Tequila Sunrise",
                              "EXTD= YEAR: 1994", "."}));
    }

    TempHome home;
    LoopbackCddbServer server;
};

TEST_F(CddbCliTest, RemoteLookupPrintsItsProgressAndStoresTheEntry) {
    server.On("cddb query", LinesReply({"200 rock 1e0a8f03 Eagles / Hell Freezes Over"}));
    Entry("rock");
    CliResult r = Lookup({"--remote"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "正在连接...\n服务器只允许读取\n服务器允许读写\n")) << r.out;
    EXPECT_TRUE(Has(r.out, "服务器已回答\n"));
    EXPECT_TRUE(Has(r.out, "Eagles"));
    EXPECT_TRUE(Has(r.out, "Learn to Be Still"));
    EXPECT_TRUE(Has(r.out, "remote"));

    // The next look-up finds the entry in the local store without asking the server.
    const size_t commands = server.Commands().size();
    r = Lookup({"--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(server.Commands().size(), commands);
    EXPECT_TRUE(Has(r.out, "\"source\": \"local\"")) << r.out;
    EXPECT_TRUE(Has(r.out, "Tequila Sunrise"));
}

TEST_F(CddbCliTest, InexactMatchesNeedATerminalOrFirstMatch) {
    server.On("cddb query", LinesReply({"211 Found inexact matches, list follows",
                                        "misc 1e0a8f03 Eagles / Hell Freezes Over",
                                        "rock 1e0a8f99 Eagles / Live", "."}));
    Entry("misc");
    CliResult r = Lookup({"--remote", "--json"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Has(r.err, "Eagles / Live"));
    EXPECT_TRUE(Has(r.err, "--first-match"));
    EXPECT_TRUE(Has(r.err, "CDDB 查询失败"));
    EXPECT_TRUE(r.out.empty()) << r.out;

    r = Lookup({"--remote", "--first-match", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(server.Commands().back(), "cddb read misc 1e0a8f03");
    EXPECT_EQ(r.out.substr(0, 1), "{");
    EXPECT_TRUE(Has(r.out, "\"source\": \"remote\""));
    EXPECT_TRUE(Has(r.err, "找到模糊的匹配项，以下列表"));  // progress goes to stderr with --json
}

TEST_F(CddbCliTest, TheServersTextsReachTheTerminalEscaped) {
    // Escape sequences in the match list and in a title: the terminal sees them as text.
    server.On("cddb query", LinesReply({"211 Found inexact matches, list follows",
                                        "misc 1e0a8f03 Eagles\x1b]0;owned\x07 / Live", "."}));
    CliResult r = Lookup({"--remote"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Has(r.err, "Eagles\\x1b]0;owned\\x07 / Live")) << r.err;
    EXPECT_FALSE(Has(r.err, "\x1b")) << r.err;

    server.On("cddb query", LinesReply({"200 rock 1e0a8f03 Eagles / Live"}));
    server.On("cddb read",
              LinesReply({"210 rock 1e0a8f03 CD database entry follows", "DTITLE=Eagles / Live",
                          "TTITLE0=One\x1b[31m\xc2\x9bTwo", "."}));
    r = Lookup({"--remote"});
    ASSERT_EQ(r.status, 0) << r.err;
    // A title enters as text: its control characters (ESC, the C1 CSI) are spaces.
    EXPECT_TRUE(Has(r.out, "One [31m Two")) << r.out;
    EXPECT_FALSE(Has(r.out, "\x1b")) << r.out;
}

TEST_F(CddbCliTest, AFailedRemoteLookupSaysWhy) {
    server.On("cddb query", LinesReply({"202 No match found."}));
    CliResult r = Lookup({"--remote"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Has(r.out, "没有找到匹配\n")) << r.out;
    EXPECT_TRUE(Has(r.err, "CDDB 查询失败"));
}

size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// A failed query ends with one line that names the cause and what to check, said once; the
// exchange's lines above it are its details. --json keeps the cause for machines.
TEST_F(CddbCliTest, AFailedQueryIsSaidOnceWithItsCause) {
    struct Case {
        const char* name;
        int port;  // 0: the loopback server, which garbles its answer
        const char* cause;
        std::string line;
    };
    const std::string here = "127.0.0.1:" + std::to_string(server.Port());
    const Case cases[] = {
        {"refused", 1, "connect",
         "服务器 127.0.0.1:1 拒绝了连接。请检查服务器地址和端口，或选择另一个服务器。"},
        {"garbled", 0, "bad-answer",
         "服务器 " + here + " 的回答无法理解。请检查服务器地址、端口和协议，或选择另一个服务器。"},
    };
    server.On("cddb query", LinesReply({"<html>not a CDDB answer</html>"}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteSetup("CDBBTimeOut=2\n", c.port);
        const CliResult r = Lookup({"--remote"});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(Count(r.err, "quillow-cli：CDDB 查询失败：" + c.line + "\n"), 1u) << r.err;
        EXPECT_EQ(Count(r.out + r.err, c.line), 1u) << r.out << r.err;

        const CliResult json = Lookup({"--remote", "--json"});
        EXPECT_EQ(json.status, 1);
        EXPECT_TRUE(Has(json.out, "\"service\": \"cddb\"")) << json.out;
        EXPECT_TRUE(Has(json.out, std::string("\"cause\": \"") + c.cause + "\"")) << json.out;
        EXPECT_EQ(Count(json.err, c.line), 1u) << json.err;
    }
}

// A rip asks the server for the titles first; Ctrl+C while the server says nothing ends the
// look-up and the command at once, long before the time-out, and nothing is ripped.
TEST_F(CddbCliTest, CtrlCDuringARipsLookUpEndsTheCommand) {
    Reply silence;
    silence.delivery = Reply::Delivery::kSilent;
    server.On("cddb query", silence);
    WriteSetup("CDBBTimeOut=60\nCDBBAutoConnect=1\nSourceOrder=cddb\n");
    const std::string out = home.File("out");
    const InterruptedCli run = RunCliAndInterrupt(
        {"rip", "-d", home.File("disc.cue"), "-e", "wav", "-o", out}, home.Path(),
        [this] {
            const std::vector<std::string> commands = server.Commands();
            return std::any_of(commands.begin(), commands.end(),
                               [](const std::string& c) { return c.rfind("cddb query", 0) == 0; });
        },
        "zh_CN.UTF-8");
    ASSERT_TRUE(run.signalled) << run.result.err;
    EXPECT_EQ(run.result.status, 128 + SIGINT) << run.result.err;
    EXPECT_LT(run.afterSignal, std::chrono::seconds(20));
    EXPECT_FALSE(Has(run.result.err, "CDDB 查询失败")) << run.result.err;
    EXPECT_FALSE(std::filesystem::exists(out));
}

TEST_F(CddbCliTest, ServersListsTheListWithTheActiveOneMarked) {
    WriteWholeFile(home.File("setup.ini"),
                   "[CDDB Servers]\nSites Number=2\nActiveSite=1\n"
                   "Address0=a.example.org\nLocation0=first\nPath0=/~cddb/cddb.cgi\nPort0=80\n"
                   "Protocol0=1\nEditable0=0\n"
                   "Address1=b.example.org\nLocation1=second\nPath1=-\nPort1=8880\n"
                   "Protocol1=0\nEditable1=0\n");
    CliResult r = RunCli({"servers"}, home.Path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "  0  http   a.example.org/~cddb/cddb.cgi  first\n"
              "* 1  cddbp  b.example.org:8880  second\n");
    r = RunCli({"servers", "--json"}, home.Path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "\"address\": \"b.example.org\""));
    EXPECT_TRUE(Has(r.out, "\"active\": true"));
    EXPECT_TRUE(Has(r.out, "\"protocol\": \"cddbp\""));
}

}  // namespace
