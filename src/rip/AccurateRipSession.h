// The one AccurateRip lookup of the process. Its answers are cached per disc for the session, so
// it outlives the rip jobs that use it; a job with another server or other network settings gets
// a new one (and an empty cache).
#pragma once

#include <string>

#include "AccurateRipLookup.h"
#include "HttpClient.h"

// `server`: the `[AccurateRip] Server` setting; "" is the database's own address.
AccurateRipLookup& SessionAccurateRipLookup(const HttpOptions& options, const std::string& server);

// `server`, or the database's own address when it is "".
std::string AccurateRipServerOf(const std::string& server);
