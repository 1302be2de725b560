// quillow-cli verify PATH: checks a rip that exists (a cue sheet over an image or track files, a
// folder holding one, a FLAC file with its sheet inside, a folder of lossless track files)
// against AccurateRip, with the offset search unless --no-offset-search, and writes
// NAME.verify.log beside it (or where --log says). Each track's result is printed as it comes.
// Exit 0 when no track is found wrong, 3 when a track is not accurate at any offset, 1 when the
// check could not run (the rip cannot be read, the lookup failed), 2 for a usage error;
// Ctrl+C stops the read (128 + the signal).
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "CliCommon.h"
#include "Commands.h"
#include "ExistingRipCheck.h"
#include "Json.h"
#include "SettingStore.h"
#include "StopSignals.h"
#include "Translate.h"
#include "VerifyLog.h"

namespace {

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitNotAccurate = 3;

struct VerifyOptions {
    std::string path;
    std::string log;
    bool json = false;
    bool offsetSearch = true;
};

bool Usage() {
    std::fputs(Tr("CmdVerify",
                  "用法：quillow-cli verify PATH [--json] [--no-offset-search] "
                  "[--log FILE]\n")
                   .c_str(),
               stderr);
    return false;
}

// Starts at 1 because argv[0] is the command name, and takes options and PATH in either order. For
// `verify --log out.txt disc.cue`, i=1 sees --log and moves to 2 to take out.txt, then i=3 becomes
// the path. An unknown option, a second path or an empty argument ends in the usage text.
bool ParseOptions(int argc, char** argv, VerifyOptions& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--json") {
            options.json = true;
        } else if (arg == "--no-offset-search") {
            options.offsetSearch = false;
        } else if (arg == "--log") {
            if (i + 1 >= argc)
                return Usage();
            // The increment consumes the value, so it is not read again as PATH. The value is
            // taken as it stands, even when it begins with a dash.
            options.log = argv[++i];
        } else if (!arg.empty() && arg[0] != '-' && options.path.empty()) {
            // A leading dash marks an option, so a rip whose name starts with one has to be given
            // as ./-name.
            options.path = arg;
        } else {
            return Usage();
        }
    }
    return options.path.empty() ? Usage() : true;
}

std::string Hex8(uint32_t value) {
    // Eight digits and the terminating null. Leading zeros are kept, so 0x1a2b gives "00001a2b"
    // and values line up in the track list.
    char text[9];
    std::snprintf(text, sizeof text, "%08x", value);
    return text;
}

// Whether a progress line stands at the cursor, to be cleared before the next line.
bool g_progressShown = false;

// Returns to column 0 and erases to the end of the line. The flag is set only by PrintProgress,
// which runs only on a terminal, so redirected output gets no escape codes.
void ClearProgress() {
    if (g_progressShown)
        std::printf("\r\033[K");
    g_progressShown = false;
}

void PrintProgress(int percent) {
    ClearProgress();
    std::printf(Tr("CmdVerify", "正在读取 %d%%").c_str(), percent);
    // The line has no newline, because the next output overwrites it, so it needs an explicit
    // flush to appear.
    std::fflush(stdout);
    g_progressShown = true;
}

void PrintTrack(const CheckedTrack& t) {
    ClearProgress();
    std::printf("%3d  crc %s  AccurateRip: %s", t.number, Hex8(t.sums.crc32).c_str(),
                EscapeForTerminal(CheckedTrackText(t.accurateRip)).c_str());
    // The dereference below relies on CrcDiffersFromLog() being true only when a logged CRC is
    // present.
    if (t.CrcDiffersFromLog())
        std::printf(Tr("CmdVerify", "  与抓轨日志不同（日志中为 %s）").c_str(),
                    Hex8(*t.loggedCrc).c_str());
    std::printf("\n");
    // A piped stdout is block buffered; flushing here lets a reader see each track as soon as it
    // is checked.
    std::fflush(stdout);
}

// Builds the whole document in memory and prints it once after the check has finished, so a
// cancelled or failed read leaves no partial JSON on stdout.
void PrintJson(const ExistingRipCheck& check, const VerifyLogResult& log) {
    JsonWriter out;
    out.BeginObject().Key("tracks").BeginArray();
    for (const CheckedTrack& t : check.Tracks()) {
        out.BeginObject()
            .Key("number")
            .Value(t.number)
            .Key("crc32")
            .Value(Hex8(t.sums.crc32))
            .Key("accurateRip")
            .BeginObject()
            .Key("result")
            .Value(ArResultKey(t.accurateRip.verdict.result))
            .Key("confidence")
            .Value(t.accurateRip.verdict.confidence)
            .Key("offset")
            .Value(t.accurateRip.offset)
            .Key("v1")
            .Value(Hex8(t.sums.accurateRipV1))
            .Key("v2")
            .Value(Hex8(t.sums.accurateRipV2))
            .EndObject();
        // Both keys are left out when there is no logged CRC, so a consumer must not take a
        // missing differsFromRipLog for false.
        if (t.loggedCrc)
            out.Key("ripLogCrc32")
                .Value(Hex8(*t.loggedCrc))
                .Key("differsFromRipLog")
                .Value(t.CrcDiffersFromLog());
        out.EndObject();
    }
    out.EndArray();
    const AccurateRipIds& ids = check.Ids();
    out.Key("accurateRipIds")
        .BeginObject()
        .Key("id1")
        .Value(Hex8(ids.id1))
        .Key("id2")
        .Value(Hex8(ids.id2))
        .Key("cddb")
        .Value(Hex8(ids.cddb))
        .Key("url")
        .Value(check.Url())
        .EndObject();
    if (!check.LookupFailure().empty())
        out.Key("accurateRipFailure").Value(check.LookupFailure());
    const CheckSummary summary = check.Summary();
    out.Key("summary").BeginObject().Key("text").Value(CheckSummaryText(summary));
    // The key is written before the choice because both branches supply its value: a number
    // followed by a confidence key, or null with no confidence at all.
    out.Key("offset");
    if (summary.offset)
        out.Value(summary.offset->offset).Key("confidence").Value(summary.offset->confidence);
    else
        out.Null();
    out.EndObject();
    if (!check.Rip().TocNote().empty())
        out.Key("tocNote").Value(check.Rip().TocNote());
    // ripLog and log are present in every document and are null when there is no path, unlike
    // tocNote and accurateRipFailure, which are left out when empty.
    out.Key("ripLog");
    if (check.Rip().RipLogPath().empty())
        out.Null();
    else
        out.Value(check.Rip().RipLogPath());
    out.Key("log");
    if (log.path.empty())
        out.Null();
    else
        out.Value(log.path);
    out.EndObject();
    std::printf("%s\n", out.Text().c_str());
}

}  // namespace

int CmdVerify(int argc, char** argv) {
    // Declared before the work starts so that it outlives Run(), which is given its flag, and can
    // still name the signal when the exit status is formed.
    StopSignals signals;
    VerifyOptions options;
    if (!ParseOptions(argc, argv, options))
        return kExitUsage;

    std::string why;
    std::unique_ptr<ExistingRip> rip = ExistingRip::Open(options.path, &why);
    if (!rip)
        return Fail(why);
    // Ownership of the rip moves into the check. `rip` is null from here on, so later code reaches
    // it through check.Rip().
    ExistingRipCheck check(std::move(rip),
                           ExistingRipCheckSettingsFrom(Settings(), options.offsetSearch));
    // With --json neither these lines nor the callbacks are set up, which keeps stdout to the
    // single JSON document.
    if (!options.json) {
        std::printf("AccurateRip: %s\n%s\n", AccurateRipIdText(check.Ids()).c_str(),
                    EscapeForTerminal(check.Url()).c_str());
        if (!check.Rip().TocNote().empty())
            std::printf("%s\n", EscapeForTerminal(check.Rip().TocNote()).c_str());
        // Shows the identifiers before the read begins, even when stdout is a pipe.
        std::fflush(stdout);
        check.onTrack = PrintTrack;
        if (::isatty(STDOUT_FILENO))
            check.onProgress = PrintProgress;
    }

    // Every outcome clears the progress line before other text can land on it. Only kFinished goes
    // on to the log and the summary; the other two return at once, so no verify log is written for
    // a partial read.
    switch (check.Run(StopSignals::Flag())) {
        case CheckRun::kFinished:
            ClearProgress();
            break;
        case CheckRun::kCancelled:
            ClearProgress();
            // SIGINT is signal 2, so Ctrl+C gives 130.
            return 128 + signals.Signal();
        case CheckRun::kReadFailed:
            ClearProgress();
            return Fail(check.ReadFailure());
    }
    // Also reached when the lookup failed, since that is turned into an exit status only at the
    // end.
    const VerifyLogResult log = WriteVerifyLog(check, options.log);
    if (options.json) {
        PrintJson(check, log);
    } else {
        if (!check.LookupFailure().empty())
            std::printf("AccurateRip: %s\n", EscapeForTerminal(check.LookupFailure()).c_str());
        std::printf("%s\n", CheckSummaryText(check.Summary()).c_str());
        if (!log.path.empty())
            std::printf(Tr("CmdVerify", "校验日志：%s\n").c_str(),
                        EscapeForTerminal(log.path).c_str());
    }
    // These messages go to stderr so that the JSON on stdout stays parseable. A log that could not
    // be written does not change the exit status.
    if (log.status == VerifyLogWrite::kNotWritable)
        std::fprintf(stderr, Tr("CmdVerify", "quillow-cli：%s（用 --log FILE 写到别处）\n").c_str(),
                     log.message.c_str());
    else if (log.status == VerifyLogWrite::kFailed)
        std::fprintf(stderr, "quillow-cli: %s\n", log.message.c_str());

    // Tested before the track count: without a completed lookup the status is 1, whatever the
    // summary counts.
    if (!check.LookupFailure().empty())
        return kExitFailed;
    const CheckSummary summary = check.Summary();
    return summary.notAccurate > 0 ? kExitNotAccurate : 0;
}
