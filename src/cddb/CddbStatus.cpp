/*
 * Keeps the caption, text and failure of the exchange in one process-wide Status and hands out
 * copies. The functions for these strings hold its mutex while they copy or change them, so a
 * reader never sees a half-written string, though a write may fall between two separate getters.
 * The cancel flag and the current source are atomics outside that mutex, and ClearCddbStatus
 * leaves them alone.
 */
#include "CddbStatus.h"

#include <mutex>

namespace {

struct Status {
    std::mutex mutex;
    std::string caption;
    std::string text;
    std::string failure;
};

std::atomic<RemoteSource> g_source{RemoteSource::kCddb};

Status& TheStatus() {
    // Built on first use; the language makes that safe when several threads arrive at once.
    static Status status;
    return status;
}

}  // namespace

std::string CddbStatusCaption() {
    Status& s = TheStatus();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.caption;
}

std::string CddbStatusText() {
    Status& s = TheStatus();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.text;
}

void SetCddbStatusCaption(const std::string& caption) {
    Status& s = TheStatus();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.caption = caption;
}

void SetCddbStatusText(const std::string& text) {
    Status& s = TheStatus();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.text = text;
}

void AppendCddbStatusText(const std::string& text) {
    Status& s = TheStatus();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.text += text;
}

void ClearCddbStatus() {
    Status& s = TheStatus();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.caption.clear();
    s.text.clear();
    s.failure.clear();
}

std::string RemoteQueryFailure() {
    Status& s = TheStatus();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.failure;
}

void SetRemoteQueryFailure(const std::string& summary) {
    Status& s = TheStatus();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.failure = summary;
}

std::atomic<bool>& RemoteQueryCancelFlag() {
    static std::atomic<bool> cancel{false};
    return cancel;
}

RemoteSource CurrentRemoteSource() {
    return g_source.load();
}

// Installs the new source and saves the old one in a single step. Nested scopes must end in
// reverse order: kMusicBrainz set over kCddb puts kCddb back when it ends.
ScopedRemoteSource::ScopedRemoteSource(RemoteSource source) : saved_(g_source.exchange(source)) {}

ScopedRemoteSource::~ScopedRemoteSource() {
    g_source.store(saved_);
}
