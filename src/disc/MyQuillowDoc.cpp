/*
 * Reads a disc in two stages: the TOC with the offline look-up, then the servers, asked only when
 * the first stage leaves a non-negative onlineFrom.
 */
#include "MyQuillowDoc.h"

int CMyQuillowDoc::ReadDisc() {
    const TitleLookupPlan plan = TitleLookupPlan::Current();
    int onlineFrom = -1;
    const int status = ReadOffline(disc_, plan, onlineFrom);
    if (onlineFrom >= 0)
        disc_.LookUpOnline(plan, onlineFrom);
    return status;
}

int CMyQuillowDoc::ReadOffline(DiscInfo& disc, const TitleLookupPlan& plan, int& onlineFrom) {
    onlineFrom = -1;
    if (!libraryStarted_)
        return -1;
    const int status = disc.ReadToc(library_);
    // Only this status skips the look-up; any other still goes on to it.
    if (status == DiscInfo::kTocRefused) {
        disc.discId = 0;  // no id, no look-up: the TOC is impossible
        disc.SetDefaults();
        return status;
    }
    onlineFrom = disc.LookUpOffline(plan);
    return status;
}
