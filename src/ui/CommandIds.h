// The numbers of the window's commands, status panes and bars. Menus, toolbars, accelerators and
// the command routing all use these; the texts of each command live in CommandText, those of a
// "convert to" command in its encoder's registry row.
#pragma once

#include "EncoderRegistry.h"

namespace cmd {
// The "convert to" commands: one per encoder of the registry, numbered by its id.
constexpr int kFormatFirst = 33000;
constexpr int FormatCommand(int encoderId) {
    return kFormatFirst + encoderId;
}
constexpr int kFormatMp3 = FormatCommand(kEncoderMp3);
constexpr int kFormatWma = FormatCommand(kEncoderWma);
constexpr int kFormatWav = FormatCommand(kEncoderSndFile);
constexpr int kFormatOgg = FormatCommand(kEncoderOgg);
constexpr int kFormatFlac = FormatCommand(kEncoderFlac);
constexpr int kFormatOpus = FormatCommand(kEncoderOpus);

// Track list commands (CMyQuillowView).
constexpr int kRefresh = 32771;
constexpr int kConvert = 32773;
constexpr int kChangeDirectory = 32780;
constexpr int kEditNameFormat = 32781;
constexpr int kSelectAll = 32785;
constexpr int kCheckSelected = 32787;
constexpr int kInvertChecks = 32788;
constexpr int kAudioSettings = 32790;
constexpr int kEditTitle = 32791;
constexpr int kCddbLookup = 32792;
constexpr int kExportPlaylist = 32797;
constexpr int kHomePage = 32798;
constexpr int kHelpContents = 32800;
constexpr int kCheckNewVersion = 32804;
constexpr int kMailSupport = 32807;
constexpr int kFaq = 32808;
constexpr int kAntiCrackle = 32809;
constexpr int kCheckAll = 32810;
constexpr int kUncheckAll = 32811;
// Adds a .cue/.toc/.nrg disc image to the drive list and reads it.
constexpr int kOpenDiscImage = 32812;
constexpr int kMusicBrainzLookup = 32815;
// Checks a rip that exists (cue sheet, FLAC file or folder) against AccurateRip.
constexpr int kVerifyRip = 32820;
constexpr int kEject = 1009;
constexpr int kPlay = 1015;
constexpr int kStop = 1016;
constexpr int kPause = 1017;

// Main frame and application.
constexpr int kSettings = 32772;
constexpr int kTipOfTheDay = 113;
constexpr int kAbout = 57664;
constexpr int kExit = 57665;
constexpr int kViewToolBar = 59392;
constexpr int kViewStatusBar = 59393;

// Bars and their controls.
constexpr int kMainToolBar = 59392;
constexpr int kStatusBar = 59393;
constexpr int kBottomBar = 59402;
constexpr int kDriveCombo = 999;
constexpr int kPositionSlider = 107;

// Status bar indicators.
constexpr int kIndicatorDate = 108;
constexpr int kIndicatorTime = 109;
constexpr int kIndicatorPlayback = 110;
}  // namespace cmd
