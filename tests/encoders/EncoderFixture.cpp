#include "EncoderFixture.h"

#include <algorithm>

#include "EncoderLibrary.h"
#include "Paths.h"

void EncoderTest::SetUp() {
    previousNotifier_ = SetNotifier(&notifier_);
    // Only the libraries beside the test program count, never an installed copy.
    previousPluginDirectory_ = InstalledPluginDirectory();
    SetInstalledPluginDirectory("");
    const int i = tracks_.Append();
    TrackRecord& track = tracks_.Record(i);
    track.targetDir = home_.Path() + "/";
    track.baseDir = home_.Path() + "/";
    track.outputPath = track.targetDir + "Song.mp3";
    track.title = "Song";
    track.artist = "Artist";
    track.album = "Album";
    track.trackNumber = 3;
    track.trackCount = 12;
    tracks_.SetCurrent(i);
}

void EncoderTest::TearDown() {
    SetNotifier(previousNotifier_);
    SetInstalledPluginDirectory(previousPluginDirectory_);
}

std::vector<std::string> EncoderTest::MessageTexts() const {
    std::vector<std::string> texts;
    for (const auto& entry : notifier_.Messages()) {
        texts.push_back(entry.text);
    }
    return texts;
}

JobResult EncoderTest::Encode(CEncoder& encoder, const Pcm& input) {
    JobResult result;
    result.init = encoder.InitEncoder(tracks_);
    if (result.init != 0) {
        return result;
    }
    result.open =
        encoder.OpenStream(WithoutExtension(WorkPath()), static_cast<uint32_t>(input.rate),
                           static_cast<uint16_t>(input.channels));
    if (result.open != 0) {
        return result;
    }
    result.encode = encoder.m_InBufferSamples > 0 ? 0 : -2;
    std::vector<int16_t> block;
    for (std::size_t at = 0; at < input.samples.size() && result.encode == 0;) {
        const std::size_t n =
            std::min<std::size_t>(encoder.m_InBufferSamples, input.samples.size() - at);
        // The encoder may convert in place: it gets a copy, as it gets the job's buffer.
        block.assign(input.samples.begin() + static_cast<std::ptrdiff_t>(at),
                     input.samples.begin() + static_cast<std::ptrdiff_t>(at + n));
        result.encode = encoder.EncodeChunk(block.data(), static_cast<uint32_t>(n));
        at += n;
    }
    result.close = encoder.CloseStream();
    result.deinit = encoder.DeInitEncoder();
    return result;
}
