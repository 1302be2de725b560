// AccurateRip's list of drive read offsets (DriveOffsets.bin): which offset, in samples, each
// drive model needs so that its audio lines up with everybody else's. Used to propose the read
// offset when the setting was never set.
//
// The file is a sequence of 69-byte records: the offset (little-endian signed 16 bits), the drive
// as "VENDOR - MODEL" in 32 bytes padded with NULs, then fields not used here.
#pragma once

#include <atomic>
#include <chrono>
#include <map>
#include <optional>
#include <string>

class HttpClient;

class DriveOffsetList {
public:
    // Empty list and `*error` set when `bytes` is empty or not a whole number of records.
    static std::optional<DriveOffsetList> Parse(const std::string& bytes, std::string* error);

    // The offset of the drive whose inquiry data gives `vendor` and `model` (padded with blanks
    // or not; case is ignored).
    std::optional<int> Find(const std::string& vendor, const std::string& model) const;

    size_t Size() const { return offsets_.size(); }

private:
    std::map<std::string, int> offsets_;  // by normalised "VENDOR - MODEL"
};

// server + "DriveOffsets.bin"
std::string DriveOffsetsUrl(const std::string& server);

enum class DriveOffsetSource { kCache, kServer, kFailed };

struct DriveOffsetLoad {
    DriveOffsetSource source = DriveOffsetSource::kFailed;
    std::optional<DriveOffsetList> list;
    std::string message;  // why it failed; "" otherwise
};

// The list from `cacheDir`/DriveOffsets.bin when that file is younger than `maxAge` and reads
// well; else fetched from the server and written to the cache (replaced atomically). When the
// server fails, an older cached copy still serves. `cacheDir` is the per-user folder for it.
DriveOffsetLoad LoadDriveOffsets(HttpClient& client, const std::string& server,
                                 const std::string& cacheDir, std::chrono::hours maxAge,
                                 const std::atomic<bool>* cancel = nullptr);
