// quillow-cli toc: the disc's table of contents as the window reads it (the library's TOC checked
// against the drives' own), with the CDDB disc id, the disc identity and each track's length.
#include <getopt.h>

#include <cstdio>
#include <string>

#include "CdRipLibrary.h"
#include "CliCommon.h"
#include "Commands.h"
#include "DiscInfo.h"
#include "Json.h"
#include "MusicBrainzDiscId.h"
#include "SettingStore.h"
#include "TocFlagWords.h"
#include "Translate.h"

namespace {

std::string DiscIdText(uint32_t discId) {
    char text[16];
    std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(discId));
    return text;
}

void PrintJson(DiscInfo& disc, uint32_t discId) {
    JsonWriter out;
    out.BeginObject()
        .Key("discid")
        .Value(DiscIdText(discId))
        .Key("musicbrainzId")
        .Value(MusicBrainzDiscId(MusicBrainzTocOf(disc)))
        .Key("discidEstimated")
        .Value(disc.leadOut == LeadOutKnowledge::kGuessed)
        .Key("accurateRipIdsEstimated")
        .Value(disc.leadOut != LeadOutKnowledge::kKnown)
        .Key("totalSeconds")
        .Value(disc.totalSeconds)
        .Key("volumeIdText")
        .Value(disc.volumeIdText)
        .Key("source")
        .Value(TitleSourceName(disc.titleSource))
        .Key("artist")
        .Value(disc.artist)
        .Key("album")
        .Value(disc.title)
        .Key("tracks")
        .BeginArray();
    for (int i = 0; i < disc.trackCount; ++i) {
        const TrackEntry& e = disc.entries[i];
        const int t = e.trackNumber;
        out.BeginObject()
            .Key("number")
            .Value(t)
            .Key("start")
            .Value(e.startSector)
            .Key("audio")
            .Value((e.flags & TocFlags::kDataTrack) == 0)
            .Key("flags")
            .Value(TocFlagWords(e.flags))
            .Key("last")
            .Value(disc.LastSector(t))
            .Key("length")
            .Value(disc.LengthText(t))
            .Key("seconds")
            .Value(disc.LengthSeconds(t))
            .Key("title")
            .Value(e.title)
            .EndObject();
    }
    out.EndArray();
    if (disc.hiddenTrackSectors > 0)
        out.Key("hiddenTrack")
            .BeginObject()
            .Key("number")
            .Value(0)
            .Key("start")
            .Value(disc.StartSector(0))
            .Key("last")
            .Value(disc.LastSector(0))
            .Key("length")
            .Value(disc.LengthText(0))
            .Key("seconds")
            .Value(disc.LengthSeconds(0))
            .EndObject();
    out.Key("leadout").Value(disc.entries[disc.trackCount].startSector).EndObject();
    std::printf("%s\n", out.Text().c_str());
}

void PrintText(DiscInfo& disc, uint32_t discId) {
    std::printf(Tr("CmdToc", "光盘 ID %s  长度 %d 秒  标识 %s\n").c_str(),
                DiscIdText(discId).c_str(), disc.totalSeconds, disc.volumeIdText.c_str());
    std::printf(Tr("CmdToc", "MusicBrainz 光盘标识 %s\n").c_str(),
                MusicBrainzDiscId(MusicBrainzTocOf(disc)).c_str());
    if (const std::string estimated = EstimatedIdsText(disc.leadOut); !estimated.empty())
        std::printf("%s\n", estimated.c_str());
    // The titles the disc carries (its cue sheet's or CD-TEXT), when it has some.
    const bool titled = disc.titleSource != TitleSource::Defaults;
    if (titled) {
        std::printf(Tr("CmdLookup", "艺人      %s\n").c_str(),
                    EscapeForTerminal(disc.artist).c_str());
        std::printf(Tr("CmdLookup", "专辑      %s\n").c_str(),
                    EscapeForTerminal(disc.title).c_str());
        std::printf(Tr("CmdLookup", "来源      %s\n").c_str(), TitleSourceName(disc.titleSource));
    }
    std::string header = Tr("CmdToc", "音轨    开始    结束  类型   长度      秒数\n");
    if (titled)
        header.insert(header.find_last_not_of('\n') + 1, "  " + Tr("CmdToc", "标题"));
    std::fputs(header.c_str(), stdout);
    if (disc.hiddenTrackSectors > 0)  // before track 1, in its pregap
        std::printf("%5s %6d %7d  %-5s %9s %7d\n", "00", disc.StartSector(0), disc.LastSector(0),
                    Tr("CmdToc", "隐藏").c_str(), disc.LengthText(0).c_str(),
                    disc.LengthSeconds(0));
    for (int i = 0; i < disc.trackCount; ++i) {
        const TrackEntry& e = disc.entries[i];
        const int t = e.trackNumber;
        std::printf("%5d %6u %7d  %-5s %9s %7d", t, e.startSector, disc.LastSector(t),
                    ((e.flags & TocFlags::kDataTrack) ? Tr("CmdToc", "数据") : Tr("CmdToc", "音频"))
                        .c_str(),
                    disc.LengthText(t).c_str(), disc.LengthSeconds(t));
        std::printf(titled ? "  %s\n" : "\n", titled ? EscapeForTerminal(e.title).c_str() : "");
    }
    std::printf(Tr("CmdToc", "导出区 %u\n").c_str(), disc.entries[disc.trackCount].startSector);
}

}  // namespace

int CmdToc(int argc, char** argv) {
    std::string device;
    bool json = false;
    static const option kOptions[] = {{"device", required_argument, nullptr, 'd'},
                                      {"json", no_argument, nullptr, 'j'},
                                      {nullptr, 0, nullptr, 0}};
    optind = 1;
    for (int c; (c = getopt_long(argc, argv, "d:", kOptions, nullptr)) != -1;) {
        if (c == 'd')
            device = optarg;
        else if (c == 'j')
            json = true;
        else
            return 2;
    }
    if (!SelectDevice(device))
        return 1;

    CdRipLibrary& cd = TheCdRipLibrary();
    if (!cd.IsUnitReady())
        return Fail(Tr("CmdToc", "驱动器中没有光盘"));
    DiscInfo disc;
    if (disc.ReadToc(cd) != 0)
        return FailTocRead(disc);
    const uint32_t discId = disc.ComputeDiscId();
    disc.TakeCarriedTitles(TitleSourceOrder(Settings().sourceOrder));
    if (json)
        PrintJson(disc, discId);
    else
        PrintText(disc, discId);
    return 0;
}
