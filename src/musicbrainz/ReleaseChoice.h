// How several releases of one disc are offered for a choice: one row each with title, artist,
// date, country, label, barcode, format and "disc n of m", through the front-end's notifier
// (a dialog in the window, a numbered list on the terminal).
#pragma once

#include <string>
#include <vector>

#include "MusicBrainzRelease.h"

// The column headings; a front-end recognises the release chooser by them.
std::vector<std::string> ReleaseColumns();
std::vector<std::string> ReleaseRow(const MbRelease& release);
// "光盘 n / m".
std::string DiscOfSetText(const MbRelease& release);

// The person's choice through Notifier().ChooseRow: an index, or -1 when cancelled. A single
// release is taken without asking.
int ChooseReleaseWithNotifier(const std::vector<MbRelease>& releases);

// The index of the release `id`; -1 when none has it.
int FindRelease(const std::vector<MbRelease>& releases, const std::string& id);
