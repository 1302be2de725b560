// quillow-cli drives: one line per drive, index and name, the active one marked with '*'.
#include <cstdio>
#include <cstring>

#include "CdRipLibrary.h"
#include "Commands.h"
#include "Translate.h"

int CmdDrives(int /*argc*/, char** /*argv*/) {
    CdRipLibrary& cd = TheCdRipLibrary();
    const int active = cd.GetActiveDrive();
    const int count = cd.GetNumDrives();
    for (int i = 0; i < count; ++i) {
        cd.SetActiveDrive(i);
        DriveParams params;
        std::memset(&params, 0, sizeof params);
        cd.GetDriveParams(&params);
        std::printf("%c %d %s\n", i == active ? '*' : ' ', i, params.name);
    }
    cd.SetActiveDrive(active);
    if (count == 0)
        std::fputs(Tr("CmdDrives", "quillow-cli：找不到 CD 驱动器，也找不到演示光盘\n").c_str(),
                   stderr);
    return count == 0 ? 1 : 0;
}
