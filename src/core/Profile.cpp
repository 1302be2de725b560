#include "Profile.h"

#include "Paths.h"
#include "SettingStore.h"

IniFile Profile() {
    const std::string dir = ConfigDirectory();
    EnsureDirectory(dir);
    IniFile profile(dir + "/profile.ini");
    profile.SetPrivate(true);
    return profile;
}
