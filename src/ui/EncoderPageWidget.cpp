#include "EncoderPageWidget.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QRadioButton>

namespace {

constexpr int kBitRates[2][3][15] = {
    {
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
    },
    {
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
    },
};

constexpr int kFirstListed = 1;
constexpr int kLastListed = 14;
// The entry chosen when a stored rate is not in the list (160 kbit/s for MPEG-1).
constexpr int kFallbackEntry = 9;

}  // namespace

CEncoderPageWidget::CEncoderPageWidget(QWidget* parent) : QWidget(parent) {}

QHBoxLayout* CEncoderPageWidget::MakeChannelButtons(QRadioButton*& stereo, QRadioButton*& mono) {
    stereo = new QRadioButton(tr("立体声"), this);
    stereo->setObjectName(QStringLiteral("stereo"));
    mono = new QRadioButton(tr("单声道"), this);
    mono->setObjectName(QStringLiteral("mono"));
    auto* buttons = new QButtonGroup(this);
    buttons->addButton(stereo, 0);
    buttons->addButton(mono, 1);
    auto* row = new QHBoxLayout;
    row->addWidget(stereo);
    row->addWidget(mono);
    row->addStretch(1);
    return row;
}

int CEncoderPageWidget::BitRateTableValue(int version, int layer, int index) {
    if (version < 0 || version > 1 || layer < 0 || layer > 2 || index < 0 || index > 14)
        return 0;
    return kBitRates[version][layer][index];
}

int CEncoderPageWidget::SelectedOrFirst(const QComboBox* list) {
    return list->currentIndex() < 0 ? 0 : list->currentIndex();
}

void CEncoderPageWidget::FillList(QComboBox* list) const {
    if (!list)
        return;
    list->clear();
    for (int i = kFirstListed; i <= kLastListed; ++i)
        list->addItem(
            QStringLiteral("%1 kbps").arg(BitRateTableValue(m_VersionIndex, m_LayerIndex, i)));
}

int CEncoderPageWidget::ListValue(const QComboBox* list) const {
    const int entry = list ? list->currentIndex() : -1;
    return BitRateTableValue(m_VersionIndex, m_LayerIndex, entry + 1);
}

void CEncoderPageWidget::SelectIn(QComboBox* list, int kbps) const {
    if (!list)
        return;
    for (int i = 0; i < list->count(); ++i) {
        if (BitRateTableValue(m_VersionIndex, m_LayerIndex, i + 1) == kbps) {
            list->setCurrentIndex(i);
            return;
        }
    }
    list->setCurrentIndex(kFallbackEntry);
}

void CEncoderPageWidget::FillMaxBitRateList() {
    FillList(m_MaxBitRateList);
}

void CEncoderPageWidget::FillBitRateList() {
    FillList(m_BitRateList);
}

int CEncoderPageWidget::GetBitRate() const {
    return ListValue(m_BitRateList);
}

int CEncoderPageWidget::GetMaxBitRate() const {
    return ListValue(m_MaxBitRateList);
}

void CEncoderPageWidget::SelectBitRate(int kbps) {
    SelectIn(m_BitRateList, kbps);
}

void CEncoderPageWidget::SelectMaxBitRate(int kbps) {
    SelectIn(m_MaxBitRateList, kbps);
}
