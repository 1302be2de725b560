#include "ReleaseChooserDlg.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ReleaseChoice.h"

void FillRowList(QTreeWidget& list, const std::vector<std::string>& columns,
                 const std::vector<std::vector<std::string>>& rows) {
    list.setRootIsDecorated(false);
    list.setAllColumnsShowFocus(true);
    QStringList headers;
    for (const std::string& column : columns)
        headers << QString::fromStdString(column);
    list.setHeaderLabels(headers);
    for (const auto& row : rows) {
        QStringList cells;
        for (const std::string& cell : row)
            cells << QString::fromStdString(cell);
        list.addTopLevelItem(new QTreeWidgetItem(cells));
    }
    list.header()->setSectionResizeMode(QHeaderView::ResizeToContents);
}

CReleaseChooserDlg::CReleaseChooserDlg(const std::vector<std::vector<std::string>>& rows,
                                       QWidget* parent)
    : QDialog(parent), list_(new QTreeWidget(this)) {
    setObjectName(QStringLiteral("ReleaseChooserDlg"));
    setWindowTitle(tr("选择 MusicBrainz 发行版本"));
    auto* hint = new QLabel(
        tr("MusicBrainz 中有这张光盘的多个发行版本，请选择与您的光盘相符的一个："), this);
    list_->setObjectName(QStringLiteral("releases"));
    FillRowList(*list_, ReleaseColumns(), rows);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    ok_->setText(tr("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(tr("取消"));
    ok_->setEnabled(false);
    connect(list_, &QTreeWidget::itemSelectionChanged, this,
            [this] { ok_->setEnabled(list_->currentItem() != nullptr); });
    connect(list_, &QTreeWidget::itemDoubleClicked, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(hint);
    layout->addWidget(list_);
    layout->addWidget(buttons);
    resize(760, 300);
}

int CReleaseChooserDlg::Chosen() const {
    QTreeWidgetItem* item = list_->currentItem();
    return result() == QDialog::Accepted && item ? list_->indexOfTopLevelItem(item) : -1;
}

int CReleaseChooserDlg::ChooseRow(const std::vector<std::vector<std::string>>& rows,
                                  QWidget* parent) {
    CReleaseChooserDlg dialog(rows, parent);
    dialog.exec();
    return dialog.Chosen();
}
