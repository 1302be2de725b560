// The main window's bottom bar: the eject button, the drive list, the disc-image button, the
// player buttons and the position slider. In a narrow window the slider shrinks first and stays
// visible; what still does not fit goes behind the bar's overflow button.
//
// Choosing a drive in the list emits driveChosen (the view reads the new drive); releasing the
// slider's thumb emits positionChosen with the slider's value, a percentage of the playing track.
#pragma once

#include <QStringList>
#include <QToolBar>

class QAction;
class QComboBox;
class QSlider;

class CBottomBar : public QToolBar {
    Q_OBJECT
public:
    // The buttons: eject, open disc image, play, stop, pause (each may be null).
    struct Buttons {
        QAction* eject = nullptr;
        QAction* openImage = nullptr;
        QAction* play = nullptr;
        QAction* stop = nullptr;
        QAction* pause = nullptr;
    };

    CBottomBar(const Buttons& buttons, QWidget* parent);

    QComboBox* DriveList() const { return drives_; }
    QSlider* PositionSlider() const { return slider_; }

    // Fills the drive list and selects `active` (-1: nothing).
    void SetDrives(const QStringList& names, int active);
    // Moves the slider without emitting positionChosen.
    void SetPosition(int percent);
    int Position() const;

signals:
    void driveChosen(int index);
    void positionChosen(int percent);

private:
    QComboBox* drives_ = nullptr;
    QSlider* slider_ = nullptr;
};
