#include "ImageCheck.h"

#include <cerrno>

#include "CdioHandle.h"
#include "CueImage.h"
#include "ImageSource.h"

DiscProblem CheckImage(const std::string& path) {
    const OpenedFile opened = OpenRegularFile(path);
    if (opened.error != 0) {
        const int error = opened.error;
        return Problem(error == ENOENT || error == ENOTDIR ? DiscProblemKind::kImageMissing
                                                           : DiscProblemKind::kImageUnreadable,
                       path, error);
    }
    const driver_id_t driver = CdioDriverFor(path);
    if (driver == DRIVER_DEVICE)
        return Problem(DiscProblemKind::kNotAnImage, path);
    if (opened.kind == FileKind::kFolder)
        return Problem(DiscProblemKind::kImageUnreadable, path, EISDIR);
    if (opened.NotRegular()) {
        DiscProblem problem = Problem(DiscProblemKind::kNotRegularFile, path);
        problem.fileKind = opened.kind;
        return problem;
    }
    if (driver != DRIVER_BINCUE)
        return {};
    DiscProblem problem;
    CueImage::Open(path, &problem);
    return problem;
}

DiscProblem WhyImageFailed(const std::string& path) {
    if (DiscProblem problem = CheckImage(path))
        return problem;
    DiscProblem problem;
    if (OpenImageSource(path, &problem) == nullptr && problem)
        return problem;
    return Problem(DiscProblemKind::kImageNotOpened, path);
}
