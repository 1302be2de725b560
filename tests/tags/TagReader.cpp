#include "TagReader.h"

#include <iconv.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include "AudioCheck.h"

namespace {

TagMap ParseLines(const std::string& text) {
    TagMap tags;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const size_t equals = line.find('=');
        if (equals != std::string::npos)
            tags[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return tags;
}

TagMap RunScript(const char* reader, const std::string& path) {
    return ParseLines(RunCommand(std::string(QUILLOW_PYTHON) + " " + READ_TAGS_SCRIPT + " " +
                                 reader + " " + ShellQuoted(path) + " 2>&1"));
}

}  // namespace

TagMap ReadWithMutagen(const std::string& path) {
    return RunScript("mutagen", path);
}

TagMap ReadWithEyeD3(const std::string& path) {
    return RunScript("eyed3", path);
}

TagMap ReadWithFfprobe(const std::string& path) {
    TagMap tags;
    const std::string text =
        RunCommand("ffprobe -v error -show_entries format_tags:stream_tags -of default=nw=1 " +
                   ShellQuoted(path));
    for (const auto& [key, value] : ParseLines(text)) {
        std::string name = key.rfind("TAG:", 0) == 0 ? key.substr(4) : key;
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        // ffprobe names the year of an ASF file by its attribute's name.
        if (name == "date" || name == "wm/year")
            name = "year";
        tags[name] = value;
    }
    return tags;
}

std::string LastTagBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 128)
        return {};
    std::string bytes(128, '\0');
    in.seekg(size - 128);
    in.read(bytes.data(), 128);
    return bytes;
}

std::string Decode(const std::string& bytes, const char* code) {
    iconv_t cd = iconv_open("UTF-8", code);
    std::string input = bytes;
    std::string out(bytes.size() * 4 + 4, '\0');
    char* in = input.data();
    char* to = out.data();
    size_t inLeft = input.size();
    size_t outLeft = out.size();
    const bool ok = iconv(cd, &in, &inLeft, &to, &outLeft) != static_cast<size_t>(-1);
    iconv_close(cd);
    return ok ? out.substr(0, out.size() - outLeft) : "<invalid>";
}
