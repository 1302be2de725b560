#include "ImageCheck.h"

#include "CdioHandle.h"
#include "CueImage.h"
#include "EmbeddedCueSheet.h"
#include "ImageSource.h"

DiscProblem CheckImage(const std::string& path) {
    const OpenedFile opened = OpenRegularFile(path);
    if (opened.error != 0)
        return OpenProblem(path, opened, OpenedFileRole::kImage);
    const bool flac = IsFlacImagePath(path);
    const driver_id_t driver = CdioDriverFor(path);
    if (driver == DRIVER_DEVICE && !flac)
        return Problem(DiscProblemKind::kNotAnImage, path);
    if (!opened)
        return OpenProblem(path, opened, OpenedFileRole::kImage);
    DiscProblem problem;
    if (flac)
        CueImage::OpenEmbedded(path, &problem);
    else if (driver == DRIVER_BINCUE)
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
