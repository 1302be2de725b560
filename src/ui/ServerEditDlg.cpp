#include "ServerEditDlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "IntegerField.h"

namespace {

constexpr int kMinPort = 1;
constexpr int kMaxPort = 65535;
constexpr int kHttpPort = 80;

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
    MakeIntegerField(port_, kMinPort, kMaxPort);

    auto* form = new QFormLayout;
    form->addRow(tr("*服务器"), address_);
    form->addRow(tr("*CGI 路径"), path_);
    form->addRow(tr("位置"), location_);
    form->addRow(tr("*端口"), port_);

    auto* note = new QLabel(tr("注意:位置字段不是必填的。\nHttp 协议使用 80 端口。"), this);
    note->setObjectName(QStringLiteral("serverNote"));
    problem_ = new QLabel(this);
    problem_->setObjectName(QStringLiteral("problem"));
    problem_->setWordWrap(true);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    ok_->setText(tr("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(tr("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CServerEditDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CServerEditDlg::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(note);
    layout->addWidget(problem_);
    layout->addWidget(buttons);
    setMinimumWidth(360);

    for (QLineEdit* edit : {address_, path_, port_})
        connect(edit, &QLineEdit::textChanged, this, &CServerEditDlg::UpdateProblem);
    UpdateProblem();
}

bool CServerEditDlg::NeedsPath() const {
    if (Protocol >= 0)
        return Protocol == 1;
    return IntegerFieldValue(port_) == kHttpPort;
}

QString CServerEditDlg::Problem() const {
    if (address_->text().trimmed().isEmpty())
        return tr("请填写“服务器”。");
    if (NeedsPath() && path_->text().trimmed().isEmpty())
        return tr("HTTP 服务器需要填写“CGI 路径”（例如 /~cddb/cddb.cgi）。");
    if (!IntegerFieldValue(port_))
        return tr("“端口”必须是 %1 到 %2 之间的数字。").arg(kMinPort).arg(kMaxPort);
    return {};
}

void CServerEditDlg::UpdateProblem() {
    const QString problem = Problem();
    problem_->setText(problem);
    problem_->setVisible(!problem.isEmpty());
    ok_->setEnabled(problem.isEmpty());
}

void CServerEditDlg::showEvent(QShowEvent* event) {
    if (!filled_) {
        filled_ = true;
        address_->setText(QString::fromStdString(Address));
        path_->setText(QString::fromStdString(Path));
        location_->setText(QString::fromStdString(Location));
        SetIntegerField(port_, Port);
        UpdateProblem();
    }
    QDialog::showEvent(event);
}

void CServerEditDlg::accept() {
    if (!Problem().isEmpty()) {
        UpdateProblem();
        return;
    }
    Address = address_->text().trimmed().toStdString();
    // A CDDBP server has no CGI path; the list writes "-" for it.
    const QString path = path_->text().trimmed();
    Path = path.isEmpty() ? "-" : path.toStdString();
    Location = location_->text().toStdString();
    Port = *IntegerFieldValue(port_);
    QDialog::accept();
}
