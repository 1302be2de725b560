#include "ExistingRip.h"

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>

#include "DataFileFormat.h"
#include "FileBytes.h"
#include "ImageFolder.h"
#include "SystemError.h"
#include "Translate.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kMaxLogBytes = 16 * 1024 * 1024;

// Files a rip's tracks may be kept in, lossless or not: the lossy ones are named when refused.
constexpr const char* kTrackExtensions[] = {".flac", ".wav",  ".wv",  ".ape", ".tta", ".m4a",
                                            ".aiff", ".aif",  ".w64", ".caf", ".mp3", ".ogg",
                                            ".oga",  ".opus", ".mpc", ".wma", ".aac", ".spx"};

bool HasExtension(const fs::path& path, const char* const* begin, const char* const* end) {
    const std::string extension = path.extension().string();
    return std::any_of(begin, end,
                       [&](const char* e) { return strcasecmp(extension.c_str(), e) == 0; });
}

bool IsVerifyLog(const fs::path& path) {
    const std::string name = path.filename().string();
    return name.size() > 11 && strcasecmp(name.c_str() + name.size() - 11, ".verify.log") == 0;
}

// Regular files directly in `folder` that `wanted` accepts, sorted by name.
std::vector<fs::path> FilesIn(const fs::path& folder,
                              const std::function<bool(const fs::path&)>& wanted) {
    std::vector<fs::path> files;
    for (const std::string& file :
         RegularFilesIn(folder.string(), [&wanted](const std::string& p) { return wanted(p); }))
        files.emplace_back(file);
    return files;
}

// The first Quillow rip log in `folder`, by name; its verification logs are not rip logs.
void FindRipLog(const fs::path& folder, std::string* path, std::optional<RipLogFacts>* facts) {
    for (const fs::path& log : FilesIn(folder, [](const fs::path& p) {
             return strcasecmp(p.extension().string().c_str(), ".log") == 0 && !IsVerifyLog(p);
         })) {
        std::string text;
        int error = 0;
        if (ReadFileBytes(log.string(), kMaxLogBytes, &text, &error) != FileRead::kOk)
            continue;
        if (std::optional<RipLogFacts> read = ReadRipLogFacts(text)) {
            *path = log.string();
            *facts = std::move(read);
            return;
        }
    }
}

// The table of contents of an opened image: data tracks marked, the lead-out last.
VerifyToc TocOf(const ImageSource& source) {
    VerifyToc toc;
    for (const CdRipTocEntry& entry : source.Toc()) {
        if (entry.trackNumber == kLeadOutTrackNumber)
            toc.leadout = entry.startSector;
        else
            toc.tracks.push_back(
                {entry.trackNumber, entry.startSector, (entry.flags & TocFlags::kDataTrack) != 0});
    }
    return toc;
}

// The audio tracks' lengths in sectors, in disc order.
std::vector<uint32_t> AudioLengths(const VerifyToc& toc) {
    std::vector<uint32_t> lengths;
    for (size_t i = 0; i < toc.tracks.size(); ++i) {
        if (!toc.tracks[i].data)
            lengths.push_back(toc.End(static_cast<int>(i)) - toc.tracks[i].start);
    }
    return lengths;
}

// Why the lossy `file` of `format` cannot be checked.
std::string LossyText(const std::string& file, const std::string& format) {
    return FillArgs(
        Tr("ExistingRip", "%1 是有损音频（%2）：它的采样不是光盘上的采样，无法与 AccurateRip 核对"),
        {file, format});
}

// Why the rip's sheet could not be opened; a lossy file is refused for what it is here.
std::string NotOpenedText(const DiscProblem& problem) {
    return problem.kind == DiscProblemKind::kDataFileLossy
               ? LossyText(problem.file, problem.other)
               : DiscProblemText(problem, RunLanguage());
}

// Moves the lossy files out of `files`; the first one's refusal in `*lossy` ("" when none).
void LeaveOutLossy(std::vector<fs::path>& files, std::string* lossy) {
    std::vector<fs::path> kept;
    for (const fs::path& file : files) {
        OpenedFile opened = OpenRegularFile(file.string());
        const DataFileFormat format =
            opened ? SniffDataFile(opened.fd.Get()) : DataFileFormat::kRaw;  // opening says why
        if (!IsLossyFormat(format))
            kept.push_back(file);
        else if (lossy->empty())
            *lossy = LossyText(file.string(), DataFileFormatName(format));
    }
    files = std::move(kept);
}

// The track files in the order the rip log gives them, when it names every one of them.
std::vector<fs::path> InLogOrder(const std::vector<fs::path>& files, const RipLogFacts& log) {
    std::vector<fs::path> ordered;
    for (const auto& [number, track] : log.tracks) {
        auto found = std::find_if(files.begin(), files.end(), [&](const fs::path& f) {
            return f.filename().string() == track.fileName;
        });
        if (found == files.end())
            return files;
        ordered.push_back(*found);
    }
    return ordered.size() == files.size() ? ordered : files;
}

}  // namespace

ExistingRip::~ExistingRip() {
    source_.reset();  // its files are the links below
    if (!tempFolder_.empty()) {
        std::error_code ec;
        fs::remove_all(tempFolder_, ec);
    }
}

std::unique_ptr<ExistingRip> ExistingRip::Open(const std::string& path, std::string* why) {
    std::unique_ptr<ExistingRip> rip(new ExistingRip);
    std::error_code ec;
    std::string sheet = path;
    if (fs::is_directory(path, ec)) {
        // A folder with no sheet, in a file of its own or inside a FLAC image, holds tracks.
        if (CueSheetsIn(path).empty() && FlacImagesIn(path).empty())
            return rip->OpenTrackFiles(path, why) ? std::move(rip) : nullptr;
        if (!ImageForPath(path, &sheet, why))
            return nullptr;
    }
    return rip->OpenSheet(sheet, why) ? std::move(rip) : nullptr;
}

bool ExistingRip::OpenSheet(const std::string& sheet, std::string* why) {
    // A folder stands for its sheet: the log is named after the sheet.
    std::error_code ec;
    const fs::path absolute = fs::absolute(sheet, ec);
    folder_ = absolute.parent_path().string();
    name_ = absolute.stem().string();
    FindRipLog(folder_, &ripLogPath_, &ripLog_);
    DiscProblem problem;
    source_ = OpenImageSource(sheet, &problem);
    if (!source_) {
        *why = NotOpenedText(problem);
        return false;
    }
    toc_ = TocOf(*source_);
    tocSource_ = RipTocSource::kCueSheet;
    return true;
}

bool ExistingRip::OpenTrackFiles(const std::string& folder, std::string* why) {
    std::error_code ec;
    folder_ = fs::absolute(folder, ec).lexically_normal().string();
    if (folder_.size() > 1 && folder_.back() == '/')
        folder_.pop_back();
    name_ = fs::path(folder_).filename().string();
    std::vector<fs::path> files = FilesIn(folder, [](const fs::path& p) {
        return HasExtension(p, std::begin(kTrackExtensions), std::end(kTrackExtensions));
    });
    // Lossless tracks kept beside lossy copies are checked; lossy ones alone are refused.
    std::string lossy;
    LeaveOutLossy(files, &lossy);
    if (files.empty()) {
        *why = !lossy.empty()
                   ? lossy
                   : FillArgs(Tr("ExistingRip", "文件夹 %1 中既没有 CUE 表，也没有音轨文件"),
                              {folder});
        return false;
    }
    FindRipLog(folder_, &ripLogPath_, &ripLog_);
    if (ripLog_)
        files = InLogOrder(files, *ripLog_);
    if (!OpenThroughMadeSheet(files, why))
        return false;
    toc_ = TocOf(*source_);
    tocSource_ = RipTocSource::kFileLengths;
    if (ripLog_ && !ripLog_->toc.tracks.empty() &&
        AudioLengths(ripLog_->toc) == AudioLengths(toc_)) {
        toc_ = ripLog_->toc;
        tocSource_ = RipTocSource::kRipLog;
        tocNote_ =
            FillArgs(Tr("ExistingRip", "没有 CUE 表：目录取自抓轨日志 %1，音轨文件的长度与它相符"),
                     {ripLogPath_});
    } else {
        tocNote_ = Tr("ExistingRip",
                      "没有 CUE 表：目录由音轨文件的长度得出，每个文件一首音轨，按文件名排序；假定"
                      "没有前间隙（音轨间的间隙算在前一首音轨的末尾），第一首音轨从光盘开头开始");
    }
    return true;
}

bool ExistingRip::OpenThroughMadeSheet(const std::vector<fs::path>& files, std::string* why) {
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "quillow-verify-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        *why = FillArgs(Tr("ExistingRip", "无法创建临时文件夹 %1：%2"),
                        {pattern, SystemErrorText(errno)});
        return false;
    }
    tempFolder_ = pattern;
    std::string cue;
    for (size_t i = 0; i < files.size(); ++i) {
        char number[24];
        std::snprintf(number, sizeof number, "%02zu", i + 1);
        const std::string link = number + files[i].extension().string();
        fs::create_symlink(fs::absolute(files[i], ec), tempFolder_ / link, ec);
        if (ec) {
            *why = FillArgs(Tr("ExistingRip", "无法创建临时文件 %1：%2"),
                            {(tempFolder_ / link).string(), ec.message()});
            return false;
        }
        cue += "FILE \"" + link + "\" WAVE\n  TRACK " + number + " AUDIO\n    INDEX 01 00:00:00\n";
    }
    const fs::path cuePath = tempFolder_ / "tracks.cue";
    std::ofstream(cuePath) << cue;
    DiscProblem problem;
    source_ = OpenImageSource(cuePath.string(), &problem);
    if (source_)
        return true;
    // The problem names a link; the person knows the file it stands for.
    if (!problem.file.empty()) {
        std::error_code linkError;
        const fs::path target =
            fs::read_symlink(tempFolder_ / fs::path(problem.file).filename(), linkError);
        if (!linkError)
            problem.file = target.string();
    }
    *why = NotOpenedText(problem);
    return false;
}

std::vector<RipAudioTrack> ExistingRip::AudioTracks() const {
    // The audio tracks as they lie in the source: where its own table puts them.
    const VerifyToc sourceToc = TocOf(*source_);
    std::vector<RipAudioTrack> tracks;
    size_t next = 0;
    for (size_t i = 0; i < toc_.tracks.size(); ++i) {
        if (toc_.tracks[i].data)
            continue;
        while (next < sourceToc.tracks.size() && sourceToc.tracks[next].data)
            ++next;
        if (next >= sourceToc.tracks.size())
            break;
        RipAudioTrack track;
        track.number = toc_.tracks[i].number;
        track.tocIndex = static_cast<int>(i);
        track.firstSector = sourceToc.tracks[next].start;
        track.sectors = sourceToc.End(static_cast<int>(next)) - track.firstSector;
        tracks.push_back(track);
        ++next;
    }
    return tracks;
}
