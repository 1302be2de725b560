// The read offset to propose for a drive: when the read offset setting was never set (a value of
// 0 that the person stored counts as set) and AccurateRip's drive-offset list knows the drive's
// model, that list's offset. Disc images read without offset and get no proposal.
//
// The list comes from the AccurateRip server of the settings and is cached in the per-user state
// folder, fetched again when older than a week. A failed fetch only means no proposal. Nothing is
// fetched while the AccurateRip lookup is switched off.
//
// The front-ends only show a proposal: the window asks whether to store it, the command line
// prints the flag that uses it.
#pragma once

#include <atomic>
#include <optional>
#include <string>

class CdRipLibrary;
class HttpClient;
struct SettingValues;

struct DriveModel {
    std::string vendor;
    std::string model;
};

struct OffsetProposal {
    int offset = 0;     // samples
    std::string drive;  // "VENDOR MODEL", as the list matched it
};

// Whether setup.ini's read offset key holds a value.
bool ReadOffsetIsSet(const std::string& iniPath);
// Stores `offset` as the read offset setting; false when setup.ini could not be written.
bool StoreReadOffset(const std::string& iniPath, int offset);

// The proposal for `drive` from the list at `server` (cached in `cacheDir`); none when
// `offsetSet`.
std::optional<OffsetProposal> ProposeReadOffset(const DriveModel& drive, bool offsetSet,
                                                HttpClient& client, const std::string& server,
                                                const std::string& cacheDir,
                                                const std::atomic<bool>* cancel = nullptr);

// The proposal for the active drive of `cd` under `settings`: none for an image, when the
// setting was set or the lookup is off. Blocks on the network: not on a UI thread.
std::optional<OffsetProposal> ProposeReadOffsetForDrive(CdRipLibrary& cd,
                                                        const SettingValues& settings,
                                                        const std::string& iniPath);
