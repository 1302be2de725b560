#include "AlbumPane.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "AlbumHeader.h"
#include "CoverView.h"
#include "MyQuillowDoc.h"
#include "MyQuillowView.h"

CAlbumPane::CAlbumPane(CMyQuillowDoc& doc, CMyQuillowView& view, QWidget* parent)
    : QWidget(parent), doc_(doc), view_(view) {
    setObjectName(QStringLiteral("albumPane"));
    header_ = new CAlbumHeader(this);
    cover_ = new CCoverView(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header_);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(&view_, 1);
    row->addWidget(cover_);
    column->addLayout(row, 1);

    connect(&view_, &CMyQuillowView::discChanged, this, &CAlbumPane::ShowDisc);
    connect(&view_, &CMyQuillowView::discRead, this, &CAlbumPane::ShowDisc);
    connect(&view_, &CMyQuillowView::commandStateChanged, this,
            [this] { header_->setEnabled(view_.HasDisc() && !view_.Reading()); });
    connect(header_, &CAlbumHeader::edited, this,
            [this] { view_.SetAlbumFields(header_->Fields()); });
}

void CAlbumPane::ShowDisc() {
    const bool hasDisc = view_.HasDisc();
    header_->Show(doc_.Disc(), hasDisc);
    cover_->Show(hasDisc ? doc_.Disc().cover : nullptr);
}
