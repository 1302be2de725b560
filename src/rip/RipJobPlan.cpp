// The rip job's output planner: every track's final file, named before the first read (numbered
// duplicates, files of earlier rips), and the check before a track's file is begun.
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "BuildName.h"
#include "CopyDlg.h"
#include "CopyTrace.h"
#include "DebugLog.h"
#include "EncodeTrace.h"
#include "Encoder.h"
#include "PublishFile.h"
#include "SettingStore.h"
#include "SystemError.h"
#include "Translate.h"
#include "UserNotifier.h"

namespace {

// Compares by spelling alone, so "a/./b" and "a/b" match even before either file exists; links are
// not resolved.
std::string NormalPath(const std::string& path) {
    return std::filesystem::path(path).lexically_normal().string();
}

// The file name of `path` without its extension, however long ("flac", "opus"): the track list
// ends every output path with one.
std::string NameWithoutExtension(const std::string& path) {
    const std::string stem = WithoutExtension(path);
    return stem.substr(DirectoryPartOf(stem).size());
}

// "dir/name.ext" as "dir/name (n).ext", the name shortened to fit.
std::string NumberedPath(const std::string& path, int n) {
    const std::string dir = DirectoryPartOf(path);
    const std::string name = NameWithoutExtension(path);
    // With "out/song.flac", dir is "out/" and name is "song", so substr(8) yields ".flac" with its
    // dot.
    return dir + NumberedFileName(name, n, path.substr(dir.size() + name.size()));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The files' names

std::string CRipJob::PlannedPath(int i) const {
    const CEncoder* encoder = encoders_[static_cast<size_t>(i)].get();
    if (!encoder)
        return tracks_.GetOutputPath(i);
    // The encoder's extension replaces the list's: "song.wav" with an encoder for "flac" becomes
    // "song.flac".
    return tracks_.GetTargetDir(i) + NameWithoutExtension(tracks_.GetOutputPath(i)) + "." +
           encoder->GetExtension();
}

// An empty finalPath marks a track not planned yet, so while PlanOutputs runs only the tracks
// already named can collide.
bool CRipJob::PathTaken(int i, const std::string& path, bool avoidExisting) const {
    const std::string normal = NormalPath(path);
    for (int j = 0; j < tracks_.Count(); ++j) {
        if (j != i && !results_[static_cast<size_t>(j)].finalPath.empty() &&
            NormalPath(results_[static_cast<size_t>(j)].finalPath) == normal)
            return true;
    }
    struct stat info {};
    // lstat does not follow links, so even a link whose target is gone counts as taken.
    return avoidExisting && ::lstat(path.c_str(), &info) == 0;
}

void CRipJob::RenumberOutput(int i, bool avoidExisting) {
    TrackRecord& record = tracks_.Record(i);
    const std::string original = record.outputPath;
    // Each try numbers the original name, giving (2), then (3), never a number on top of the last
    // try's. The record has to change first because PlannedPath builds its result from it.
    for (int n = 2;; ++n) {
        record.outputPath = NumberedPath(original, n);
        const std::string path = PlannedPath(i);
        if (!PathTaken(i, path, avoidExisting)) {
            results_[static_cast<size_t>(i)].finalPath = path;
            return;
        }
    }
}

void CRipJob::PlanOutputs() {
    // A second pass would clear the names, including those CheckTarget has renumbered since.
    if (planned_)
        return;
    planned_ = true;
    encoders_.resize(static_cast<size_t>(tracks_.Count()));
    // Names left in the results would look like collisions to PathTaken.
    for (TrackResult& result : results_)
        result.finalPath.clear();
    for (int i = 0; i < tracks_.Count(); ++i) {
        std::unique_ptr<CEncoder>& encoder = encoders_[static_cast<size_t>(i)];
        if (!encoder && encoderFactory_)
            encoder = encoderFactory_();
        // Skipping the rest matters: PathTaken would find the shared image path in use and number
        // it.
        if (settings_.imageMode && i > 0) {  // every track lies in the first one's image
            results_[static_cast<size_t>(i)].finalPath = results_.front().finalPath;
            continue;
        }
        if (settings_.imageMode && encoder)
            tracks_.Record(i).outputPath =
                tracks_.GetTargetDir(i) + DiscFileName(encoder->GetExtension());
        const std::string path = PlannedPath(i);
        results_[static_cast<size_t>(i)].finalPath = path;
        // Of two equal names the earlier track keeps the plain one. Files on disk are ignored
        // here, as existing_ decides about them in CheckTarget.
        if (PathTaken(i, path, false))
            RenumberOutput(i, false);
    }
}

// Returns track indices, not track numbers. Directories are left out because no choice for
// existing files applies to them; CheckTarget fails on them.
std::vector<int> CRipJob::ExistingTargets() {
    PlanOutputs();
    std::vector<int> existing;
    for (int i = 0; i < tracks_.Count(); ++i) {
        struct stat info {};
        if (::lstat(ResultPath(i).c_str(), &info) == 0 && !S_ISDIR(info.st_mode))
            existing.push_back(i);
    }
    return existing;
}

CRipJob::StepResult CRipJob::CheckTarget(int i) {
    const std::string& path = results_[static_cast<size_t>(i)].finalPath;
    struct stat info {};
    // Any lstat error counts as a free name, including a directory still to be created; other
    // causes show up when the file is created.
    if (::lstat(path.c_str(), &info) != 0)
        return StepResult::kOk;
    // Tested before existing_, so a directory is a failure even under kSkip. lstat succeeded and
    // left no error, hence the explicit EISDIR.
    if (S_ISDIR(info.st_mode)) {
        ReportFailure(i, FormatText(Tr("RipJobOutputs", "无法写入文件: %s (%s)").c_str(),
                                    path.c_str(), SystemErrorText(EISDIR).c_str()));
        return StepResult::kNotStarted;
    }
    switch (existing_) {
        case ExistingFiles::kSkip:
            COPY_TRACE("RipFunc::File exists, skipped \"%s\"", path.c_str());
            // Not a failure: CloseTask calls FailFrom only for kFailed and kNotStarted, so later
            // tracks still go ahead.
            return StepResult::kExists;
        case ExistingFiles::kKeepBoth:
            RenumberOutput(i, true);
            return StepResult::kOk;
        case ExistingFiles::kOverwrite:
            break;
    }
    return StepResult::kOk;
}

CRipJob::StepResult CRipJob::BeginOutput(int i, CEncoder& encoder, PendingFile& output) {
    const StepResult checked = CheckTarget(i);
    if (checked != StepResult::kOk)
        return checked;
    const std::string targetDir = tracks_.GetTargetDir(i);
    // The lstat in CheckTarget usually fails with ENOENT, which must not pass for the reason here.
    errno = 0;
    if (EnsureDirectory(targetDir) != 0) {
        ReportFailure(i,
                      FormatText(Tr("CopyDlg", "无法创建目录: %s (%s)").c_str(), targetDir.c_str(),
                                 Reason(errno, Tr("CopyDlg", "无法创建").c_str()).c_str()));
        return StepResult::kNotStarted;
    }
    // Read only after CheckTarget, which may have renumbered finalPath.
    const std::string& path = results_[static_cast<size_t>(i)].finalPath;
    if (!output.Create(path)) {
        ReportFailure(i, FormatText(Tr("CopyDlg", "无法创建文件: %s (%s)").c_str(), path.c_str(),
                                    SystemErrorText(errno).c_str()));
        return StepResult::kNotStarted;
    }
    tracks_.SetWorkPath(i, path);
    // The encoder writes to the pending file's own path, while the work path holds the final name.
    encoder.m_OutputPath = output.Path();
    return StepResult::kOk;
}
