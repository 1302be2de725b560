// Client settings for tests against the loopback servers: a one-second idle time-out, so that a
// stalled answer ends soon, and the given overall deadline.
#pragma once

#include "HttpClient.h"

namespace nettest {

inline HttpOptions FastHttpOptions(int deadlineSeconds, const std::string& contact = "") {
    HttpOptions options;
    options.userAgent = UserAgent(contact);
    options.idleTimeoutSeconds = 1;
    options.deadlineSeconds = deadlineSeconds;
    return options;
}

}  // namespace nettest
