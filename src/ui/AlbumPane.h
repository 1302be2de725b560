// The main window's middle: the album header above the track list and the release's cover
// beside it. It keeps header and cover in step with the disc model (the view's discChanged) and
// hands the header's edits to the view.
#pragma once

#include <QWidget>

class CAlbumHeader;
class CCoverView;
class CMyQuillowDoc;
class CMyQuillowView;

class CAlbumPane : public QWidget {
    Q_OBJECT
public:
    // Takes `view` into the pane.
    CAlbumPane(CMyQuillowDoc& doc, CMyQuillowView& view, QWidget* parent = nullptr);

    CAlbumHeader* Header() const { return header_; }
    CCoverView* Cover() const { return cover_; }

private:
    void ShowDisc();

    CMyQuillowDoc& doc_;
    CMyQuillowView& view_;
    CAlbumHeader* header_;
    CCoverView* cover_;
};
