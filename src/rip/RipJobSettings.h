// What a rip job is told when it is created: its settings, and what to do with files that exist.
#pragma once

#include <string>

#include "EncoderSettings.h"
#include "HttpClient.h"
#include "RipperSettings.h"
#include "TrackTagger.h"

class SettingStore;

// What happens to a track whose file already exists from an earlier rip.
enum class ExistingFiles {
    kSkip,       // the track is not ripped; its outcome is kExists
    kOverwrite,  // the new file replaces the old one once it is complete
    kKeepBoth,   // the new file gets a numbered name
};

// The settings a job works with, taken when it is created; the worker reads nothing else.
struct RipJobSettings {
    int encoderType = 0;
    EncoderSettings encoder;  // what every encoder of the job is made with
    RipperSettings ripper;    // handed to the CD library when the job is created
    bool onTheFly = true;     // "Anti Crackle" off
    TagSettings tags;
    bool testAndCopy = false;       // read every track twice and compare the copy CRCs
    bool accurateRipLookup = true;  // ask the AccurateRip database after the tracks
    std::string accurateRipServer;  // "" is the database's own address
    HttpOptions http;               // the CDDB page's proxy and time-out
    std::string namingTemplate;     // for the rip log
    bool replayGain = true;         // measure the tracks and write their ReplayGain tags
    bool imageMode = false;   // the tracks as one image of the disc (FLAC or WAV) and a CUE sheet
    bool writeCue = false;    // track rips: a CUE sheet that points at the tracks' files
    bool deemphasis = false;  // tracks recorded with pre-emphasis are de-emphasised into files
    int encoderThreads = 1;   // track rips: how many tracks are encoded at once
    int cores = 1;            // the machine's processor cores
};

// "EncoderThreads" as a count: 0 is one per CPU core; at least 1, at most kMaxEncoderThreads.
constexpr int kMaxEncoderThreads = 16;
int EncoderThreadCount(int setting);
// The processor cores this machine has, at least 1.
int ProcessorCores();

// The store's values and setup.ini's sections of the ripper and of the encoder, read on the
// caller's thread; `encoderType` in place of the store's.
RipJobSettings RipJobSettingsFrom(const SettingStore& settings);
RipJobSettings RipJobSettingsFrom(const SettingStore& settings, int encoderType);
