// The CD player over a disc image: the device's commands and status items, the samples a play
// delivers, its completion codes, and the track list's play logic (track 3 is 4:05 long).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "CdPlayer.h"
#include "CdioRipLibrary.h"
#include "GatedSink.h"
#include "PlayControl.h"
#include "PlayTestSupport.h"
#include "TempHome.h"
#include "TestDisc.h"
#include "UserNotifier.h"

namespace {

using namespace cdaudio;

// Track 3 is 4:05 (18375 sectors); the others are short.
const testdisc::Layout kDisc{{150, 225, 18375, 300}};
constexpr uint32_t kTrack3Start = 375;
constexpr uint32_t kTrack3End = 18750;
constexpr int kTrack3Row = 2;

std::string TrackTitle(int row) {
    static const char* const kTitles[] = {"第一首", "第二首", "第三首", "第四首"};
    return row >= 0 && row < 4 ? kTitles[row] : "";
}

class ImageDir {
public:
    explicit ImageDir(const testdisc::Layout& layout) {
        std::string base = std::filesystem::temp_directory_path().string() + "/quillow-play-XXXXXX";
        if (::mkdtemp(base.data()))
            path_ = base;
        ok_ = !path_.empty() && testdisc::WriteTestDisc(path_ + "/disc", layout);
    }
    ~ImageDir() {
        std::error_code ec;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ec);
    }
    bool ok() const { return ok_; }
    std::string Cue() const { return testdisc::CuePath(path_ + "/disc"); }
    // The digest of the samples the image file holds at sectors first .. last, read straight
    // from it a sector at a time.
    GatedSink::Digest Samples(uint32_t first, uint32_t last) const {
        GatedSink::Digest digest;
        std::ifstream bin(path_ + "/disc.bin", std::ios::binary);
        bin.seekg(static_cast<std::streamoff>(first) * testdisc::kSectorBytes);
        uint8_t raw[testdisc::kSectorBytes];
        int16_t samples[testdisc::kSectorBytes / 2];
        for (uint32_t lba = first; lba <= last && bin; ++lba) {
            bin.read(reinterpret_cast<char*>(raw), sizeof raw);
            for (size_t i = 0; i < std::size(samples); ++i)
                samples[i] = static_cast<int16_t>(raw[2 * i] | raw[2 * i + 1] << 8);
            if (bin)
                digest.Add(samples, std::size(samples));
        }
        return digest;
    }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    bool ok_ = false;
};

// A player on an image, with the sink it plays into and the codes it delivered.
class PlayerOn {
public:
    explicit PlayerOn(std::string drive)
        : player_({[drive] { return drive; },
                   [this] {
                       auto sink = std::make_unique<GatedSink>(0);
                       sink_ = sink.get();
                       return sink;
                   }}) {
        player_.SetNotifyTarget([this](uint32_t code) { notices_.Post(code); });
    }
    CCdPlayer& Player() { return player_; }
    GatedSink& Sink() { return *sink_; }
    Notices& Delivered() { return notices_; }

private:
    Notices notices_;  // outlives the player, which may still deliver while it closes
    GatedSink* sink_ = nullptr;
    CCdPlayer player_;
};

class PlaybackTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { image_ = new ImageDir(kDisc); }
    static void TearDownTestSuite() {
        delete image_;
        image_ = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(image_->ok());
        on_ = std::make_unique<PlayerOn>(image_->Cue());
        ASSERT_TRUE(OpenPlayer(Player()));
        view_.state = DiscState::kReady;
    }

    CCdPlayer& Player() { return on_->Player(); }
    GatedSink& Sink() { return on_->Sink(); }
    Notices& Delivered() { return on_->Delivered(); }

    bool PositionIs(int minutes, int seconds) {
        return WaitUntil([&] {
            return Player().GetPositionMinutes() == minutes &&
                   Player().GetPositionSeconds() == seconds;
        });
    }
    bool ModeIs(uint32_t mode) {
        return WaitUntil([&] { return Player().GetMode() == mode; });
    }
    void Show() { ShowPlayPosition(Player(), view_, TrackTitle); }

    static ImageDir* image_;
    TempHome home_;
    std::unique_ptr<PlayerOn> on_;
    PlayView view_;
};

ImageDir* PlaybackTest::image_ = nullptr;

// --- opening ---

TEST(PlayerOpenTest, FailsOnlyWhenThereIsNoDriveOrDiscAtAll) {
    TempHome home;
    RecordingNotifier shown;
    UserNotifier* previous = SetNotifier(&shown);
    for (const std::string& drive : {std::string(), home.File("missing.cue")}) {
        PlayerOn on(drive);
        EXPECT_FALSE(OpenPlayer(on.Player())) << drive;
        EXPECT_EQ(on.Player().DeviceId(), 0u);
        // Later commands fail silently.
        EXPECT_FALSE(on.Player().IsReady());
        EXPECT_EQ(on.Player().LastError(), kErrInvalidDeviceId);
    }
    const auto messages = shown.Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].text, "本软件无法检测到任何支持的 CD 驱动器！");
    EXPECT_EQ(messages[0].caption, "error");
    SetNotifier(previous);
}

TEST(PlayerOpenTest, DriveWithoutDiscOpensButNothingPlays) {
    TempHome home;
    const std::string drive = home.File("empty.cue");
    WriteWholeFile(drive, "");
    PlayerOn on(drive);
    ASSERT_TRUE(OpenPlayer(on.Player()));
    EXPECT_NE(on.Player().DeviceId(), 0u);
    EXPECT_FALSE(on.Player().IsReady());
    EXPECT_EQ(on.Player().GetMode(), kModeNotReady);

    PlayView view;
    view.state = DiscState::kReady;
    EXPECT_FALSE(PlayFocusedTrack(on.Player(), view, 0));
    EXPECT_EQ(view.state, DiscState::kReady);
}

// --- the device's commands ---

TEST_F(PlaybackTest, StatusItemsDescribeTheDiscInBothTimeFormats) {
    EXPECT_TRUE(Player().IsReady());
    EXPECT_EQ(Player().GetMode(), kModeStop);
    EXPECT_EQ(Player().Status(kStatusNumberOfTracks), 4u);
    EXPECT_EQ(Player().Status(kStatusTimeFormat), kFormatMsf);

    ASSERT_EQ(Player().SetTimeFormat(kFormatTmsf), 0u);
    int minutes = 0, seconds = 0, frames = 0;
    Player().GetTrackLength(3, &minutes, &seconds, &frames);
    EXPECT_EQ(minutes * 100 + seconds * 10 + frames, 450);  // 4:05.00
    Player().GetTrackLength(2, &minutes, &seconds, &frames);
    EXPECT_EQ(minutes * 100 + seconds * 10 + frames, 30);  // 0:03.00
    EXPECT_EQ(Player().Status(kStatusLength), SectorsToMsf(19050));

    ASSERT_EQ(Player().Seek(Tmsf(3, 1, 2, 3)), 0u);
    EXPECT_EQ(Player().Status(kStatusPosition), Tmsf(3, 1, 2, 3));
    EXPECT_EQ(Player().GetPositionMinutes(), 1);
    EXPECT_EQ(Player().GetPositionSeconds(), 2);
    EXPECT_EQ(Player().GetCurrentTrack(), 3);

    // Absolute time counts 150 frames before sector 0.
    ASSERT_EQ(Player().SetTimeFormat(kFormatMsf), 0u);
    EXPECT_EQ(Player().Status(kStatusPosition), SectorsToMsf(kTrack3Start + 62 * 75 + 3 + 150));
    ASSERT_EQ(Player().Seek(Msf(0, 2, 0)), 0u);
    EXPECT_EQ(Player().GetCurrentTrack(), 1);
}

TEST_F(PlaybackTest, BadCommandsAnswerTheirErrorCodes) {
    ASSERT_EQ(Player().SetTimeFormat(kFormatTmsf), 0u);
    struct Case {
        const char* what;
        std::function<uint32_t()> command;
        uint32_t error;
    } cases[] = {
        {"no track 5", [&] { return Player().Seek(Tmsf(5, 0, 0, 0)); }, kErrOutOfRange},
        {"past the lead-out", [&] { return Player().Play(Tmsf(4, 0, 5, 0), {}, true); },
         kErrOutOfRange},
        {"end before start",
         [&] { return Player().Play(Tmsf(2, 0, 1, 0), Tmsf(1, 0, 1, 0), true); }, kErrOutOfRange},
        {"61 seconds", [&] { return Player().Seek(Tmsf(3, 0, 61, 0)); }, kErrOutOfRange},
        {"time format 0", [&] { return Player().SetTimeFormat(0); }, kErrBadTimeFormat},
        {"other device type", [&] { return Player().Open("waveaudio", false); },
         kErrInvalidDeviceName},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.command(), c.error) << c.what;
        EXPECT_EQ(Player().LastError(), c.error) << c.what;
    }
    EXPECT_EQ(Player().Status(99), 0u);
    EXPECT_EQ(Player().LastError(), kErrBadConstant);
    EXPECT_TRUE(Delivered().Codes().empty());
}

TEST_F(PlaybackTest, FailedCommandsShowAWarningOnlyWhenAsked) {
    RecordingNotifier shown;
    UserNotifier* previous = SetNotifier(&shown);
    ASSERT_EQ(Player().SetTimeFormat(kFormatTmsf), 0u);
    EXPECT_EQ(Player().Seek(Tmsf(9, 0, 0, 0)), kErrOutOfRange);
    EXPECT_TRUE(shown.Messages().empty());

    Player().showErrors = true;
    EXPECT_EQ(Player().Seek(Tmsf(9, 0, 0, 0)), kErrOutOfRange);
    const auto messages = shown.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, "MCI 错误");
    EXPECT_EQ(messages[0].text, ErrorText(kErrOutOfRange));
    EXPECT_EQ(messages[0].icon, MessageIcon::Warning);
    SetNotifier(previous);
}

TEST_F(PlaybackTest, PlayedRangesDeliverExactlyTheImageSamplesInOrder) {
    struct Case {
        const char* what;
        uint32_t format, from, to;
        uint32_t firstLba, endLba;
    } cases[] = {
        {"TMSF across tracks 1 and 2", kFormatTmsf, Tmsf(1, 0, 1, 10), Tmsf(2, 0, 1, 0), 85, 225},
        {"MSF inside track 3", kFormatMsf, Msf(0, 7, 1), Msf(0, 9, 74), 376, 599},
    };
    Sink().Record(true);
    for (const Case& c : cases) {
        const size_t before = Delivered().Codes().size();
        ASSERT_EQ(Player().SetTimeFormat(c.format), 0u);
        ASSERT_EQ(Player().Play(c.from, c.to, true), 0u) << c.what;
        ASSERT_TRUE(Delivered().WaitForCount(before + 1)) << c.what;
        EXPECT_EQ(Delivered().Codes().back(), kNotifySuccessful) << c.what;
        EXPECT_TRUE(SameSamples(Sink().Runs().back(),
                                testdisc::ExpectedPcm(kDisc, c.firstLba, c.endLba - 1)))
            << c.what;
        EXPECT_EQ(Player().GetMode(), kModeStop);
        EXPECT_EQ(Player().Status(kStatusPosition), c.to) << c.what;
    }
}

TEST_F(PlaybackTest, OneCompletionCodeForEveryWayAPlayEnds) {
    ASSERT_EQ(Player().SetTimeFormat(kFormatTmsf), 0u);
    Sink().HoldAt(10);
    // A new play replaces the running one, which is told it was superseded.
    ASSERT_EQ(Player().Play(Tmsf(3, 0, 0, 0), {}, true), 0u);
    ASSERT_EQ(Player().Play(Tmsf(2, 0, 0, 0), {}, true), 0u);
    ASSERT_TRUE(Delivered().WaitForCount(1));
    EXPECT_EQ(Player().GetMode(), kModePlay);
    // Stop, pause and seek abort it.
    ASSERT_EQ(Player().Stop(), 0u);
    ASSERT_EQ(Player().Play(Tmsf(3, 0, 0, 0), {}, true), 0u);
    ASSERT_EQ(Player().Pause(), 0u);
    ASSERT_EQ(Player().Play({}, {}, true), 0u);
    ASSERT_EQ(Player().Seek(Tmsf(1, 0, 0, 0)), 0u);
    // A play without notify owes nothing; a broken output reports a failure.
    ASSERT_EQ(Player().Play(Tmsf(3, 0, 0, 0), {}, false), 0u);
    ASSERT_EQ(Player().Stop(), 0u);
    Sink().HoldAt(GatedSink::kOpen);
    Sink().FailAt(30);
    ASSERT_EQ(Player().Play(Tmsf(3, 0, 0, 0), {}, true), 0u);
    ASSERT_TRUE(Delivered().WaitForCount(5));
    EXPECT_EQ(Delivered().Codes(),
              (std::vector<uint32_t>{kNotifySuperseded, kNotifyAborted, kNotifyAborted,
                                     kNotifyAborted, kNotifyFailure}));
    EXPECT_EQ(Player().GetMode(), kModeStop);
}

TEST_F(PlaybackTest, PlayingStopsWhereADataTrackBegins) {
    const testdisc::Layout layout{{150, 120, 300}, testdisc::DataTrack::kLast};
    ImageDir mixed(layout);
    ASSERT_TRUE(mixed.ok());
    PlayerOn on(mixed.Cue());
    ASSERT_TRUE(OpenPlayer(on.Player()));
    ASSERT_EQ(on.Player().SetTimeFormat(kFormatTmsf), 0u);
    EXPECT_EQ(on.Player().Play(Tmsf(3, 0, 0, 0), {}, true), kErrHardware);

    on.Sink().Record(true);
    ASSERT_EQ(on.Player().Play(Tmsf(2, 0, 1, 0), {}, true), 0u);
    ASSERT_TRUE(on.Delivered().WaitForCount(1));
    EXPECT_EQ(on.Delivered().Codes()[0], kNotifySuccessful);
    EXPECT_TRUE(SameSamples(on.Sink().Runs().back(), testdisc::ExpectedPcm(layout, 225, 269)));
}

// --- the track list's play logic ---

TEST_F(PlaybackTest, PlayWithoutAFocusedRowDoesNothing) {
    EXPECT_FALSE(PlayFocusedTrack(Player(), view_, -1));
    EXPECT_EQ(view_.state, DiscState::kReady);
    EXPECT_EQ(Player().GetMode(), kModeStop);
}

TEST_F(PlaybackTest, Track3StartsAt0AndShowsSlider20After49Seconds) {
    Sink().HoldAt(0);
    ASSERT_TRUE(PlayFocusedTrack(Player(), view_, kTrack3Row));
    EXPECT_EQ(view_.state, DiscState::kPlaying);
    EXPECT_EQ(view_.playFrom, Tmsf(3, 0, 0, 0));
    EXPECT_EQ(view_.playTo, Tmsf(3, 4, 5, 0));
    Show();
    EXPECT_EQ(view_.paneText, " 正在播放 第三首  00:00/04:05");
    EXPECT_EQ(view_.slider, 0);

    Sink().HoldAt(49 * 75);
    ASSERT_TRUE(PositionIs(0, 49));
    Show();
    EXPECT_EQ(view_.slider, 20);
    EXPECT_EQ(view_.paneText, " 正在播放 第三首  00:49/04:05");
}

TEST_F(PlaybackTest, SeekingToHalfContinuesAt2m02AndEndsAtTheTrackEnd) {
    Sink().HoldAt(10 * 75);
    ASSERT_TRUE(PlayFocusedTrack(Player(), view_, kTrack3Row));
    ASSERT_TRUE(PositionIs(0, 10));

    Sink().HoldAt(0);
    SeekToPercent(Player(), view_, 50);
    EXPECT_EQ(view_.playFrom, Tmsf(3, 2, 2, 0));
    EXPECT_EQ(view_.state, DiscState::kPlaying);
    EXPECT_EQ(Player().GetMode(), kModePlay);
    Show();
    EXPECT_EQ(view_.paneText, " 正在播放 第三首  02:02/04:05");

    Sink().HoldAt(GatedSink::kOpen);
    ASSERT_TRUE(Delivered().WaitForCount(2));
    const auto codes = Delivered().Codes();
    EXPECT_EQ(codes[0], kNotifyAborted);  // the seek ended the first play
    EXPECT_EQ(codes[1], kNotifySuccessful);
    const GatedSink::Digest expected = image_->Samples(kTrack3Start + 122 * 75, kTrack3End - 1);
    EXPECT_EQ(Sink().Digests().back().frames, expected.frames);
    EXPECT_EQ(Sink().Digests().back().hash, expected.hash);
    OnPlayNotify(Player(), view_, codes[1]);
    EXPECT_EQ(view_.state, DiscState::kReady);
}

TEST_F(PlaybackTest, PausingChecksPauseAndPausingAgainResumesFromThere) {
    Sink().HoldAt(30 * 75);
    ASSERT_TRUE(PlayFocusedTrack(Player(), view_, kTrack3Row));
    ASSERT_TRUE(PositionIs(0, 30));
    EXPECT_FALSE(PauseChecked(Player()));

    PauseOrResume(Player(), view_);
    EXPECT_EQ(Player().GetMode(), kModePause);
    EXPECT_TRUE(PauseChecked(Player()));
    EXPECT_EQ(view_.state, DiscState::kPlaying);
    Sink().HoldAt(GatedSink::kOpen);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(Player().Status(kStatusPosition), Tmsf(3, 0, 30, 0));

    Sink().HoldAt(0);
    PauseOrResume(Player(), view_);
    EXPECT_EQ(Player().GetMode(), kModePlay);
    EXPECT_FALSE(PauseChecked(Player()));
    EXPECT_EQ(Player().Status(kStatusPosition), Tmsf(3, 0, 30, 0));
    Sink().HoldAt(GatedSink::kOpen);
    ASSERT_TRUE(WaitUntil([&] { return Delivered().Codes().size() == 2; }));
    EXPECT_EQ(Delivered().Codes()[1], kNotifySuccessful);
    const GatedSink::Digest expected = image_->Samples(kTrack3Start + 30 * 75, kTrack3End - 1);
    EXPECT_EQ(Sink().Digests().back().frames, expected.frames);
    EXPECT_EQ(Sink().Digests().back().hash, expected.hash);
}

TEST_F(PlaybackTest, StopReturnsToReadyWithBlankPane) {
    Sink().HoldAt(5 * 75);
    ASSERT_TRUE(PlayFocusedTrack(Player(), view_, kTrack3Row));
    ASSERT_TRUE(PositionIs(0, 5));
    Show();
    EXPECT_EQ(view_.slider, 2);

    StopPlaying(Player(), view_);
    EXPECT_EQ(view_.state, DiscState::kReady);
    EXPECT_EQ(view_.slider, 0);
    EXPECT_EQ(view_.paneText, "     ");
    EXPECT_EQ(Player().GetMode(), kModeStop);
    EXPECT_EQ(Delivered().Codes(), std::vector<uint32_t>{kNotifyAborted});
    OnPlayNotify(Player(), view_, kNotifyAborted);
    EXPECT_EQ(view_.state, DiscState::kReady);
}

TEST_F(PlaybackTest, TrackEndingByItselfBlanksThePaneAndEnablesPlayAgain) {
    ASSERT_TRUE(PlayFocusedTrack(Player(), view_, 0));
    ASSERT_TRUE(Delivered().WaitForCount(1));
    EXPECT_EQ(Delivered().Codes()[0], kNotifySuccessful);
    view_.paneText = " 正在播放 第一首  00:01/00:02";
    view_.slider = 50;
    OnPlayNotify(Player(), view_, kNotifySuccessful);
    EXPECT_EQ(view_.state, DiscState::kReady);
    EXPECT_EQ(view_.slider, 0);
    EXPECT_EQ(view_.paneText, "     ");
    EXPECT_TRUE(PlayFocusedTrack(Player(), view_, 1));
}

TEST_F(PlaybackTest, OnlyASuccessfulEndOfTheCurrentPlayEndsTheTrack) {
    Sink().HoldAt(0);
    ASSERT_TRUE(PlayFocusedTrack(Player(), view_, kTrack3Row));
    for (uint32_t code : {kNotifySuperseded, kNotifyAborted, kNotifyFailure}) {
        OnPlayNotify(Player(), view_, code);
        EXPECT_EQ(view_.state, DiscState::kPlaying) << code;
    }
    // The success of an earlier play that arrives while a newer one runs.
    OnPlayNotify(Player(), view_, kNotifySuccessful);
    EXPECT_EQ(view_.state, DiscState::kPlaying);
}

TEST_F(PlaybackTest, SliderMovedWhileNothingPlaysSpringsBack) {
    view_.slider = 37;
    SeekToPercent(Player(), view_, 60);
    EXPECT_EQ(view_.slider, 0);
    EXPECT_EQ(Player().GetMode(), kModeStop);
    EXPECT_EQ(view_.state, DiscState::kReady);
}

TEST_F(PlaybackTest, LongTitlesAreCutAtACharacterBoundary) {
    Sink().HoldAt(0);
    ASSERT_TRUE(PlayFocusedTrack(Player(), view_, kTrack3Row));
    std::string longTitle = "a";
    for (int i = 0; i < 100; ++i)
        longTitle += "音";
    ShowPlayPosition(Player(), view_, [&](int) { return longTitle; });
    EXPECT_EQ(view_.paneText, " 正在播放 " + longTitle.substr(0, 1 + 84 * 3) + "  00:00/04:05");
}

TEST_F(PlaybackTest, ClosingWhilePlayingStopsAndClosesTheDevice) {
    Sink().HoldAt(0);
    ASSERT_TRUE(PlayFocusedTrack(Player(), view_, kTrack3Row));
    CdioRipLibrary library;
    ClosePlayer(Player(), view_, library);
    EXPECT_EQ(Player().DeviceId(), 0u);
    EXPECT_EQ(Delivered().Codes(), std::vector<uint32_t>{kNotifyAborted});
}

}  // namespace
