// What one remote lookup (a CDDB query, a MusicBrainz lookup) shares with whoever watches it: the
// request to cancel it, a short caption naming its current step, the accumulated progress text
// (lines ending in "\r\n") and, once it failed, the failure: one line in plain words and its typed
// cause. The text is the lookup's log, with the technical details; the failure line is what the
// person is told.
//
// Whoever starts a lookup creates one and hands it down to the exchange; two lookups never share
// one. The exchange writes it on its worker thread while the watcher (the query dialog's timer,
// the CLI's status printer) copies it and may cancel on another; every write and every copy is
// one indivisible step.
#pragma once

#include <atomic>
#include <mutex>
#include <string>

#include "NetCause.h"

// The service a lookup asks, for the captions.
enum class RemoteSource { kCddb, kMusicBrainz };

class LookupStatus {
public:
    explicit LookupStatus(RemoteSource source = RemoteSource::kCddb) : source_(source) {}
    LookupStatus(const LookupStatus&) = delete;
    LookupStatus& operator=(const LookupStatus&) = delete;

    RemoteSource Source() const { return source_; }

    // Asks the lookup to end; its waits answer soon after.
    void Cancel() { cancel_.store(true, std::memory_order_release); }
    bool CancelRequested() const { return cancel_.load(std::memory_order_acquire); }
    // The request as a flag, for waits that watch one (sockets, the HTTP client).
    const std::atomic<bool>* CancelToken() const { return &cancel_; }

    std::string Caption() const;
    std::string Text() const;
    // "" while the lookup has not failed. The text keeps the technical details.
    std::string Failure() const;
    // The failure's typed cause; status kOk while the lookup has not failed.
    NetCause FailureCause() const;

    // The caption, text and failure as one consistent copy.
    struct Copy {
        std::string caption;
        std::string text;
        std::string failure;
        NetCause cause;
    };
    Copy Read() const;

    void SetCaption(const std::string& caption);
    void SetText(const std::string& text);
    void AppendText(const std::string& text);
    // `failure` "" clears the failure. A failure given without a cause gets kFailed.
    void SetFailure(const std::string& failure, const NetCause& cause = {});
    // Sets the failure unless one is already set: a later failure keeps the first cause.
    void SetFirstFailure(const std::string& failure, const NetCause& cause = {});

    // The state at the start of a lookup: no texts, no failure, no cancel request.
    void Reset();

private:
    const RemoteSource source_;
    std::atomic<bool> cancel_{false};
    mutable std::mutex mutex_;
    std::string caption_;
    std::string text_;
    std::string failure_;
    NetCause cause_;
};
