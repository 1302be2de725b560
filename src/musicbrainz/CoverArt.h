// A release's front cover from the Cover Art Archive: a thumbnail of 250, 500 or 1200 pixels, or
// the original, and the cover file saved beside the album's tracks. A release without art is no
// error: the cover is simply absent.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "HttpClient.h"
#include "TrackRecord.h"

inline constexpr const char* kDefaultCoverArtServer = "https://coverartarchive.org";

enum class CoverStatus {
    kFound,
    kNone,    // the archive has no front cover of the release
    kFailed,  // the archive could not be asked, or sent no image
    kCancelled,
};

struct CoverResult {
    CoverStatus status = CoverStatus::kNone;
    std::shared_ptr<const CoverImage> image;  // with kFound
    std::string message;                      // with kFailed
};

// `server` ("" is the archive) + "/release/<id>/front-<size>"; "/front" for size 0 (the
// original). A size the archive has no thumbnail of counts as 500.
std::string CoverArtUrl(const std::string& server, const std::string& releaseId, int size);

CoverResult FetchFrontCover(HttpClient& http, const std::string& server,
                            const std::string& releaseId, int size,
                            const std::atomic<bool>* cancel = nullptr);

// "image/jpeg" or "image/png" from the first bytes; "" for anything else.
std::string ImageMimeType(const std::string& bytes);

// "cover.jpg" (or "cover.png") in `folder`, written by way of a pending file and published by
// rename. A cover file already there is the person's and stays: false with `exists` set (errno
// EEXIST). False with errno set when it cannot be written.
bool SaveCoverFile(const std::string& folder, const CoverImage& image, bool* exists = nullptr);
