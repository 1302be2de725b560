// quillow-cli: the command-line twin of the Quillow window.
#include <cstdio>
#include <cstring>
#include <iterator>

#include "Catalogue.h"
#include "CliCommon.h"
#include "Commands.h"
#include "SettingStore.h"
#include "Translate.h"

namespace {

// Drives both the usage listing, in this order, and the dispatch in main(). QT_TRANSLATE_NOOP only
// marks a summary for translation and leaves the literal as it is, because the table exists before
// a catalogue is installed. The lookup happens at print time through Tr("main", ...), so the
// context here must stay "main".
const CliCommand kCommands[] = {
    {"drives", "",
     QT_TRANSLATE_NOOP("main", "列出 CD 驱动器和打开的光盘映像；* 标出当前使用的一个"), CmdDrives},
    {"toc", "[-d DEVICE] [--json]", QT_TRANSLATE_NOOP("main", "显示光盘的目录"), CmdToc},
    {"lookup", "[-d DEVICE] [--remote | --musicbrainz] [--first-match | --release MBID] [--json]",
     QT_TRANSLATE_NOOP("main", "查找光盘的标题并显示每个音轨的输出路径"), CmdLookup},
    {"servers", "[--json]", QT_TRANSLATE_NOOP("main", "列出 CDDB 服务器；* 标出当前使用的一个"),
     CmdServers},
    {"playlist", "[-d DEVICE] -o FILE.m3u|FILE.pls",
     QT_TRANSLATE_NOOP("main", "把每个音轨的输出路径导出为 M3U 和 PLS 播放列表"), CmdPlaylist},
    {"play", "[-d DEVICE] -t N",
     QT_TRANSLATE_NOOP("main", "播放音轨 N 并显示播放位置，直到音轨结束或按下 Ctrl+C"), CmdPlay},
    {"encoders", "", QT_TRANSLATE_NOOP("main", "列出编码器：编号、名称、文件扩展名、是否可用"),
     CmdEncoders},
    {"rip",
     "[-d DEVICE] [-t TRACKS] [-e mp3|wma|wav|ogg|flac|opus] [-o DIR] [--name-format TEMPLATE] "
     "[--anti-crackle|--on-the-fly] [--overwrite] [--test-and-copy] [--image|--cue] [--deemphasis] "
     "[--offset N] [--threads N] [--json]",
     QT_TRANSLATE_NOOP("main",
                       "把音轨（例如 1-3,5；默认为全部音轨；0 是音轨 1 之前的隐藏音轨，只在"
                       "指定时抓取）抓取为文件，与 AccurateRip 核对并记入抓轨日志；已存在的文件"
                       "会跳过，除非给出 --overwrite；--test-and-copy 把每个音轨读取两次；--image "
                       "把音轨写成整张光盘的一个 FLAC 或 WAV 映像，附带 CUE 表；--cue 为音轨文件"
                       "写一个 CUE 表；--deemphasis 为以预加重录制的音轨去加重；--offset N 以 N "
                       "个采样的读取偏移读取；--threads N 同时编码最多 N 个音轨；Ctrl+C 停止"),
     CmdRip},
    {"verify-log", "FILE", QT_TRANSLATE_NOOP("main", "检查抓轨日志自写入以来是否未被改动"),
     CmdVerifyLog},
    {"verify", "PATH [--json] [--no-offset-search] [--log FILE]",
     QT_TRANSLATE_NOOP(
         "main",
         "与 AccurateRip 核对已有的抓轨：CUE 表（映像或音轨文件）、含一个 CUE 表的"
         "文件夹、内嵌 CUE 表的 FLAC 文件，或无损音轨文件的文件夹；显示每个音轨的 "
         "CRC 和结果，并在 ±2940 个采样内搜索读取偏移（--no-offset-search 只核对偏移 "
         "0）；把 NAME.verify.log 写在抓轨旁边，文件夹不可写时只写到 --log 指定的文件"),
     CmdVerify},
};

// The caller picks the stream: stdout when help was asked for, stderr when the command line was
// wrong.
void PrintUsage(std::FILE* out) {
    std::fputs(Tr("main",
                  "用法：quillow-cli 命令 [选项]\n"
                  "把音频 CD 和光盘映像抓取为 MP3、Ogg Vorbis、WMA 和声音文件。\n\n"
                  "命令：\n")
                   .c_str(),
               out);
    // Names are padded to ten columns, exactly the length of "verify-log"; a longer name would
    // push its summary out of line.
    for (const CliCommand& c : kCommands)
        std::fprintf(out, "  %-10s %s\n", c.name, Tr("main", c.summary).c_str());
    std::fputs(
        Tr("main",
           "\nDEVICE 是一个驱动器（/dev/sr0）、`drives` 列出的驱动器编号、一个光盘映像\n"
           "（.cue、.toc、.nrg，或内嵌 CUE 表的 .flac），或只含一个 CUE 表的文件夹。不给 -d 时\n"
           "使用当前驱动器；机器没有 CD 驱动器时使用演示光盘。\n"
           "运行 `quillow-cli 命令 --help` 查看一个命令的选项。\n")
            .c_str(),
        out);
}

// One run speaks one language: the catalogue is in place before the first text is printed.
void InstallLanguage() {
    const std::string directory = CatalogueDirectory();
    // A missing catalogue is not fatal: the run carries on with the Chinese texts that are in the
    // source.
    if (!InstallCatalogue(LanguageOfRun(Settings().IniPath()), directory))
        std::fprintf(stderr,
                     Tr("main", "quillow-cli：找不到英文的消息目录（%s），继续使用中文\n").c_str(),
                     directory.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    InstallLanguage();
    if (argc < 2) {
        PrintUsage(stderr);
        return 2;
    }
    // Answered before StartUp(), so help works even where start-up would fail.
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0 ||
        std::strcmp(argv[1], "help") == 0) {
        PrintUsage(stdout);
        return 0;
    }
    for (const CliCommand& c : kCommands) {
        if (std::strcmp(argv[1], c.name) != 0)
            continue;
        // Only the argument right after the command name is looked at. `rip --help` is answered
        // here without StartUp(), while in `rip -t 1 --help` the option reaches the command's own
        // parser.
        if (argc > 2 && (std::strcmp(argv[2], "--help") == 0 || std::strcmp(argv[2], "-h") == 0)) {
            std::printf(Tr("main", "用法：quillow-cli %s %s\n%s\n").c_str(), c.name, c.usage,
                        Tr("main", c.summary).c_str());
            return 0;
        }
        // When start-up fails the command does not run and ShutDown() is not called.
        if (!StartUp())
            return 1;
        // Drops the program name: for `quillow-cli verify a.cue`, argc goes from 3 to 2, argv[0]
        // becomes "verify" and argv[1] "a.cue". The status is held so that ShutDown() runs first;
        // a command must therefore return rather than call exit().
        const int status = c.run(argc - 1, argv + 1);
        ShutDown();
        return status;
    }
    // Reached only when no name in the table matched exactly; abbreviations are not accepted.
    std::fprintf(stderr, Tr("main", "quillow-cli：未知的命令“%s”\n").c_str(), argv[1]);
    PrintUsage(stderr);
    return 2;
}
