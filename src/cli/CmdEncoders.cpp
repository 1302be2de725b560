// quillow-cli encoders: one line per encoder of the registry, tab-separated: id, display name
// (with the library's version, or " (不可用)" when it is missing), file extension and whether
// the encoder can be used.
#include <cstdio>

#include "Commands.h"
#include "EncoderRegistry.h"
#include "Translate.h"

int CmdEncoders(int /*argc*/, char** /*argv*/) {
    for (const EncoderListing& entry : ListEncoders()) {
        std::printf(
            "%d\t%s\t%s\t%s\n", entry.id, entry.name.c_str(), entry.extension.c_str(),
            (entry.available ? Tr("CmdEncoders", "可用") : Tr("CmdEncoders", "不可用")).c_str());
    }
    return 0;
}
