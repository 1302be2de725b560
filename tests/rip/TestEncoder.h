// A fault-injecting encoder double for the rip job's tests. It writes every sample it is given,
// unchanged, as raw 16-bit PCM to name + ".pcm" (or the job's temporary file), and records the
// size of each block. It injects, when told to: a failing InitEncoder, a stream refused after its
// file was created, a failing EncodeChunk from a chosen block
// on, a delay in every EncodeChunk (a slow encoder), a gate that holds it at its first block until
// the test opens it, and a failing CloseStream.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "Encoder.h"

// Numbered gates shared by a test's encoders: encoder N waits at its first block until the test
// opens gate N, so the test sees the job at each step without waiting on time.
class EncoderGate {
public:
    void Open(int number);
    // Encoder `number`: waits until its gate is open.
    void Pass(int number);

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    std::set<int> open_;
};

struct TestEncoderFaults {
    bool failInit = false;
    int failOpen = 0;        // OpenStream result after creating the file (0 = works)
    int failFromBlock = -1;  // EncodeChunk fails from this block index on (-1 never)
    int blockDelayMs = 0;    // sleep in every EncodeChunk
    bool failClose = false;
    uint32_t blockSamples = 1152 * 2;
    bool chunkSupport = true;
    std::string extension = "pcm";
    std::shared_ptr<EncoderGate> gate;  // with it, the first block waits for gate `gateNumber`
    int gateNumber = 0;
};

// What every TestEncoder of a test did, shared between the job's encoder objects.
struct TestEncoderLog {
    std::mutex mutex;
    std::vector<uint32_t> blockSizes;
    std::vector<std::string> opened;  // files opened, in order
    int open = 0;                     // streams open now
    int mostOpen = 0;                 // the most streams that were open at once
};

class TestEncoder : public CEncoder {
public:
    TestEncoder(TestEncoderFaults faults, std::shared_ptr<TestEncoderLog> log);
    ~TestEncoder() override;

    CEncoderPage* GetSettingsPage() override { return nullptr; }
    int InitEncoder(TrackRecordList& tracks) override;
    int OpenStream(const std::string& name, uint32_t sampleRate, uint16_t channels) override;
    int EncodeChunk(int16_t* samples, uint32_t count) override;
    int CloseStream() override;
    int DeInitEncoder() override { return 0; }

private:
    TestEncoderFaults faults_;
    std::shared_ptr<TestEncoderLog> log_;
    std::FILE* file_ = nullptr;
    int blocks_ = 0;
};
