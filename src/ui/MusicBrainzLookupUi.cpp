#include "MusicBrainzLookupUi.h"

#include "CddbStatus.h"
#include "DiscInfo.h"
#include "DiscLookup.h"
#include "MusicBrainzDisc.h"
#include "ReleaseChoice.h"
#include "Translate.h"

int RunMusicBrainzLookup(DiscInfo& disc) {
    auto work = [&disc] {
        ClearCddbStatus();
        SetCddbStatusCaption(Tr("MusicBrainz", "正在查询 MusicBrainz"));
        AppendCddbStatusText(Tr("MusicBrainz", "正在查询 MusicBrainz...") + "\r\n");
        const MbDiscOutcome outcome = LookUpInMusicBrainz(disc, ChooseReleaseWithNotifier);
        if (outcome.chosen >= 0)
            return 1;
        AppendCddbStatusText((outcome.lookup.status == MbStatus::kFound
                                  ? Tr("MusicBrainz", "没有选择发行版本")
                                  : outcome.lookup.message) +
                             "\r\n");
        return 0;
    };
    int found = 0;
    auto counted = [&] { return found = work(); };
    if (LookupHooks().runRemoteQuery)
        LookupHooks().runRemoteQuery(counted);
    else
        counted();
    return found;
}

void InstallMusicBrainzLookupDialog() {
    LookupHooks().queryMusicBrainz = RunMusicBrainzLookup;
}
