#include "ReadOffsetProposal.h"

#include <chrono>

#include "AccurateRipSession.h"
#include "CdioRipLibrary.h"
#include "DriveOffsets.h"
#include "HttpClient.h"
#include "IniFile.h"
#include "Paths.h"
#include "SettingStore.h"

namespace {

constexpr std::chrono::hours kListMaxAge{24 * 7};

}  // namespace

bool ReadOffsetIsSet(const std::string& iniPath) {
    // No stored text holds a NUL: this default tells "absent". An empty value reads as 0, as
    // when absent.
    const std::string absent(1, '\0');
    const std::string value = IniFile(iniPath).ReadString(CdioRipLibrary::kSection,
                                                          CdioRipLibrary::kReadOffsetKey, absent);
    return value != absent && !value.empty();
}

bool StoreReadOffset(const std::string& iniPath, int offset) {
    IniFile ini(iniPath);
    ini.SetPrivate(true);  // setup.ini holds the proxy password
    return ini.WriteInt(CdioRipLibrary::kSection, CdioRipLibrary::kReadOffsetKey, offset);
}

std::optional<OffsetProposal> ProposeReadOffset(const DriveModel& drive, bool offsetSet,
                                                HttpClient& client, const std::string& server,
                                                const std::string& cacheDir,
                                                const std::atomic<bool>* cancel) {
    if (offsetSet || drive.model.empty())
        return std::nullopt;
    const DriveOffsetLoad load = LoadDriveOffsets(client, server, cacheDir, kListMaxAge, cancel);
    if (!load.list)
        return std::nullopt;
    const std::optional<int> offset = load.list->Find(drive.vendor, drive.model);
    if (!offset)
        return std::nullopt;
    return OffsetProposal{*offset,
                          drive.vendor.empty() ? drive.model : drive.vendor + " " + drive.model};
}

std::optional<OffsetProposal> ProposeReadOffsetForDrive(CdRipLibrary& cd,
                                                        const SettingValues& settings,
                                                        const std::string& iniPath) {
    DriveModel drive;
    if (settings.accurateRipLookup == 0 || ReadOffsetIsSet(iniPath) ||
        !cd.GetDriveModel(&drive.vendor, &drive.model))
        return std::nullopt;
    HttpClient client(HttpOptionsFromSettings(settings, settings.emailAddress));
    return ProposeReadOffset(drive, false, client, AccurateRipServerOf(settings.accurateRipServer),
                             StateDirectory());
}
