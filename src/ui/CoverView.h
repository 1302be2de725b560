// The front cover of the disc's release beside the track list (after a MusicBrainz lookup found
// one). Without a cover, or with bytes that are no image, it hides: missing art is no error.
#pragma once

#include <QLabel>
#include <memory>

struct CoverImage;

class CCoverView : public QLabel {
    Q_OBJECT
public:
    explicit CCoverView(QWidget* parent = nullptr);

    // Shows `cover` scaled to the view's width; hides without one.
    void Show(const std::shared_ptr<const CoverImage>& cover);
    // The cover being shown (null when hidden).
    const CoverImage* Cover() const { return cover_.get(); }

    static constexpr int kSide = 200;

private:
    std::shared_ptr<const CoverImage> cover_;
};
