// The rip job's output files: their names (numbered duplicates, earlier files), the tagging step
// and the publishing of a finished track under its final name.
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "BuildName.h"
#include "CopyDlg.h"
#include "CopyTrace.h"
#include "DebugLog.h"
#include "EncodeTrace.h"
#include "Encoder.h"
#include "SystemError.h"
#include "Translate.h"
#include "UserNotifier.h"

namespace {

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
    return dir + NumberedFileName(name, n, path.substr(dir.size() + name.size()));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The files' names

std::string CRipJob::PlannedPath(int i) const {
    const CEncoder* encoder = encoders_[static_cast<size_t>(i)].get();
    if (!encoder)
        return tracks_.GetOutputPath(i);
    return tracks_.GetTargetDir(i) + NameWithoutExtension(tracks_.GetOutputPath(i)) + "." +
           encoder->GetExtension();
}

bool CRipJob::PathTaken(int i, const std::string& path, bool avoidExisting) const {
    const std::string normal = NormalPath(path);
    for (int j = 0; j < tracks_.Count(); ++j) {
        if (j != i && !results_[static_cast<size_t>(j)].finalPath.empty() &&
            NormalPath(results_[static_cast<size_t>(j)].finalPath) == normal)
            return true;
    }
    struct stat info {};
    return avoidExisting && ::lstat(path.c_str(), &info) == 0;
}

void CRipJob::RenumberOutput(int i, bool avoidExisting) {
    TrackRecord& record = tracks_.Record(i);
    const std::string original = record.outputPath;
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
    if (planned_)
        return;
    planned_ = true;
    encoders_.resize(static_cast<size_t>(tracks_.Count()));
    for (TrackResult& result : results_)
        result.finalPath.clear();
    for (int i = 0; i < tracks_.Count(); ++i) {
        std::unique_ptr<CEncoder>& encoder = encoders_[static_cast<size_t>(i)];
        if (!encoder && encoderFactory_)
            encoder = encoderFactory_();
        if (settings_.imageMode && i > 0) {  // every track lies in the first one's image
            results_[static_cast<size_t>(i)].finalPath = results_.front().finalPath;
            continue;
        }
        if (settings_.imageMode && encoder)
            tracks_.Record(i).outputPath =
                tracks_.GetTargetDir(i) + DiscFileName(encoder->GetExtension());
        const std::string path = PlannedPath(i);
        results_[static_cast<size_t>(i)].finalPath = path;
        if (PathTaken(i, path, false))
            RenumberOutput(i, false);
    }
}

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
    if (::lstat(path.c_str(), &info) != 0)
        return StepResult::kOk;
    if (S_ISDIR(info.st_mode)) {
        ReportFailure(i, FormatText(Tr("RipJobOutputs", "无法写入文件: %s (%s)").c_str(),
                                    path.c_str(), SystemErrorText(EISDIR).c_str()));
        return StepResult::kNotStarted;
    }
    switch (existing_) {
        case ExistingFiles::kSkip:
            COPY_TRACE("RipFunc::File exists, skipped \"%s\"", path.c_str());
            return StepResult::kExists;
        case ExistingFiles::kKeepBoth:
            RenumberOutput(i, true);
            return StepResult::kOk;
        case ExistingFiles::kOverwrite:
            break;
    }
    return StepResult::kOk;
}

// ---------------------------------------------------------------------------------------------
// Tags and publishing

TrackTags CRipJob::TagsOf(int i, const CEncoder& encoder) const {
    TrackTags tags = TagsOfRecord(tracks_.Record(i));
    tags.encodedBy = encoder.GetEncoderName();
    tags.trackGain = TrackGain(i);
    tags.mcn = extras_.mcn;
    if (const auto isrc = extras_.isrc.find(tracks_.GetTrackNumber(i)); isrc != extras_.isrc.end())
        tags.isrc = isrc->second;
    return tags;
}

std::optional<GainAndPeak> CRipJob::TrackGain(int i) const {
    const std::optional<LoudnessMeter>& loudness = results_[static_cast<size_t>(i)].loudness;
    return loudness ? loudness->Result() : std::nullopt;
}

void CRipJob::TagOutput(int i, CEncoder& encoder, const PendingFile& output) {
    COPY_TRACE("RipFunc::Write tags ");
    COPY_TRACE("Entering WriteTrackTags file to tag \"%s\"", output.Path().c_str());
    const TrackTags tags = TagsOf(i, encoder);
    std::string why;
    if (WriteTrackTags(output.Path(), encoder.GetExtension(), tags, settings_.tags, &why) ==
        TagResult::kFailed) {
        // The audio is complete; the track keeps it without tags.
        const std::string text = FormatText(Tr("RipJobOutputs", "无法写入标签: %s (%s)").c_str(),
                                            ResultPath(i).c_str(), why.c_str());
        log_.WriteError(text);
        ShowMessage(text, MessageIcon::Warning);
    }
}

CRipJob::StepResult CRipJob::PublishOutput(int i, PendingFile& output) {
    const PublishMode mode =
        existing_ == ExistingFiles::kOverwrite ? PublishMode::kReplace : PublishMode::kNoReplace;
    for (;;) {
        const std::string& path = results_[static_cast<size_t>(i)].finalPath;
        switch (output.Publish(path, mode)) {
            case PublishResult::kPublished:
                return StepResult::kOk;
            case PublishResult::kExists:
                // Another rip finished this name meanwhile; its file stays.
                if (existing_ != ExistingFiles::kKeepBoth)
                    return StepResult::kExists;
                RenumberOutput(i, true);
                break;
            case PublishResult::kFailed:
                ReportFailure(i, FormatText(Tr("RipJobOutputs", "写入文件失败: %s (%s)").c_str(),
                                            path.c_str(), SystemErrorText(errno).c_str()));
                return StepResult::kFailed;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The album's ReplayGain

void CRipJob::WriteAlbumGain() {
    albumGain_.reset();
    // A stop or a failure ends the job early: its tracks are no album.
    if (!settings_.replayGain || bAbortThread.load() != 0)
        return;
    std::vector<int> written;
    std::vector<const LoudnessMeter*> meters;
    for (int i = 0; i < tracks_.Count(); ++i) {
        const TrackResult& result = results_[static_cast<size_t>(i)];
        if (result.outcome == TrackOutcome::kExists)
            return;  // a file of an earlier rip belongs to the album but was not measured
        if (!TrackWritten(result.outcome))
            return;
        if (!result.loudness)
            return;
        written.push_back(i);
        meters.push_back(&*result.loudness);
    }
    albumGain_ = LoudnessMeter::Album(meters);
    if (!albumGain_)
        return;
    for (int i : written) {
        TrackTags tags = TagsOf(i, *encoders_[static_cast<size_t>(i)]);
        tags.albumGain = albumGain_;
        std::string why;
        if (!RetagPublished(i, tags, why)) {
            const std::string text = FormatText(Tr("RipJob", "无法写入专辑增益: %s (%s)").c_str(),
                                                ResultPath(i).c_str(), why.c_str());
            log_.WriteError(text);
            ShowMessage(text, MessageIcon::Warning);
        }
    }
}

bool CRipJob::RetagPublished(int i, const TrackTags& tags, std::string& why) {
    const std::string& path = results_[static_cast<size_t>(i)].finalPath;
    PendingFile copy;
    std::error_code error;
    if (!copy.Create(path) ||
        !std::filesystem::copy_file(path, copy.Path(),
                                    std::filesystem::copy_options::overwrite_existing, error)) {
        why = error ? error.message() : SystemErrorText(errno);
        return false;
    }
    const std::string& extension = encoders_[static_cast<size_t>(i)]->GetExtension();
    if (WriteTrackTags(copy.Path(), extension, tags, settings_.tags, &why) == TagResult::kFailed)
        return false;
    if (copy.Publish(path, PublishMode::kReplace) != PublishResult::kPublished) {
        why = SystemErrorText(errno);
        return false;
    }
    return true;
}
