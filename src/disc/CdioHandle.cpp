#include "CdioHandle.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

driver_id_t CdioDriverFor(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ext == ".cue")
        return DRIVER_BINCUE;
    if (ext == ".toc")
        return DRIVER_CDRDAO;
    if (ext == ".nrg")
        return DRIVER_NRG;
    return DRIVER_DEVICE;
}

CdioHandle OpenCdio(const std::string& path, driver_id_t driver) {
    return CdioHandle(cdio_open(path.c_str(), driver));
}

CdioHandle OpenCdio(const std::string& path) {
    return OpenCdio(path, CdioDriverFor(path));
}
