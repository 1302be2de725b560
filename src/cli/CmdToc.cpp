// quillow-cli toc: the table of contents as the CD library reports it.
#include <getopt.h>

#include <cstdio>
#include <string>

#include "CdRipLibrary.h"
#include "CliCommon.h"
#include "Commands.h"
#include "Json.h"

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
        return Fail("no disc in the drive");
    if (cd.ReadToc() != 0)
        return Fail("the table of contents cannot be read");
    const int tracks = cd.GetNumTocEntries();
    const CdRipTocEntry leadOut = cd.GetTocEntry(tracks);

    if (json) {
        JsonWriter out;
        out.BeginObject().Key("tracks").BeginArray();
        for (int i = 0; i < tracks; ++i) {
            const CdRipTocEntry e = cd.GetTocEntry(i);
            out.BeginObject()
                .Key("number")
                .Value(static_cast<int>(e.trackNumber))
                .Key("start")
                .Value(e.startSector)
                .Key("audio")
                .Value((e.flags & TocFlags::kDataTrack) == 0)
                .EndObject();
        }
        out.EndArray().Key("leadout").Value(leadOut.startSector).EndObject();
        std::printf("%s\n", out.Text().c_str());
        return 0;
    }
    std::printf("track  start  type\n");
    for (int i = 0; i < tracks; ++i) {
        const CdRipTocEntry e = cd.GetTocEntry(i);
        std::printf("%5d %6u  %s\n", e.trackNumber, e.startSector,
                    (e.flags & TocFlags::kDataTrack) ? "data" : "audio");
    }
    std::printf("lead-out %u\n", leadOut.startSector);
    return 0;
}
