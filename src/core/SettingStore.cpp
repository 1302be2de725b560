#include "SettingStore.h"

#include <time.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "AlbumKeys.h"
#include "CddbServerList.h"
#include "Paths.h"
#include "ProxyPassword.h"
#include "SystemError.h"

namespace {

constexpr const char* kGeneral = "General";
constexpr const char* kProxy = "ProxyAuthentication";
constexpr const char* kAccurateRip = "AccurateRip";
constexpr const char* kMusicBrainz = "MusicBrainz";

uint32_t PasswordSeed() {
    // Milliseconds since boot, made distinct for saves within the same millisecond.
    static std::atomic<uint32_t> counter{0};
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    uint32_t ms = static_cast<uint32_t>(ts.tv_sec * 1000 + ts.tv_nsec / 1000000);
    return ms + counter.fetch_add(1) * 0x9E3779B9u;
}

std::string PasswordKey(int index) {
    char key[32];
    std::snprintf(key, sizeof key, "Password%03d", index);
    return key;
}

}  // namespace

SettingStore::SettingStore() {
    Reset(::HomeDirectory(), ProgramDirectory(), DefaultOutputDirectory());
}

void SettingStore::Reset(const std::string& home, const std::string& programDir,
                         const std::string& defaultOutput) {
    static_cast<SettingValues&>(*this) = SettingValues{};
    appDir = programDir;
    homeDir = home;
    defaultOutputDir = defaultOutput;
    ini_.SetPath(IniPath());
    ini_.SetPrivate(true);  // it holds the proxy password
    CddbServers().Clear();
    CddbServers().SetDefaults();
    RememberSaved();
}

void SettingStore::RememberSaved() {
    saved_ = *this;
    savedServers_ = CddbServers();
}

std::string SettingStore::OutputDirectory() const {
    return WithTrailingSeparator(outputDir);
}
std::string SettingStore::LocalCddbPath() const {
    return WithTrailingSeparator(cddbPath);
}

void SettingStore::Load() {
    IniBatch batch(ini_);  // one read of the file
    antiCrackle = ini_.ReadInt(kGeneral, "Anti Crackle", antiCrackle);
    fileExt = ini_.ReadString(kGeneral, "FileExt", fileExt);
    comment = ini_.ReadString(kGeneral, "Comment", comment);
    outputDir = ini_.ReadString(kGeneral, "MP3OutputDir", outputDir);
    if (outputDir.empty())
        outputDir = defaultOutputDir;
    cddbPath = ini_.ReadString(kGeneral, "CDDBPath", cddbPath);
    if (cddbPath.empty())
        cddbPath = homeDir + "/LocalCDDB";
    cddbPath = WithTrailingSeparator(cddbPath);

    useProxy = ini_.ReadInt(kGeneral, "CDBBUseProxy", useProxy);
    useAuthentication = ini_.ReadInt(kGeneral, "CDBBUseAuthentication", useAuthentication);
    proxyPort = ini_.ReadInt(kGeneral, "CDBBProxyPort", proxyPort);
    timeOut = std::clamp(ini_.ReadInt(kGeneral, "CDBBTimeOut", timeOut), kMinCddbTimeOut,
                         kMaxCddbTimeOut);
    longDirNames = ini_.ReadInt(kGeneral, "CDBBLongDirNames", longDirNames);
    autoConnect = ini_.ReadInt(kGeneral, "CDBBAutoConnect", autoConnect);

    proxyUserName = ini_.ReadString(kProxy, "UserName", proxyUserName);
    LoadProxyPassword();

    emailAddress = ini_.ReadString(kGeneral, "CDDDEmailAddress", emailAddress);
    proxyAddress = ini_.ReadString(kGeneral, "CDDDProxyAddress", proxyAddress);
    normLowLevel = ini_.ReadInt(kGeneral, "NormLowLevel", normLowLevel);
    normHighLevel = ini_.ReadInt(kGeneral, "NormHighLevel", normHighLevel);
    lowNormFactor = ini_.ReadInt(kGeneral, "LNormFactor", lowNormFactor);
    highNormFactor = ini_.ReadInt(kGeneral, "HNormFactor", highNormFactor);
    encoderType = ini_.ReadInt(kGeneral, "EncoderType", encoderType);
    id3Version = ini_.ReadInt(kGeneral, "ID3Version", id3Version);
    id3v2Minor = ini_.ReadInt(kGeneral, "ID3v2Minor", id3v2Minor);
    id3Comment = ini_.ReadString(kGeneral, "ID3Comment", id3Comment);
    replayGain = ini_.ReadInt(kGeneral, "ReplayGain", replayGain);
    imageMode = ini_.ReadInt(kGeneral, "ImageMode", imageMode);
    writeCue = ini_.ReadInt(kGeneral, "WriteCue", writeCue);
    deemphasis = ini_.ReadInt(kGeneral, "Deemphasis", deemphasis);
    encoderThreads = ini_.ReadInt(kGeneral, "EncoderThreads", encoderThreads);
    fileFormat = ini_.ReadString(kGeneral, "FileFormatString", fileFormat);
    localCddbType = ini_.ReadInt(kGeneral, "LocalCDDBType", localCddbType);
    cddbCharset = ini_.ReadString(kGeneral, "CDDBCharset", cddbCharset);
    accurateRipServer = ini_.ReadString(kAccurateRip, "Server", accurateRipServer);
    accurateRipLookup = ini_.ReadInt(kAccurateRip, "Lookup", accurateRipLookup);
    testAndCopy = ini_.ReadInt(kAccurateRip, "TestAndCopy", testAndCopy);
    sourceOrder = ini_.ReadString(kGeneral, "SourceOrder", sourceOrder);
    musicBrainzServer = ini_.ReadString(kMusicBrainz, "Server", musicBrainzServer);
    coverArtServer = ini_.ReadString(kMusicBrainz, "CoverArtServer", coverArtServer);
    coverArtSize = ini_.ReadInt(kMusicBrainz, "CoverArtSize", coverArtSize);

    CddbServers().Load(ini_);
    RememberSaved();
    EnsureDirectory(LocalCddbPath());
}

bool SettingStore::Save() {
    IniBatch batch(ini_);  // one atomic write: the settings are saved whole or not at all
    ini_.WriteInt(kGeneral, "Anti Crackle", antiCrackle);
    ini_.WriteString(kGeneral, "FileExt", fileExt);
    KeepAlbumKey(kAlbumArtistKey, kDefaultAlbumArtist);
    KeepAlbumKey(kAlbumTitleKey, kDefaultAlbumTitle);
    ini_.WriteString(kGeneral, "Comment", comment);
    KeepAlbumKey(kAlbumYearKey, kDefaultAlbumYear);
    KeepAlbumKey(kAlbumGenreKey, kDefaultAlbumGenre);
    ini_.WriteString(kGeneral, "MP3OutputDir", outputDir);
    ini_.WriteString(kGeneral, "CDDBPath", cddbPath);
    ini_.WriteString(kGeneral, "CDDDEmailAddress", emailAddress);
    ini_.WriteString(kGeneral, "CDDDProxyAddress", proxyAddress);
    ini_.WriteInt(kGeneral, "CDBBUseProxy", useProxy);
    ini_.WriteInt(kGeneral, "CDBBUseAuthentication", useAuthentication);
    ini_.WriteInt(kGeneral, "CDBBProxyPort", proxyPort);
    ini_.WriteInt(kGeneral, "CDBBTimeOut", timeOut);
    ini_.WriteInt(kGeneral, "CDBBLongDirNames", longDirNames);
    ini_.WriteInt(kGeneral, "CDBBAutoConnect", autoConnect);
    ini_.WriteString(kProxy, "UserName", proxyUserName);
    SaveProxyPassword();
    ini_.WriteString(kGeneral, "FileFormatString", fileFormat);
    ini_.WriteInt(kGeneral, "LocalCDDBType", localCddbType);
    ini_.WriteString(kGeneral, "CDDBCharset", cddbCharset);
    ini_.WriteInt(kGeneral, "NormLowLevel", normLowLevel);
    ini_.WriteInt(kGeneral, "NormHighLevel", normHighLevel);
    ini_.WriteInt(kGeneral, "LNormFactor", lowNormFactor);
    ini_.WriteInt(kGeneral, "HNormFactor", highNormFactor);
    ini_.WriteInt(kGeneral, "EncoderType", encoderType);
    ini_.WriteInt(kGeneral, "ID3Version", id3Version);
    ini_.WriteString(kGeneral, "ID3Comment", id3Comment);
    ini_.WriteInt(kGeneral, "ID3v2Minor", id3v2Minor);
    ini_.WriteInt(kGeneral, "ReplayGain", replayGain);
    ini_.WriteInt(kGeneral, "ImageMode", imageMode);
    ini_.WriteInt(kGeneral, "WriteCue", writeCue);
    ini_.WriteInt(kGeneral, "Deemphasis", deemphasis);
    ini_.WriteInt(kGeneral, "EncoderThreads", encoderThreads);
    CddbServers().Save(ini_);
    ini_.WriteString(kAccurateRip, "Server", accurateRipServer);
    ini_.WriteInt(kAccurateRip, "Lookup", accurateRipLookup);
    ini_.WriteInt(kAccurateRip, "TestAndCopy", testAndCopy);
    ini_.WriteString(kGeneral, "SourceOrder", sourceOrder);
    ini_.WriteString(kMusicBrainz, "Server", musicBrainzServer);
    ini_.WriteString(kMusicBrainz, "CoverArtServer", coverArtServer);
    ini_.WriteInt(kMusicBrainz, "CoverArtSize", coverArtSize);
    if (!batch.End())
        return false;
    RememberSaved();
    return true;
}

std::vector<IniWrite> SettingStore::RecordSave() {
    std::vector<IniWrite> writes;
    const SettingValues remembered = saved_;
    const CCddbServerList rememberedServers = savedServers_;
    ini_.Record(&writes);
    Save();
    ini_.Record(nullptr);
    saved_ = remembered;
    savedServers_ = rememberedServers;
    return writes;
}

bool SettingStore::SaveChanged() {
    const std::vector<IniWrite> now = RecordSave();
    // The same save with the values the file holds gives the writes that change nothing.
    const SettingValues current = *this;
    const CCddbServerList currentServers = CddbServers();
    static_cast<SettingValues&>(*this) = saved_;
    CddbServers() = savedServers_;
    const std::vector<IniWrite> before = RecordSave();
    static_cast<SettingValues&>(*this) = current;
    CddbServers() = currentServers;

    // Every save scrambles the password anew: its words count as changed only with it.
    const bool passwordChanged = proxyPassword != saved_.proxyPassword;
    IniBatch batch(ini_);
    for (const IniWrite& write : now) {
        const bool passwordWord =
            write.section == kProxy && write.key.compare(0, 8, "Password") == 0;
        if (passwordWord ? !passwordChanged
                         : std::find(before.begin(), before.end(), write) != before.end())
            continue;
        ini_.WriteString(write.section, write.key, write.value);
    }
    if (!batch.End())
        return false;
    RememberSaved();
    return true;
}

void SettingStore::KeepAlbumKey(const char* key, const char* def) {
    ini_.WriteString(kAlbumSection, key, ini_.ReadString(kAlbumSection, key, def));
}

void SettingStore::KeepAlbumKey(const char* key, int def) {
    ini_.WriteInt(kAlbumSection, key, ini_.ReadInt(kAlbumSection, key, def));
}

void SettingStore::LoadProxyPassword() {
    const int count = ini_.ReadInt(kProxy, "PasswordLength", 0);
    std::vector<int32_t> words;
    // A damaged count cannot make us read more words than a valid record can hold.
    const int limit = static_cast<int>(kMaxProxyPasswordBytes) + 2 + 8;
    for (int i = 0; i < count && i < limit; ++i)
        words.push_back(ini_.ReadInt(kProxy, PasswordKey(i), 0));
    proxyPassword = count > limit ? std::string() : UnscramblePassword(words);
}

void SettingStore::SaveProxyPassword() {
    // Every write scrambles the words anew: a password the file already holds is left as it is
    // written there.
    if (proxyPassword == saved_.proxyPassword && ini_.ReadInt(kProxy, "PasswordLength", -1) >= 0)
        return;
    const std::vector<int32_t> words = ScramblePassword(proxyPassword, PasswordSeed());
    ini_.WriteInt(kProxy, "PasswordLength", static_cast<int>(words.size()));
    for (size_t i = 0; i < words.size(); ++i)
        ini_.WriteInt(kProxy, PasswordKey(static_cast<int>(i)), words[i]);
}

SettingStore& Settings() {
    static SettingStore store;
    return store;
}

int EnsureDirectory(const std::string& path) {
    if (path.empty())
        return 1;
    std::error_code ec;
    std::filesystem::path dir(path);
    if (std::filesystem::is_directory(dir, ec))
        return 0;
    std::filesystem::create_directories(dir, ec);
    if (!ec)
        return 0;
    // The cause for the message: the level that could not be made, named as read-only when its
    // folder is.
    std::filesystem::path parent = dir;
    std::error_code exists;
    while (parent.has_parent_path() && parent != parent.parent_path() &&
           !std::filesystem::exists(parent, exists))
        parent = parent.parent_path();
    errno = FolderWriteError(parent.string(), ec.value());
    return 1;
}
