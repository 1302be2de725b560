// libFuzzer target for the rip-log check (`verify-log`): any text is checked without harm, and
// whole lines given their checksum line by the program always check as unchanged, whatever they
// hold. The facts a later check of the files reads from a log are read from any text too.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "RipLog.h"
#include "RipLogFacts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    CheckRipLog(text);
    ReadRipLogFacts(text);
    const bool wholeLines = text.empty() || text.back() == '\n';
    if (wholeLines && CheckRipLog(WithChecksumLine(text)) != LogCheck::kUnchanged)
        std::abort();
    return 0;
}
