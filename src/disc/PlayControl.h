// What the track list does with the CD player, free of any window: playing the focused track,
// the position text and slider refreshed every 500 ms, seeking from the slider, pause and
// resume, stop, the end of a track and closing. The GUI's view and the command line both call
// these on their UI thread and show `paneText` and `slider` as they change.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "Translate.h"

class CCdPlayer;
class CdRipLibrary;

// The track list's disc state.
namespace DiscState {
constexpr int kReady = 1;       // a disc was read, nothing plays
constexpr int kPlaying = 4;     // a track plays (or is paused)
constexpr int kConverting = 5;  // a rip job runs
constexpr int kNoDisc = 6;      // no disc read yet, or the tray is open
}  // namespace DiscState

// The part of the view's state that playback reads and changes.
struct PlayView {
    int state = DiscState::kNoDisc;
    uint32_t playFrom = 0;  // TMSF start of the current play
    uint32_t playTo = 0;    // TMSF end of the current play (the end of the track)
    int slider = 0;         // the position slider, 0 .. 100
    std::string paneText;   // status bar pane 1
};

// Pane 1 while nothing plays.
constexpr const char* kIdlePaneText = "     ";
// Pane 1 while a track plays: title, position and length (through Tr).
constexpr const char* kPlayingPaneFormat =
    QT_TRANSLATE_NOOP("PlayControl", " 正在播放 %s  %.2d:%.2d/%.2d:%.2d");
// Pane 1 while a track is paused.
constexpr const char* kPausedPaneFormat =
    QT_TRANSLATE_NOOP("PlayControl", " 已暂停 %s  %.2d:%.2d/%.2d:%.2d");
// At most this many bytes of a row's title are shown.
constexpr size_t kMaxPaneTitleBytes = 255;

// Shown when the CD-audio device cannot be opened because there is no drive or disc at all.
constexpr const char* kNoDriveText =
    QT_TRANSLATE_NOOP("PlayControl", "本软件无法检测到任何支持的 CD 驱动器！");
constexpr const char* kNoDriveCaption = "error";

// Opening when the track list is first shown: the CD-audio device by its type id, not shared.
// A failure shows kNoDriveText in a message box; the program then runs on without playback.
// True when the device is open.
bool OpenPlayer(CCdPlayer& player);

// The play command: plays the track of `focusedRow` (-1 = none) from its start to its end with
// notification. Does nothing unless the state is kReady, a row is focused and the disc is
// ready; the state becomes kPlaying only when the play started. True when it started.
bool PlayFocusedTrack(CCdPlayer& player, PlayView& view, int focusedRow);

// The 500 ms timer, in state kPlaying only: the slider takes the position as a percentage of the
// current track and pane 1 the playing text with the title `rowText(track - 1)` (the row's
// first column). A track whose length reads as 0:00 keeps the slider at 0.
void ShowPlayPosition(CCdPlayer& player, PlayView& view,
                      const std::function<std::string(int row)>& rowText);

// The slider was released at `percent` of the playing track: playing continues from there to
// the end of the track. While nothing plays the slider springs back to 0.
void SeekToPercent(CCdPlayer& player, PlayView& view, int percent);

// The pause command: pauses a playing device, otherwise plays on from the device's position to
// the end of the current play.
void PauseOrResume(CCdPlayer& player, PlayView& view);
// The pause command shows checked while the device is not playing.
bool PauseChecked(CCdPlayer& player);

// The stop command: stops the device; state kReady, slider 0, pane 1 idle.
void StopPlaying(CCdPlayer& player, PlayView& view);

// The player's completion notice. "Successful" ends the track: state kReady, slider 0, pane 1
// idle. Every other code is ignored, and so is a late "successful" that arrives when a newer
// play is already running or the view has left the playing state.
void OnPlayNotify(CCdPlayer& player, PlayView& view, uint32_t code);

// Closing the view: a playing disc is stopped through the ripping library, then an open,
// ready device is stopped and closed.
void ClosePlayer(CCdPlayer& player, const PlayView& view, CdRipLibrary& library);
