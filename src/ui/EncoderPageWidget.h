// The window side of an encoder's settings page: a child widget of the audio settings dialog
// that shows the encoder's fields in its controls (SetControls) and writes them back
// (GetControls). The encoder owns its page; the dialog only places and shows it.
//
// The base also holds the MPEG bit-rate table and the two bit-rate lists of the MP3 page: the
// lists show table indices 1 to 14 of the current version and layer as "%d kbps".
#pragma once

#include <QWidget>

#include "EncoderPage.h"

class QComboBox;
class QHBoxLayout;
class QRadioButton;

class CEncoderPageWidget : public QWidget, public CEncoderPage {
    Q_OBJECT
public:
    explicit CEncoderPageWidget(QWidget* parent = nullptr);

    // Called when the page is placed in its dialog; does nothing here.
    virtual void OnPagePlaced() {}
    int GetIDD() const override = 0;
    void SetControls(CEncoder& encoder) override = 0;
    void GetControls(CEncoder& encoder) override = 0;
    virtual void FillMaxBitRateList();
    virtual void FillBitRateList();
    // The table value at (selected entry + 1): 0 when nothing is selected.
    virtual int GetBitRate() const;
    virtual int GetMaxBitRate() const;
    // Selects the entry of `kbps`, or entry 9 when the list has none.
    virtual void SelectBitRate(int kbps);
    virtual void SelectMaxBitRate(int kbps);

    // kbit/s of ISO/IEC 11172-3 and 13818-3: version 0 MPEG-1, 1 MPEG-2; layer 0 to 2 (I to
    // III); index 0 to 14. 0 outside the table.
    static int BitRateTableValue(int version, int layer, int index);

    int m_VersionIndex = 0;  // 0 MPEG-1, 1 MPEG-2
    int m_LayerIndex = 2;    // layer III

protected:
    QComboBox* m_BitRateList = nullptr;
    QComboBox* m_MaxBitRateList = nullptr;

    // The selected index, 0 when nothing is selected (a stored value outside the list).
    static int SelectedOrFirst(const QComboBox* list);
    // The "立体声" / "单声道" pair (button ids 0 and 1) and the row that holds them.
    QHBoxLayout* MakeChannelButtons(QRadioButton*& stereo, QRadioButton*& mono);

private:
    void FillList(QComboBox* list) const;
    int ListValue(const QComboBox* list) const;
    void SelectIn(QComboBox* list, int kbps) const;
};
