// The per-disc rip status report: one text file per disc id in the per-user log folder
// (LogDirectory(), created with mode 0700), with a few lines per extracted track (start,
// uncorrected jitter errors, completed or aborted). Ripping a track again replaces that track's
// lines. The file is opened without following symbolic links and created with mode 0600.
// Nothing in the program reads it back; a file that cannot be written (a symbolic link planted
// under its name, a full disk) loses its lines: the first failure is shown to the person once,
// naming the cause, and LastError() tells it too. Used by the rip worker thread only.
#pragma once

#include <string>

class RipStatusLog {
public:
    // A line holds at most this many characters, its line end included.
    static constexpr size_t kMaxLine = 1023;

    // The file becomes <log folder>/<discIdText>.txt; the folder is created, the file not yet.
    void Open(const std::string& discIdText);
    // Removes every line of `trackNumber` from the file, or only its lines of `kind` ('C' for
    // "completed") when one is given (a missing file stays missing).
    void RemoveTrack(int trackNumber, char kind = 0);
    // The track number written into the following lines.
    void SetTrack(int trackNumber) { track_ = trackNumber; }
    int Track() const { return track_; }

    void WriteInfo(const std::string& text);
    void WriteCompleted(const std::string& text);
    void WriteAborted(const std::string& text);
    void WriteJitter(int firstSector, int lastSector);
    // Informational line about a failure ("[E]"), for read errors that end a track.
    void WriteError(const std::string& text);

    const std::string& Path() const { return path_; }
    // The errno of the last write that failed; 0 when every write so far succeeded.
    int LastError() const { return lastError_; }

private:
    void AppendLine(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Keeps `error` as the last one and shows the first failure.
    void Fail(int error);

    int track_ = -1;
    std::string path_;
    bool folderReady_ = false;  // the log folder is private and ours
    int lastError_ = 0;
    bool warned_ = false;
};

// The disc id as the status log's name: eight upper-case hexadecimal digits.
std::string DiscIdText(unsigned int discId);

// The local date and time as the log lines show it ("%A, %B %d, %Y %H:%M:%S").
std::string LogDateTime();
// A duration in seconds as "%H:%M:%S".
std::string LogDuration(long seconds);
