// The two texts in which the remote exchange reports its progress: a short caption naming the
// current step and the accumulated progress text (lines ending in "\r\n"). They are process-wide:
// the exchange writes them on its worker thread while the query dialog's timer (or the CLI)
// copies them on another; every write and every copy is one indivisible step.
#pragma once

#include <atomic>
#include <string>

std::string CddbStatusCaption();
std::string CddbStatusText();

void SetCddbStatusCaption(const std::string& caption);
void SetCddbStatusText(const std::string& text);
void AppendCddbStatusText(const std::string& text);
// Both texts and the failure empty (the start of an exchange).
void ClearCddbStatus();

// What a person reads when the exchange failed: the cause in plain words and what to check
// (server, network, proxy). The status text keeps the technical details. "" while none.
std::string RemoteQueryFailure();
void SetRemoteQueryFailure(const std::string& summary);

// The request to cancel the running exchange: set by whoever watches it, read by the exchange's
// waits. RemoteQueryTask clears it when an exchange starts.
std::atomic<bool>& RemoteQueryCancelFlag();

// The service the exchange asks, for the captions; CDDB unless a lookup says otherwise.
enum class RemoteSource { kCddb, kMusicBrainz };
RemoteSource CurrentRemoteSource();

// Makes the exchanges started while it lives report `source`.
class ScopedRemoteSource {
public:
    explicit ScopedRemoteSource(RemoteSource source);
    ~ScopedRemoteSource();
    ScopedRemoteSource(const ScopedRemoteSource&) = delete;
    ScopedRemoteSource& operator=(const ScopedRemoteSource&) = delete;

private:
    RemoteSource saved_;
};
