// The release's front cover beside the album's tracks once the job is done.
#include <cerrno>
#include <set>

#include "CopyDlg.h"
#include "CoverArt.h"
#include "SystemError.h"
#include "Translate.h"

void CRipJob::PublishCover() {
    // One cover per folder the job wrote into; a folder with a cover of its own keeps it.
    std::set<std::string> folders;
    for (size_t i = 0; i < results_.size(); ++i) {
        const TrackOutcome outcome = results_[i].outcome;
        if (!TrackWritten(outcome))
            continue;
        const TrackRecord& record = tracks_.Record(static_cast<int>(i));
        if (!record.release.cover ||
            !folders.insert(tracks_.GetTargetDir(static_cast<int>(i))).second)
            continue;
        bool exists = false;
        if (!SaveCoverFile(record.targetDir, *record.release.cover, &exists) && !exists)
            log_.WriteError(Tr("RipJob", "无法保存封面") + ": " + record.targetDir + " (" +
                            SystemErrorText(errno) + ")");
    }
}
