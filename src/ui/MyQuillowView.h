// The main window's client: the list of the disc's tracks. One row per track with a check box,
// the audio or data image, the editable title, the length, the output format and the target
// file; row i, record i of `records` and TOC entry i of the document's disc always describe the
// same track.
//
// The view reads the disc, lets the person check, rename and redirect tracks, chooses the output
// format, hands the checked tracks to the rip dialog, and carries the playback, playlist, CDDB,
// help and link commands. Everything here runs on the UI thread.
#pragma once

#include <QPointer>
#include <QTreeWidget>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CdPlayer.h"
#include "CommandTarget.h"
#include "PlayControl.h"
#include "TrackRecordList.h"

class CCopyDialog;
class CRipJob;
class CMainFrame;
class CMyQuillowDoc;
class DialogProvider;
class QTimer;

class CMyQuillowView : public QTreeWidget, public CommandTarget {
    Q_OBJECT
public:
    enum Column { kColumnTitle = 0, kColumnLength = 1, kColumnFormat = 2, kColumnTarget = 3 };

    // `player` configures the CD player (its drive follows the active drive of the document's
    // library unless the configuration names another).
    CMyQuillowView(CMyQuillowDoc& doc, CMainFrame& frame, DialogProvider& dialogs,
                   CCdPlayer::Config player = {});
    ~CMyQuillowView() override;

    // Once, when the window is first shown: closes the tray, fills the drive list, starts the
    // 500 ms timer, reads the disc and opens the CD player.
    void OnInitialUpdate();
    // Asks the drive until it is ready (at most 52 times), then reads the disc and fills the list;
    // with no ready disc the list stays empty.
    void ReadDiscAndFill();
    // One row per track of the document's disc, all checked; copies the disc's artist, album,
    // genre and year into the settings; then BuildRecords.
    void FillList();
    // One record per row from the disc and the settings; columns 2 and 3 follow the records.
    void BuildRecords();
    // The encoder type of the output (0 MP3, 1 WMA, 2 sound file, 3 Ogg Vorbis); 2 also turns
    // anti-crackle off.
    void SetOutputFormat(int type);
    // Opens the tray, or closes it and reads the disc.
    void EjectCD();
    // Hands the checked audio tracks to a new rip job.
    void StartConversion();
    // A drive was chosen in the bottom bar (-1: none).
    void OnDriveChosen(int index);
    // The end of a title edit on `row`: an empty text keeps the old title.
    void OnEndLabelEdit(int row, const QString& text);
    // A position was chosen on the slider (percent of the playing track).
    void OnPlayPosition(int percent);
    // The 500 ms timer: the playing track's position in pane 1 and on the slider.
    void OnTimer();
    // The settings sheet was closed with OK.
    void OnSettingsApplied();
    // The rip job has ended: back to the state before it.
    void OnJobEnded();
    // Adds a disc image to the drive list, makes it active and reads it; false when the file is
    // not a disc image.
    bool OpenDiscImage(const std::string& path);
    // The bottom bar's drive list from the CD library.
    void FillDriveBar();

    // DiscState: 6 no disc or tray open, 1 disc read, 4 playing, 5 converting.
    int State() const { return play_.state; }
    int SavedState() const { return savedState_; }
    bool Ejected() const { return ejected_; }
    const TrackRecordList& Records() const { return records_; }
    CCopyDialog* Job() const;
    CCdPlayer& Player() { return player_; }
    const PlayView& Playback() const { return play_; }
    bool IsChecked(int row) const;
    void SetChecked(int row, bool checked);

    // CommandTarget
    bool OnCommand(int id) override;
    bool OnUpdateCommand(int id, CommandState& state) override;

signals:
    // Emitted after the state or the rows changed, so the frame refreshes its commands.
    void commandStateChanged();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void SetState(int state);
    void DeleteAllRows();
    bool UnitReady();
    std::vector<std::string> RowTitles() const;
    void ShowRecord(int row);
    // Asks once what to do with files of the job that exist already; false when cancelled.
    bool ChooseExistingFiles(CRipJob& job);
    // Before the first rip with a drive whose read offset was never set: asks whether to store
    // AccurateRip's offset for it. Once per drive and run of the program.
    void OfferReadOffset();
    std::vector<int> SelectedRows() const;
    void SelectAllRows();
    void CheckSelected();
    void InvertChecks();
    void CheckAll(bool checked);
    void EditTitle();
    void ChangeDirectory();
    void EditNameFormat();
    void ToggleAntiCrackle();
    void RunAudioSettings();
    void RemoteLookup();
    void MusicBrainzLookup();
    void ExportPlaylist();
    void OpenDiscImageCommand();
    void OpenLinkLine(int line);
    void Play();
    void StopPlayback();
    // Ends a play in progress before the disc is read again, ejected or ripped.
    void EndPlayback();
    void ShowPlayback();
    void OnPlayerNotify(uint32_t code);
    int FocusedRow() const;

    CMyQuillowDoc& doc_;
    CMainFrame& frame_;
    DialogProvider& dialogs_;
    TrackRecordList records_;
    bool ejected_ = false;
    int savedState_ = DiscState::kNoDisc;
    PlayView play_;
    CCdPlayer player_;
    QPointer<CCopyDialog> job_;
    std::vector<int> jobRows_;           // the row of each track of the running job
    std::set<std::string> offsetAsked_;  // drives whose read offset was offered
    QTimer* timer_ = nullptr;
};
