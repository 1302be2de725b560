// Where Quillow's files live: the program directory, the home directory that holds setup.ini,
// the logs and the default store, the per-user configuration directory and read-only resources.
#pragma once

#include <string>

// Full path of the running executable ("" when it cannot be determined).
std::string ExecutablePath();

// Directory of an executable path without trailing separator. A trailing "/DEBUG" component is
// dropped, then independently a trailing "/RELEASE" one; both comparisons are case-sensitive.
std::string ProgramDirectoryOf(const std::string& executablePath);

// ProgramDirectoryOf(ExecutablePath()).
std::string ProgramDirectory();

// $QUILLOW_HOME when set; else the program directory when it is writable and not the bin folder
// of an installed tree; else $XDG_DATA_HOME/quillow (default ~/.local/share/quillow). No
// trailing separator.
std::string HomeDirectory();

// True when HomeDirectory() is the per-user data directory rather than a portable copy.
bool HomeIsUserDataDirectory();

// Default base directory for output files, with trailing separator.
std::string DefaultOutputDirectory();

// $XDG_CONFIG_HOME/quillow (default ~/.config/quillow): profile.ini and Cdplayer.ini.
std::string ConfigDirectory();

// The per-user state folder: $QUILLOW_HOME when set, else $XDG_STATE_HOME/quillow (default
// ~/.local/state/quillow). The rip status logs live in its sub-folder "logs".
std::string StateDirectory();
std::string LogDirectory();

// Makes `dir` a folder that only this user can enter: every missing level is created with mode
// 0700, and the last one must then be a real folder (not a symbolic link) owned by this user.
// False with errno set when that cannot be had.
bool EnsurePrivateDirectory(const std::string& dir);

// A read-only resource by relative name: the home directory first, then the program directory,
// then the installed data directory beside it (InstallLayout.h). "" when none exists.
std::string FindResource(const std::string& relativeName);

// Appends '/' unless the text already ends with one (empty text gives "/").
std::string WithTrailingSeparator(std::string path);

// Joins two path pieces with exactly one separator between them.
std::string JoinPath(const std::string& dir, const std::string& name);
