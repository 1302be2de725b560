/*
 * Reads a stored answer and replaces placeholders until none is left, so the disc id must not
 * contain one.
 */
#include "MbAnswers.h"

#include "TempHome.h"

namespace mbtest {

std::string Answer(const std::string& name, const std::string& discId) {
    std::string text = ReadWholeFile(std::string(MB_ANSWERS_DIR) + "/" + name);
    for (size_t at; (at = text.find("@DISCID@")) != std::string::npos;)
        text.replace(at, 8, discId);
    return text;
}

}  // namespace mbtest
