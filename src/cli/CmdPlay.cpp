// quillow-cli play: plays one track of the disc as the window's play command does and shows the
// window's position text ("正在播放 ...", refreshed every 500 ms) until the track ends or Ctrl+C
// stops it. QUILLOW_AUDIO=silent plays without sound.
#include <getopt.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <string>

#include "CdPlayer.h"
#include "CdRipLibrary.h"
#include "CliCommon.h"
#include "CliRecords.h"
#include "Commands.h"
#include "PlayControl.h"
#include "StopSignals.h"
#include "Translate.h"

namespace {

// The player's completion codes, posted from its thread to the command's loop.
class NoticeQueue {
public:
    void Post(uint32_t code) {
        {
            std::lock_guard lock(mutex_);
            codes_.push_back(code);
        }
        wake_.notify_one();
    }
    // Waits up to `timeout` for a code; false when none came.
    bool Take(uint32_t* code, std::chrono::milliseconds timeout) {
        std::unique_lock lock(mutex_);
        if (!wake_.wait_for(lock, timeout, [this] { return !codes_.empty(); }))
            return false;
        *code = codes_.front();
        codes_.pop_front();
        return true;
    }

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<uint32_t> codes_;
};

// The status pane on the terminal: rewritten in place on a terminal, one line per change
// otherwise.
class PaneLine {
public:
    PaneLine() : tty_(isatty(STDOUT_FILENO) != 0) {}
    void Show(const std::string& text) {
        if (text == last_)
            return;
        last_ = text;
        // The pane's text holds the track's title.
        const std::string shown = EscapeForTerminal(text);
        if (tty_)
            std::printf("\r%s\033[K", shown.c_str());
        else
            std::printf("%s\n", shown.c_str());
        std::fflush(stdout);
    }
    void Finish() {
        if (tty_ && !last_.empty())
            std::printf("\n");
    }

private:
    bool tty_;
    std::string last_;
};

}  // namespace

int CmdPlay(int argc, char** argv) {
    std::string device;
    int track = 0;
    static const option kOptions[] = {{"device", required_argument, nullptr, 'd'},
                                      {"track", required_argument, nullptr, 't'},
                                      {nullptr, 0, nullptr, 0}};
    optind = 1;
    for (int c; (c = getopt_long(argc, argv, "d:t:", kOptions, nullptr)) != -1;) {
        if (c == 'd')
            device = optarg;
        else if (c == 't')
            track = std::atoi(optarg);
        else
            return 2;
    }
    if (track < 1) {
        std::fputs(Tr("CmdPlay", "quillow-cli play：必须给出 -t N（音轨编号）\n").c_str(), stderr);
        return 2;
    }
    if (!SelectDevice(device))
        return 1;

    CdRipLibrary& cd = TheCdRipLibrary();
    CMyQuillowDoc doc(cd);
    TrackRecordList records;
    if (!ReadDiscRecords(doc, records))
        return 1;
    // The player knows the TOC's tracks; a hidden track's record comes before them.
    const int hidden = doc.Disc().HiddenTrackRows();
    if (track > records.Count() - hidden)
        return Fail(FillArgs(Tr("CmdPlay", "光盘上没有音轨 %1"), {std::to_string(track)}));

    CCdPlayer player({[&cd] { return cd.GetActiveDrivePath(); }, {}});
    if (!OpenPlayer(player))
        return 1;
    NoticeQueue notices;
    player.SetNotifyTarget([&notices](uint32_t code) { notices.Post(code); });

    PlayView view;
    view.state = DiscState::kReady;
    StopSignals signals;
    if (!PlayFocusedTrack(player, view, track - 1))
        return Fail(FillArgs(Tr("CmdPlay", "无法播放音轨 %1"), {std::to_string(track)}));

    const auto rowText = [&records, hidden](int row) {
        return row >= 0 && row + hidden < records.Count() ? records.GetTitle(row + hidden)
                                                          : std::string();
    };
    PaneLine pane;
    using Clock = std::chrono::steady_clock;
    auto nextTick = Clock::now();
    while (view.state == DiscState::kPlaying) {
        if (signals.Raised()) {
            StopPlaying(player, view);
            break;
        }
        if (Clock::now() >= nextTick) {
            ShowPlayPosition(player, view, rowText);
            pane.Show(view.paneText);
            nextTick += std::chrono::milliseconds(500);
        }
        uint32_t code = 0;
        // Short waits, so that Ctrl+C is seen promptly.
        if (notices.Take(&code, std::chrono::milliseconds(50)))
            OnPlayNotify(player, view, code);
    }
    pane.Finish();
    ClosePlayer(player, view, cd);
    return 0;
}
