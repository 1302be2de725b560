// The CDDB side of quillow-cli: the title look-up hooks (local store, then the remote query
// with its progress printed as the query dialog shows it), and the explicit remote query of
// `lookup --remote`.
#pragma once

#include <cstdio>
#include <string>

#include "MusicBrainzClient.h"

class DiscInfo;

// Installs the CDDB look-up hooks and MusicBrainz's (several releases are offered on the
// terminal, or the first taken with --first-match). Each lookup runs on a worker thread with a
// status of its own while this thread prints each new line of its status text to `statusOut`
// every 200 ms and, once a stop signal arrived, cancels it.
void InstallCliCddb(std::FILE* statusOut);

// Runs the remote query on `disc` as above. True when an entry was read; false after printing
// one line that says why to stderr.
bool RunCliRemoteQuery(DiscInfo& disc);

// The result of the last remote query the look-up hooks ran (1 read, 0 failed), -1 when none ran.
int LastCliRemoteResult();

// Why the last remote query failed: the line the person was told and its typed cause.
struct LookupFailure {
    std::string text;
    NetCause cause;
};
// Empty while no query failed.
const LookupFailure& LastCliRemoteFailure();

// The outcome of the last MusicBrainz lookup the look-up hook ran (without its releases), null
// when none ran: a lookup that failed is not asked again in the same command.
const MbLookupResult* LastCliMusicBrainzLookup();
