// The disc ids under which the AccurateRip database files a disc, and where its answer lives.
//
// The ids count audio tracks only: a data track (first on a mixed-mode CD, last on an enhanced
// CD) adds neither its start nor its number, but the lead-out is the disc's real one, after the
// data session. Audio tracks are numbered 1, 2, ... in disc order. The CDDB id, by contrast,
// counts every track. This is what the database's own ripper computes for such discs.
#pragma once

#include <cstdint>
#include <string>

#include "VerifyToc.h"

// The database's public address; `[AccurateRip] Server` replaces it.
inline constexpr const char* kDefaultAccurateRipServer = "http://www.accuraterip.com/accuraterip/";

struct AccurateRipIds {
    int audioTracks = 0;
    uint32_t id1 = 0;
    uint32_t id2 = 0;
    uint32_t cddb = 0;
};

AccurateRipIds ComputeAccurateRipIds(const VerifyToc& toc);

// The CDDB (freedb) disc id of the whole TOC, data tracks included.
uint32_t CddbDiscId(const VerifyToc& toc);

// "NNN-id1-id2-cddb" as rippers print it (for example "010-00164419-00b9f6e2-9e11600b").
std::string AccurateRipIdText(const AccurateRipIds& ids);
// "dBAR-NNN-id1-id2-cddb.bin"
std::string DbarFileName(const AccurateRipIds& ids);
// server + "a/b/c/" + DbarFileName, where a, b, c are the lowest three hex digits of id1, lowest
// first. A missing '/' at the end of `server` is added.
std::string DbarUrl(const std::string& server, const AccurateRipIds& ids);
