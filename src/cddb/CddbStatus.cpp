#include "CddbStatus.h"

#include <mutex>

namespace {

struct Status {
    std::mutex mutex;
    std::string caption;
    std::string text;
};

Status& TheStatus() {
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
}
