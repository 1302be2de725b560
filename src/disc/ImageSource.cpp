#include "ImageSource.h"

#include "CdioHandle.h"
#include "ChildImage.h"
#include "CueImage.h"
#include "EmbeddedCueSheet.h"

bool IsImagePath(const std::string& path) {
    return CdioDriverFor(path) != DRIVER_DEVICE || IsFlacImagePath(path);
}

std::unique_ptr<ImageSource> OpenImageSource(const std::string& path, DiscProblem* problem) {
    *problem = {};
    if (IsFlacImagePath(path))
        return CueImage::OpenEmbedded(path, problem);
    switch (CdioDriverFor(path)) {
        case DRIVER_BINCUE:
            return CueImage::Open(path, problem);
        case DRIVER_CDRDAO:
        case DRIVER_NRG: {
            // The child reads only what is a regular file; a FIFO would hang libcdio.
            const OpenedFile opened = OpenRegularFile(path);
            if (!opened) {
                *problem = OpenProblem(path, opened, OpenedFileRole::kImage);
                return nullptr;
            }
            return ChildImage::Open(path, problem);
        }
        default:
            problem->kind = DiscProblemKind::kNotAnImage;
            problem->file = path;
            return nullptr;
    }
}
