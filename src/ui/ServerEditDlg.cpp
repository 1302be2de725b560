#include "ServerEditDlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "IntegerField.h"

namespace {

QLineEdit* Field(const char* name, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

}  // namespace

CServerEditDlg::CServerEditDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("serverEditDialog"));
    setWindowTitle(tr("CDDB 服务器设置"));

    address_ = Field("address", this);
    path_ = Field("path", this);
    location_ = Field("location", this);
    port_ = Field("port", this);
    MakeIntegerField(port_, true);

    auto* form = new QFormLayout;
    form->addRow(tr("*服务器"), address_);
    form->addRow(tr("*CGI 路径"), path_);
    form->addRow(tr("位置"), location_);
    form->addRow(tr("*端口"), port_);

    auto* note = new QLabel(tr("注意:位置字段不是必填的。\nHttp 协议使用 80 端口。"), this);
    note->setObjectName(QStringLiteral("serverNote"));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(tr("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CServerEditDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CServerEditDlg::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(note);
    layout->addWidget(buttons);
    setMinimumWidth(360);
}

void CServerEditDlg::showEvent(QShowEvent* event) {
    if (!filled_) {
        filled_ = true;
        address_->setText(QString::fromStdString(Address));
        path_->setText(QString::fromStdString(Path));
        location_->setText(QString::fromStdString(Location));
        SetIntegerField(port_, Port);
    }
    QDialog::showEvent(event);
}

void CServerEditDlg::accept() {
    if (!CheckIntegerFields({port_}))
        return;
    Address = address_->text().toStdString();
    Path = path_->text().toStdString();
    Location = location_->text().toStdString();
    Port = *IntegerFieldValue(port_);
    QDialog::accept();
}
