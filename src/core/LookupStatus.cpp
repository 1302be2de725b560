#include "LookupStatus.h"

namespace {

NetCause CauseOfFailure(const std::string& failure, const NetCause& cause) {
    if (failure.empty())
        return {};
    if (cause.Failed())
        return cause;
    NetCause failed = cause;
    failed.status = HttpStatus::kFailed;
    return failed;
}

}  // namespace

std::string LookupStatus::Caption() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return caption_;
}

std::string LookupStatus::Text() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return text_;
}

std::string LookupStatus::Failure() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return failure_;
}

NetCause LookupStatus::FailureCause() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return cause_;
}

LookupStatus::Copy LookupStatus::Read() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return {caption_, text_, failure_, cause_};
}

void LookupStatus::SetCaption(const std::string& caption) {
    std::lock_guard<std::mutex> lock(mutex_);
    caption_ = caption;
}

void LookupStatus::SetText(const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    text_ = text;
}

void LookupStatus::AppendText(const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    text_ += text;
}

void LookupStatus::SetFailure(const std::string& failure, const NetCause& cause) {
    std::lock_guard<std::mutex> lock(mutex_);
    failure_ = failure;
    cause_ = CauseOfFailure(failure, cause);
}

void LookupStatus::SetFirstFailure(const std::string& failure, const NetCause& cause) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!failure_.empty())
        return;
    failure_ = failure;
    cause_ = CauseOfFailure(failure, cause);
}

void LookupStatus::Reset() {
    cancel_.store(false, std::memory_order_release);
    std::lock_guard<std::mutex> lock(mutex_);
    caption_.clear();
    text_.clear();
    failure_.clear();
    cause_ = {};
}
