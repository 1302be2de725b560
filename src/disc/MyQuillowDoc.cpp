#include "MyQuillowDoc.h"

int CMyQuillowDoc::ReadDisc() {
    if (!libraryStarted_)
        return -1;
    const int status = disc_.ReadToc(library_);
    disc_.LookUpTitles();
    return status;
}
