#include "RipStatusLog.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace {

std::string TemporaryDirectory() {
    std::error_code ec;
    std::string dir = std::filesystem::temp_directory_path(ec).string();
    if (ec || dir.empty())
        dir = "/tmp";
    if (dir.back() != '/')
        dir += '/';
    return dir;
}

// The track number of a line: the decimal value after its first character ("[007]..." gives 7);
// a line that does not start that way counts as 0.
int LineTrackNumber(const std::string& line) {
    if (line.size() < 2)
        return 0;
    return std::atoi(line.c_str() + 1);
}

}  // namespace

void RipStatusLog::Open(const std::string& discIdText) {
    path_ = TemporaryDirectory() + discIdText + ".txt";
}

void RipStatusLog::RemoveTrack(int trackNumber) {
    std::ifstream in(path_, std::ios::binary);
    if (!in)
        return;
    const std::string backup = path_ + ".bak";
    {
        std::ofstream out(backup, std::ios::binary | std::ios::trunc);
        if (!out)
            return;
        std::string line;
        while (std::getline(in, line)) {
            if (LineTrackNumber(line) != trackNumber)
                out << line << '\n';
        }
        in.close();
        out.close();
        if (!out)
            return;
    }
    std::error_code ec;
    std::filesystem::rename(backup, path_, ec);
    std::filesystem::remove(backup, ec);
}

void RipStatusLog::AppendLine(const char* format, ...) {
    char line[kMaxLine + 1];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (n < 0)
        return;
    // A cut line still ends its line, so the next one starts on its own.
    if (static_cast<size_t>(n) >= sizeof line)
        line[kMaxLine - 1] = '\n';
    std::FILE* f = std::fopen(path_.c_str(), "a");
    if (!f)
        return;
    std::fputs(line, f);
    std::fclose(f);
}

void RipStatusLog::WriteInfo(const std::string& text) {
    AppendLine("[%03d][I] : %s\n", track_, text.c_str());
}

void RipStatusLog::WriteCompleted(const std::string& text) {
    AppendLine("[%03d][C] : %s\n", track_, text.c_str());
}

void RipStatusLog::WriteAborted(const std::string& text) {
    AppendLine("[%03d][A] : %s\n", track_, text.c_str());
}

void RipStatusLog::WriteError(const std::string& text) {
    AppendLine("[%03d][E] : %s\n", track_, text.c_str());
}

void RipStatusLog::WriteJitter(int firstSector, int lastSector) {
    AppendLine("[%03d][J] : Jitter error (not corrected!) in sector range %d to %d\n", track_,
               firstSector, lastSector);
}

std::string DiscIdText(unsigned int discId) {
    char text[16];
    std::snprintf(text, sizeof text, "%08X", discId);
    return text;
}

std::string LogDateTime() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[128];
    std::strftime(text, sizeof text, "%A, %B %d, %Y %H:%M:%S", &local);
    return text;
}

std::string LogDuration(long seconds) {
    if (seconds < 0)
        seconds = 0;
    char text[48];
    std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", seconds / 3600, seconds / 60 % 60,
                  seconds % 60);
    return text;
}
