#include "RipLogFacts.h"

#include <charconv>
#include <regex>
#include <sstream>

#include "Translate.h"

namespace {

// `line` starts with the label `source` (the Chinese the log is written in) or its translation.
bool StartsWithLabel(const std::string& line, const std::string& source,
                     const std::string& translated, std::string* rest) {
    for (const std::string& label : {source, translated}) {
        if (!label.empty() && line.compare(0, label.size(), label) == 0) {
            *rest = line.substr(label.size());
            return true;
        }
    }
    return false;
}

// The value after "LABEL: ".
bool LabelValue(const std::string& line, const char* label, std::string* value) {
    std::string rest;
    if (!StartsWithLabel(line, label, Tr("RipLog", label), &rest) || rest.compare(0, 2, ": ") != 0)
        return false;
    *value = rest.substr(2);
    return true;
}

// The whole of `text` as a number in `base` that fits `T`; nothing otherwise (a log is text
// anyone may have edited).
template <typename T>
std::optional<T> Number(const std::string& text, int base = 10) {
    T value{};
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value, base);
    if (text.empty() || error != std::errc() || at != end)
        return std::nullopt;
    return value;
}

}  // namespace

std::optional<RipLogFacts> ReadRipLogFacts(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line.rfind("Quillow ", 0) != 0)
        return std::nullopt;
    std::string rest;
    // The header's title follows the version: " 抓轨日志" or its translation.
    const std::string title = Tr("RipLog", " 抓轨日志\n");
    if (line.find(" 抓轨日志") == std::string::npos &&
        line.find(title.substr(0, title.size() - 1)) == std::string::npos)
        return std::nullopt;

    RipLogFacts facts;
    static const std::regex row("^ +([0-9]+) \\| +([0-9]+) \\| +([0-9]+) \\| [0-9:.]+ \\| (.*)$");
    const std::string trackLabel = Tr("RipLog", "\n音轨 ").substr(1);
    LoggedTrack* current = nullptr;
    bool leadout = false;
    std::smatch m;
    while (std::getline(in, line)) {
        std::string value;
        if (std::regex_match(line, m, row)) {
            const auto number = Number<int>(m[1]);
            const auto start = Number<uint32_t>(m[2]);
            const std::string kind = m[4];
            if (number && start)
                facts.toc.tracks.push_back(
                    {*number, *start, kind == "数据" || kind == Tr("RipLog", "数据")});
        } else if (LabelValue(line, "  导出区 (lead-out)", &value)) {
            if (const auto sector = Number<uint32_t>(value)) {
                facts.toc.leadout = *sector;
                leadout = true;
            }
        } else if (StartsWithLabel(line, "音轨 ", trackLabel, &rest)) {
            const auto number = Number<int>(rest);
            current = number ? &facts.tracks[*number] : nullptr;
        } else if (current && LabelValue(line, "  文件", &value)) {
            if (value != "（无）" && value != Tr("RipLog", "（无）"))
                current->fileName = value;
        } else if (current && LabelValue(line, "  复制 CRC", &value)) {
            if (value.size() == 8)
                current->crc = Number<uint32_t>(value, 16);
        }
    }
    if (!leadout)
        facts.toc = VerifyToc{};
    return facts;
}
