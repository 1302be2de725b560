// What the rip's progress display shows, built from the job's shared values: a caption, three
// texts, the step bar, the overall bar and the time line. The GUI dialog and the CLI only draw
// these snapshots.
#pragma once

#include <string>
#include <vector>

#include "TimeEstimate.h"
#include "TrackOutcome.h"

struct TrackRecord;

// Where a track of a running job is. Tracks go through these in order; a track that waits for
// an encoder is kRead, one whose file waits for its loudness to be measured is kMeasuring.
enum class TrackPhase { kWaiting, kReading, kRead, kEncoding, kMeasuring, kTagging, kEnded };

// One track's row of the progress display.
struct TrackProgress {
    int trackNumber = 0;
    TrackPhase phase = TrackPhase::kWaiting;
    int percent = 0;                                // kReading and kEncoding
    TrackOutcome outcome = TrackOutcome::kSkipped;  // kEnded
};

// The row's text: "等待", "正在读取 41%", "已读取", "正在编码 41%", "正在测量响度", "正在写入标签",
// or, once ended, the outcome's.
std::string TrackProgressText(const TrackProgress& track);

// How many of `tracks` the job has written.
int FilesWritten(const std::vector<TrackProgress>& tracks);

// One encoder at work on a rip with several: its track and how much of it is encoded.
struct EncoderProgress {
    int trackNumber = 0;
    int percent = 0;
};

// What the display describes. Idle is also the time between two reads while the job runs.
enum RipStatusKind { kStatusIdle = 0, kStatusExtracting = 1, kStatusConverting = 2 };

struct RipDisplay {
    std::string caption;
    std::string statusText;  // top line ("正在提取音轨 3 到:")
    std::string fileText;    // the file being written
    std::string timeText;  // the whole job's "已用时间 ... ; 剩余时间 ... ; 估计时间 ..."
    int stepPercent = 0;     // the current step's bar
    int overallPercent = 0;  // the whole job's bar: its audio encoded so far
    // With several encoders, one line per encoder at work ("编码器 1：音轨 3  45%").
    std::vector<std::string> encoderLines;

    // The same figures as numbers, for displays that lay them out themselves.
    int statusKind = kStatusIdle;
    int trackNumber = 0;
    int fileIndex = 0;  // 1-based position of the track in the job
    int fileCount = 0;
    int filesWritten = 0;  // the "文件 k/N" of the texts
    // Every track of the job, in its order.
    std::vector<TrackProgress> tracks;
    unsigned elapsedSeconds = 0;
    unsigned remainingSeconds = 0;
    unsigned estimatedSeconds = 0;
    double speed = 0;  // seconds of audio encoded per second of the job; 0 before the first
};

// The shared values the display reads, gathered at one moment.
struct RipProgressState {
    int statusKind = kStatusIdle;
    int percentCompleted = 0;
    int currentIndex = 0;  // index of the current track in the job
    int trackCount = 0;
    int totalSeconds = 0;
    double audioSecondsDone = 0;  // the job's audio encoded so far
    std::vector<EncoderProgress> encoders;
    const TrackRecord* track = nullptr;  // the current track; null when there is none
    bool running = false;                // the job has started and not yet ended
    std::vector<TrackProgress> tracks;
};

// One display update: updates the job's `estimate` with its audio done and rewrites `display`.
// With kind 0 in a job that is not running both bars go to 0 and the time line is cleared; the
// two upper texts keep what the last status change put there.
void UpdateRipDisplay(const RipProgressState& state, CTimeEstimate& estimate, RipDisplay& display);

// "mm:ss" with whole minutes (not limited to two digits).
std::string MinutesSeconds(unsigned seconds);

// The time line of the display.
std::string TimeLine(const CTimeEstimate& estimate);

// A file text longer than 65 characters: its characters up to and including the one after its
// first ':' (the first two without a ':'), " ... ", then its last 60 characters. Characters are
// UTF-8 code points, so a name is never cut inside one.
std::string ShortenFileText(const std::string& text);

// The texts a status change puts into the top two lines until the next display update.
std::string StatusChangeText(int kind, int trackNumber, int filesWritten, int fileCount);

// The caption the display starts with.
std::string InitialRipCaption();

// The display's line of encoder `encoder` (counted from 1).
std::string EncoderLine(int encoder, const EncoderProgress& progress);

// The overall bar: the share of the job's audio done, in whole percent.
int OverallPercent(double audioSecondsDone, int totalSeconds);
