#include "CliRecords.h"

#include <cstdlib>

#include "CdRipLibrary.h"
#include "CliCommon.h"
#include "SettingStore.h"
#include "TrackTagger.h"
#include "Translate.h"

RecordSettings SettingsAfterRead(const DiscInfo& disc) {
    const SettingStore& settings = Settings();
    RecordSettings values;
    values.artist = disc.artist;
    values.album = disc.title;
    values.year = std::atoi(disc.year.c_str());
    values.genreName = DiscGenreText(disc);
    values.yearGiven = disc.yearGiven;
    values.genreGiven = disc.genreGiven;
    values.nameFormat = settings.fileFormat;
    values.outputDirectory = settings.OutputDirectory();
    values.fileExt = settings.fileExt;
    return values;
}

bool ReadDiscRecords(CMyQuillowDoc& doc, TrackRecordList& records) {
    if (!doc.Library().IsUnitReady()) {
        Fail(Tr("CliRecords", "驱动器中没有光盘"));
        return false;
    }
    // The commands run after StartUp, so the library started.
    doc.SetLibraryStarted(true);
    if (doc.ReadDisc() != 0) {
        FailTocRead(doc.Disc());
        return false;
    }
    BuildRecords(doc.Disc(), SettingsAfterRead(doc.Disc()), records);
    return true;
}
