#include "RipperSettings.h"

#include "CdioRipLibrary.h"
#include "IniFile.h"

RipperSettings LoadRipperSettings(const IniFile& ini) {
    RipperSettings settings;
    settings.paranoiaMode = ini.ReadInt(CdioRipLibrary::kSection, CdioRipLibrary::kParanoiaModeKey,
                                        settings.paranoiaMode);
    settings.readOffset =
        ini.ReadInt(CdioRipLibrary::kSection, CdioRipLibrary::kReadOffsetKey, settings.readOffset);
    settings.trace =
        ini.ReadInt(CdioRipLibrary::kSection, CdioRipLibrary::kTraceKey, settings.trace);
    return settings;
}
