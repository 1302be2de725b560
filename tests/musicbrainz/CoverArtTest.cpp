// The front cover from the Cover Art Archive (a loopback server here) and the cover file.
#include <gtest/gtest.h>

#include <cerrno>

#include "CoverArt.h"
#include "FastHttpOptions.h"
#include "LoopbackHttpServer.h"
#include "TempHome.h"

namespace {

using nettest::LoopbackHttpServer;

// Only the opening signature belongs to the image format and plain text follows, so the type has
// to be told without decoding a picture.
const std::string kJpeg = std::string("\xFF\xD8\xFF\xE0", 4) + "jpeg body";
const std::string kPng = std::string("\x89PNG\r\n\x1A\n", 8) + "png body";
const char* kRelease = "0c8d4a1e-6b35-4f43-9d33-4f0f2a3b5c01";

// An empty server means the public archive. Size 0 asks for the original, without a size suffix; a
// size that is not offered, such as 333, falls back to 500. A trailing slash on the server is not
// doubled.
TEST(CoverArt, UrlsOfTheSizes) {
    const std::string base =
        "https://coverartarchive.org/release/0c8d4a1e-6b35-4f43-9d33-4f0f2a3b5c01";
    EXPECT_EQ(CoverArtUrl("", kRelease, 500), base + "/front-500");
    EXPECT_EQ(CoverArtUrl("", kRelease, 250), base + "/front-250");
    EXPECT_EQ(CoverArtUrl("", kRelease, 1200), base + "/front-1200");
    EXPECT_EQ(CoverArtUrl("", kRelease, 0), base + "/front");
    EXPECT_EQ(CoverArtUrl("", kRelease, 333), base + "/front-500");
    EXPECT_EQ(CoverArtUrl("http://127.0.0.1:8/", kRelease, 0),
              std::string("http://127.0.0.1:8/release/") + kRelease + "/front");
}

TEST(CoverArt, FoundMissingAndNotAnImage) {
    LoopbackHttpServer server;
    const std::string path = std::string("/release/") + kRelease;
    server.On(path + "/front-500", nettest::Ok(kJpeg));
    server.On(path + "/front", nettest::Ok(kPng));
    server.On(path + "/front-250", nettest::Ok("<html>maintenance</html>"));
    HttpClient http(nettest::FastHttpOptions(10));

    CoverResult found = FetchFrontCover(http, server.BaseUrl(), kRelease, 500);
    ASSERT_EQ(found.status, CoverStatus::kFound);
    EXPECT_EQ(found.image->mimeType, "image/jpeg");
    EXPECT_EQ(found.image->bytes, kJpeg);

    found = FetchFrontCover(http, server.BaseUrl(), kRelease, 0);
    ASSERT_EQ(found.status, CoverStatus::kFound);
    EXPECT_EQ(found.image->mimeType, "image/png");

    // No reply is registered for this size. A missing cover is an ordinary outcome, so it carries
    // no message.
    const CoverResult missing = FetchFrontCover(http, server.BaseUrl(), kRelease, 1200);  // 404
    EXPECT_EQ(missing.status, CoverStatus::kNone);
    EXPECT_EQ(missing.image, nullptr);
    EXPECT_EQ(missing.message, "");

    // A page served with status 200 is still a failure, not a missing cover, and the message names
    // the address that was asked.
    const CoverResult html = FetchFrontCover(http, server.BaseUrl(), kRelease, 250);
    EXPECT_EQ(html.status, CoverStatus::kFailed);
    EXPECT_EQ(html.image, nullptr);
    EXPECT_NE(html.message.find("front-250"), std::string::npos) << html.message;
}

TEST(CoverArt, CoverFileIsPublishedAndNeverReplaced) {
    TempHome home;
    // Starts as true so that a successful save has to clear it.
    bool exists = true;
    ASSERT_TRUE(SaveCoverFile(home.Path(), CoverImage{"image/jpeg", kJpeg}, &exists));
    EXPECT_FALSE(exists);
    EXPECT_EQ(ReadWholeFile(home.File("cover.jpg")), kJpeg);

    // A cover the person put there stays as it is.
    WriteWholeFile(home.File("cover.jpg"), "mine");
    // The return value alone cannot tell a cover already there from a write error; the flag does.
    EXPECT_FALSE(SaveCoverFile(home.Path(), CoverImage{"image/jpeg", kJpeg}, &exists));
    EXPECT_TRUE(exists);
    EXPECT_EQ(ReadWholeFile(home.File("cover.jpg")), "mine");

    // The PNG has a file name of its own, so the existing cover.jpg does not block it. The flag
    // argument may be left out.
    ASSERT_TRUE(SaveCoverFile(home.Path(), CoverImage{"image/png", kPng}));
    EXPECT_EQ(ReadWholeFile(home.File("cover.png")), kPng);

    // Cleared so that ENOENT must come from this call. The flag is still true from the refused
    // save above, so the failing call has to reset it.
    errno = 0;
    EXPECT_FALSE(
        SaveCoverFile(home.File("no such folder"), CoverImage{"image/jpeg", kJpeg}, &exists));
    EXPECT_FALSE(exists);
    EXPECT_EQ(errno, ENOENT);
}

}  // namespace
