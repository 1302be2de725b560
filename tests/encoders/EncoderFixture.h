// A fresh home directory, a recording notifier in place of message boxes, and a one-track job
// list whose files go to the home directory; plus a runner that drives an encoder the way the
// rip job does.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "AudioCheck.h"
#include "Encoder.h"
#include "TempHome.h"
#include "TrackRecordList.h"
#include "UserNotifier.h"

struct JobResult {
    int init = -1;
    int open = -1;
    int encode = -1;  // first non-zero EncodeChunk result, else 0
    int close = -1;
    int deinit = -1;

    bool Succeeded() const { return init == 0 && open == 0 && encode == 0 && close == 0; }
};

class EncoderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // InitEncoder → OpenStream(workPath without extension, rate, channels) → EncodeChunk in
    // blocks of m_InBufferSamples (the last one shorter) → CloseStream → DeInitEncoder. Stops
    // after the first step that fails, as the rip job does.
    JobResult Encode(CEncoder& encoder, const Pcm& input);

    // The file the encoder writes for the job's track.
    std::string WorkPath() const { return tracks_.GetWorkPath(0); }
    std::vector<std::string> MessageTexts() const;

    TempHome home_;
    RecordingNotifier notifier_;
    UserNotifier* previousNotifier_ = nullptr;
    std::string previousPluginDirectory_;
    TrackRecordList tracks_;
};
