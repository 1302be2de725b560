// The release's front cover beside the track list after a MusicBrainz lookup, from loopback
// servers in the service's format; a release without art leaves the list alone and says nothing.
#include <QBuffer>
#include <QImage>

#include "AlbumHeader.h"
#include "AlbumPane.h"
#include "CommandIds.h"
#include "CoverView.h"
#include "DiscLookup.h"
#include "LoopbackHttpServer.h"
#include "MbAnswers.h"
#include "MusicBrainzClient.h"
#include "MyQuillowApp.h"
#include "MyQuillowView.h"
#include "SettingStore.h"
#include "TrackRecord.h"
#include "WindowFixture.h"

namespace {

const char kRelease[] = "0c8d4a1e-6b35-4f43-9d33-4f0f2a3b5c01";

std::string PngBytes() {
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

class CoverViewTest : public WindowTest {
protected:
    void StartAndServe() {
        testdisc::Layout layout;
        layout.trackSectors = {1500, 900, 3000};
        StartOnDisc(layout);
        Settings().musicBrainzServer = server.BaseUrl();
        Settings().coverArtServer = server.BaseUrl();
        Settings().storeRemoteLocally = 0;
        const std::string id = MusicBrainzDiscId({1, 3, 5550, {150, 1650, 2550}});
        HttpClient unused(HttpOptions{});
        const std::string url = MusicBrainzClient(unused, server.BaseUrl()).DiscIdUrl(id);
        server.On(url.substr(server.BaseUrl().size()),
                  nettest::Ok(mbtest::Answer("one-release.json", id)));
        LookupHooks().runRemoteQuery = nullptr;  // the lookup runs here, without its dialog
    }
    CCoverView& Cover() { return *app->AlbumPane()->Cover(); }

    nettest::LoopbackHttpServer server;
    ScopedLookupHooks restoreHooks;
};

TEST_F(CoverViewTest, FrontCoverShowsBesideTheListAfterALookup) {
    StartAndServe();
    EXPECT_FALSE(Cover().isVisible());
    const std::string png = PngBytes();
    server.On(std::string("/release/") + kRelease + "/front-500", nettest::Ok(png));
    Run(cmd::kMusicBrainzLookup);
    EXPECT_EQ(app->AlbumPane()->Header()->SourceText(), QStringLiteral("MusicBrainz"));
    ASSERT_NE(Cover().Cover(), nullptr);
    EXPECT_EQ(Cover().Cover()->bytes, png);
    EXPECT_TRUE(Cover().isVisible());
    EXPECT_FALSE(Cover().pixmap().isNull());
    // Another disc has no cover.
    Run(cmd::kEject);
    EXPECT_FALSE(Cover().isVisible());
}

TEST_F(CoverViewTest, ReleaseWithoutArtShowsNoCoverAndNoError) {
    StartAndServe();  // the cover's path is not served: 404
    Run(cmd::kMusicBrainzLookup);
    EXPECT_EQ(app->AlbumPane()->Header()->SourceText(), QStringLiteral("MusicBrainz"));
    EXPECT_EQ(Cover().Cover(), nullptr);
    EXPECT_FALSE(Cover().isVisible());
    EXPECT_TRUE(MessageTexts().empty());
}

}  // namespace
