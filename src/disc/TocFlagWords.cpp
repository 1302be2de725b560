#include "TocFlagWords.h"

#include "CdRipLibrary.h"

std::string TocFlagWords(uint8_t flags) {
    struct Word {
        uint8_t flag;
        const char* word;
    };
    static constexpr Word kWords[] = {{TocFlags::kCopyPermitted, "DCP"},
                                      {TocFlags::kFourChannel, "4CH"},
                                      {TocFlags::kPreEmphasis, "PRE"},
                                      {TocFlags::kScms, "SCMS"}};
    std::string words;
    for (const Word& w : kWords) {
        if ((flags & w.flag) == 0)
            continue;
        if (!words.empty())
            words += ' ';
        words += w.word;
    }
    return words;
}
