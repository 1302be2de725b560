// quillow-cli playlist: the track list's export command. Writes FILE's M3U and PLS playlists
// (both, whichever of the two extensions is given) with the planned output path of every track,
// in disc order, appending to playlists that exist.
#include <getopt.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "CdRipLibrary.h"
#include "CliCommon.h"
#include "CliRecords.h"
#include "Commands.h"
#include "Playlist.h"
#include "Translate.h"

namespace {

bool IsPlaylistName(const std::string& path) {
    return PlaylistBasePath(path).size() + 4 == path.size();
}

}  // namespace

int CmdPlaylist(int argc, char** argv) {
    std::string device;
    std::string output;
    static const option kOptions[] = {{"device", required_argument, nullptr, 'd'},
                                      {"output", required_argument, nullptr, 'o'},
                                      {nullptr, 0, nullptr, 0}};
    optind = 1;
    for (int c; (c = getopt_long(argc, argv, "d:o:", kOptions, nullptr)) != -1;) {
        if (c == 'd')
            device = optarg;
        else if (c == 'o')
            output = optarg;
        else
            return 2;
    }
    if (output.empty() || !IsPlaylistName(output)) {
        std::fputs(Tr("CmdPlaylist", "quillow-cli playlist：必须给出 -o FILE.m3u 或 -o FILE.pls\n")
                       .c_str(),
                   stderr);
        return 2;
    }
    // Entries are written relative to the playlist's folder, which must therefore be known.
    std::error_code ec;
    const std::string path = std::filesystem::absolute(output, ec).lexically_normal().string();
    if (ec)
        return Fail(FillArgs(Tr("CmdPlaylist", "无法解析路径“%1”"), {output}));
    if (!SelectDevice(device))
        return 1;

    CMyQuillowDoc doc(TheCdRipLibrary());
    TrackRecordList records;
    if (!ReadDiscRecords(doc, records))
        return 1;
    ExportPlaylist(path, records);

    const CPlaylist playlist(PlaylistBasePath(path));
    if (!std::filesystem::exists(playlist.M3uPath(), ec) ||
        !std::filesystem::exists(playlist.PlsPath(), ec))
        return Fail(FillArgs(Tr("CmdPlaylist", "无法写入 %1 和 %2"),
                             {playlist.M3uPath(), playlist.PlsPath()}));
    std::printf(Tr("CmdPlaylist", "已把 %d 项加入 %s 和 %s\n").c_str(), records.Count(),
                EscapeForTerminal(playlist.M3uPath()).c_str(),
                EscapeForTerminal(playlist.PlsPath()).c_str());
    return 0;
}
