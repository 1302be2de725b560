// Reader and writer of the private-profile text layout used by setup.ini, the profile and PLS
// playlists: "[Section]" lines followed by "key=value" lines.
//
// Sections and keys match case-insensitively (ASCII). A written key replaces its value in place,
// a new key goes after the last key line of its section, a new section to the end of the file;
// every other line (comments, unknown keys, blank lines) is kept as it was. There is no in-memory
// copy: each read comes from disk and each write goes to disk at once, through a temporary file
// renamed over the old one, so a crash leaves either the old or the new file, never a half one.
// Readers accept LF and CR LF line ends; the writer keeps the line end the file already uses.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// One key a save writes.
struct IniWrite {
    std::string section;
    std::string key;
    std::string value;
    bool operator==(const IniWrite&) const = default;
};

class IniFile {
public:
    IniFile() = default;
    explicit IniFile(std::string path) : path_(std::move(path)) {}

    const std::string& Path() const { return path_; }
    void SetPath(std::string path) { path_ = std::move(path); }

    // A private file (setup.ini, the profile: they hold a proxy password) is always written with
    // mode 0600; any other keeps the mode it has, 0644 when new.
    void SetPrivate(bool isPrivate) { private_ = isPrivate; }

    // The stored text cut to 1023 bytes (at a character boundary), or `def` when absent.
    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view def) const;
    // The decimal value of the leading digits (atoi rules); `def` when absent or empty.
    int ReadInt(std::string_view section, std::string_view key, int def) const;

    // Both return false when the file could not be written; the old file is then untouched.
    bool WriteString(std::string_view section, std::string_view key, std::string_view value);
    bool WriteInt(std::string_view section, std::string_view key, int value);

    static constexpr size_t kMaxValueBytes = 1023;

    // Between BeginBatch and EndBatch writes are collected and reads see them; EndBatch puts
    // them on disk in one atomic replace, so a save of many keys is all-or-nothing. Batches nest.
    void BeginBatch();
    bool EndBatch();

    // While recording, writes are appended to `*writes` and the file is left alone (nullptr
    // stops). A save can so be compared with another one before anything reaches the disk.
    void Record(std::vector<IniWrite>* writes) { recording_ = writes; }

    // The file's lines, without line ends, and the line end it uses.
    struct Content;

private:
    std::string path_;
    std::shared_ptr<Content> batch_;
    int batchDepth_ = 0;
    bool batchChanged_ = false;
    bool private_ = false;
    std::vector<IniWrite>* recording_ = nullptr;
};

// Opens a batch on construction and ends it on destruction, or at End(), which tells whether
// the file was written (errno says why not).
class IniBatch {
public:
    explicit IniBatch(IniFile& ini) : ini_(ini) { ini_.BeginBatch(); }
    ~IniBatch() {
        if (!ended_)
            ini_.EndBatch();
    }
    IniBatch(const IniBatch&) = delete;
    IniBatch& operator=(const IniBatch&) = delete;

    bool End() {
        ended_ = true;
        return ini_.EndBatch();
    }

private:
    IniFile& ini_;
    bool ended_ = false;
};

// Atomically replaces `path` with `content` (temporary file "NAME.tmp-PID-XXXXXX" in the same
// directory, flushed, then renamed). The new file gets `mode`, or with kKeepMode the mode the
// old file had (0644 when there was none). Temporary files that a process no longer running left
// behind (an interrupted save) are removed first. Returns false and leaves `path` untouched on
// any failure, with errno telling why.
constexpr mode_t kKeepMode = static_cast<mode_t>(-1);
bool ReplaceFileAtomically(const std::string& path, std::string_view content,
                           mode_t mode = kKeepMode);
