#include "CoverView.h"

#include <QPixmap>

#include "TrackRecord.h"

CCoverView::CCoverView(QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("coverView"));
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setFixedWidth(kSide);
    setToolTip(tr("封面"));
    hide();
}

void CCoverView::Show(const std::shared_ptr<const CoverImage>& cover) {
    QPixmap image;
    if (!cover || !image.loadFromData(reinterpret_cast<const uchar*>(cover->bytes.data()),
                                      static_cast<uint>(cover->bytes.size()))) {
        cover_.reset();
        clear();
        hide();
        return;
    }
    cover_ = cover;
    setPixmap(image.scaled(kSide, kSide, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    show();
}
