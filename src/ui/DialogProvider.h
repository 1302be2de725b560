// The dialogs that the window's commands open to ask the person something: file and folder
// choosers (a disc image, a rip to check), the naming template, the settings sheet, the audio
// settings dialog and whether to stop a running rip. The frame and the view reach them only through
// this class, so tests can answer in their place.
#pragma once

#include <optional>
#include <string>

#include "CopyDlg.h"
#include "CurrentAlbum.h"

class QWidget;

class DialogProvider {
public:
    virtual ~DialogProvider() = default;

    // The settings sheet, its "CD 信息" page editing `album`; true when it was closed with OK.
    virtual bool RunSettingsSheet(QWidget* parent, CurrentAlbum& album);
    // The audio settings dialog (encoder and its settings); true when closed with OK.
    virtual bool RunAudioSettings(QWidget* parent);
    // The folder browser; the chosen directory, "" when cancelled.
    virtual std::string ChooseDirectory(QWidget* parent);
    // The name format dialog, starting from `format`; false when cancelled.
    virtual bool EditNameFormat(QWidget* parent, std::string& format);
    // Where to save the playlists (default name `defaultName`); "" when cancelled.
    virtual std::string ChoosePlaylistPath(QWidget* parent, const std::string& defaultName);
    // A disc image or a folder holding one cue sheet to open; "" when cancelled.
    virtual std::string ChooseDiscImage(QWidget* parent);
    // A rip to check: a cue sheet, a FLAC file or a folder; "" when cancelled.
    virtual std::string ChooseRipToVerify(QWidget* parent);
    // What to do with `count` files of a rip that exist already (`example` is one of them):
    // overwrite, skip or keep both; nothing when the rip is cancelled.
    virtual std::optional<ExistingFiles> ChooseExistingFiles(QWidget* parent, int count,
                                                             const std::string& example);
    // Whether to rip although the output folder looks short of space (`text` says where and
    // how much); false when the rip is cancelled.
    virtual bool ConfirmShortOfSpace(QWidget* parent, const std::string& text);
    // Asked when a window is closed during a rip: true to stop it (tracks already finished are
    // kept), false to let it go on.
    virtual bool ConfirmStopRip(QWidget* parent);
};
