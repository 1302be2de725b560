// The per-user application profile: debug switches read from outside setup.ini, the tip-of-the-day
// state and the recent-file list. It lives in ConfigDirectory()/profile.ini and uses the same
// reader and writer as setup.ini.
#pragma once

#include "IniFile.h"

// The profile file; its directory is created on first use.
IniFile Profile();
