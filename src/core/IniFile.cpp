#include "IniFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <vector>

#include "PublishFile.h"
#include "RegularFile.h"
#include "Utf8.h"

namespace {

// One writer at a time inside the process: a write is read, change, replace.
std::mutex& WriteMutex() {
    static std::mutex mutex;
    return mutex;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x += 32;
        if (y >= 'A' && y <= 'Z')
            y += 32;
        if (x != y)
            return false;
    }
    return true;
}

std::string_view Trim(std::string_view text) {
    const char* blanks = " \t\r";
    auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    auto last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

}  // namespace

struct IniFile::Content {
    std::vector<std::string> lines;  // without line ends
    std::string eol = "\n";
};

namespace {

using Lines = IniFile::Content;

Lines ReadLines(const std::string& path) {
    Lines result;
    // A FIFO or a device in place of the settings would block or never end: not read.
    const OpenedFile file = OpenRegularFile(path);
    if (!file)
        return result;
    std::string text;
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(file.fd.Get(), chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        text.append(chunk, static_cast<size_t>(n));
    }
    size_t start = 0;
    bool sawCrLf = false;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            result.lines.push_back(text.substr(start));
            break;
        }
        size_t stop = end;
        if (stop > start && text[stop - 1] == '\r') {
            --stop;
            sawCrLf = true;
        }
        result.lines.push_back(text.substr(start, stop - start));
        start = end + 1;
    }
    if (sawCrLf)
        result.eol = "\r\n";
    return result;
}

// "[name]" gives name; anything else gives nullopt-like empty with found=false.
bool SectionName(std::string_view line, std::string_view& name) {
    std::string_view t = Trim(line);
    if (t.size() < 2 || t.front() != '[')
        return false;
    auto close = t.find(']');
    if (close == std::string_view::npos)
        return false;
    name = Trim(t.substr(1, close - 1));
    return true;
}

bool KeyValue(std::string_view line, std::string_view& key, std::string_view& value) {
    auto eq = line.find('=');
    if (eq == std::string_view::npos)
        return false;
    key = Trim(line.substr(0, eq));
    value = Trim(line.substr(eq + 1));
    return !key.empty() && key.front() != ';';
}

bool FindValue(const Lines& file, std::string_view section, std::string_view key,
               std::string& value) {
    bool inSection = false;
    for (const std::string& line : file.lines) {
        std::string_view name;
        if (SectionName(line, name)) {
            inSection = EqualsNoCase(name, section);
            continue;
        }
        std::string_view k, v;
        if (inSection && KeyValue(line, k, v) && EqualsNoCase(k, key)) {
            value = std::string(v);
            return true;
        }
    }
    return false;
}

}  // namespace

namespace {

// The process that made a temporary file "NAME.tmp-PID-XXXXXX"; 0 when the name has none (a
// name of an older release).
pid_t TempFileOwner(const std::string& suffix) {
    char* end = nullptr;
    const long pid = std::strtol(suffix.c_str(), &end, 10);
    return (pid > 0 && end != nullptr && *end == '-') ? static_cast<pid_t>(pid) : 0;
}

// Removes the temporary files of saves of `path` that were interrupted: their process is gone.
// A save that another running process has under way is left alone.
void RemoveLeftoverTempFiles(const std::string& path) {
    namespace fs = std::filesystem;
    const fs::path target(path);
    const std::string prefix = target.filename().string() + ".tmp-";
    std::error_code ec;
    fs::directory_iterator it(target.has_parent_path() ? target.parent_path() : fs::path("."), ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0)
            continue;
        const pid_t owner = TempFileOwner(name.substr(prefix.size()));
        if (owner > 0 && !OwnerIsGone(owner))
            continue;
        std::error_code ignored;
        fs::remove(it->path(), ignored);
    }
}

}  // namespace

bool ReplaceFileAtomically(const std::string& path, std::string_view content, mode_t mode) {
    RemoveLeftoverTempFiles(path);
    std::string temp = path + ".tmp-" + std::to_string(::getpid()) + "-XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return false;
    bool ok = true;
    size_t done = 0;
    while (ok && done < content.size()) {
        ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            ok = false;
        else
            done += static_cast<size_t>(n);
    }
    ok = ok && ::fsync(fd) == 0;
    // mkstemp creates 0600; an existing file keeps its permissions unless `mode` says otherwise.
    struct stat st {};
    if (ok && mode == kKeepMode)
        mode = ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
    ok = ok && ::fchmod(fd, mode) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        const int error = errno;
        ::unlink(temp.c_str());
        errno = error;
    }
    return ok;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view def) const {
    std::string value;
    const bool found = batch_ ? FindValue(*batch_, section, key, value)
                              : FindValue(ReadLines(path_), section, key, value);
    if (!found)
        return CutUtf8(def, kMaxValueBytes);
    return CutUtf8(value, kMaxValueBytes);
}

int IniFile::ReadInt(std::string_view section, std::string_view key, int def) const {
    std::string text = ReadString(section, key, "");
    if (text.empty())
        return def;
    errno = 0;
    long value = std::strtol(text.c_str(), nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

namespace {

// Sets one key in `file`; false when the value was already the same.
bool SetValue(Lines& file, std::string_view section, std::string_view key, std::string_view value) {
    const std::string newLine = std::string(key) + "=" + std::string(value);
    bool inSection = false;
    long sectionLine = -1;  // the section's "[name]" line
    long lastKeyLine = -1;  // its last "key=value" line
    for (size_t i = 0; i < file.lines.size(); ++i) {
        std::string_view name;
        if (SectionName(file.lines[i], name)) {
            if (inSection)
                break;  // the section has ended
            inSection = EqualsNoCase(name, section);
            if (inSection)
                sectionLine = lastKeyLine = static_cast<long>(i);
            continue;
        }
        std::string_view k, v;
        if (!inSection || !KeyValue(file.lines[i], k, v))
            continue;
        if (EqualsNoCase(k, key)) {
            if (v == Trim(value))
                return false;
            file.lines[i] = newLine;
            return true;
        }
        lastKeyLine = static_cast<long>(i);
    }
    if (sectionLine >= 0) {
        file.lines.insert(file.lines.begin() + lastKeyLine + 1, newLine);
    } else {
        file.lines.push_back("[" + std::string(section) + "]");
        file.lines.push_back(newLine);
    }
    return true;
}

bool Store(const std::string& path, const Lines& file, bool isPrivate) {
    std::string content;
    for (const std::string& line : file.lines)
        content += line + file.eol;
    return ReplaceFileAtomically(path, content, isPrivate ? 0600 : kKeepMode);
}

}  // namespace

bool IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    if (recording_) {
        recording_->push_back({std::string(section), std::string(key), std::string(value)});
        return true;
    }
    if (path_.empty())
        return false;
    if (batch_) {
        batchChanged_ |= SetValue(*batch_, section, key, value);
        return true;
    }
    std::lock_guard<std::mutex> lock(WriteMutex());
    Lines file = ReadLines(path_);
    // An unchanged value leaves the file alone: saves rewrite every key.
    return !SetValue(file, section, key, value) || Store(path_, file, private_);
}

void IniFile::BeginBatch() {
    if (batchDepth_++ == 0) {
        batch_ = std::make_shared<Content>(ReadLines(path_));
        batchChanged_ = false;
    }
}

bool IniFile::EndBatch() {
    if (batchDepth_ == 0 || --batchDepth_ > 0)
        return true;
    std::shared_ptr<Content> file = std::move(batch_);
    if (!batchChanged_ || path_.empty())
        return true;
    std::lock_guard<std::mutex> lock(WriteMutex());
    return Store(path_, *file, private_);
}

bool IniFile::WriteInt(std::string_view section, std::string_view key, int value) {
    return WriteString(section, key, std::to_string(value));
}
