// Looks a disc up in the MusicBrainz web service: first by its disc id, then, when the service
// does not know the id, by its TOC. Answers are JSON; requests go through the shared HTTP client
// with the proxy of the settings, the User-Agent the service asks for and at most one request per
// second to the service's host.
//
// Thread use: Lookup blocks; call it on a worker thread (the window) or the CLI's own thread.
#pragma once

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

#include "HttpClient.h"
#include "MusicBrainzDiscId.h"
#include "MusicBrainzJson.h"
#include "MusicBrainzRelease.h"

inline constexpr const char* kDefaultMusicBrainzServer = "https://musicbrainz.org";
inline constexpr std::chrono::milliseconds kMusicBrainzInterval{1000};

enum class MbStatus {
    kFound,      // releases holds one or more releases
    kNotFound,   // neither the disc id nor the TOC is known
    kBusy,       // 503: the service asks to come back later (retryAfterSeconds)
    kBadAnswer,  // an answer that is not the JSON the service sends
    kTimedOut,   // the connection stalled or the deadline passed
    kNetwork,    // no connection, another HTTP status, a cut transfer
    kCancelled,
    kBadToc,  // the disc gives no disc id (no audio track)
};

struct MbLookupResult {
    MbStatus status = MbStatus::kNetwork;
    std::vector<MbRelease> releases;
    bool byToc = false;          // found by the TOC, not the disc id
    int retryAfterSeconds = -1;  // with kBusy, when the service said
    // One line for a person: the cause in the user's language and what to check; "" when found.
    std::string message;
    std::string detail;  // the technical detail (the exchange's own words, the URL), for logs
    NetCause cause;      // typed, for machines; status kOk when found
};

struct SettingValues;

// The service's address from `[MusicBrainz] Server` ("" is the public one), without a final '/'.
std::string MusicBrainzServerOf(const std::string& setting);
// Client options from the settings: the CDDB page's proxy and time-out, the contact address in
// the User-Agent, one request per second.
HttpOptions MusicBrainzHttpOptions(const SettingValues& settings);

class MusicBrainzClient {
public:
    MusicBrainzClient(HttpClient& http, std::string server);

    MbLookupResult Lookup(const MusicBrainzToc& toc, const std::atomic<bool>* cancel = nullptr);

    // The addresses Lookup asks.
    std::string DiscIdUrl(const std::string& discId) const;
    std::string TocUrl(const MusicBrainzToc& toc) const;

private:
    MbLookupResult Ask(const std::string& url, const MbDiscKey& key,
                       const std::atomic<bool>* cancel);

    HttpClient& http_;
    std::string server_;
};

// The text of a status for people: why nothing was found.
std::string MbStatusText(MbStatus status);
