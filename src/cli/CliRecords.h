// The track list as the window builds it after reading a disc, for the commands that need the
// disc's tracks with their planned output paths (lookup, playlist, play).
#pragma once

#include "MyQuillowDoc.h"
#include "TrackRecordList.h"

// The naming of setup.ini: its template, output directory and extension (the rest empty).
RecordSettings StoredNaming();

// The track list's settings after a disc read: the disc's artist, album, year and genre text
// (with whether a source gave them), and the naming template, output directory and extension
// of `naming`.
RecordSettings SettingsAfterRead(const DiscInfo& disc,
                                 const RecordSettings& naming = StoredNaming());

// Reads the active drive's disc into `doc` as the window does (TOC, disc id, titles from the
// first source that knows the disc) and builds one record per track in `records`, named as
// `naming` says. False after a message on stderr when there is no disc or its table of contents
// cannot be read.
bool ReadDiscRecords(CMyQuillowDoc& doc, TrackRecordList& records,
                     const RecordSettings& naming = StoredNaming());
