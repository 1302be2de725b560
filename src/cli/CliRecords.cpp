#include "CliRecords.h"

#include <cstdlib>

#include "CdRipLibrary.h"
#include "CliCommon.h"
#include "SettingStore.h"
#include "TrackTagger.h"
#include "Translate.h"

RecordSettings StoredNaming() {
    const SettingStore& settings = Settings();
    RecordSettings naming;
    naming.nameFormat = settings.fileFormat;
    naming.outputDirectory = settings.OutputDirectory();
    naming.fileExt = settings.fileExt;
    return naming;
}

RecordSettings SettingsAfterRead(const DiscInfo& disc, const RecordSettings& naming) {
    RecordSettings values = naming;
    values.artist = disc.artist;
    values.album = disc.title;
    values.year = std::atoi(disc.year.c_str());
    values.genreName = DiscGenreText(disc);
    values.yearGiven = disc.yearGiven;
    values.genreGiven = disc.genreGiven;
    return values;
}

bool ReadDiscRecords(CMyQuillowDoc& doc, TrackRecordList& records, const RecordSettings& naming) {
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
    BuildRecords(doc.Disc(), SettingsAfterRead(doc.Disc(), naming), records);
    return true;
}
