// The settings sheet's first page, "输出格式": the output directory, the naming template with its
// example and presets, the default output format with the button that configures it, and the
// switches of what a rip writes (whole-disc image, CUE sheet, ReplayGain, de-emphasis).
//
// Choosing a format sets the encoder type at once, so that "配置..." configures the chosen
// encoder; Cancel on the sheet puts the type (and the file extension) back as they were.
#pragma once

#include <string>

#include "MyPropertyPage.h"

class CElidedLabel;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

class CMyPropertyPage1 : public CMyPropertyPage {
    Q_OBJECT
public:
    explicit CMyPropertyPage1(QWidget* parent = nullptr);

    void OnOK() override;
    void OnCancel() override;
    // A naming template with an unknown token.
    QString Problem() const override;

    QString ExampleText() const;
    // What a preset command (32774 to 32777) does.
    void ApplyPreset(int command);

private:
    void Browse();
    void ShowPresets();
    void Configure();
    void UpdateExample();

    QLineEdit* outputDir_;      // 1010
    QPushButton* browse_;       // 1011
    QLineEdit* format_;         // 1014
    QPushButton* presets_;      // 1015
    CElidedLabel* example_;     // 1016
    QComboBox* encoderList_;    // 1012
    QPushButton* configure_;    // 1013
    QCheckBox* imageMode_;      // [General] ImageMode
    QCheckBox* writeCue_;       // [General] WriteCue
    QCheckBox* replayGain_;     // [General] ReplayGain
    QCheckBox* deemphasis_;     // [General] Deemphasis
    QSpinBox* encoderThreads_;  // [General] EncoderThreads
    int encoderTypeAtOpening_;
    std::string fileExtAtOpening_;
};
