#include "AudioSettingsDlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "Encoder.h"
#include "EncoderPageWidget.h"
#include "EncoderRegistry.h"
#include "EncoderUi.h"
#include "IniFile.h"
#include "SettingStore.h"

CAudioSettingsDlg::CAudioSettingsDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("audioSettingsDialog"));
    setWindowTitle(tr("音频设置"));
    InstallEncoderPages();
    SettingStore& settings = Settings();

    encoderList_ = new QComboBox(this);
    encoderList_->setObjectName(QStringLiteral("encoderList"));
    auto* encoderBox = new QGroupBox(tr("编码器"), this);
    auto* encoderLayout = new QVBoxLayout(encoderBox);
    encoderLayout->addWidget(encoderList_);

    pageArea_ = new QWidget(this);
    pageArea_->setObjectName(QStringLiteral("pageArea"));
    auto* pageLayout = new QGridLayout(pageArea_);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    auto* settingsBox = new QGroupBox(tr("设置"), this);
    auto* settingsLayout = new QVBoxLayout(settingsBox);
    settingsLayout->addWidget(pageArea_);

    auto* ok = new QPushButton(tr("确定"), this);  // 1013
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(tr("取消"), this);  // 1014
    cancel->setObjectName(QStringLiteral("cancel"));
    connect(ok, &QPushButton::clicked, this, &CAudioSettingsDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CAudioSettingsDlg::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(encoderBox);
    layout->addWidget(settingsBox, 1);
    layout->addLayout(buttons);

    for (const EncoderType& type : kEncoderTypes) {
        std::unique_ptr<CEncoder> encoder = CreateEncoder(type.id);
        if (!encoder)
            continue;
        encoderList_->addItem(QString::fromStdString(encoder->GetEncoderName()));
        if (type.id == settings.encoderType)
            encoderList_->setCurrentIndex(encoderList_->count() - 1);
        encoders_.push_back(std::move(encoder));
    }
    // All pages share one place; each keeps its room while hidden so the dialog does not
    // change its size with the encoder.
    for (const auto& encoder : encoders_) {
        auto* page = dynamic_cast<CEncoderPageWidget*>(encoder->GetSettingsPage());
        pages_.push_back(page);
        if (!page)
            continue;
        page->setParent(pageArea_);
        QSizePolicy policy = page->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        page->setSizePolicy(policy);
        page->hide();
        pageLayout->addWidget(page, 0, 0);
        page->OnPagePlaced();
        page->SetControls(*encoder);
    }
    OnSelectionChange();
    fileExtAtOpening_ = settings.fileExt;
    connect(encoderList_, &QComboBox::currentIndexChanged, this,
            &CAudioSettingsDlg::OnSelectionChange);
}

// The encoders delete their pages before the dialog deletes its remaining children.
CAudioSettingsDlg::~CAudioSettingsDlg() = default;

void CAudioSettingsDlg::OnSelectionChange() {
    const int selected = encoderList_->currentIndex();
    if (selected >= 0)
        Settings().fileExt = encoders_[static_cast<size_t>(selected)]->GetExtension();
    IniBatch batch(Settings().Ini());
    for (size_t i = 0; i < encoders_.size(); ++i) {
        if (pages_[i]) {
            pages_[i]->hide();
            pages_[i]->GetControls(*encoders_[i]);
        }
        encoders_[i]->SaveSettings();
    }
    if (selected >= 0 && pages_[static_cast<size_t>(selected)])
        pages_[static_cast<size_t>(selected)]->show();
}

void CAudioSettingsDlg::accept() {
    const int selected = encoderList_->currentIndex();
    if (selected >= 0) {
        CEncoder& encoder = *encoders_[static_cast<size_t>(selected)];
        Settings().encoderType = encoder.m_EncoderId;
        if (CEncoderPageWidget* page = pages_[static_cast<size_t>(selected)])
            page->GetControls(encoder);
        encoder.SaveSettings();
    }
    QDialog::accept();
}

void CAudioSettingsDlg::reject() {
    // The extension belongs to the encoder type, which Cancel leaves as it was.
    Settings().fileExt = fileExtAtOpening_;
    QDialog::reject();
}
