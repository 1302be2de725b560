#include "InstallLayout.h"

#include <filesystem>
#include <system_error>

#include "Paths.h"

// Both paths are relative to the program folder, as the install rules lay the tree out.
#ifndef QUILLOW_DATA_FROM_PROGRAM
#define QUILLOW_DATA_FROM_PROGRAM "../share/quillow"
#endif
#ifndef QUILLOW_PLUGINS_FROM_PROGRAM
#define QUILLOW_PLUGINS_FROM_PROGRAM "../lib/quillow/plugins"
#endif

std::string InstalledDataDirectoryOf(const std::string& programDir) {
    return programDir.empty() ? std::string() : JoinPath(programDir, QUILLOW_DATA_FROM_PROGRAM);
}

std::string InstalledPluginDirectoryOf(const std::string& programDir) {
    return programDir.empty() ? std::string() : JoinPath(programDir, QUILLOW_PLUGINS_FROM_PROGRAM);
}

bool IsInstalledProgramDirectory(const std::string& programDir) {
    std::error_code ec;
    return !programDir.empty() &&
           std::filesystem::is_directory(InstalledDataDirectoryOf(programDir), ec);
}
