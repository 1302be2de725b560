#include "ImageFolder.h"

#include <strings.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "EmbeddedCueSheet.h"
#include "Translate.h"

namespace fs = std::filesystem;

std::vector<std::string> RegularFilesIn(const std::string& folder,
                                        const std::function<bool(const std::string&)>& wanted) {
    std::vector<std::string> files;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code kindError;
        if (it->is_regular_file(kindError) && wanted(it->path().string()))
            files.push_back(it->path().string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::string> CueSheetsIn(const std::string& folder) {
    return RegularFilesIn(folder, [](const std::string& path) {
        return strcasecmp(fs::path(path).extension().c_str(), ".cue") == 0;
    });
}

std::vector<std::string> FlacImagesIn(const std::string& folder) {
    std::string sheet;
    return RegularFilesIn(folder, [&sheet](const std::string& path) {
        return IsFlacImagePath(path) && ReadEmbeddedCueSheet(path, &sheet);
    });
}

bool ImageForPath(const std::string& path, std::string* image, std::string* why) {
    std::error_code ec;
    if (!fs::is_directory(path, ec)) {
        *image = path;
        return true;
    }
    std::vector<std::string> sheets = CueSheetsIn(path);
    if (sheets.empty())
        sheets = FlacImagesIn(path);
    if (sheets.size() == 1) {
        *image = sheets.front();
        return true;
    }
    if (sheets.empty()) {
        *why = FillArgs(Tr("ImageFolder", "文件夹 %1 中没有 CUE 表"), {path});
        return false;
    }
    std::string list;
    for (const std::string& sheet : sheets)
        list += "\n  " + fs::path(sheet).filename().string();
    *why = FillArgs(Tr("ImageFolder", "文件夹 %1 中有 %2 个 CUE 表，请指定其中一个：%3"),
                    {path, std::to_string(sheets.size()), list});
    return false;
}
