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

// Three tracks at 0, 15000 and 30000 with the lead-out at 44850, a whole second: the disc length
// is 600 s, where counting the lead-out's sector out gives 599.
DiscInfo WholeSecondDisc();

// The texts of a disc as another program's entry holds them, written here in UTF-8.
struct ForeignEntry {
    std::string name;
    const char* iconvName;  // the code page the entry is written in
    size_t lineBytes;       // longest value on one line; longer values go on several lines
    std::string artist;
    std::string album;
    std::string year;                 // DYEAR
    std::string genre;                // DGENRE
    std::vector<std::string> titles;  // one per track of WholeSecondDisc
    std::string extended;             // EXTD
};

// Entries in Chinese (GB18030, Big5), Japanese (Shift_JIS, EUC-JP), Korean (EUC-KR), Latin-1
// (windows-1252) and UTF-8: lines of 200 bytes, titles over several lines (split inside a
// character, as byte-counting writers do), DYEAR and DGENRE, and titles with ? : " | / \ < >.
std::vector<ForeignEntry> ForeignEntries();

// The entry as another program writes it for WholeSecondDisc: the standard comment block with
// "# Disc length: 600 seconds", then the keys, in the entry's code page, LF line ends.
std::string ForeignEntryText(const ForeignEntry& entry);

// Expects `disc` to hold every text of `entry`.
void ExpectForeignTexts(const DiscInfo& disc, const ForeignEntry& entry);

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
