#include "ImageCheck.h"

#include "CdioHandle.h"
#include "CueImage.h"
#include "ImageSource.h"

DiscProblem CheckImage(const std::string& path) {
    const OpenedFile opened = OpenRegularFile(path);
    if (opened.error != 0)
        return OpenProblem(path, opened, OpenedFileRole::kImage);
    const driver_id_t driver = CdioDriverFor(path);
    if (driver == DRIVER_DEVICE)
        return Problem(DiscProblemKind::kNotAnImage, path);
    if (!opened)
        return OpenProblem(path, opened, OpenedFileRole::kImage);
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
