#include "MusicBrainzClient.h"

#include "DebugLog.h"
#include "MusicBrainzJson.h"
#include "ReleaseChoice.h"
#include "SettingStore.h"
#include "Translate.h"

namespace {

constexpr const char* kInclude = "inc=recordings+artist-credits+release-groups+labels+isrcs";

// The one line a person reads: the network's cause for a failed exchange, else the status's text.
std::string FailureLine(MbStatus status, const NetCause& cause, int retryAfterSeconds) {
    switch (status) {
        case MbStatus::kBusy:
            return retryAfterSeconds >= 0
                       ? FillArgs(Tr("MusicBrainz", "MusicBrainz 服务器正忙：请在 %1 秒后再试"),
                                  {std::to_string(retryAfterSeconds)})
                       : MbStatusText(status);
        case MbStatus::kBadAnswer:
        case MbStatus::kTimedOut:
        case MbStatus::kNetwork:
            return NetFailureText("MusicBrainz", cause);
        default:
            return MbStatusText(status);
    }
}

MbLookupResult Failed(MbStatus status, const NetCause& cause, const std::string& detail,
                      int retryAfterSeconds = -1) {
    MbLookupResult result;
    result.status = status;
    result.cause = cause;
    result.retryAfterSeconds = retryAfterSeconds;
    result.message = FailureLine(status, cause, retryAfterSeconds);
    result.detail = MbStatusText(status) + (detail.empty() ? "" : " (" + detail + ")");
    QTRACE_BARE(Debug().remote.load(), "MusicBrainz: %s", result.detail.c_str());
    return result;
}

// The host of `url`, for a cause found in the answer rather than the exchange.
std::string HostOf(const std::string& url) {
    const size_t scheme = url.find("://");
    const size_t start = scheme == std::string::npos ? 0 : scheme + 3;
    const size_t end = url.find_first_of("/?#", start);
    return url.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

MbStatus StatusOf(const HttpResult& http) {
    switch (http.status) {
        case HttpStatus::kOk:
            return MbStatus::kFound;
        case HttpStatus::kNotFound:
            return MbStatus::kNotFound;
        case HttpStatus::kCancelled:
            return MbStatus::kCancelled;
        case HttpStatus::kTimedOut:
        case HttpStatus::kDeadline:
            return MbStatus::kTimedOut;
        case HttpStatus::kTooLarge:
            return MbStatus::kBadAnswer;
        case HttpStatus::kHttpError:
            return http.httpCode == 503 ? MbStatus::kBusy : MbStatus::kNetwork;
        default:
            return MbStatus::kNetwork;
    }
}

}  // namespace

std::string MbStatusText(MbStatus status) {
    switch (status) {
        case MbStatus::kFound:
            return "";
        case MbStatus::kNotFound:
            return Tr("MusicBrainz", "MusicBrainz 中没有这张光盘");
        case MbStatus::kBusy:
            return Tr("MusicBrainz", "MusicBrainz 服务器正忙，请稍后再试");
        case MbStatus::kBadAnswer:
            return Tr("MusicBrainz", "MusicBrainz 的回答无法读取");
        case MbStatus::kTimedOut:
            return Tr("MusicBrainz", "MusicBrainz 服务器没有及时回答");
        case MbStatus::kNetwork:
            return Tr("MusicBrainz", "无法从 MusicBrainz 获取专辑信息");
        case MbStatus::kCancelled:
            return Tr("MusicBrainz", "已取消");
        case MbStatus::kBadToc:
            return Tr("MusicBrainz", "这张光盘没有音轨，无法计算 MusicBrainz 光盘标识");
    }
    return "";
}

std::string MusicBrainzServerOf(const std::string& setting) {
    std::string server = setting.empty() ? kDefaultMusicBrainzServer : setting;
    while (!server.empty() && server.back() == '/')
        server.pop_back();
    return server;
}

HttpOptions MusicBrainzHttpOptions(const SettingValues& settings) {
    HttpOptions options = HttpOptionsFromSettings(settings, settings.emailAddress);
    options.minInterval = kMusicBrainzInterval;
    return options;
}

MusicBrainzClient::MusicBrainzClient(HttpClient& http, std::string server)
    : http_(http), server_(MusicBrainzServerOf(server)) {}

std::string MusicBrainzClient::DiscIdUrl(const std::string& discId) const {
    return server_ + "/ws/2/discid/" + discId + "?" + kInclude + "&fmt=json";
}

std::string MusicBrainzClient::TocUrl(const MusicBrainzToc& toc) const {
    // "-" instead of an id: match by the TOC alone; no CD stubs, which carry no ids.
    return server_ + "/ws/2/discid/-?toc=" + MusicBrainzTocText(toc) + "&cdstubs=no&" + kInclude +
           "&fmt=json";
}

MbLookupResult MusicBrainzClient::Lookup(const MusicBrainzToc& toc,
                                         const std::atomic<bool>* cancel) {
    const MbDiscKey key = DiscKeyOf(toc);
    if (key.discId.empty())
        return Failed(MbStatus::kBadToc, {HttpStatus::kFailed, HttpConnectStep::kNone, 0, ""}, "");
    MbLookupResult result = Ask(DiscIdUrl(key.discId), key, cancel);
    if (result.status != MbStatus::kNotFound)
        return result;
    result = Ask(TocUrl(toc), key, cancel);
    result.byToc = true;
    return result;
}

MbLookupResult MusicBrainzClient::Ask(const std::string& url, const MbDiscKey& key,
                                      const std::atomic<bool>* cancel) {
    const HttpResult http = http_.Get(url, cancel);
    const MbStatus status = StatusOf(http);
    if (status != MbStatus::kFound) {
        return Failed(status, CauseOf(http),
                      status == MbStatus::kNotFound ? UrlForDisplay(url) : http.message,
                      http.retryAfterSeconds);
    }
    const NetCause inAnswer{HttpStatus::kBadAnswer, HttpConnectStep::kNone, http.httpCode,
                            HostOf(UrlForDisplay(url))};
    std::optional<std::vector<MbRelease>> releases = ParseDiscReleases(http.body, key);
    if (!releases)
        return Failed(MbStatus::kBadAnswer, inAnswer, UrlForDisplay(url));
    if (releases->empty()) {
        return Failed(MbStatus::kNotFound,
                      {HttpStatus::kNotFound, HttpConnectStep::kNone, 0, inAnswer.host},
                      UrlForDisplay(url));
    }
    RankReleases(*releases);
    MbLookupResult result;
    result.status = MbStatus::kFound;
    result.releases = std::move(*releases);
    return result;
}
