// Shared pieces of the CDDB tests: a disc with a known table of contents, a fresh home directory
// with the local store inside it, and a notifier that records what the exchange shows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "DiscInfo.h"
#include "TempHome.h"
#include "UserNotifier.h"

namespace cddbtest {

// A disc whose tracks start at `starts` (LBA) with the lead-out at `leadOut`; disc id and length
// computed as the drive code does, titles at their defaults.
DiscInfo MakeDisc(const std::vector<uint32_t>& starts, uint32_t leadOut);

// Three tracks at 0, 15000 and 30000, lead-out 45000.
DiscInfo ThreeTrackDisc();

// The same disc with a chosen disc id (the local store files entries by the id's first byte).
DiscInfo ThreeTrackDiscWithId(uint32_t discId);

// A notifier that records messages and the rows offered by the chooser, and picks `chosenRow`.
class TestNotifier : public RecordingNotifier {
public:
    int ChooseRow(const std::string& caption, const std::vector<std::string>& columns,
                  const std::vector<std::vector<std::string>>& rows) override;

    std::string chooserCaption;
    std::vector<std::string> chooserColumns;
    std::vector<std::vector<std::string>> chooserRows;
    int chooserCalls = 0;
};

// A test home: QUILLOW_HOME, the settings at their defaults with the local store in
// <home>/LocalCDDB/, and the test notifier installed for the test's lifetime.
class CddbHome {
public:
    CddbHome();
    ~CddbHome();
    CddbHome(const CddbHome&) = delete;
    CddbHome& operator=(const CddbHome&) = delete;

    const std::string& Path() const { return home_.Path(); }
    std::string StoreRoot() const;
    TestNotifier& Notifier() { return notifier_; }
    // Texts of the message boxes shown so far.
    std::vector<std::string> Messages() const;

private:
    TempHome home_;
    TestNotifier notifier_;
    UserNotifier* previous_;
};

}  // namespace cddbtest
