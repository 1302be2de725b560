#include "Profile.h"

#include "Paths.h"
#include "SettingStore.h"

IniFile Profile() {
    const std::string dir = ConfigDirectory();
    EnsureDirectory(dir);
    return IniFile(dir + "/profile.ini");
}
