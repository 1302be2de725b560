#include "MyQuillowDoc.h"

int CMyQuillowDoc::ReadDisc() {
    if (!libraryStarted_)
        return -1;
    const int status = disc_.ReadToc(library_);
    if (status == DiscInfo::kTocRefused) {
        disc_.discId = 0;  // no id, no look-up: the TOC is impossible
        disc_.SetDefaults();
        return status;
    }
    disc_.LookUpTitles();
    return status;
}
