// What the drive's ripper reads with: the keys of setup.ini's section "CdRip". Whoever owns the
// CD library loads them on its own thread and hands them over (CdRipLibrary::UseRipperSettings)
// before a rip; the reading worker never opens setup.ini.
#pragma once

class IniFile;

struct RipperSettings {
    int paranoiaMode = 2;  // "ParanoiaMode": 0 plain, 1 overlapped reads, 2 full verification
    int readOffset = 0;    // "ReadOffset": the drive's read offset correction, in samples
    int trace = 0;         // "Trace": 1 logs libcdio's warnings and the ripper's events, 2 more
};

// The section's values; absent keys keep their defaults.
RipperSettings LoadRipperSettings(const IniFile& ini);
