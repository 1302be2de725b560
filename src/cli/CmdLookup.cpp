// quillow-cli lookup: reads the disc as the window does (TOC, disc id, titles from the first
// source that knows the disc) and prints the titles with the output path each track would get
// from the settings.
#include <getopt.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "CdRipLibrary.h"
#include "CliCddb.h"
#include "CliCommon.h"
#include "CliRecords.h"
#include "Commands.h"
#include "Id3Genres.h"
#include "Json.h"
#include "MusicBrainzDisc.h"
#include "MyQuillowDoc.h"
#include "ReleaseChoice.h"
#include "SettingStore.h"
#include "TerminalNotifier.h"
#include "TrackRecordList.h"
#include "Translate.h"

namespace {

std::string DiscIdText(uint32_t discId) {
    char text[16];
    std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(discId));
    return text;
}

// The genre as the entry names it (DGENRE), else the name of its ID3v1 number.
std::string GenreName(const DiscInfo& disc) {
    return disc.genreText.empty() ? Id3GenreName(disc.genreIndex) : disc.genreText;
}

void PrintJson(const DiscInfo& disc, const TrackRecordList& records) {
    JsonWriter out;
    out.BeginObject()
        .Key("discid")
        .Value(DiscIdText(disc.discId))
        .Key("artist")
        .Value(disc.artist)
        .Key("album")
        .Value(disc.title)
        .Key("year")
        .Value(disc.year)
        .Key("genre")
        .Value(static_cast<int>(disc.genreIndex))
        .Key("genreName")
        .Value(GenreName(disc))
        .Key("source")
        .Value(TitleSourceName(disc.titleSource))
        .Key("albumArtist")
        .Value(disc.albumArtist)
        .Key("discNumber")
        .Value(disc.discNumber)
        .Key("discTotal")
        .Value(disc.discTotal)
        .Key("label")
        .Value(disc.label)
        .Key("catalogNumber")
        .Value(disc.catalogNumber)
        .Key("barcode")
        .Value(disc.barcode)
        .Key("releaseId")
        .Value(disc.musicBrainzReleaseId)
        .Key("releaseGroupId")
        .Value(disc.musicBrainzReleaseGroupId)
        .Key("volumeIdText")
        .Value(disc.volumeIdText)
        .Key("tracks")
        .BeginArray();
    for (int i = 0; i < records.Count(); ++i) {
        out.BeginObject()
            .Key("number")
            .Value(records.GetTrackNumber(i))
            .Key("title")
            .Value(records.GetTitle(i))
            .Key("outputPath")
            .Value(records.GetOutputPath(i))
            .Key("artist")
            .Value(records.Record(i).artist)
            .Key("recordingId")
            .Value(records.Record(i).release.recordingId)
            .Key("trackId")
            .Value(records.Record(i).release.trackId)
            .EndObject();
    }
    out.EndArray().EndObject();
    std::printf("%s\n", out.Text().c_str());
}

void PrintText(const DiscInfo& disc, const TrackRecordList& records) {
    const auto shown = [](const std::string& text) { return EscapeForTerminal(text); };
    std::printf(Tr("CmdLookup", "光盘 ID   %s\n").c_str(), DiscIdText(disc.discId).c_str());
    std::printf(Tr("CmdLookup", "艺人      %s\n").c_str(), shown(disc.artist).c_str());
    std::printf(Tr("CmdLookup", "专辑      %s\n").c_str(), shown(disc.title).c_str());
    std::printf(Tr("CmdLookup", "年份      %s\n").c_str(), shown(disc.year).c_str());
    std::printf(Tr("CmdLookup", "流派      %d %s\n").c_str(), disc.genreIndex,
                shown(GenreName(disc)).c_str());
    std::printf(Tr("CmdLookup", "来源      %s\n").c_str(), TitleSourceName(disc.titleSource));
    for (int i = 0; i < records.Count(); ++i) {
        std::printf("%3d  %s\n     -> %s\n", records.GetTrackNumber(i),
                    shown(records.GetTitle(i)).c_str(), shown(records.GetOutputPath(i)).c_str());
    }
}

// With --json, a failed lookup leaves its cause for machines on stdout:
// {"error": {"service", "cause", "host", "httpCode", "message"}}.
void PrintJsonFailure(const char* service, const std::string& line, const NetCause& cause) {
    JsonWriter out;
    out.BeginObject()
        .Key("error")
        .BeginObject()
        .Key("service")
        .Value(service)
        .Key("cause")
        .Value(NetCauseName(cause))
        .Key("host")
        .Value(cause.host)
        .Key("httpCode")
        .Value(static_cast<long long>(cause.httpCode))
        .Key("message")
        .Value(line)
        .EndObject()
        .EndObject();
    std::printf("%s\n", out.Text().c_str());
}

// A failed MusicBrainz lookup: one line on stderr naming the cause, with --json its cause on
// stdout.
int FailMusicBrainz(const MbLookupResult& lookup, bool json) {
    if (json)
        PrintJsonFailure("musicbrainz", lookup.message, lookup.cause);
    return Fail(lookup.message);
}

// `lookup --musicbrainz`: the titles from MusicBrainz alone, the release `releaseId` when given.
bool LookUpCliMusicBrainz(DiscInfo& disc, const std::string& releaseId, bool json) {
    disc.SetDefaults();
    ReleaseChooser chooser = ChooseReleaseWithNotifier;
    if (!releaseId.empty())
        chooser = [&releaseId](const std::vector<MbRelease>& releases) {
            return FindRelease(releases, releaseId);
        };
    const MbDiscOutcome outcome = LookUpInMusicBrainz(disc, chooser);
    if (outcome.lookup.status != MbStatus::kFound) {
        FailMusicBrainz(outcome.lookup, json);
        return false;
    }
    if (outcome.chosen < 0) {
        Fail(releaseId.empty() ? Tr("CmdLookup", "没有选择发行版本")
                               : FillArgs(Tr("CmdLookup", "发行版本 %1 不在这张光盘的发行版本之中"),
                                          {releaseId}));
        return false;
    }
    disc.titleSource = TitleSource::MusicBrainz;
    return true;
}

}  // namespace

int CmdLookup(int argc, char** argv) {
    std::string device;
    bool json = false;
    bool remote = false;
    bool musicBrainz = false;
    std::string releaseId;
    static const option kOptions[] = {{"device", required_argument, nullptr, 'd'},
                                      {"json", no_argument, nullptr, 'j'},
                                      {"remote", no_argument, nullptr, 'r'},
                                      {"first-match", no_argument, nullptr, 'f'},
                                      {"musicbrainz", no_argument, nullptr, 'm'},
                                      {"release", required_argument, nullptr, 'R'},
                                      {nullptr, 0, nullptr, 0}};
    optind = 1;
    for (int c; (c = getopt_long(argc, argv, "d:", kOptions, nullptr)) != -1;) {
        if (c == 'd')
            device = optarg;
        else if (c == 'j')
            json = true;
        else if (c == 'r')
            remote = true;
        else if (c == 'f')
            CliNotifier().firstMatch = true;
        else if (c == 'm')
            musicBrainz = true;
        else if (c == 'R')
            releaseId = optarg;
        else
            return 2;
    }
    // The query's progress goes beside the titles, or to stderr when stdout carries JSON.
    InstallCliCddb(json ? stderr : stdout);
    if (!SelectDevice(device))
        return 1;

    CdRipLibrary& cd = TheCdRipLibrary();
    if (!cd.IsUnitReady())
        return Fail(Tr("CmdLookup", "驱动器中没有光盘"));
    // StartUp succeeded, so the library did.
    CMyQuillowDoc doc(cd);
    doc.SetLibraryStarted(true);
    if (doc.ReadDisc() != 0)
        return FailTocRead(doc.Disc());

    DiscInfo& disc = doc.Disc();
    // --musicbrainz asks MusicBrainz, unless the look-up has just taken the titles from it.
    const bool haveRelease = disc.titleSource == TitleSource::MusicBrainz &&
                             (releaseId.empty() || disc.musicBrainzReleaseId == releaseId);
    if (musicBrainz && !haveRelease) {
        // With auto-connect the look-up has just asked MusicBrainz: a failure stands, one try per
        // lookup.
        const MbLookupResult* asked = LastCliMusicBrainzLookup();
        if (asked != nullptr && asked->status != MbStatus::kFound)
            return FailMusicBrainz(*asked, json);
        if (!LookUpCliMusicBrainz(disc, releaseId, json))
            return 1;
    }
    // --remote asks the server as "get album information from CDDB" does, unless the look-up
    // has just done so. Its failure has been said; JSON keeps its cause.
    if (remote &&
        (LastCliRemoteResult() == 0 || (LastCliRemoteResult() < 0 && !RunCliRemoteQuery(disc)))) {
        if (json && !LastCliRemoteFailure().text.empty())  // not when no match was chosen
            PrintJsonFailure("cddb", LastCliRemoteFailure().text, LastCliRemoteFailure().cause);
        return 1;
    }
    TrackRecordList records;
    BuildRecords(disc, SettingsAfterRead(disc), records);
    if (json)
        PrintJson(disc, records);
    else
        PrintText(disc, records);
    return 0;
}
