#include "CliCddb.h"

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "CddbLookup.h"
#include "CliCommon.h"
#include "DiscInfo.h"
#include "DiscLookup.h"
#include "MusicBrainzDisc.h"
#include "ReleaseChoice.h"
#include "RemoteQueryTask.h"
#include "StopSignals.h"
#include "Translate.h"

namespace {

std::FILE* g_statusOut = stdout;
int g_lastResult = -1;
LookupFailure g_lastFailure;
std::optional<MbLookupResult> g_lastMusicBrainz;

// Prints what `text` adds to `shown`, CR LF as LF. An HTTP exchange restarts the text for each
// command; then the new text is printed whole.
void PrintNewStatus(const std::string& text, std::string& shown) {
    const bool continues = text.compare(0, shown.size(), shown) == 0;
    std::string added = continues ? text.substr(shown.size()) : text;
    shown = text;
    std::erase(added, '\r');
    // The text carries lines of the server's replies: each is shown escaped.
    std::string out;
    size_t start = 0;
    for (size_t end; (end = added.find('\n', start)) != std::string::npos; start = end + 1)
        out += EscapeForTerminal(std::string_view(added).substr(start, end - start)) + "\n";
    out += EscapeForTerminal(std::string_view(added).substr(start));
    std::fputs(out.c_str(), g_statusOut);
    std::fflush(g_statusOut);
}

// Runs `work` on the query's worker with a status of its own, printing its status; a stop signal
// (Ctrl+C during a rip) cancels it. Answers the last tick: the result and the failure.
RemoteQueryTask::Tick RunWithStatus(RemoteSource source, const RemoteWork& work) {
    RemoteQueryTask task(source);
    std::string shown;
    task.Start(work);
    for (;;) {
        if (StopSignals::Flag().load() && !task.CancelRequested())
            task.Cancel();
        const RemoteQueryTask::Tick tick = task.Poll();
        if (tick.textChanged)
            PrintNewStatus(tick.text, shown);
        if (tick.finished)
            return tick;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
}

// Runs a CDDB query and keeps its result; a failure is reported unless a stop signal ended it.
bool RunCliQuery(const RemoteWork& work) {
    const RemoteQueryTask::Tick tick = RunWithStatus(RemoteSource::kCddb, work);
    g_lastResult = tick.result != 0 ? 1 : 0;
    g_lastFailure = g_lastResult == 0 ? LookupFailure{tick.failure, tick.cause} : LookupFailure{};
    if (g_lastResult == 0 && !StopSignals::Flag().load()) {
        // One line that names the cause; the exchange's lines above are its details.
        if (tick.failure.empty())
            std::fputs(Tr("CliCddb", "quillow-cli：CDDB 查询失败\n").c_str(), stderr);
        else
            std::fputs(
                FillArgs(Tr("CliCddb", "quillow-cli：CDDB 查询失败：%1\n"), {tick.failure}).c_str(),
                stderr);
    }
    return g_lastResult == 1;
}

}  // namespace

void InstallCliCddb(std::FILE* statusOut) {
    g_statusOut = statusOut;
    InstallCddbLookupHooks();
    LookupHooks().queryMusicBrainz = [](DiscInfo& disc) {
        return RunWithStatus(RemoteSource::kMusicBrainz,
                             [&disc](LookupStatus& status) {
                                 const MbDiscOutcome outcome = LookUpInMusicBrainz(
                                     disc, ChooseReleaseWithNotifier, status.CancelToken());
                                 g_lastMusicBrainz = outcome.lookup;
                                 g_lastMusicBrainz->releases.clear();  // only the outcome is kept
                                 return outcome.chosen >= 0 ? 1 : 0;
                             })
            .result;
    };
    LookupHooks().runRemoteQuery = [](RemoteSource, const RemoteWork& work) { RunCliQuery(work); };
}

bool RunCliRemoteQuery(DiscInfo& disc) {
    return RunCliQuery([&disc](LookupStatus& status) { return disc.RemoteLookup(status); });
}

int LastCliRemoteResult() {
    return g_lastResult;
}

const LookupFailure& LastCliRemoteFailure() {
    return g_lastFailure;
}

const MbLookupResult* LastCliMusicBrainzLookup() {
    return g_lastMusicBrainz ? &*g_lastMusicBrainz : nullptr;
}
