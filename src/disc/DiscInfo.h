// What the program knows about the disc in the drive: its table of contents with the CDDB disc id
// and the disc identity that keys Cdplayer.ini, and the titles (disc artist and title, year,
// genre, CDDB bookkeeping, a title and extended text per track).
//
// One instance lives in the document (CMyQuillowDoc) for the whole run. The TOC is rewritten by
// every ReadToc, the texts are reset by SetDefaults at every lookup and then filled by one source:
// the local CDDB store, the disc's own texts (its cue sheet, its CD-TEXT), MusicBrainz or the
// remote server (only with autoConnect), Cdplayer.ini, or the defaults.
// The CDDB layer reads and fills the public fields directly. UI thread only.
//
// Disc positions are logical block addresses (75 sectors per second, without the 150-sector
// lead-in offset the disc id adds). Track numbers count from 1; entries from 0.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CdRipLibrary.h"
#include "DiscProblem.h"
#include "TrackRecord.h"

// Tracks 1 .. 99 and the lead-out.
constexpr int kMaxTocEntries = 100;

// An enhanced CD's data session starts this many sectors after its audio session ends: the audio
// session's lead-out (6750), the data session's lead-in (4500) and its first track's pregap (150).
constexpr uint32_t kEnhancedCdSessionGap = 11400;

// One past the last sector of an enhanced CD's audio session, whose last audio track starts at
// `audioStart` and whose data track (the last track) at `dataStart`: the session gap before the
// data track, or the data track itself when there is no room for the gap (an image that keeps
// the data track without it).
uint32_t AudioSessionEnd(uint32_t audioStart, uint32_t dataStart);

// Which of a disc's ids are estimated when its lead-out is `knowledge`, as one sentence in the
// language of the run; "" when the lead-out is known.
std::string EstimatedIdsText(LeadOutKnowledge knowledge);

// One TOC entry and the texts of its track. The first four members follow the layout of a TOC
// track descriptor.
struct TrackEntry {
    uint8_t reserved1 = 0;
    uint8_t flags = 0;        // TocFlags; TocFlags::kDataTrack set = data track
    uint8_t trackNumber = 0;  // as the TOC gives it; kLeadOutTrackNumber marks the lead-out
    uint8_t reserved2 = 0;
    uint32_t startSector = 0;  // first sector, LBA
    std::string title;         // xmcd TTITLE
    std::string extendedInfo;  // xmcd EXTT
    // From MusicBrainz; empty from the other sources.
    std::string artist;  // the track's own artist when it differs from the album's
    std::string musicBrainzRecordingId;
    std::string musicBrainzTrackId;
    std::string musicBrainzArtistId;
};

// Where the titles of the last LookUpTitles came from.
enum class TitleSource { Defaults, Local, Remote, CdPlayer, MusicBrainz, Cue, CdText };

// "local", "remote", "cdplayer", "musicbrainz", "cue", "cdtext" or "defaults".
const char* TitleSourceName(TitleSource source);

// The sources of the "SourceOrder" setting (kDefaultSourceOrder), in its order: "local", "cue",
// "cdtext", "musicbrainz", "cddb", "cdplayer", separated by commas; unknown names are ignored, a
// source left out is not asked. Cdplayer.ini is read after the databases wherever it stands. An
// empty or unreadable setting, and the default of earlier versions (kFormerDefaultSourceOrder,
// which nobody chose), give every source in the default order.
std::vector<TitleSource> TitleSourceOrder(const std::string& setting);
// The setting's names of `order`, joined by commas (TitleSourceOrder's inverse).
std::string TitleSourceOrderText(const std::vector<TitleSource>& order);
// The name a source has in the "SourceOrder" setting: "cddb" for Remote, else TitleSourceName.
const char* TitleSourceSettingName(TitleSource source);

// A title of a disc's own text (DiscText) as the program keeps it: a Latin-1 misreading undone
// (Latin1MisreadingUndone), through TitleFromOutside, blanks trimmed.
std::string CarriedTitle(const std::string& raw);
// "Artist - Album" of a disc's own text, or the one of them it has; "" with neither.
std::string CarriedAlbumName(const DiscText& text);

class DiscInfo;
class LookupStatus;

// What a title lookup asks, taken on the UI thread from the settings and the hooks, so that the
// offline part can run on a worker that never reads the live settings or hooks.
struct TitleLookupPlan {
    std::vector<TitleSource> order;
    bool autoConnect = false;
    std::string cddbCharset = "auto";  // the code page of Cdplayer.ini's texts (CDDBCharset)
    std::function<bool(DiscInfo&)> readLocal;

    // From the setting store and LookupHooks(); UI thread.
    static TitleLookupPlan Current();
};

class DiscInfo {
public:
    DiscInfo() = default;

    // --- the disc model; the order of these members is part of the record's layout ---
    int trackCount = 0;  // entries 0 .. trackCount-1 are tracks, entry trackCount the lead-out
    std::array<TrackEntry, kMaxTocEntries> entries{};
    std::string artist;
    std::string title;  // the album title
    std::string extendedInfo;
    uint8_t genreIndex = 17;  // ID3v1 genre number
    uint32_t volumeId = 0;    // identity of the disc from the per-drive TOC; 0 when none matched
    uint32_t discId = 0;      // CDDB disc id
    std::string year;         // decimal digits
    int totalSeconds = 0;     // disc length in seconds as CDDB entries carry it
    int revision = 1;         // xmcd revision
    std::string submittedVia;
    int cddbCategory = -1;     // index into the CDDB categories; -1 = none
    std::string volumeIdText;  // volumeId as "%X": the Cdplayer.ini section name
    std::string genreText;     // the genre as the entry names it (xmcd DGENRE); "" = none
    // True when a source (an entry, Cdplayer.ini) or the person gave the year or the genre;
    // the defaults of an unknown disc are shown but never written into tags.
    bool yearGiven = false;
    bool genreGiven = false;

    // What MusicBrainz adds; empty (0) from the other sources. `artist` is then the album artist.
    std::string albumArtist;
    int discNumber = 0;  // of a set; 0 = unknown
    int discTotal = 0;
    std::string label;
    std::string catalogNumber;
    std::string barcode;
    std::string musicBrainzReleaseId;
    std::string musicBrainzReleaseGroupId;
    std::string musicBrainzAlbumArtistId;
    std::string musicBrainzDiscId;
    std::shared_ptr<const CoverImage> cover;  // the release's front cover; null without one

    // Which source supplied the titles at the last LookUpTitles.
    TitleSource titleSource = TitleSource::Defaults;
    // True once the person changed a track title or the album's texts since the titles were
    // looked up (SetDefaults clears it): a lookup then asks before it replaces them.
    bool titlesEdited = false;

    // The titles the disc carries with it, unchecked, as the library gave them at the last
    // ReadToc: its cue sheet's and its CD-TEXT. Lookups read them through TitleFromOutside.
    DiscText cueText;
    DiscText cdText;
    // Whether the lead-out, and so the CDDB and AccurateRip ids, is known or estimated (an
    // enhanced CD image whose data track holds no data).
    LeadOutKnowledge leadOut = LeadOutKnowledge::kKnown;

    // Why the last TOC read was refused (CheckToc); no problem after a good read.
    DiscProblem tocProblem;

    // The hidden track before track 1 (FindHiddenTrack), numbered 0: sectors 0 ..
    // hiddenTrackSectors - 1; 0 when the disc has none. Set by ReadToc.
    uint32_t hiddenTrackSectors = 0;
    std::string hiddenTrackTitle;  // its title ("音轨 00" by default)
    // The rows the hidden track adds before entry 0 in the track list: 1 or 0.
    int HiddenTrackRows() const { return hiddenTrackSectors > 0 ? 1 : 0; }

    // --- table of contents ---

    // Reads the TOC from the library (entries 0 .. n, the last being the lead-out), then lets the
    // per-drive TOC cross-check (GetMCIToc) replace the start sectors and supply the identity,
    // and takes the disc's own texts (CdRipLibrary::GetDiscTexts). Returns the library's ReadToc
    // status; the entries are filled even when it fails. A TOC the library read but CheckToc
    // refuses is emptied (no tracks), tocProblem says why and the result is kTocRefused.
    int ReadToc(CdRipLibrary& library);
    static constexpr int kTocRefused = -2;

    // The CDDB disc id of the TOC; also sets totalSeconds to (lead-out + 150) / 75. Data tracks
    // count like audio tracks.
    uint32_t ComputeDiscId();

    // t is a track number as the TOC gives it, or 0 for the hidden track.
    bool IsAudioTrack(int t) const;
    // startSector of the first track entry numbered t; -1 when there is none.
    int StartSector(int t) const;
    // Start of the entry after the one numbered t, minus 1 (inclusive); -1 when not found. The
    // last audio track before an enhanced CD's data track ends with the audio session.
    int LastSector(int t) const;
    // "%u:%02u.%02u" (minutes, seconds, sectors) of the track's LastSector(t) + 1 - StartSector(t)
    // sectors.
    std::string LengthText(int t) const;
    // Whole seconds of LastSector(t) - StartSector(t) + 1 sectors.
    int LengthSeconds(int t) const;

    // --- titles ---

    // "unknow artist" / "unknow title", genre 17, the current year, "音轨 %02d" per track
    // ("DataTrack %02d" for data tracks), revision 1.
    void SetDefaults();
    // After every ReadToc: disc id, defaults, then the databases, then Cdplayer.ini. The same as
    // LookUpOffline followed, when it says so, by LookUpOnline.
    void LookUpTitles();
    // The part of LookUpTitles that asks no server and shows nothing: disc id, defaults, the
    // local store and the disc's own texts while the order names no server before them, and
    // Cdplayer.ini when no server is to be asked. Any thread. Returns the position in plan.order
    // where LookUpOnline goes on, or -1 when the lookup is complete.
    int LookUpOffline(const TitleLookupPlan& plan);
    // The rest of the lookup from plan.order[from], with the wait cursor: the servers (their hooks
    // show dialogs), then Cdplayer.ini when none ran successfully. UI thread.
    void LookUpOnline(const TitleLookupPlan& plan, int from);
    // The sources of the "SourceOrder" setting before Cdplayer.ini, in its order: the local CDDB
    // store, the cue sheet's and the CD-TEXT's titles; with autoConnect, MusicBrainz (stops when it
    // filled the titles) and the remote CDDB query. False when none ran successfully (with
    // autoConnect on the answer is true once the CDDB query ran, whatever its outcome).
    bool FindInDatabases();
    // The MusicBrainz hook's lookup into this disc; 1 when a release filled the titles.
    int MusicBrainzLookup();
    // The remote CDDB client's query and read into this disc, reporting to `status`; its result
    // (1 read, 0 not).
    int RemoteLookup(LookupStatus& status);
    // The section volumeIdText of Cdplayer.ini in the configuration directory. True when its
    // "Artist" key gave a non-empty value; empty or missing values never clear a default.
    bool ReadCdPlayerIni(const std::string& charset);
    // The same with the setting CDDBCharset, read on the calling thread.
    bool ReadCdPlayerIni();

    // The disc's own titles alone, asking no store and no server: the defaults, then the first
    // of the cue sheet's and the CD-TEXT's titles that has some, in `order`'s turn. True when one
    // filled the titles.
    bool TakeCarriedTitles(const std::vector<TitleSource>& order);
    // The titles of `text` (a cue sheet's or CD-TEXT) in place of the defaults, each through
    // TitleFromOutside: album artist, title, year, genre and notes, each track's title and artist.
    // False, and nothing changed, when `text` names neither the album, its artist nor a track.
    bool FillFromDiscText(const DiscText& text);

    std::string GetArtist() const { return artist; }
    std::string GetTitle() const { return title; }
    std::string GetYear() const { return year; }
    // Title of entry i ("" outside 0 .. 99).
    std::string GetTrackTitle(int i) const;

    // Sets volumeIdText from volumeId.
    void UpdateVolumeIdText();

private:
    const TrackEntry* FindTrack(int t) const;
    // A source that needs no server: the local store, the cue sheet, CD-TEXT. True when it
    // filled the titles (titleSource names it).
    bool AskOffline(TitleSource source, const TitleLookupPlan& plan);
};

// Full path of the Windows CD player database this program reads: Cdplayer.ini in the per-user
// configuration directory.
std::string CdPlayerIniPath();
