// The local CDDB store: a tree of xmcd entries under the store's root, one directory per
// category. Unix layout: one file per disc named by its disc id. Windows layout: range files
// named "XXtoYY" holding every disc whose id's first byte lies in XX..YY, each entry starting
// with a "#FILENAME=" line.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include "Cddb.h"
#include "CddbCategories.h"
#include "DebugLog.h"
#include "DiscInfo.h"
#include "SettingStore.h"

namespace {

constexpr size_t kCopyBlock = 4192;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// A file read in large blocks: a window of its bytes from a line start on, so that a range file
// is scanned at the speed of the disk, with one read call per block and offsets counted, never
// asked for. The buffer is reused while the window slides.
class BlockReader {
public:
    static constexpr size_t kBlock = 1 << 20;

    explicit BlockReader(const std::string& path)
        : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
        struct stat info {};
        ok_ = fd_ >= 0 && ::fstat(fd_, &info) == 0 && S_ISREG(info.st_mode);
    }
    ~BlockReader() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    BlockReader(const BlockReader&) = delete;
    BlockReader& operator=(const BlockReader&) = delete;

    bool Ok() const { return ok_; }
    bool AtEnd() const { return end_; }

    // The window from file offset `from` (not before the last window's start) on, holding at
    // least `want` bytes unless the file ends first. False when a read failed.
    bool Fill(size_t from, size_t want) {
        const size_t drop = std::min(from - base_, length_);
        if (drop > 0 && length_ > drop)
            std::memmove(buffer_.data(), buffer_.data() + drop, length_ - drop);
        length_ -= drop;
        base_ = from;
        while (length_ < want && !end_) {
            if (buffer_.size() < length_ + kBlock)
                buffer_.resize(std::max(buffer_.size() * 2, length_ + kBlock));
            const ssize_t got = ::read(fd_, buffer_.data() + length_, kBlock);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                return false;
            end_ = got == 0;
            length_ += static_cast<size_t>(got);
        }
        return true;
    }
    std::string_view Window() const { return {buffer_.data(), length_}; }

private:
    int fd_;
    bool ok_ = false;
    bool end_ = false;
    std::vector<char> buffer_;
    size_t base_ = 0;    // file offset of the window's first byte
    size_t length_ = 0;  // bytes in the window
};

// The line that starts at `pos` as ReadLine keeps it, without its LF; `*next` gets the start of
// the line after it.
std::string_view LineAt(std::string_view text, size_t pos, size_t* next) {
    const size_t lf = text.find('\n', pos);
    const size_t end = lf == std::string_view::npos ? text.size() : lf;
    *next = lf == std::string_view::npos ? text.size() : lf + 1;
    return text.substr(pos, std::min(end - pos, CCddb::kMaxReplyLine));
}

// The start of the line holding `at`, not before `from` (a line start).
size_t LineStartOf(std::string_view text, size_t from, size_t at) {
    const void* lf = at > from ? ::memrchr(text.data() + from, '\n', at - from) : nullptr;
    return lf == nullptr ? from
                         : static_cast<size_t>(static_cast<const char*>(lf) - text.data()) + 1;
}

// Reads a whole line, LF kept; of a line longer than the reply-line cap only that many bytes are
// kept, the rest is skipped. False at the end of the file.
bool ReadLine(std::FILE* file, std::string& line) {
    line.clear();
    bool any = false;
    int c;
    while ((c = std::getc(file)) != EOF) {
        any = true;
        if (line.size() < CCddb::kMaxReplyLine || c == '\n')
            line += static_cast<char>(c);
        if (c == '\n')
            break;
    }
    return any;
}

// The number of seconds a disc-length line names ("# Disc length: 601 seconds", or the line
// WriteEntry writes), -1 when the line holds none.
long LengthOfLine(std::string_view line, size_t labelEnd) {
    size_t pos = labelEnd;
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t'))
        ++pos;
    size_t end = pos;
    while (end < line.size() && std::isdigit(static_cast<unsigned char>(line[end])))
        ++end;
    if (end == pos)
        return -1;
    return std::strtol(std::string(line.substr(pos, end - pos)).c_str(), nullptr, 10);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The range "XXtoYY" of a range file's name, or nothing for any other name.
std::optional<std::pair<int, int>> RangeOf(const std::string& name) {
    if (name.size() != 6)
        return std::nullopt;
    const int digits[4] = {HexDigit(name[0]), HexDigit(name[1]), HexDigit(name[4]),
                           HexDigit(name[5])};
    if (std::any_of(std::begin(digits), std::end(digits), [](int d) { return d < 0; }))
        return std::nullopt;
    return std::make_pair(digits[0] * 16 + digits[1], digits[2] * 16 + digits[3]);
}

// Copies `count` bytes (or up to the end with count < 0) in blocks of kCopyBlock.
bool CopyBytes(std::FILE* from, std::FILE* to, long count) {
    char block[kCopyBlock];
    while (count != 0) {
        const size_t want =
            count < 0 ? sizeof block : std::min(sizeof block, static_cast<size_t>(count));
        const size_t got = std::fread(block, 1, want, from);
        if (got == 0)
            return count < 0 && !std::ferror(from);
        if (std::fwrite(block, 1, got, to) != got)
            return false;
        if (count > 0)
            count -= static_cast<long>(got);
    }
    return true;
}

// Byte offset of the disc's entry in a Unix-layout entry file, or -1.
long SearchEntryFile(CCddb& cddb, BlockReader& file) {
    // One disc's file: read whole, and every line may start the entry.
    for (size_t want = BlockReader::kBlock; !file.AtEnd(); want *= 2) {
        if (!file.Fill(0, want))
            return -1;
    }
    const std::string_view text = file.Window();
    for (size_t pos = 0; pos < text.size();) {
        LineAt(text, pos, &pos);
        if (cddb.CheckFrameOffsets(text, &pos) == 1)
            return 0;
    }
    return -1;
}

// Byte offset of the disc's entry in a Windows-layout range file, or -1.
long SearchRangeFile(CCddb& cddb, BlockReader& file) {
    const std::string_view id = cddb.DiscIdText();
    size_t pos = 0;  // file offset of a line start: everything before it is done
    for (;;) {
        if (!file.Fill(pos, BlockReader::kBlock))
            return -1;
        std::string_view text = file.Window();
        if (text.empty())
            return -1;
        // Only a "#FILENAME" line naming the disc starts a candidate: the id is searched for in
        // the whole window at once.
        const void* hit = ::memmem(text.data(), text.size(), id.data(), id.size());
        if (hit == nullptr) {
            if (file.AtEnd())
                return -1;
            // The window's last line may be cut short: it starts the next window.
            const void* lf = ::memrchr(text.data(), '\n', text.size());
            if (lf != nullptr)
                pos += static_cast<size_t>(static_cast<const char*>(lf) - text.data()) + 1;
            else if (!file.Fill(pos, text.size() * 2))
                return -1;
            continue;
        }
        pos +=
            LineStartOf(text, 0, static_cast<size_t>(static_cast<const char*>(hit) - text.data()));
        // The candidate's line and its entry, through the next "#FILENAME" line or the file's end.
        for (size_t want = text.size();; want = text.size() * 2) {
            if (!file.Fill(pos, want))
                return -1;
            text = file.Window();
            const size_t lineEnd = text.find('\n');
            const size_t nextEntry =
                lineEnd == std::string_view::npos ? lineEnd : text.find("#FILENAME", lineEnd);
            if (file.AtEnd() || (nextEntry != std::string_view::npos &&
                                 text.find('\n', nextEntry) != std::string_view::npos))
                break;
        }
        size_t next = 0;
        const std::string_view line = LineAt(text, 0, &next);
        if (Contains(line, "#FILENAME") && Contains(line, id)) {
            QTRACE_BARE(Debug().local.load(), "SearchEntryInFiles DiscID ::%s:: Found",
                        cddb.DiscIdText().c_str());
            if (cddb.CheckFrameOffsets(text, &next) == 1)
                return static_cast<long>(pos);
        }
        pos += next;
    }
}

}  // namespace

bool CCddb::WindowsLayout() const {
    return Settings().localCddbType == 0;
}

bool CCddb::UnixLayout() const {
    return Settings().localCddbType == 1;
}

std::string CCddb::CategoryDirectory(int category) const {
    return root_ + CddbCategoryDirectory(category, Settings().longDirNames != 0);
}

// The first range file (in name order) of `directory` that covers the disc id's first byte;
// "" when there is none or the directory cannot be listed.
std::string CCddb::FindRangeFile(const std::string& directory) const {
    const int firstByte = static_cast<int>(disc_.discId >> 24);
    std::error_code ec;
    std::vector<std::string> names;
    for (std::filesystem::directory_iterator it(directory, ec), end; !ec && it != end;
         it.increment(ec)) {
        std::error_code typeError;
        if (!it->is_directory(typeError))
            names.push_back(it->path().filename().string());
    }
    // Directory listings come in no particular order; name order keeps the choice stable.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const auto range = RangeOf(name);
        if (range && range->first <= firstByte && firstByte <= range->second)
            return name;
    }
    return "";
}

int CCddb::ReadLocal() {
    std::string path;
    int category = -1;
    const long offset = FindLocalEntry(path, category);
    if (offset < 0)
        return 0;
    disc_.cddbCategory = category;
    return ReadEntryAt(path, offset);
}

int CCddb::WriteLocal() {
    std::string path;
    int category = -1;
    const long offset = FindLocalEntry(path, category);
    if (offset >= 0) {
        RemoveEntryAt(path, offset);
    } else {
        int c = disc_.cddbCategory;
        if (c == -1)
            c = kCddbCategoryRock;
        else if (c < 0 || c >= kCddbCategoryCount)
            c = kCddbCategorySoundtrack;
        path = GenerateFileName(c);
    }
    for (int i = 0; i < kCddbCategoryCount; ++i)
        EnsureDirectory(CategoryDirectory(i));
    if (WriteEntry(path) == 0)
        QTRACE_BARE(Debug().local.load(), "WriteEntry failed for %s", path.c_str());
    return 1;
}

long CCddb::FindLocalEntry(std::string& path, int& category) {
    if (!WindowsLayout() && !UnixLayout())
        return -1;
    for (int c = 0; c < kCddbCategoryCount; ++c) {
        const std::string directory = CategoryDirectory(c);
        if (UnixLayout()) {
            path = directory + "/" + discIdText_;
        } else {
            QTRACE_BARE(Debug().local.load(), "正在扫描 %s", directory.c_str());
            const std::string name = FindRangeFile(directory);
            if (name.empty())
                continue;
            path = directory + "/" + name;
        }
        const long offset = SearchEntryInFiles(path);
        if (offset >= 0) {
            category = c;
            return offset;
        }
    }
    return -1;
}

long CCddb::SearchEntryInFiles(const std::string& path) {
    QTRACE_BARE(Debug().local.load(), "SearchEntryInFiles ::%s::", path.c_str());
    BlockReader file(path);
    if (!file.Ok())
        return -1;
    const long result =
        WindowsLayout() ? SearchRangeFile(*this, file) : SearchEntryFile(*this, file);
    QTRACE_BARE(Debug().local.load(), "SearchEntryInFiles returns %ld", result);
    return result;
}

int CCddb::CheckFrameOffsets(std::FILE* file) {
    const long start = std::ftell(file);
    std::string rest;
    char block[kCopyBlock];
    for (size_t n; (n = std::fread(block, 1, sizeof block, file)) > 0;)
        rest.append(block, n);
    size_t pos = 0;
    const int result = CheckFrameOffsets(rest, &pos);
    std::fseek(file, start + static_cast<long>(pos), SEEK_SET);
    return result;
}

int CCddb::CheckFrameOffsets(std::string_view text, size_t* pos) {
    const bool trace = Debug().local.load() != 0;
    QTRACE_BARE(trace, "CheckFrameOffsets ");
    const int count = std::clamp(disc_.trackCount, 0, kMaxTocEntries - 1);
    const long first = disc_.entries[0].startSector;
    // Entries carry the standard length (lead-out + 150) / 75; those this program wrote before
    // carry one that counts the lead-out's sector out, and they are still found.
    const long length = disc_.totalSeconds;
    const long earlierLength = (static_cast<long>(disc_.entries[count].startSector) + 149) / 75;
    int k = 0;
    bool inOffsets = false;
    bool offsetOk = false;
    bool lengthOk = false;
    bool done = false;
    while (!done && *pos < text.size()) {
        const size_t lineStart = *pos;
        const std::string_view line = LineAt(text, lineStart, pos);
        if (Contains(line, "#FILENAME")) {
            done = true;
            // The next entry starts here; leave it for the caller to examine.
            *pos = lineStart;
        }
        if (Contains(line, "# Track frame offsets:")) {
            QTRACE_BARE(trace, "CheckFrameOffsets # Track frame offsets: Found ");
            inOffsets = true;
        }
        if (inOffsets && k < count) {
            const long start = disc_.entries[static_cast<size_t>(k)].startSector;
            const std::string absolute = std::to_string(start + 150);
            const std::string relative = std::to_string(start - first + 150);
            offsetOk = Contains(line, absolute) || Contains(line, relative);
            if (offsetOk) {
                QTRACE_BARE(trace, "CheckFrameOffsets: Entry Track[%d] Offset OK ", k);
                ++k;
            } else {
                QTRACE_BARE(trace, "CheckFrameOffsets: Entry Track[%d] Offset NOT OK ", k);
            }
        }
        // The line WriteEntry writes, and the standard xmcd line other programs write.
        for (const std::string_view label : {"# 光盘时间长度:", "# Disc length:"}) {
            const size_t at = line.find(label);
            if (at == std::string_view::npos)
                continue;
            done = true;
            const long seconds = LengthOfLine(line, at + label.size());
            lengthOk = seconds == length || seconds == earlierLength;
            if (lengthOk)
                QTRACE_BARE(trace, "CheckFrameOffsets: Secs OK %d", disc_.totalSeconds);
            else
                QTRACE_BARE(trace, "CheckFrameOffsets: Secs NOT OK %d", disc_.totalSeconds);
        }
    }
    const bool ok = offsetOk && lengthOk;
    QTRACE_BARE(trace, ok ? "CheckFrameOffsets returns OK" : "CheckFrameOffsets returns NOT OK");
    return ok ? 1 : 0;
}

int CCddb::ReadEntryAt(const std::string& path, long offset) {
    FilePtr file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return 0;
    entryBuffer_.clear();
    std::string line;
    if (std::fseek(file.get(), offset, SEEK_SET) == 0 && ReadLine(file.get(), line)) {
        // The first line is "#FILENAME=..." (Windows) or "# xmcd CD database file" (Unix).
        while (ReadLine(file.get(), line) && !Contains(line, "#FILENAME=")) {
            const size_t room = kEntryBufferSize - 1 - entryBuffer_.size();
            entryBuffer_.append(line, 0, std::min(room, line.size()));
            if (line.size() >= room)
                break;
        }
    }
    file.reset();
    ParseEntry(entryBuffer_);
    return 1;
}

void CCddb::RemoveEntryAt(const std::string& path, long offset) {
    if (offset == -1)
        return;
    if (UnixLayout()) {
        std::remove(path.c_str());
        return;
    }
    if (!ReplaceWithoutEntry(path, offset))
        QTRACE_BARE(Debug().local.load(), "RemoveEntryAt: %s left unchanged", path.c_str());
}

// Writes the range file without the entry at `offset` into path + ".new" and renames that over
// the range file, so a crash leaves either the old or the new file with every other entry.
bool CCddb::ReplaceWithoutEntry(const std::string& path, long offset) {
    FilePtr in(std::fopen(path.c_str(), "rb"));
    if (!in)
        return false;
    const std::string newPath = path + ".new";
    FilePtr out(std::fopen(newPath.c_str(), "wb"));
    if (!out)
        return false;

    bool ok = CopyBytes(in.get(), out.get(), offset);
    std::string line;
    // Skip the entry's own "#FILENAME=" line, then everything up to the next entry.
    ok = ok && ReadLine(in.get(), line);
    long end = std::ftell(in.get());
    while (ok && ReadLine(in.get(), line) && !Contains(line, "#FILENAME="))
        end = std::ftell(in.get());
    ok = ok && std::fseek(in.get(), end, SEEK_SET) == 0 && CopyBytes(in.get(), out.get(), -1);
    ok = ok && std::fflush(out.get()) == 0 && ::fsync(::fileno(out.get())) == 0;
    in.reset();
    ok = std::fclose(out.release()) == 0 && ok;
    if (!ok || std::rename(newPath.c_str(), path.c_str()) != 0) {
        std::remove(newPath.c_str());
        return false;
    }
    return true;
}

std::string CCddb::GenerateFileName(int category) {
    const std::string directory = CategoryDirectory(category);
    std::string path;
    if (UnixLayout()) {
        path = directory + "/" + discIdText_;
    } else {
        // An existing range file keeps its own name (Linux file names are case-sensitive).
        const std::string name = FindRangeFile(directory);
        if (!name.empty()) {
            QTRACE_BARE(Debug().local.load(), "Range found for current entry");
            path = directory + "/" + name;
        } else {
            QTRACE_BARE(Debug().local.load(), "找不到文件，创建新的项目");
            const std::string firstByte = discIdText_.substr(0, 2);
            path = directory + "/" + firstByte + "TO" + firstByte;
        }
    }
    QTRACE_BARE(Debug().local.load(), "Output of GenerateFileName :%s:", path.c_str());
    return path;
}
