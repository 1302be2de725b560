// The audio settings dialog: the output encoder chosen from the four of the registry and, below
// it, the settings page of the chosen encoder.
//
// Every selection change (including the one made while the dialog opens) writes every page back
// into its encoder and saves all four encoder sections, and sets the file extension of the chosen
// encoder. OK also makes the chosen encoder the encoder type. Cancel leaves the encoder type and
// the file extension as they were; the encoder sections stay saved.
#pragma once

#include <QDialog>
#include <memory>
#include <string>
#include <vector>

class CEncoder;
class CEncoderPageWidget;
class QComboBox;
class QWidget;

class CAudioSettingsDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAudioSettingsDlg(QWidget* parent = nullptr);
    ~CAudioSettingsDlg() override;

    int EncoderCount() const { return static_cast<int>(encoders_.size()); }
    CEncoder& Encoder(int index) const { return *encoders_.at(static_cast<size_t>(index)); }
    // The page of encoder `index` (null when it has none).
    CEncoderPageWidget* Page(int index) const { return pages_.at(static_cast<size_t>(index)); }
    QComboBox* EncoderList() const { return encoderList_; }

    void accept() override;
    void reject() override;

private:
    void OnSelectionChange();

    std::vector<std::unique_ptr<CEncoder>> encoders_;  // in list order; each owns its page
    std::vector<CEncoderPageWidget*> pages_;
    QComboBox* encoderList_ = nullptr;  // 1000
    QWidget* pageArea_ = nullptr;       // 1008
    std::string fileExtAtOpening_;      // the extension of the encoder type, set while opening
};
