// quillow-cli: the command-line twin of the Quillow window.
#include <cstdio>
#include <cstring>
#include <iterator>

#include "CliCommon.h"
#include "Commands.h"

namespace {

const CliCommand kCommands[] = {
    {"drives", "", "list the CD drives and opened disc images; * marks the active one", CmdDrives},
    {"toc", "[-d DEVICE] [--json]", "show the disc's table of contents", CmdToc},
    {"lookup", "[-d DEVICE] [--remote [--first-match]] [--json]",
     "look the disc's titles up and show each track's output path", CmdLookup},
    {"servers", "[--json]", "list the CDDB servers; * marks the active one", CmdServers},
    {"playlist", "[-d DEVICE] -o FILE.m3u|FILE.pls",
     "export every track's output path to an M3U and a PLS playlist", CmdPlaylist},
    {"play", "[-d DEVICE] -t N", "play track N and show its position until it ends or Ctrl+C",
     CmdPlay},
    {"encoders", "", "list the encoders: id, name, file extension, availability", CmdEncoders},
    {"rip",
     "[-d DEVICE] [-t TRACKS] [-e mp3|wma|wav|ogg|flac|opus] [-o DIR] [--name-format TEMPLATE] "
     "[--anti-crackle|--on-the-fly] [--overwrite] [--test-and-copy] [--image|--cue] [--offset N] "
     "[--json]",
     "rip tracks (like 1-3,5; default all audio tracks) into files, checked against "
     "AccurateRip and recorded in a rip log; a file that exists is skipped unless --overwrite; "
     "--test-and-copy reads every track twice; --image writes the tracks as one FLAC or WAV "
     "image of the disc with a CUE sheet; --cue writes a CUE sheet for the track files; "
     "--offset N reads with a read offset of N "
     "samples; Ctrl+C stops",
     CmdRip},
    {"verify-log", "FILE", "check that a rip log is unchanged since the rip wrote it",
     CmdVerifyLog},
};

void PrintUsage(std::FILE* out) {
    std::fprintf(out,
                 "Usage: quillow-cli COMMAND [OPTIONS]\n"
                 "Rip audio CDs and disc images to MP3, Ogg Vorbis, WMA and sound files.\n\n"
                 "Commands:\n");
    for (const CliCommand& c : kCommands)
        std::fprintf(out, "  %-10s %s\n", c.name, c.summary);
    std::fprintf(out,
                 "\nDEVICE is a drive (/dev/sr0), a drive index from `drives`, or a disc image\n"
                 "(.cue, .toc, .nrg). Without -d the active drive is used, or the demo disc when\n"
                 "the machine has no CD drive.\n"
                 "Run `quillow-cli COMMAND --help` for a command's options.\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        PrintUsage(stderr);
        return 2;
    }
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0 ||
        std::strcmp(argv[1], "help") == 0) {
        PrintUsage(stdout);
        return 0;
    }
    for (const CliCommand& c : kCommands) {
        if (std::strcmp(argv[1], c.name) != 0)
            continue;
        if (argc > 2 && (std::strcmp(argv[2], "--help") == 0 || std::strcmp(argv[2], "-h") == 0)) {
            std::printf("Usage: quillow-cli %s %s\n%s\n", c.name, c.usage, c.summary);
            return 0;
        }
        if (!StartUp())
            return 1;
        const int status = c.run(argc - 1, argv + 1);
        ShutDown();
        return status;
    }
    std::fprintf(stderr, "quillow-cli: unknown command '%s'\n", argv[1]);
    PrintUsage(stderr);
    return 2;
}
