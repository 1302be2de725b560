/*
 * Drives the CD player for the track list and keeps PlayView in step with it. Playing a track
 * moves the state from kReady to kPlaying and stores the TMSF range; the timer, the slider and the
 * resume command then work from that state and from playTo. Stopping, or a completion notice that
 * still applies, returns to kReady and the idle display. The device has to be opened before a
 * track can play.
 */
#include "PlayControl.h"

#include <algorithm>
#include <cstdio>

#include "CdPlayer.h"
#include "CdRipLibrary.h"
#include "UserNotifier.h"
#include "Utf8.h"

using namespace cdaudio;

namespace {

void ShowIdle(PlayView& view) {
    view.slider = 0;
    view.paneText = kIdlePaneText;
}

int LengthSeconds(int minutes, int seconds) {
    return minutes * 60 + seconds;
}

}  // namespace

bool OpenPlayer(CCdPlayer& player) {
    if (player.OpenById(kDeviceTypeCdAudio, false) == 0)
        return true;
    Notifier().ShowMessage(Tr("PlayControl", kNoDriveText), kNoDriveCaption, MessageIcon::Warning);
    return false;
}

bool PlayFocusedTrack(CCdPlayer& player, PlayView& view, int focusedRow) {
    if (focusedRow < 0 || view.state != DiscState::kReady)
        return false;
    if (!player.IsReady())
        return false;
    // The range handed to Play below is packed as TMSF, so the device must be switched to that
    // format first.
    if (player.SetTimeFormat(kFormatTmsf) != 0)
        return false;
    const int track = focusedRow + 1;
    int minutes = 0, seconds = 0, frames = 0;
    // A negative minutes value means the length could not be read, and nothing is played.
    player.GetTrackLength(track, &minutes, &seconds, &frames);
    if (minutes < 0)
        return false;
    const uint32_t from = Tmsf(track, 0, 0, 0);
    // The end is counted from the track's own start: track 3 with a length of 4:10:20 plays from
    // 3/0:00:00 to 3/4:10:20.
    const uint32_t to = Tmsf(track, minutes, seconds, frames);
    if (player.Play(from, to, true) != 0)
        return false;
    view.state = DiscState::kPlaying;
    view.playFrom = from;
    view.playTo = to;
    return true;
}

void ShowPlayPosition(CCdPlayer& player, PlayView& view,
                      const std::function<std::string(int row)>& rowText) {
    if (view.state != DiscState::kPlaying)
        return;
    const int track = player.GetCurrentTrack();
    int lengthMinutes = 0, lengthSeconds = 0;
    player.GetTrackLength(track, &lengthMinutes, &lengthSeconds);
    const int minutes = player.GetPositionMinutes();
    const int seconds = player.GetPositionSeconds();

    const int length = LengthSeconds(lengthMinutes, lengthSeconds);
    // At 1:30 of a 4:00 track this is 90 * 100 / 240 = 37. An unreadable or zero length gives 0
    // and avoids the division.
    const int percent = length > 0 ? LengthSeconds(minutes, seconds) * 100 / length : 0;
    view.slider = std::clamp(percent, 0, 100);

    const std::string title = rowText ? CutUtf8(rowText(track - 1), kMaxPaneTitleBytes) : "";
    char text[kMaxPaneTitleBytes + 64];
    const char* format = player.GetMode() == kModePlay ? kPlayingPaneFormat : kPausedPaneFormat;
    std::snprintf(text, sizeof text, Tr("PlayControl", format).c_str(), title.c_str(), minutes,
                  seconds, lengthMinutes, lengthSeconds);
    view.paneText = text;
}

void SeekToPercent(CCdPlayer& player, PlayView& view, int percent) {
    if (view.state != DiscState::kPlaying) {
        view.slider = 0;
        return;
    }
    percent = std::clamp(percent, 0, 100);
    const int track = player.GetCurrentTrack();
    int minutes = 0, seconds = 0;
    player.GetTrackLength(track, &minutes, &seconds);
    if (minutes < 0)
        return;
    // Whole seconds only: 50 percent of 4:05 is 245 * 50 / 100 = 122, so playing goes on at 2:02.
    const int target = percent * LengthSeconds(minutes, seconds) / 100;
    const uint32_t from = Tmsf(track, target / 60, target % 60, 0);
    if (player.Seek(from) != 0)
        return;
    // playTo is left alone, so the track still ends where it did; playFrom changes only once the
    // new play has started.
    if (player.Play(from, view.playTo, true) == 0)
        view.playFrom = from;
}

void PauseOrResume(CCdPlayer& player, PlayView& view) {
    // No start address is passed, so the device goes on from where it stands, while playTo keeps
    // it from running into the next track.
    if (player.GetMode() == kModePlay)
        player.Pause();
    else
        player.Play(std::nullopt, view.playTo, true);
}

bool PauseChecked(CCdPlayer& player) {
    return player.GetMode() != kModePlay;
}

void StopPlaying(CCdPlayer& player, PlayView& view) {
    player.Stop();
    view.state = DiscState::kReady;
    ShowIdle(view);
}

void OnPlayNotify(CCdPlayer& player, PlayView& view, uint32_t code) {
    if (code != kNotifySuccessful || view.state != DiscState::kPlaying)
        return;
    // The notice of a play that ended just before a newer one started.
    if (player.GetMode() == kModePlay)
        return;
    view.state = DiscState::kReady;
    ShowIdle(view);
}

void ClosePlayer(CCdPlayer& player, const PlayView& view, CdRipLibrary& library) {
    if (view.state == DiscState::kPlaying)
        library.StopDisc();
    if (player.DeviceId() == 0)
        return;
    if (player.IsReady()) {
        player.Stop();
        player.Close();
    }
}
