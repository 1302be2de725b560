// The disc-image parts of CdioRipLibrary: an image's TOC and sectors come from an ImageSource.
#include "CdioRipLibrary.h"
#include "DebugLog.h"
#include "ImageRipper.h"
#include "ImageSource.h"
#include "TocCheck.h"

bool CdioRipLibrary::ReadImageToc(const std::string& path, std::vector<CdRipTocEntry>* toc,
                                  DiscExtras* texts) {
    DiscProblem problem;
    const std::unique_ptr<ImageSource> image = OpenImageSource(path, &problem);
    if (image == nullptr || image->Toc().size() < 2)
        return false;
    *toc = image->Toc();
    if (texts != nullptr) {
        DiscExtras extras = image->Extras();
        texts->cueText = std::move(extras.cueText);
        texts->cdText = std::move(extras.cdText);
        texts->leadOut = extras.leadOut;
    }
    // A TOC that fails the check is still given: the disc model names the fault and uses none
    // of it; no rip opens on it (ImageRipper checks it again).
    if (const DiscProblem bad = CheckToc(*toc))
        QTRACE(CdRipTraceLevel().load(), "image %s: %s", path.c_str(),
               DiscProblemText(bad, TextLanguage::kEnglish).c_str());
    return true;
}

std::unique_ptr<SectorRipper> CdioRipLibrary::OpenImageRipper(const std::string& path,
                                                              uint32_t firstSector,
                                                              uint32_t lastSector,
                                                              std::string* why) {
    DiscProblem problem;
    std::unique_ptr<ImageSource> image = OpenImageSource(path, &problem);
    if (image == nullptr) {
        *why = DiscProblemText(problem, TextLanguage::kEnglish);
        return nullptr;
    }
    ImageRipper::Options options;
    options.readOffset = readOffset_;
    options.faultFilter = faultFilter_;
    return ImageRipper::Open(std::move(image), firstSector, lastSector, options, why);
}
