// The window's MusicBrainz lookups (its command and the automatic lookup after a disc is read)
// run in the remote query dialog, their progress and any failure shown there; several releases
// are offered in the release chooser.
#pragma once

class DiscInfo;

// Installs the disc model's MusicBrainz source for the window.
void InstallMusicBrainzLookupDialog();

// One lookup of `disc` through the dialog: 1 when a release filled it, 0 otherwise.
int RunMusicBrainzLookup(DiscInfo& disc);
