// quillow-cli encoders: one line per encoder of the registry, tab-separated: id, display name
// (with the library's version, or " (不可用)" when it is missing), file extension and whether
// the encoder can be used.
#include <cstdio>

#include "Commands.h"
#include "EncoderRegistry.h"

int CmdEncoders(int /*argc*/, char** /*argv*/) {
    for (const EncoderListing& entry : ListEncoders()) {
        std::printf("%d\t%s\t%s\t%s\n", entry.id, entry.name.c_str(), entry.extension.c_str(),
                    entry.available ? "available" : "unavailable");
    }
    return 0;
}
