// Where an installed copy keeps its files: relative to the folder of its programs, so that an
// installed tree keeps working wherever its prefix folder is moved, and a program in the build
// tree never finds an installed copy's files.
#pragma once

#include <string>

// The read-only data folder (help, tips, skin, the demo disc) beside `programDir`:
// PREFIX/share/quillow for a program in PREFIX/bin.
std::string InstalledDataDirectoryOf(const std::string& programDir);

// The encoder-library folder beside `programDir`: PREFIX/lib/quillow/plugins.
std::string InstalledPluginDirectoryOf(const std::string& programDir);

// True when `programDir` is the bin folder of an installed tree (its data folder is beside it):
// such a copy keeps settings in the per-user folders even when its folder is writable.
bool IsInstalledProgramDirectory(const std::string& programDir);
