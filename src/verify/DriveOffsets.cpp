#include "DriveOffsets.h"

#include <cctype>
#include <filesystem>

#include "FileBytes.h"
#include "HttpClient.h"
#include "IniFile.h"
#include "Paths.h"
#include "SettingStore.h"
#include "Translate.h"

namespace {

constexpr size_t kRecordBytes = 69;
constexpr size_t kNameBytes = 32;
constexpr size_t kMaxListBytes = 4 * 1024 * 1024;
constexpr const char* kFileName = "DriveOffsets.bin";

// Upper case, blanks trimmed and runs of blanks made one.
std::string Normalise(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            if (!out.empty() && out.back() != ' ')
                out += ' ';
        } else {
            out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
    }
    if (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

std::string Key(const std::string& vendor, const std::string& model) {
    const std::string v = Normalise(vendor);
    return v.empty() ? "- " + Normalise(model) : v + " - " + Normalise(model);
}

}  // namespace

std::optional<DriveOffsetList> DriveOffsetList::Parse(const std::string& bytes,
                                                      std::string* error) {
    if (bytes.empty() || bytes.size() % kRecordBytes != 0) {
        *error = FillArgs(Tr("DriveOffsets", "驱动器偏移列表的格式不对（%1 字节）"),
                          {std::to_string(bytes.size())});
        return std::nullopt;
    }
    DriveOffsetList list;
    for (size_t at = 0; at < bytes.size(); at += kRecordBytes) {
        const auto offset = static_cast<int16_t>(static_cast<unsigned char>(bytes[at]) |
                                                 static_cast<unsigned char>(bytes[at + 1]) << 8);
        std::string name = bytes.substr(at + 2, kNameBytes);
        name.resize(name.find('\0') == std::string::npos ? name.size() : name.find('\0'));
        const std::string key = Normalise(name);
        if (!key.empty())
            list.offsets_.emplace(key, offset);  // the first record of a model wins
    }
    return list;
}

std::optional<int> DriveOffsetList::Find(const std::string& vendor,
                                         const std::string& model) const {
    auto found = offsets_.find(Key(vendor, model));
    if (found == offsets_.end())
        return std::nullopt;
    return found->second;
}

std::string DriveOffsetsUrl(const std::string& server) {
    return WithTrailingSeparator(server) + kFileName;
}

DriveOffsetLoad LoadDriveOffsets(HttpClient& client, const std::string& server,
                                 const std::string& cacheDir, std::chrono::hours maxAge,
                                 const std::atomic<bool>* cancel) {
    const std::string cachePath = JoinPath(cacheDir, kFileName);
    DriveOffsetLoad load;
    std::string cached;
    int error = 0;
    std::string parseError;
    std::optional<DriveOffsetList> cachedList;
    if (ReadFileBytes(cachePath, kMaxListBytes, &cached, &error) == FileRead::kOk)
        cachedList = DriveOffsetList::Parse(cached, &parseError);
    std::error_code ec;
    const auto written = std::filesystem::last_write_time(cachePath, ec);
    const bool fresh = !ec && std::filesystem::file_time_type::clock::now() - written < maxAge;
    if (cachedList && fresh) {
        load.source = DriveOffsetSource::kCache;
        load.list = std::move(cachedList);
        return load;
    }

    const HttpResult reply = client.Get(DriveOffsetsUrl(server), cancel);
    std::optional<DriveOffsetList> fetched;
    if (reply.status == HttpStatus::kOk)
        fetched = DriveOffsetList::Parse(reply.body, &parseError);
    if (fetched) {
        // A cache that cannot be written only costs a fetch next time.
        if (EnsureDirectory(cacheDir) == 0)
            ReplaceFileAtomically(cachePath, reply.body);
        load.source = DriveOffsetSource::kServer;
        load.list = std::move(fetched);
        return load;
    }
    const std::string why = reply.status == HttpStatus::kOk ? parseError : reply.message;
    if (cachedList) {
        load.source = DriveOffsetSource::kCache;
        load.list = std::move(cachedList);
        return load;
    }
    load.message = why;
    return load;
}
