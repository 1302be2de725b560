#include "DiscProblem.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "SystemError.h"

namespace {

std::string Quoted(const std::string& path) {
    return "'" + path + "'";
}

std::string BaseName(const std::string& path) {
    return Quoted(std::filesystem::path(path).filename().string());
}

std::string SignalName(int signal) {
    const char* name = ::sigabbrev_np(signal);
    return name != nullptr ? std::string("SIG") + name : std::to_string(signal);
}

constexpr const char* kNeedsCdAudioEnglish =
    "a disc image needs lossless 44.1 kHz 16-bit stereo audio";
constexpr const char* kNeedsCdAudioChinese = "光盘映像需要无损的 44.1 kHz 16 位立体声音频";

// "48000 Hz, 24-bit, 1 channel", leaving out what the file does not say.
std::string AudioEnglish(const DataFileAudio& a) {
    std::string text;
    const auto add = [&text](const std::string& part) {
        text += (text.empty() ? "" : ", ") + part;
    };
    if (a.sampleRate > 0)
        add(std::to_string(a.sampleRate) + " Hz");
    if (a.bitsPerSample > 0)
        add(std::to_string(a.bitsPerSample) + "-bit");
    if (a.channels > 0)
        add(std::to_string(a.channels) + (a.channels == 1 ? " channel" : " channels"));
    return text;
}

std::string AudioChinese(const DataFileAudio& a) {
    std::string text;
    const auto add = [&text](const std::string& part) {
        text += (text.empty() ? "" : "、") + part;
    };
    if (a.sampleRate > 0)
        add(std::to_string(a.sampleRate) + " Hz");
    if (a.bitsPerSample > 0)
        add(std::to_string(a.bitsPerSample) + " 位");
    if (a.channels > 0)
        add(std::to_string(a.channels) + " 声道");
    return text;
}

std::string English(const DiscProblem& p) {
    using K = DiscProblemKind;
    const std::string reason = p.error != 0 ? ": " + SystemErrorText(p.error) : "";
    const std::string track = "track " + std::to_string(p.track);
    const std::string other = "track " + std::to_string(p.otherTrack);
    const std::string line = p.line > 0 ? " (line " + std::to_string(p.line) + ")" : "";
    switch (p.kind) {
        case K::kNone:
            return "";
        case K::kImageMissing:
            return "the disc image " + Quoted(p.file) + " cannot be found" + reason;
        case K::kImageUnreadable:
            return "the disc image " + Quoted(p.file) + " cannot be read" + reason;
        case K::kNotAnImage:
            return Quoted(p.file) +
                   " is neither a CD drive nor a .cue, .toc or .nrg disc image, nor a FLAC file "
                   "with a cue sheet";
        case K::kCueUnparsable:
            return "the cue sheet " + Quoted(p.file) + " names no track";
        case K::kDataFileMissing:
            return "the data file " + BaseName(p.file) + " of the cue sheet is missing" + reason +
                   (p.other.empty() ? "" : " (looked for " + p.other + ")");
        case K::kDataFileUnreadable:
            return "the data file " + BaseName(p.file) + " of the cue sheet cannot be read" +
                   reason;
        case K::kImageNotOpened:
            return "libcdio cannot open " + Quoted(p.file) + " as a disc image";
        case K::kNoTracks:
            return "the table of contents lists no track";
        case K::kStartNotIncreasing:
            return "impossible table of contents: " + track + " starts at sector " +
                   std::to_string(p.sector) + ", not after " + other + " (sector " +
                   std::to_string(p.otherSector) + ")";
        case K::kLeadOutTooEarly:
            return "impossible table of contents: the disc ends at sector " +
                   std::to_string(p.sector) + ", not after the start of " + other + " (sector " +
                   std::to_string(p.otherSector) +
                   "); the image data is shorter than its table of contents";
        case K::kNotRegularFile:
            return Quoted(p.file) + " is " + FileKindText(p.fileKind) +
                   ", not a regular file: it is not read as a disc image";
        case K::kCueTooLarge:
            return Quoted(p.file) + " is too large to be a cue sheet";
        case K::kTooManyTracks:
            return "the disc image lists " + std::to_string(p.track) +
                   " tracks; a CD holds at most 99";
        case K::kTrackWithoutStart:
            return "the cue sheet gives " + track + " no INDEX 01";
        case K::kIndexOutOfOrder:
            return "the cue sheet" + line + " puts an index of " + track + " at sector " +
                   std::to_string(p.sector) + ", which does not follow sector " +
                   std::to_string(p.otherSector);
        case K::kSectorSizeUnsupported:
            return "the cue sheet's " + track +
                   " is a data track without 2352-byte sectors, which is not supported";
        case K::kImageReaderFailed:
            return "this image cannot be read: libcdio crashed on " + Quoted(p.file) + " (" +
                   SignalName(p.error) + ")";
        case K::kImageReaderTimedOut:
            return "this image cannot be read: libcdio took too long on " + Quoted(p.file);
        case K::kImageReaderMissing:
            return "the image reader " + Quoted(p.file) + " cannot be started" + reason;
        case K::kDataFileLossy:
            return BaseName(p.file) + " is " + p.other + ": " + kNeedsCdAudioEnglish;
        case K::kDataFileNotCdAudio:
            return BaseName(p.file) + " is " + p.other + " audio of " + AudioEnglish(p.audio) +
                   ": " + kNeedsCdAudioEnglish;
        case K::kDataFileUndecodable:
            return BaseName(p.file) + " cannot be decoded as " + p.other;
        case K::kCueLineUnparsable:
            return "line " + std::to_string(p.line) + " of the cue sheet " + Quoted(p.file) +
                   " cannot be read: " + Quoted(p.other);
        case K::kIndexBeyondFile:
            return "the cue sheet" + line + " puts an index of " + track + " at sector " +
                   std::to_string(p.sector) + " of " + BaseName(p.file) +
                   ", which ends at sector " + std::to_string(p.otherSector);
        case K::kNoEmbeddedCueSheet:
            return Quoted(p.file) +
                   " carries no cue sheet: a FLAC file opens as a disc only with its cue sheet "
                   "embedded (a CUESHEET block or tag)";
    }
    return "";
}

std::string Chinese(const DiscProblem& p) {
    using K = DiscProblemKind;
    const std::string reason = p.error != 0 ? "：" + SystemErrorText(p.error) : "";
    const std::string track = "音轨 " + std::to_string(p.track);
    const std::string other = "音轨 " + std::to_string(p.otherTrack);
    const std::string line = p.line > 0 ? "（第 " + std::to_string(p.line) + " 行）" : "";
    switch (p.kind) {
        case K::kNone:
            return "";
        case K::kImageMissing:
            return "找不到光盘映像 " + Quoted(p.file) + reason;
        case K::kImageUnreadable:
            return "无法读取光盘映像 " + Quoted(p.file) + reason;
        case K::kNotAnImage:
            return Quoted(p.file) +
                   " 既不是光盘驱动器，也不是 .cue、.toc 或 .nrg 光盘映像，也不是带 CUE 表的 FLAC "
                   "文件";
        case K::kCueUnparsable:
            return "CUE 文件 " + Quoted(p.file) + " 中没有音轨";
        case K::kDataFileMissing:
            return "CUE 文件的数据文件 " + BaseName(p.file) + " 不存在" + reason +
                   (p.other.empty() ? "" : "（查找了 " + p.other + "）");
        case K::kDataFileUnreadable:
            return "无法读取 CUE 文件的数据文件 " + BaseName(p.file) + reason;
        case K::kImageNotOpened:
            return "libcdio 无法把 " + Quoted(p.file) + " 作为光盘映像打开";
        case K::kNoTracks:
            return "光盘目录中没有音轨";
        case K::kStartNotIncreasing:
            return "光盘目录不可能成立：" + track + " 从扇区 " + std::to_string(p.sector) +
                   " 开始，不在" + other + "（扇区 " + std::to_string(p.otherSector) + "）之后";
        case K::kLeadOutTooEarly:
            return "光盘目录不可能成立：光盘在扇区 " + std::to_string(p.sector) + " 结束，不在" +
                   other + " 的起始扇区 " + std::to_string(p.otherSector) +
                   " 之后；映像数据比它的目录短";
        case K::kNotRegularFile:
            return Quoted(p.file) + " 是" + FileKindText(p.fileKind) +
                   "，不是普通文件，不会作为光盘映像读取";
        case K::kCueTooLarge:
            return Quoted(p.file) + " 太大，不可能是 CUE 文件";
        case K::kTooManyTracks:
            return "光盘映像列出了 " + std::to_string(p.track) + " 个音轨；CD 最多有 99 个音轨";
        case K::kTrackWithoutStart:
            return "CUE 文件没有给" + track + " 指定 INDEX 01";
        case K::kIndexOutOfOrder:
            return "CUE 文件" + line + "把" + track + " 的索引放在扇区 " +
                   std::to_string(p.sector) + "，没有排在扇区 " + std::to_string(p.otherSector) +
                   " 之后";
        case K::kSectorSizeUnsupported:
            return "CUE 文件的" + track + " 是扇区不为 2352 字节的数据音轨，暂不支持";
        case K::kImageReaderFailed:
            return "无法读取此映像：libcdio 处理 " + Quoted(p.file) + " 时崩溃（" +
                   SignalName(p.error) + "）";
        case K::kImageReaderTimedOut:
            return "无法读取此映像：libcdio 处理 " + Quoted(p.file) + " 超时";
        case K::kImageReaderMissing:
            return "无法启动映像读取程序 " + Quoted(p.file) + reason;
        case K::kDataFileLossy:
            return BaseName(p.file) + " 是 " + p.other + "：" + kNeedsCdAudioChinese;
        case K::kDataFileNotCdAudio:
            return BaseName(p.file) + " 是" + AudioChinese(p.audio) + "的 " + p.other + " 音频：" +
                   kNeedsCdAudioChinese;
        case K::kDataFileUndecodable:
            return "无法把 " + BaseName(p.file) + " 作为 " + p.other + " 解码";
        case K::kCueLineUnparsable:
            return "无法读取 CUE 文件 " + Quoted(p.file) + " 的第 " + std::to_string(p.line) +
                   " 行：" + Quoted(p.other);
        case K::kIndexBeyondFile:
            return "CUE 文件" + line + "把" + track + " 的索引放在 " + BaseName(p.file) +
                   " 的扇区 " + std::to_string(p.sector) + "，但该文件在扇区 " +
                   std::to_string(p.otherSector) + " 就结束了";
        case K::kNoEmbeddedCueSheet:
            return Quoted(p.file) +
                   " 中没有 CUE 表：FLAC 文件只有内嵌了 CUE 表（CUESHEET "
                   "块或标签）才能作为光盘打开";
    }
    return "";
}

}  // namespace

std::string DiscProblemText(const DiscProblem& problem, TextLanguage language) {
    return language == TextLanguage::kChinese ? Chinese(problem) : English(problem);
}

DiscProblem Problem(DiscProblemKind kind, const std::string& file, int error) {
    DiscProblem problem;
    problem.kind = kind;
    problem.file = file;
    problem.error = error;
    return problem;
}

DiscProblem OpenProblem(const std::string& path, const OpenedFile& opened, OpenedFileRole role) {
    using K = DiscProblemKind;
    const bool image = role == OpenedFileRole::kImage;
    if (opened.NotRegular() && opened.kind == FileKind::kFolder)
        return Problem(image ? K::kImageUnreadable : K::kDataFileUnreadable, path, EISDIR);
    if (opened.NotRegular()) {
        DiscProblem problem = Problem(K::kNotRegularFile, path);
        problem.fileKind = opened.kind;
        return problem;
    }
    if (opened.error == ENOENT || opened.error == ENOTDIR)
        return Problem(image ? K::kImageMissing : K::kDataFileMissing, path, opened.error);
    return Problem(image ? K::kImageUnreadable : K::kDataFileUnreadable, path, opened.error);
}
