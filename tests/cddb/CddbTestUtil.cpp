#include "CddbTestUtil.h"

#include "CddbServerList.h"
#include "SettingStore.h"

namespace cddbtest {

DiscInfo MakeDisc(const std::vector<uint32_t>& starts, uint32_t leadOut) {
    DiscInfo disc;
    disc.trackCount = static_cast<int>(starts.size());
    for (size_t i = 0; i < starts.size(); ++i) {
        disc.entries[i].trackNumber = static_cast<uint8_t>(i + 1);
        disc.entries[i].startSector = starts[i];
    }
    disc.entries[starts.size()].trackNumber = kLeadOutTrackNumber;
    disc.entries[starts.size()].startSector = leadOut;
    disc.discId = disc.ComputeDiscId();
    disc.SetDefaults();
    return disc;
}

DiscInfo ThreeTrackDisc() {
    return MakeDisc({0, 15000, 30000}, 45000);
}

DiscInfo ThreeTrackDiscWithId(uint32_t discId) {
    DiscInfo disc = ThreeTrackDisc();
    disc.discId = discId;
    return disc;
}

int TestNotifier::ChooseRow(const std::string& caption, const std::vector<std::string>& columns,
                            const std::vector<std::vector<std::string>>& rows) {
    ++chooserCalls;
    chooserCaption = caption;
    chooserColumns = columns;
    chooserRows = rows;
    return RecordingNotifier::ChooseRow(caption, columns, rows);
}

CddbHome::CddbHome() : previous_(SetNotifier(&notifier_)) {
    Settings().cddbPath = home_.Path() + "/LocalCDDB/";
    Settings().emailAddress = "tester@example.org";
    Settings().timeOut = 2;
    CddbServers().Clear();
}

CddbHome::~CddbHome() {
    SetNotifier(previous_);
    CddbServers().Clear();
    CddbServers().SetDefaults();
}

std::string CddbHome::StoreRoot() const {
    return Settings().LocalCddbPath();
}

std::vector<std::string> CddbHome::Messages() const {
    std::vector<std::string> texts;
    for (const auto& entry : notifier_.Messages()) {
        if (entry.text != "choose")
            texts.push_back(entry.text);
    }
    return texts;
}

}  // namespace cddbtest
