#include "AccurateRipSession.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <tuple>
#include <vector>

#include "AccurateRipIds.h"

namespace {

bool SameOptions(const HttpOptions& a, const HttpOptions& b) {
    auto key = [](const HttpOptions& o) {
        return std::tie(o.userAgent, o.idleTimeoutSeconds, o.deadlineSeconds, o.maxBytes,
                        o.proxy.use, o.proxy.host, o.proxy.port, o.proxy.useAuthentication,
                        o.proxy.userName, o.proxy.password);
    };
    return key(a) == key(b) && a.minInterval == b.minInterval;
}

struct Session {
    Session(const HttpOptions& options, const std::string& server)
        : client(options), server(server), lookup(client, server) {}
    HttpClient client;
    std::string server;
    AccurateRipLookup lookup;
};

}  // namespace

std::string AccurateRipServerOf(const std::string& server) {
    return server.empty() ? kDefaultAccurateRipServer : server;
}

AccurateRipLookup& SessionAccurateRipLookup(const HttpOptions& options, const std::string& server) {
    static std::mutex mutex;
    // One per server and network settings, kept for the process: a job of another thread may
    // still be asking through an older one.
    static std::vector<std::unique_ptr<Session>> sessions;
    const std::string address = AccurateRipServerOf(server);
    std::lock_guard<std::mutex> lock(mutex);
    auto found = std::find_if(sessions.begin(), sessions.end(), [&](const auto& s) {
        return s->server == address && SameOptions(s->client.Options(), options);
    });
    if (found != sessions.end())
        return (*found)->lookup;
    sessions.push_back(std::make_unique<Session>(options, address));
    return sessions.back()->lookup;
}
