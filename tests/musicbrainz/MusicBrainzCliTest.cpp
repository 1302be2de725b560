// `quillow-cli lookup --musicbrainz` end to end: a disc image, the real program, a loopback
// server answering as the web service does.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <regex>
#include <sstream>

#include "AudioCheck.h"
#include "CliRunner.h"
#include "HttpClient.h"
#include "LoopbackHttpServer.h"
#include "MbAnswers.h"
#include "MusicBrainzClient.h"
#include "TempHome.h"
#include "TestDisc.h"

namespace {

using nettest::LoopbackHttpServer;

// Gives each test a home directory with a disc image, settings that point the program at a
// loopback server, and the image's disc id. A test registers the server's reply first and then
// runs the real program, which reads setup.ini from that home. Tests that need other settings
// write the whole file again before the run.
class MusicBrainzCli : public ::testing::Test {
protected:
    MusicBrainzCli() {
        EXPECT_TRUE(testdisc::WriteTestDisc(home_.File("disc"), layout_));
        // The AccurateRip look-up is off so that the program does not turn to a second service,
        // and the short time-out keeps a failing exchange from holding up the tests.
        WriteWholeFile(home_.File("setup.ini"),
                       "[General]\nCDBBTimeOut=2\n[MusicBrainz]\nServer=" + server_.BaseUrl() +
                           "\n[AccurateRip]\nLookup=0\n");
    }

    // The answer file `name` for the image's disc id.
    void Serve(const std::string& name) { ServeReply(nettest::Ok(mbtest::Answer(name, id_))); }
    // The client here sends nothing; it only builds the URL the program will ask for, so test and
    // program agree on path and query. The server registers replies by path, hence the base URL is
    // cut off.
    void ServeReply(nettest::Reply reply) {
        HttpClient unused(HttpOptions{});
        const std::string url = MusicBrainzClient(unused, server_.BaseUrl()).DiscIdUrl(id_);
        server_.On(url.substr(server_.BaseUrl().size()), std::move(reply));
    }

    // The extra arguments follow the fixed ones, and the command's status, output and error text
    // come back for checking.
    CliResult Lookup(std::vector<std::string> extra) {
        std::vector<std::string> args{"lookup", "-d", home_.File("disc.cue"), "--musicbrainz"};
        args.insert(args.end(), extra.begin(), extra.end());
        return RunCli(args, home_.Path());
    }

    static bool Has(const CliResult& r, const std::string& part) {
        return r.out.find(part) != std::string::npos;
    }

    TempHome home_;
    LoopbackHttpServer server_;
    // Three audio tracks of 1500, 900 and 3000 sectors.
    const testdisc::Layout layout_{{1500, 900, 3000}};
    // Must be kept in step with layout_, or the replies are registered for a disc the program
    // never asks about. The starts 0, 1500 and 2400 and the end at 5400 each gain the 150-sector
    // lead-in, giving 150, 1650, 2550 and 5550.
    const std::string id_ = MusicBrainzDiscId({1, 3, 5550, {150, 1650, 2550}});
};

// On a compilation the album artist and the track artists differ, and both must be reported. The
// disc numbers are JSON numbers while the year is a string, and a name outside ASCII is written as
// it is, not escaped.
TEST_F(MusicBrainzCli, JsonCarriesTheReleaseAndPerTrackArtists) {
    Serve("compilation.json");
    const CliResult r = Lookup({"--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* part :
         {"\"source\": \"musicbrainz\"", "\"album\": \"Summer Hits 1999\"",
          "\"albumArtist\": \"Various Artists\"", "\"discNumber\": 1", "\"discTotal\": 1",
          "\"releaseId\": \"44444444-4444-4444-8444-444444444444\"", "\"year\": \"1999\"",
          "\"artist\": \"Sol feat. Mar\"",
          "\"recordingId\": \"94000000-0000-4000-8000-000000000001\"", "\"artist\": \"Ама\""})
        EXPECT_TRUE(Has(r, part)) << part << "\n" << r.out;
}

// The same answer serves four runs, which differ only in how a release is chosen.
TEST_F(MusicBrainzCli, ReleaseOptionChoosesAmongSeveral) {
    Serve("several-releases.json");
    CliResult r = Lookup({"--json", "--release", "22222222-2222-4222-8222-222222222222"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r, "\"releaseId\": \"22222222-2222-4222-8222-222222222222\"")) << r.out;
    EXPECT_TRUE(Has(r, "\"year\": \"2011\""));

    r = Lookup({"--json", "--first-match"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r, "\"releaseId\": \"11111111-1111-4111-8111-111111111111\"")) << r.out;

    // An id that the answer does not hold is an error; the look-up must not fall back to another
    // release.
    r = Lookup({"--release", "00000000-0000-4000-8000-000000000000"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("is not among the releases"), std::string::npos) << r.err;

    // Several, no terminal to choose on and no --first-match: the list, and nothing taken.
    r = Lookup({"--json"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("SHM-CD"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--first-match"), std::string::npos) << r.err;
}

// A TOC answer whose first release is another artist's album: --first-match takes the release
// that holds the disc, and the list shows the releases likeliest first with how each matched.
TEST_F(MusicBrainzCli, FirstMatchTakesTheReleaseHoldingTheDisc) {
    HttpClient unused(HttpOptions{});
    const MusicBrainzToc toc{1, 3, 5550, {150, 1650, 2550}};
    // The reply is registered under the URL that asks by TOC, not under the one for the disc id
    // that Serve uses.
    const std::string url = MusicBrainzClient(unused, server_.BaseUrl()).TocUrl(toc);
    server_.On(url.substr(server_.BaseUrl().size()),
               nettest::Ok(mbtest::Answer("toc-several-releases.json", id_)));

    CliResult r = Lookup({"--json", "--first-match"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r, "\"releaseId\": \"d4d4d4d4-0000-4000-8000-000000000004\"")) << r.out;

    r = Lookup({"--json"});
    EXPECT_EQ(r.status, 1);
    std::vector<std::string> rows;
    std::istringstream lines(r.err);
    // The rows of the list are told from other error text by their two-space indent and the
    // bracket after the row number.
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("  ", 0) == 0 && line.find(") ") != std::string::npos)
            rows.push_back(line);
    }
    // Has to stop the test on failure, since the loop below uses the row number as index into the
    // five expected entries.
    ASSERT_EQ(rows.size(), 5u) << r.err;
    // The order is the ranking itself: the exact disc id first, then growing differences in the
    // TOC, and last a release of which only the track count can be compared.
    const char* expected[][2] = {{"Northern Lights | The Fjords | 1998", "| disc id |"},
                                 {"Northern Lights (Deluxe Edition)", "| TOC within 1 s |"},
                                 {"Northern Lights (Remaster)", "| TOC within 2 s |"},
                                 {"Pale Horizon", "| TOC within 557 s |"},
                                 {"Untimed Sessions", "| same track count |"}};
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_NE(rows[i].find(expected[i][0]), std::string::npos) << rows[i];
        EXPECT_NE(rows[i].find(expected[i][1]), std::string::npos) << rows[i];
    }
}

// The wait from the Retry-After header has to reach the person in the error text, and nothing may
// appear on standard output.
TEST_F(MusicBrainzCli, ABusyServiceSaysWhenToComeBack) {
    ServeReply(nettest::HttpAnswerWithHeaders("HTTP/1.1 503 Service Unavailable",
                                              {"Retry-After: 30"}, "{}"));
    const CliResult r = Lookup({});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("30"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
}

// With auto-connect the look-up asks MusicBrainz as it reads the disc; --musicbrainz then takes
// that failure as it is instead of asking again.
TEST_F(MusicBrainzCli, AFailedLookupIsAskedOnce) {
    ServeReply(nettest::HttpAnswer("HTTP/1.1 500 Internal Server Error", "{}"));
    // Replaces the fixture's settings: auto-connect is on and MusicBrainz is the only source, so
    // both the disc read and the --musicbrainz option have reason to ask it.
    WriteWholeFile(home_.File("setup.ini"),
                   "[General]\nCDBBTimeOut=2\nCDBBAutoConnect=1\nSourceOrder=musicbrainz\n"
                   "[MusicBrainz]\nServer=" +
                       server_.BaseUrl() + "\n[AccurateRip]\nLookup=0\n");
    const CliResult r = Lookup({});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("500"), std::string::npos) << r.err;
    // The server's own count is the proof; a second request would get the same 500 and leave the
    // error text looking much alike.
    EXPECT_EQ(server_.Requests().size(), 1u);
}

// The lines of `text` that contain `part`.
size_t LinesWith(const std::string& text, const std::string& part) {
    std::istringstream lines(text);
    size_t count = 0;
    for (std::string line; std::getline(lines, line);)
        count += line.find(part) != std::string::npos ? 1 : 0;
    return count;
}

// A failed lookup is said once, in one line of the person's language that names the cause and
// what to check, without the exchange's own words or the URL; --json keeps the cause for
// machines.
TEST_F(MusicBrainzCli, AFailedLookupIsOneLineNamingItsCause) {
    struct Case {
        const char* name;
        bool refused;  // no server listens; else the server garbles its answer
        const char* cause;
        const char* words;  // part of the line in English
    };
    const Case cases[] = {
        {"refused", true, "connect", "refused the connection"},
        {"garbled", false, "bad-answer", "cannot be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The JSON breaks off inside an object but comes with status 200, so the exchange succeeds
        // and the failure arises in reading the answer. The refused case never gets this far,
        // because its settings name port 1, where no server is expected.
        ServeReply(nettest::Ok("{\"releases\": [ {\"id\": "));
        WriteWholeFile(home_.File("setup.ini"),
                       "[General]\nCDBBTimeOut=2\n[MusicBrainz]\nServer=" +
                           (c.refused ? std::string("http://127.0.0.1:1") : server_.BaseUrl()) +
                           "\n[AccurateRip]\nLookup=0\n");
        const CliResult r = Lookup({});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        // One newline in the whole error text means no other message was printed beside the
        // failure line.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(LinesWith(r.err, "MusicBrainz"), 1u) << r.err;
        EXPECT_NE(r.err.find(c.words), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("check"), std::string::npos) << r.err;
        // Searching for the bare scheme catches a URL of either server, and the next check catches
        // its path printed alone.
        EXPECT_EQ(r.err.find("http"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("/ws/2"), std::string::npos) << r.err;

        // With --json the cause goes to standard output in a fixed word that scripts can test,
        // while the status stays 1 and the readable line still goes to the error stream.
        const CliResult json = Lookup({"--json"});
        EXPECT_EQ(json.status, 1);
        EXPECT_NE(json.out.find("\"service\": \"musicbrainz\""), std::string::npos) << json.out;
        EXPECT_NE(json.out.find(std::string("\"cause\": \"") + c.cause + "\""), std::string::npos)
            << json.out;
        // The closing quote is left out of the searched text, so the host may be followed by a
        // port.
        EXPECT_NE(json.out.find("\"host\": \"127.0.0.1"), std::string::npos) << json.out;
        EXPECT_EQ(LinesWith(json.err, "MusicBrainz"), 1u) << json.err;
    }
}

// A cover the archive cannot give is said once; the titles stand.
TEST_F(MusicBrainzCli, AFailedCoverDownloadIsReportedOnce) {
    Serve("compilation.json");
    // The path holds the release id from compilation.json, and CoverArtServer below sends the
    // cover request to this same server. The status must stay 0, since the album data did arrive.
    server_.On("/release/44444444-4444-4444-8444-444444444444/front-500",
               nettest::HttpAnswer("HTTP/1.1 500 Internal Server Error", "x"));
    WriteWholeFile(home_.File("setup.ini"),
                   "[General]\nCDBBTimeOut=2\n[MusicBrainz]\nServer=" + server_.BaseUrl() +
                       "\nCoverArtServer=" + server_.BaseUrl() + "\n[AccurateRip]\nLookup=0\n");
    const CliResult r = Lookup({"--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r, "\"album\": \"Summer Hits 1999\""));
    size_t reports = 0;
    // Counts occurrences instead of lines, so a message repeated within one line would show up
    // too.
    for (size_t at = r.err.find("Cannot fetch the cover"); at != std::string::npos;
         at = r.err.find("Cannot fetch the cover", at + 1))
        ++reports;
    EXPECT_EQ(reports, 1u) << r.err;
    EXPECT_NE(r.err.find("500"), std::string::npos) << r.err;
}

// Reads the tags with a separate Python script, so the program's writer is not checked by its own
// reader. Each line is split at its first equals sign, which lets a value contain more of them;
// other lines, such as an error message, are dropped, and a failed read then shows as empty fields
// in the checks.
std::map<std::string, std::string> ReadReleaseTags(const std::string& path) {
    std::istringstream lines(RunCommand(std::string(QUILLOW_PYTHON) + " " + READ_RELEASE_TAGS +
                                        " " + ShellQuoted(path) + " 2>&1"));
    std::map<std::string, std::string> fields;
    for (std::string line; std::getline(lines, line);) {
        const size_t equals = line.find('=');
        if (equals != std::string::npos)
            fields[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return fields;
}

// rip with auto-connect: the source order asks MusicBrainz, the files carry the release and its
// cover, and the cover file lies beside them.
TEST_F(MusicBrainzCli, RipTagsTheReleaseAndPublishesItsCover) {
    Serve("compilation.json");
    // The signature makes the reply pass as a JPEG, and the filler brings it to 504 bytes, a size
    // the embedded picture is compared with below.
    const std::string jpeg = std::string("\xFF\xD8\xFF\xE0", 4) + std::string(500, 'c');
    server_.On("/release/44444444-4444-4444-8444-444444444444/front-500", nettest::Ok(jpeg));
    // SourceOrder is not set, so the default order itself has to lead to MusicBrainz; the command
    // line does not ask for it either.
    WriteWholeFile(
        home_.File("setup.ini"),
        "[General]\nCDBBTimeOut=2\nCDBBAutoConnect=1\n[MusicBrainz]\nServer=" + server_.BaseUrl() +
            "\nCoverArtServer=" + server_.BaseUrl() + "\n[AccurateRip]\nLookup=0\n");
    const CliResult rip = RunCli(
        {"rip", "-d", home_.File("disc.cue"), "-e", "mp3", "-o", home_.File("out"), "--json"},
        home_.Path());
    ASSERT_EQ(rip.status, 0) << rip.err;
    // The directory comes from the album artist. Built from the track artists, it would scatter a
    // compilation over several folders.
    const std::string album = home_.File("out/Various Artists/Summer Hits 1999/");
    EXPECT_EQ(ReadWholeFile(album + "cover.jpg"), jpeg);
    std::map<std::string, std::string> read = ReadReleaseTags(album + "Beach.mp3");
    EXPECT_EQ(read["TPE2"], "Various Artists");
    EXPECT_EQ(read["TXXX:MusicBrainz Album Id"], "44444444-4444-4444-8444-444444444444");
    EXPECT_EQ(read["UFID:http://musicbrainz.org"], "94000000-0000-4000-8000-000000000001");
    EXPECT_EQ(read["TXXX:MusicBrainz Disc Id"], id_);
    EXPECT_EQ(read["picture.bytes"], std::to_string(jpeg.size()));
    // Looks at another track, because the artist id belongs to the track and not to the release.
    EXPECT_EQ(ReadReleaseTags(album + "Waves.mp3")["TXXX:MusicBrainz Artist Id"],
              "c4000000-0000-4000-8000-000000000003");
}

// Ctrl+C while a rip waits for a MusicBrainz server that says nothing ends the look-up and the
// command at once, long before the time-out, and nothing is ripped.
TEST_F(MusicBrainzCli, CtrlCDuringARipsLookUpEndsTheCommand) {
    ServeReply(nettest::Stalled());
    // The 60-second time-out lies far above the 20 seconds allowed below, so an end within that
    // bound cannot come from the time-out.
    WriteWholeFile(home_.File("setup.ini"),
                   "[General]\nCDBBTimeOut=60\nCDBBAutoConnect=1\nSourceOrder=musicbrainz\n"
                   "[MusicBrainz]\nServer=" +
                       server_.BaseUrl() + "\n[AccurateRip]\nLookup=0\n");
    const std::string out = home_.File("out");
    // The signal is held back until the server has seen a request; sent earlier, it could hit the
    // program before the look-up began and prove nothing about the wait.
    const InterruptedCli run =
        RunCliAndInterrupt({"rip", "-d", home_.File("disc.cue"), "-e", "wav", "-o", out},
                           home_.Path(), [this] { return !server_.Requests().empty(); });
    ASSERT_TRUE(run.signalled) << run.result.err;
    // The shell convention for a program ended by a signal: 128 + 2 = 130.
    EXPECT_EQ(run.result.status, 128 + SIGINT) << run.result.err;
    EXPECT_LT(run.afterSignal, std::chrono::seconds(20));
    // The output directory must not even have been created, so the interrupted look-up did not go
    // on to the rip.
    EXPECT_FALSE(std::filesystem::exists(out));
}

}  // namespace
