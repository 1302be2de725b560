#include "DiscInfo.h"

#include <time.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <functional>

#include "DiscLookup.h"
#include "HiddenTrack.h"
#include "Id3Genres.h"
#include "MCI_CD.h"
#include "SettingStore.h"
#include "TextEncoding.h"
#include "TocCheck.h"
#include "Translate.h"

namespace {

constexpr uint32_t kLeadInSectors = 150;
constexpr uint32_t kSectorsPerSecond = 75;
constexpr uint32_t kSectorsPerMinute = 4500;

uint32_t DigitSum(uint32_t value) {
    uint32_t sum = 0;
    for (; value > 0; value /= 10)
        sum += value % 10;
    return sum;
}

std::string Formatted(const char* format, int value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

int CurrentYear() {
    time_t now = ::time(nullptr);
    struct tm local {};
    ::localtime_r(&now, &local);
    return local.tm_year + 1900;
}

// Shows the wait cursor for as long as it lives, when the GUI installed one.
class BusyScope {
public:
    BusyScope() {
        if (LookupHooks().showBusy)
            LookupHooks().showBusy(true);
    }
    ~BusyScope() {
        if (LookupHooks().showBusy)
            LookupHooks().showBusy(false);
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
};

}  // namespace

namespace {

// The setting's names, in the default order.
constexpr std::pair<const char*, TitleSource> kSourceNames[] = {
    {"local", TitleSource::Local},   {"cue", TitleSource::Cue},
    {"cdtext", TitleSource::CdText}, {"musicbrainz", TitleSource::MusicBrainz},
    {"cddb", TitleSource::Remote},   {"cdplayer", TitleSource::CdPlayer},
};

std::string TrimmedName(const std::string& name) {
    const size_t first = name.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return name.substr(first, name.find_last_not_of(" \t") + 1 - first);
}

std::vector<TitleSource> NamedSources(const std::string& setting) {
    std::vector<TitleSource> order;
    size_t begin = 0;
    while (begin <= setting.size()) {
        size_t end = setting.find(',', begin);
        if (end == std::string::npos)
            end = setting.size();
        const std::string name = TrimmedName(setting.substr(begin, end - begin));
        for (const auto& [known, source] : kSourceNames) {
            if (name == known && std::find(order.begin(), order.end(), source) == order.end())
                order.push_back(source);
        }
        begin = end + 1;
    }
    return order;
}

}  // namespace

std::vector<TitleSource> TitleSourceOrder(const std::string& setting) {
    std::vector<TitleSource> order = NamedSources(setting);
    if (order.empty() || order == NamedSources(kFormerDefaultSourceOrder))
        order = NamedSources(kDefaultSourceOrder);
    return order;
}

std::string TitleSourceOrderText(const std::vector<TitleSource>& order) {
    std::string text;
    for (TitleSource source : order)
        text += (text.empty() ? "" : ",") + std::string(TitleSourceSettingName(source));
    return text;
}

const char* TitleSourceSettingName(TitleSource source) {
    return source == TitleSource::Remote ? "cddb" : TitleSourceName(source);
}

const char* TitleSourceName(TitleSource source) {
    switch (source) {
        case TitleSource::Local:
            return "local";
        case TitleSource::Remote:
            return "remote";
        case TitleSource::CdPlayer:
            return "cdplayer";
        case TitleSource::MusicBrainz:
            return "musicbrainz";
        case TitleSource::Cue:
            return "cue";
        case TitleSource::CdText:
            return "cdtext";
        case TitleSource::Defaults:
            break;
    }
    return "defaults";
}

DiscLookupHooks& LookupHooks() {
    static DiscLookupHooks hooks;
    return hooks;
}

int RunRemoteQuery(RemoteSource source, const RemoteWork& work) {
    int result = 0;
    const RemoteWork counted = [&](LookupStatus& status) { return result = work(status); };
    if (LookupHooks().runRemoteQuery) {
        LookupHooks().runRemoteQuery(source, counted);
    } else {
        LookupStatus status(source);
        counted(status);
    }
    return result;
}

int DiscInfo::ReadToc(CdRipLibrary& library) {
    const int status = library.ReadToc();
    // Entries 0 .. n must fit the table; a CD holds at most 99 tracks.
    const int listed = library.GetNumTocEntries();
    const int n = std::clamp(listed, 0, kMaxTocEntries - 1);
    std::array<uint32_t, kMaxTocEntries> starts{};
    for (TrackEntry& entry : entries) {
        entry.flags = 0;
        entry.trackNumber = 0;
        entry.startSector = 0;
    }
    for (int i = 0; i <= n; ++i) {
        const CdRipTocEntry entry = library.GetTocEntry(i);
        entries[i].reserved1 = 0;
        entries[i].flags = entry.flags;
        entries[i].trackNumber = entry.trackNumber;
        entries[i].reserved2 = 0;
        entries[i].startSector = entry.startSector;
        starts[i] = entry.startSector;
    }
    trackCount = n;
    volumeId = 0;
    // Before the cross-check, which visits the other drives.
    const DiscExtras texts = status == 0 ? library.GetDiscTexts() : DiscExtras{};
    cueText = texts.cueText;
    cdText = texts.cdText;
    leadOut = texts.leadOut;

    MciToc drive;
    if (GetMCIToc(starts.data(), n, n > 0 ? DrivePaths(library) : std::vector<std::string>{},
                  drive)) {
        for (int i = 0; i <= drive.trackCount; ++i)
            entries[i].startSector = drive.startSectors[i];
        trackCount = drive.trackCount;
        volumeId = drive.identity;
    }
    UpdateVolumeIdText();
    hiddenTrackSectors = 0;
    tocProblem = status == 0 ? CheckToc(*this) : DiscProblem{};
    if (status == 0 && listed > kMaxDiscTracks) {
        tocProblem = DiscProblem{};
        tocProblem.kind = DiscProblemKind::kTooManyTracks;
        tocProblem.track = listed;
    }
    if (tocProblem) {
        // Nothing downstream (disc id, track list, rip, titles) may see an impossible TOC.
        cueText = cdText = {};
        leadOut = LeadOutKnowledge::kKnown;
        for (TrackEntry& entry : entries)
            entry.startSector = entry.flags = entry.trackNumber = 0;
        trackCount = 0;
        return kTocRefused;
    }
    if (status == 0 && trackCount > 0 && entries[0].trackNumber == 1 && IsAudioTrack(1))
        hiddenTrackSectors = FindHiddenTrack(library, entries[0].startSector);
    return status;
}

uint32_t AudioSessionEnd(uint32_t audioStart, uint32_t dataStart) {
    return dataStart > kEnhancedCdSessionGap + audioStart ? dataStart - kEnhancedCdSessionGap
                                                          : dataStart;
}

std::string EstimatedIdsText(LeadOutKnowledge knowledge) {
    switch (knowledge) {
        case LeadOutKnowledge::kKnown:
            break;
        case LeadOutKnowledge::kFromCddbId:
            return Tr("DiscInfo",
                      "映像的数据音轨没有数据：CDDB 光盘 ID 取自 CUE 表的 REM DISCID，"
                      "AccurateRip 标识是估计值");
        case LeadOutKnowledge::kGuessed:
            return Tr("DiscInfo",
                      "映像的数据音轨没有数据，也没有写明长度：CDDB 光盘 ID 和 AccurateRip "
                      "标识是估计值");
    }
    return "";
}

uint32_t DiscInfo::ComputeDiscId() {
    uint32_t sum = 0;
    uint32_t total = 0;
    const int tracks = std::clamp(trackCount, 0, kMaxTocEntries - 1);
    for (int i = 0; i < tracks; ++i) {
        uint32_t s = (entries[i].startSector + kLeadInSectors) / kSectorsPerSecond;
        sum += DigitSum(s);
        total += (entries[i + 1].startSector + kLeadInSectors) / kSectorsPerSecond - s;
    }
    // The lead-out itself, as every CDDB program counts it: (lead-out + 150) / 75.
    totalSeconds =
        static_cast<int>((entries[tracks].startSector + kLeadInSectors) / kSectorsPerSecond);
    return ((sum % 255) << 24) | (total << 8) | static_cast<uint32_t>(trackCount);
}

const TrackEntry* DiscInfo::FindTrack(int t) const {
    for (int i = 0; i < trackCount && i < kMaxTocEntries; ++i) {
        if (entries[i].trackNumber == t)
            return &entries[i];
    }
    return nullptr;
}

bool DiscInfo::IsAudioTrack(int t) const {
    if (t == 0)
        return hiddenTrackSectors > 0;
    const TrackEntry* entry = FindTrack(t);
    return entry && (entry->flags & TocFlags::kDataTrack) == 0;
}

int DiscInfo::StartSector(int t) const {
    if (t == 0)
        return hiddenTrackSectors > 0 ? 0 : -1;
    const TrackEntry* entry = FindTrack(t);
    return entry ? static_cast<int>(entry->startSector) : -1;
}

int DiscInfo::LastSector(int t) const {
    if (t == 0)
        return static_cast<int>(hiddenTrackSectors) - 1;
    for (int i = 0; i < trackCount && i + 1 < kMaxTocEntries; ++i) {
        if (entries[i].trackNumber == kLeadOutTrackNumber)
            break;
        if (entries[i].trackNumber != t)
            continue;
        const TrackEntry& next = entries[i + 1];
        const bool dataSessionNext = (entries[i].flags & TocFlags::kDataTrack) == 0 &&
                                     (next.flags & TocFlags::kDataTrack) != 0 &&
                                     i + 2 == trackCount;
        return static_cast<int>(dataSessionNext
                                    ? AudioSessionEnd(entries[i].startSector, next.startSector)
                                    : next.startSector) -
               1;
    }
    return -1;
}

std::string DiscInfo::LengthText(int t) const {
    // The track's sectors: from its start up to the next entry's start.
    const int last = LastSector(t);
    unsigned d = last < 0 ? 0u : static_cast<unsigned>(last + 1 - StartSector(t));
    char text[64];
    std::snprintf(text, sizeof text, "%u:%02u.%02u", d / kSectorsPerMinute,
                  (d % kSectorsPerMinute) / kSectorsPerSecond, d % kSectorsPerSecond);
    return text;
}

int DiscInfo::LengthSeconds(int t) const {
    int x = LastSector(t) - StartSector(t) + 1;
    int perMinute = static_cast<int>(kSectorsPerMinute);
    int perSecond = static_cast<int>(kSectorsPerSecond);
    return (x / perMinute) * 60 + (x % perMinute) / perSecond;
}

void DiscInfo::SetDefaults() {
    artist = "unknow artist";
    title = "unknow title";
    extendedInfo.clear();
    genreIndex = 17;
    genreText.clear();
    cddbCategory = -1;
    year = Formatted("%d", CurrentYear());
    yearGiven = false;
    genreGiven = false;
    for (int i = 0; i < kMaxTocEntries; ++i) {
        entries[i].title = Formatted(Tr("DiscInfo", "音轨 %02d").c_str(), i + 1);
        entries[i].extendedInfo.clear();
        entries[i].artist.clear();
        entries[i].musicBrainzRecordingId.clear();
        entries[i].musicBrainzTrackId.clear();
        entries[i].musicBrainzArtistId.clear();
    }
    albumArtist.clear();
    discNumber = discTotal = 0;
    label.clear();
    catalogNumber.clear();
    barcode.clear();
    musicBrainzReleaseId.clear();
    musicBrainzReleaseGroupId.clear();
    musicBrainzAlbumArtistId.clear();
    musicBrainzDiscId.clear();
    cover.reset();
    for (int k = 1; k <= trackCount && k <= kMaxTocEntries; ++k) {
        entries[k - 1].title =
            Formatted(IsAudioTrack(k) ? Tr("DiscInfo", "音轨 %02d").c_str() : "DataTrack %02d", k);
        entries[k - 1].extendedInfo.clear();
    }
    hiddenTrackTitle = Formatted(Tr("DiscInfo", "音轨 %02d").c_str(), 0);
    revision = 1;
    submittedVia = "(CDDB) 1.0";
    titleSource = TitleSource::Defaults;
    titlesEdited = false;
}

TitleLookupPlan TitleLookupPlan::Current() {
    TitleLookupPlan plan;
    plan.order = TitleSourceOrder(Settings().sourceOrder);
    plan.autoConnect = Settings().autoConnect == 1;
    plan.cddbCharset = Settings().cddbCharset;
    plan.readLocal = LookupHooks().readLocal;
    return plan;
}

namespace {

bool Names(const TitleLookupPlan& plan, TitleSource source) {
    return std::find(plan.order.begin(), plan.order.end(), source) != plan.order.end();
}

bool IsServer(TitleSource source) {
    return source == TitleSource::MusicBrainz || source == TitleSource::Remote;
}

}  // namespace

void DiscInfo::LookUpTitles() {
    const TitleLookupPlan plan = TitleLookupPlan::Current();
    const int from = LookUpOffline(plan);
    if (from >= 0)
        LookUpOnline(plan, from);
}

int DiscInfo::LookUpOffline(const TitleLookupPlan& plan) {
    discId = ComputeDiscId();
    SetDefaults();
    for (size_t i = 0; i < plan.order.size(); ++i) {
        const TitleSource source = plan.order[i];
        if (plan.autoConnect && IsServer(source))
            return static_cast<int>(i);
        if (AskOffline(source, plan))
            return -1;
    }
    if (Names(plan, TitleSource::CdPlayer))
        ReadCdPlayerIni(plan.cddbCharset);
    return -1;
}

void DiscInfo::LookUpOnline(const TitleLookupPlan& plan, int from) {
    BusyScope busy;
    for (size_t i = static_cast<size_t>(std::max(from, 0)); i < plan.order.size(); ++i) {
        const TitleSource source = plan.order[i];
        if (AskOffline(source, plan))
            return;
        if (!plan.autoConnect)
            continue;
        if (source == TitleSource::MusicBrainz && MusicBrainzLookup() == 1)
            return;
        if (source == TitleSource::Remote) {
            RunRemoteQuery(RemoteSource::kCddb,
                           [this](LookupStatus& status) { return RemoteLookup(status); });
            return;
        }
    }
    if (Names(plan, TitleSource::CdPlayer))
        ReadCdPlayerIni(plan.cddbCharset);
}

bool DiscInfo::FindInDatabases() {
    BusyScope busy;
    SetDefaults();
    const TitleLookupPlan plan = TitleLookupPlan::Current();
    for (TitleSource source : plan.order) {
        if (AskOffline(source, plan))
            return true;
        if (!plan.autoConnect)
            continue;
        if (source == TitleSource::MusicBrainz && MusicBrainzLookup() == 1)
            return true;
        if (source == TitleSource::Remote) {
            RunRemoteQuery(RemoteSource::kCddb,
                           [this](LookupStatus& status) { return RemoteLookup(status); });
            return true;
        }
    }
    return false;
}

std::string CarriedTitle(const std::string& raw) {
    return TrimmedName(TitleFromOutside(Latin1MisreadingUndone(raw)));
}

std::string CarriedAlbumName(const DiscText& text) {
    const std::string artist = CarriedTitle(text.performer);
    const std::string album = CarriedTitle(text.title);
    if (artist.empty() || album.empty())
        return artist + album;
    return artist + " - " + album;
}

bool DiscInfo::AskOffline(TitleSource source, const TitleLookupPlan& plan) {
    bool filled = false;
    if (source == TitleSource::Local)
        filled = plan.readLocal && plan.readLocal(*this);
    else if (source == TitleSource::Cue)
        filled = FillFromDiscText(cueText);
    else if (source == TitleSource::CdText)
        filled = FillFromDiscText(cdText);
    if (filled)
        titleSource = source;
    return filled;
}

bool DiscInfo::TakeCarriedTitles(const std::vector<TitleSource>& order) {
    SetDefaults();
    for (TitleSource source : order) {
        if ((source == TitleSource::Cue || source == TitleSource::CdText) &&
            AskOffline(source, TitleLookupPlan{}))
            return true;
    }
    return false;
}

namespace {

bool NamesTitles(const DiscText& text) {
    if (!CarriedTitle(text.title).empty() || !CarriedTitle(text.performer).empty())
        return true;
    return std::any_of(text.tracks.begin(), text.tracks.end(),
                       [](const auto& track) { return !CarriedTitle(track.second.title).empty(); });
}

// "1998", "1998-05-21" or "1998/05": the year; "" when the text starts with no year.
std::string YearOf(const std::string& date) {
    const std::string text = TrimmedName(date);
    if (text.size() < 4 || (text.size() > 4 && std::isdigit(static_cast<unsigned char>(text[4]))))
        return {};
    const bool digits = std::all_of(text.begin(), text.begin() + 4, [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) != 0;
    });
    return digits ? text.substr(0, 4) : std::string();
}

}  // namespace

bool DiscInfo::FillFromDiscText(const DiscText& text) {
    if (!NamesTitles(text))
        return false;
    if (std::string value = CarriedTitle(text.performer); !value.empty())
        artist = value;
    if (std::string value = CarriedTitle(text.title); !value.empty())
        title = value;
    if (std::string value = YearOf(CarriedTitle(text.date)); !value.empty()) {
        year = value;
        yearGiven = true;
    }
    if (std::string value = CarriedTitle(text.genre); !value.empty()) {
        genreText = value;
        genreGiven = true;
        if (const int number = Id3GenreNumber(value); number >= 0)
            genreIndex = static_cast<uint8_t>(number);
    }
    extendedInfo = NotesFromOutside(Latin1MisreadingUndone(text.comment));
    for (int i = 0; i < trackCount && i < kMaxTocEntries; ++i) {
        const auto track = text.tracks.find(entries[i].trackNumber);
        if (track == text.tracks.end())
            continue;
        if (std::string value = CarriedTitle(track->second.title); !value.empty())
            entries[i].title = value;
        std::string performer = CarriedTitle(track->second.performer);
        if (performer != artist)
            entries[i].artist = std::move(performer);
    }
    return true;
}

int DiscInfo::MusicBrainzLookup() {
    const int result = LookupHooks().queryMusicBrainz ? LookupHooks().queryMusicBrainz(*this) : 0;
    if (result == 1)
        titleSource = TitleSource::MusicBrainz;
    return result;
}

int DiscInfo::RemoteLookup(LookupStatus& status) {
    int result = LookupHooks().queryRemote ? LookupHooks().queryRemote(*this, status) : 0;
    if (result == 1)
        titleSource = TitleSource::Remote;
    return result;
}

std::string DiscInfo::GetTrackTitle(int i) const {
    return (i >= 0 && i < kMaxTocEntries) ? entries[i].title : std::string();
}

void DiscInfo::UpdateVolumeIdText() {
    char text[16];
    std::snprintf(text, sizeof text, "%X", static_cast<unsigned>(volumeId));
    volumeIdText = text;
}
