// The document: owns the disc information of the disc in the drive for as long as the program
// runs, and reads a disc when the view asks. The window framework's document wraps it.
// UI thread only, except ReadOffline.
#pragma once

#include "CurrentAlbum.h"
#include "DiscInfo.h"

class CdRipLibrary;

class CMyQuillowDoc {
public:
    // `library` is the CD ripping library the disc is read through; it must outlive the document.
    explicit CMyQuillowDoc(CdRipLibrary& library) : library_(library) {}

    // Start-up records here whether the library's InitLibrary succeeded; until then, and after
    // a failed start, no disc is ever read.
    void SetLibraryStarted(bool started) { libraryStarted_ = started; }
    bool LibraryStarted() const { return libraryStarted_; }

    // ReadToc, then LookUpTitles, when the library started; otherwise nothing. Returns the
    // library's ReadToc status, or -1 when nothing was read. A refused TOC (the disc's
    // tocProblem says why) gives DiscInfo::kTocRefused, no tracks, no disc id and no look-up.
    int ReadDisc();
    // What ReadDisc does up to the servers, into `disc` instead of the document's disc: the TOC
    // and DiscInfo::LookUpOffline. `onlineFrom` receives where DiscInfo::LookUpOnline must go on
    // (-1: nowhere). Any thread, while no other thread uses the library.
    int ReadOffline(DiscInfo& disc, const TitleLookupPlan& plan, int& onlineFrom);

    DiscInfo& Disc() { return disc_; }
    const DiscInfo& Disc() const { return disc_; }
    // The album as the window shows and edits it (start-up loads it from setup.ini, exit saves
    // it there).
    CurrentAlbum& Album() { return album_; }
    const CurrentAlbum& Album() const { return album_; }
    CdRipLibrary& Library() { return library_; }

private:
    CdRipLibrary& library_;
    bool libraryStarted_ = false;
    DiscInfo disc_;
    CurrentAlbum album_;
};
