#include "MusicBrainzLookupUi.h"

#include "DiscInfo.h"
#include "DiscLookup.h"
#include "LookupStatus.h"
#include "MusicBrainzDisc.h"
#include "ReleaseChoice.h"
#include "Translate.h"

namespace {

int LookUpWithStatus(DiscInfo& disc, LookupStatus& status) {
    status.SetCaption(Tr("MusicBrainz", "正在查询 MusicBrainz"));
    status.AppendText(Tr("MusicBrainz", "正在查询 MusicBrainz...") + "\r\n");
    const MbDiscOutcome outcome =
        LookUpInMusicBrainz(disc, ChooseReleaseWithNotifier, status.CancelToken());
    if (outcome.chosen >= 0)
        return 1;
    if (outcome.lookup.status == MbStatus::kFound) {
        status.AppendText(Tr("MusicBrainz", "没有选择发行版本") + "\r\n");
        status.SetFailure(Tr("MusicBrainz", "没有选择发行版本"),
                          {HttpStatus::kCancelled, HttpConnectStep::kNone, 0, ""});
        return 0;
    }
    // The details keep the exchange's own words; the person is told the cause once.
    status.AppendText(outcome.lookup.detail + "\r\n");
    status.SetFailure(outcome.lookup.message, outcome.lookup.cause);
    return 0;
}

}  // namespace

int RunMusicBrainzLookup(DiscInfo& disc) {
    return RunRemoteQuery(RemoteSource::kMusicBrainz,
                          [&disc](LookupStatus& status) { return LookUpWithStatus(disc, status); });
}

void InstallMusicBrainzLookupDialog() {
    LookupHooks().queryMusicBrainz = RunMusicBrainzLookup;
}
