#include "CoverArt.h"

#include <cerrno>

#include "Paths.h"
#include "PublishFile.h"
#include "Translate.h"

std::string CoverArtUrl(const std::string& server, const std::string& releaseId, int size) {
    std::string base = server.empty() ? kDefaultCoverArtServer : server;
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    std::string url = base + "/release/" + releaseId + "/front";
    if (size == 0)
        return url;
    if (size != 250 && size != 1200)
        size = 500;
    return url + "-" + std::to_string(size);
}

std::string ImageMimeType(const std::string& bytes) {
    if (bytes.compare(0, 3, "\xFF\xD8\xFF") == 0)
        return "image/jpeg";
    if (bytes.compare(0, 8, "\x89PNG\r\n\x1A\n") == 0)
        return "image/png";
    return "";
}

CoverResult FetchFrontCover(HttpClient& http, const std::string& server,
                            const std::string& releaseId, int size,
                            const std::atomic<bool>* cancel) {
    CoverResult result;
    if (releaseId.empty())
        return result;
    const std::string url = CoverArtUrl(server, releaseId, size);
    HttpResult answer = http.Get(url, cancel);
    if (answer.status == HttpStatus::kNotFound)
        return result;
    if (answer.status == HttpStatus::kCancelled) {
        result.status = CoverStatus::kCancelled;
        return result;
    }
    if (answer.status != HttpStatus::kOk) {
        result.status = CoverStatus::kFailed;
        // The cause in the person's words; the exchange's own (with the URL) is no help there.
        result.message = FillArgs(Tr("CoverArt", "无法获取封面（%1）"), {HttpCauseText(answer)});
        return result;
    }
    const std::string mime = ImageMimeType(answer.body);
    if (mime.empty()) {
        result.status = CoverStatus::kFailed;
        result.message = Tr("CoverArt", "封面不是 JPEG 或 PNG 图像") + ": " + UrlForDisplay(url);
        return result;
    }
    result.status = CoverStatus::kFound;
    result.image = std::make_shared<const CoverImage>(CoverImage{mime, std::move(answer.body)});
    return result;
}

bool SaveCoverFile(const std::string& folder, const CoverImage& image, bool* exists) {
    const std::string name = image.mimeType == "image/png" ? "cover.png" : "cover.jpg";
    const bool saved =
        PublishContent(WithTrailingSeparator(folder) + name, image.bytes, PublishMode::kNoReplace);
    if (exists != nullptr)
        *exists = !saved && errno == EEXIST;
    return saved;
}
