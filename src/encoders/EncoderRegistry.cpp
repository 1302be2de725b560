#include "EncoderRegistry.h"

#include "EncoderLibrary.h"
#include "LameEncoder.h"
#include "OggEncoder.h"
#include "SndFileEncoder.h"
#include "WmaEncoder.h"

const EncoderType* FindEncoderType(int id) {
    for (const EncoderType& type : kEncoderTypes) {
        if (type.id == id) {
            return &type;
        }
    }
    return nullptr;
}

std::unique_ptr<CEncoder> CreateEncoder(int type) {
    switch (type) {
        case kEncoderMp3:
            return std::make_unique<CLameEncoder>();
        case kEncoderWma:
            return std::make_unique<CWmaEncoder>();
        case kEncoderSndFile:
            return std::make_unique<CSndFileEncoder>();
        case kEncoderOgg:
            return std::make_unique<COggEncoder>();
        default:
            return nullptr;
    }
}

namespace {

// Whether the encoder of `type` finds what it needs to encode.
bool LibraryAvailable(const EncoderType& type) {
    if (type.libraryFile[0] == '\0') {
        return true;
    }
    std::vector<std::string> paths = EncoderLibraryPaths(type.libraryFile, type.subFolder);
    if (type.id == kEncoderWma) {
        paths.emplace_back(type.libraryFile);  // the writer library is also found by name
    }
    return SharedLibrary::OpenFirst(paths).IsLoaded();
}

}  // namespace

std::vector<EncoderListing> ListEncoders() {
    std::vector<EncoderListing> listing;
    for (const EncoderType& type : kEncoderTypes) {
        const std::unique_ptr<CEncoder> encoder = CreateEncoder(type.id);
        listing.push_back(
            {type.id, encoder->GetEncoderName(), encoder->GetExtension(), LibraryAvailable(type)});
    }
    return listing;
}
