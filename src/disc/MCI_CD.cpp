#include "MCI_CD.h"

#include <cdio/cdio.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>

#include "CdRipLibrary.h"
#include "CdioHandle.h"
#include "DebugLog.h"
#include "ImageSource.h"
#include "TocCheck.h"

namespace {

constexpr uint32_t kLeadInSectors = 150;
constexpr uint32_t kSectorsPerSecond = 75;
constexpr uint32_t kSectorsPerMinute = 4500;
constexpr char kFirstLetter = 'C';
constexpr char kLastLetter = 'Z';

uint32_t PackedAddress(uint32_t lba) {
    uint32_t frames = lba + kLeadInSectors;
    uint32_t minutes = frames / kSectorsPerMinute;
    uint32_t seconds = (frames / kSectorsPerSecond) % 60;
    return (minutes << 16) | (seconds << 8) | (frames % kSectorsPerSecond);
}

bool Matches(uint32_t libraryStart, uint32_t driveStart) {
    return driveStart == libraryStart || libraryStart == driveStart + kSessionGapSectors;
}

void TraceMatch(int trace, char letter, const MciToc& toc) {
    QTRACE(trace, "Found matching TOC for drive %c Tracks from %d to %d", letter, 0,
           toc.trackCount);
    QTRACE(trace, "Found matching TOC for drive %c ", letter);
    for (int i = 0; i <= toc.trackCount; ++i) {
        uint32_t last = i < toc.trackCount ? toc.lastSectors[i] : toc.startSectors[i];
        QTRACE(trace, "音轨 %d: 开始 %d 停止 %d", i + 1, static_cast<int>(toc.startSectors[i]),
               static_cast<int>(last));
    }
    QTRACE(trace, "时间总计: %d", static_cast<int>(toc.startSectors[toc.trackCount]));
    QTRACE(trace, "光盘 ID: %08X", static_cast<unsigned>(toc.identity));
    QTRACE(trace, "NumTOC Entries is : %d", toc.trackCount);
}

// A disc image's TOC as its ImageSource gives it; libcdio never opens an image here.
bool ReadImageMciToc(const std::string& path, char letter, int trace, MciToc& toc) {
    DiscProblem problem;
    const std::unique_ptr<ImageSource> image = OpenImageSource(path, &problem);
    if (image == nullptr || CheckToc(image->Toc())) {
        QTRACE(trace, "cannot open drive %c (%s)", letter, path.c_str());
        return false;
    }
    const std::vector<CdRipTocEntry>& entries = image->Toc();
    const int n = static_cast<int>(entries.size()) - 1;
    for (int i = 0; i <= n; ++i)
        toc.startSectors[i] = entries[static_cast<size_t>(i)].startSector;
    for (int i = 0; i < n; ++i) {
        toc.lastSectors[i] = toc.startSectors[i + 1] - 1;
        if ((entries[static_cast<size_t>(i)].flags & TocFlags::kDataTrack) != 0)
            QTRACE(trace, "曲目 %d 不是一个音轨", entries[static_cast<size_t>(i)].trackNumber);
    }
    toc.trackCount = n;
    toc.identity = CdPlayerDiscIdentity(toc.startSectors.data(), n);
    QTRACE(trace, "十进制光盘 ID %d", static_cast<int>(toc.identity));
    return true;
}

}  // namespace

uint32_t CdPlayerDiscIdentity(const uint32_t* starts, int trackCount) {
    if (trackCount <= 0)
        return 0;
    uint32_t identity = 0;
    for (int i = 0; i < trackCount; ++i)
        identity += PackedAddress(starts[i]);
    if (trackCount < 3) {
        if (trackCount == 2)
            identity += PackedAddress(starts[0]) & 0xFF;
        identity += starts[trackCount] - starts[0];
    }
    return identity;
}

bool ReadMciToc(const std::string& path, char letter, MciToc& toc) {
    const int trace = Debug().mciToc.load();
    toc = MciToc{};
    if (IsImagePath(path))
        return ReadImageMciToc(path, letter, trace, toc);
    CdioHandle cdio = OpenCdio(path);
    if (!cdio) {
        QTRACE(trace, "cannot open drive %c (%s)", letter, path.c_str());
        return false;
    }
    const track_t count = cdio_get_num_tracks(cdio.get());
    const track_t first = cdio_get_first_track_num(cdio.get());
    if (count == CDIO_INVALID_TRACK || first == CDIO_INVALID_TRACK)
        return false;
    // Entries 0 .. n must fit the disc model's table.
    const int n = std::min<int>(count & 0xFF, kMaxTocEntries - 1);

    for (int i = 0; i <= n; ++i) {
        const track_t track = i < n ? static_cast<track_t>(first + i)
                                    : static_cast<track_t>(CDIO_CDROM_LEADOUT_TRACK);
        const lsn_t start = cdio_get_track_lsn(cdio.get(), track);
        if (start == CDIO_INVALID_LSN || start < 0)
            return false;
        toc.startSectors[i] = static_cast<uint32_t>(start);
    }
    for (int i = 0; i < n; ++i) {
        // The drive's TOC gives the lead-out itself, so every track ends right before the next
        // entry, the last one included.
        toc.lastSectors[i] = toc.startSectors[i + 1] - 1;
        const track_t track = static_cast<track_t>(first + i);
        if (cdio_get_track_format(cdio.get(), track) != TRACK_FORMAT_AUDIO)
            QTRACE(trace, "曲目 %d 不是一个音轨", static_cast<int>(track));
    }
    toc.trackCount = n;
    toc.identity = CdPlayerDiscIdentity(toc.startSectors.data(), n);
    QTRACE(trace, "十进制光盘 ID %d", static_cast<int>(toc.identity));
    return true;
}

bool GetMCIToc(const uint32_t* libraryStarts, int libraryCount,
               const std::vector<std::string>& drivePaths, MciToc& match) {
    const int trace = RefreshSetupSwitch(Debug().mciToc, "DebugMCITOC");
    QTRACE(trace, "Entering GetMCIToc");
    if (libraryCount <= 0) {
        QTRACE(trace, "Leaving GetMCIToc");
        return false;
    }
    const uint32_t s1 = libraryStarts[1];
    bool found = false;
    char letter = kFirstLetter;
    for (size_t k = 0; k < drivePaths.size() && letter <= kLastLetter && !found; ++k, ++letter) {
        QTRACE(trace, "CD-DRIVE %c 是一个 CDROM 设备", letter);
        MciToc toc;
        if (!ReadMciToc(drivePaths[k], letter, toc) || toc.trackCount < 1)
            continue;
        if (!Matches(s1, toc.startSectors[1]))
            continue;
        match = toc;
        found = true;
        TraceMatch(trace, letter, match);
    }
    QTRACE(trace, "Leaving GetMCIToc");
    return found;
}

std::vector<std::string> DrivePaths(CdRipLibrary& library) {
    // The drive being read comes first: two discs whose first tracks start alike (two opened
    // images, say) must not lend each other their track lists.
    std::vector<std::string> paths{library.GetActiveDrivePath()};
    const int active = library.GetActiveDrive();
    const int count = library.GetNumDrives();
    for (int i = 0; i < count; ++i) {
        if (i == active)
            continue;
        library.SetActiveDrive(i);
        paths.push_back(library.GetActiveDrivePath());
    }
    library.SetActiveDrive(active);
    return paths;
}
