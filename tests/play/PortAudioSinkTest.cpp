// The PortAudio output, on ALSA's null device (a per-test ~/.asoundrc makes it the default), so
// the real PortAudio path runs on machines without a sound card and never makes a sound.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <string>
#include <vector>

#include "CdAudioDevice.h"
#include "PlayTestSupport.h"
#include "PortAudioSink.h"
#include "TempHome.h"
#include "TestDisc.h"

namespace {

using namespace cdaudio;

// Points HOME at a directory whose .asoundrc makes the null device ALSA's default.
class NullAlsaHome {
public:
    explicit NullAlsaHome(const TempHome& home) {
        const char* old = ::getenv("HOME");
        if (old)
            oldHome_ = old;
        WriteWholeFile(home.File(".asoundrc"), "pcm.!default {\n  type null\n}\n");
        ::setenv("HOME", home.Path().c_str(), 1);
    }
    ~NullAlsaHome() {
        if (oldHome_.empty())
            ::unsetenv("HOME");
        else
            ::setenv("HOME", oldHome_.c_str(), 1);
    }

private:
    std::string oldHome_;
};

TEST(PortAudioSinkTest, PlaysARangeToItsEndThroughTheDefaultDevice) {
    TempHome home;
    NullAlsaHome alsa(home);
    std::unique_ptr<PortAudioSink> sink = PortAudioSink::Create();
    ASSERT_TRUE(sink) << "PortAudio found no output device";
    EXPECT_EQ(sink->Name().rfind("PortAudio: ", 0), 0u) << sink->Name();

    ASSERT_TRUE(testdisc::WriteTestDisc(home.File("disc"), {{150, 150}}));
    const std::string cue = home.File("disc.cue");
    Notices notices;  // outlives the device, whose thread may still deliver while it closes
    CdAudioDevice device([cue] { return cue; }, std::move(sink));
    device.SetNotifyCallback([&notices](uint32_t code) { notices.Post(code); });
    ASSERT_EQ(device.Open(), 0u);
    ASSERT_EQ(device.SetTimeFormat(kFormatTmsf), 0u);
    ASSERT_EQ(device.Play(Tmsf(1, 0, 0, 0), Tmsf(2, 0, 0, 0), true), 0u);
    ASSERT_TRUE(notices.WaitForCount(1));
    EXPECT_EQ(notices.Codes()[0], kNotifySuccessful);
    uint32_t position = 0;
    ASSERT_EQ(device.Status(kStatusPosition, &position), 0u);
    EXPECT_EQ(position, Tmsf(2, 0, 0, 0));
}

TEST(PortAudioSinkTest, CancelStopsAWriteAndTheNextRunPlaysAgain) {
    TempHome home;
    NullAlsaHome alsa(home);
    std::unique_ptr<PortAudioSink> sink = PortAudioSink::Create();
    ASSERT_TRUE(sink);
    std::vector<int16_t> samples(588 * 2);
    ASSERT_TRUE(sink->Begin());
    EXPECT_TRUE(sink->Write(samples.data(), 588));
    sink->Cancel();
    EXPECT_FALSE(sink->Write(samples.data(), 588));
    EXPECT_FALSE(sink->Drain());
    sink->End();
    ASSERT_TRUE(sink->Begin());
    EXPECT_TRUE(sink->Write(samples.data(), 588));
    EXPECT_TRUE(sink->Drain());
    EXPECT_EQ(sink->QueuedFrames(), 0u);
    sink->End();
}

TEST(DefaultAudioSinkTest, QuillowAudioSilentChoosesTheSilentOutput) {
    ::setenv("QUILLOW_AUDIO", "silent", 1);
    EXPECT_EQ(CreateDefaultAudioSink()->Name(), "silent");
    ::unsetenv("QUILLOW_AUDIO");
}

}  // namespace
