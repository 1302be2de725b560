#include "MyPropertySheet.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include "CommandIds.h"
#include "Icons.h"
#include "MyPropertyPage1.h"
#include "MyPropertyPage2.h"
#include "MyPropertyPage3.h"

CMyPropertySheet::CMyPropertySheet(CurrentAlbum& album, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("settingsSheet"));
    setWindowTitle(tr("设置..."));

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("settingsTabs"));
    tabs_->setIconSize(QSize(16, 16));
    page1_ = new CMyPropertyPage1(tabs_);
    page2_ = new CMyPropertyPage2(album, tabs_);
    page3_ = new CMyPropertyPage3(tabs_);
    pages_ = {page1_, page2_, page3_};
    tabs_->addTab(page1_, CommandIcon(cmd::kAudioSettings), tr("输出格式"));
    tabs_->addTab(page2_, TrackIcon(true), tr("CD 信息"));
    tabs_->addTab(page3_, CommandIcon(cmd::kCddbLookup), QStringLiteral("CDDB"));
    connect(tabs_, &QTabWidget::currentChanged, this, &CMyPropertySheet::OnTabChanged);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(tr("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CMyPropertySheet::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CMyPropertySheet::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addWidget(buttons);
}

void CMyPropertySheet::OnTabChanged(int index) {
    CMyPropertyPage* leaving = pages_[static_cast<size_t>(shownTab_)];
    if (index != shownTab_ && !leaving->Validate()) {
        const QSignalBlocker block(tabs_);
        tabs_->setCurrentIndex(shownTab_);
        return;
    }
    shownTab_ = index;
}

void CMyPropertySheet::accept() {
    // The page in view first; another page with a bad field is brought into view before its
    // field is pointed out.
    if (!pages_[static_cast<size_t>(shownTab_)]->Validate())
        return;
    for (size_t i = 0; i < pages_.size(); ++i) {
        if (pages_[i]->Valid())
            continue;
        tabs_->setCurrentIndex(static_cast<int>(i));
        pages_[i]->Validate();
        return;
    }
    for (CMyPropertyPage* page : pages_)
        page->OnOK();
    QDialog::accept();
}

void CMyPropertySheet::reject() {
    for (CMyPropertyPage* page : pages_)
        page->OnCancel();
    QDialog::reject();
}
