// The dialog in which the track list's selected rows get a new naming template: the template,
// an example of the file it names (following the typing) and the presets menu. A template with
// an unknown token is refused: a line names the token and OK stays disabled.
#pragma once

#include <QDialog>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

class CNameFormatDlg : public QDialog {
    Q_OBJECT
public:
    explicit CNameFormatDlg(const std::string& format, QWidget* parent = nullptr);

    // The template after OK.
    std::string Format() const { return format_; }
    QString ExampleText() const;
    // Why the template cannot be taken; "" when it can.
    QString ProblemText() const;
    QPushButton* OkButton() const { return ok_; }
    // What a preset command (32774 to 32777) does.
    void ApplyPreset(int command);

    void accept() override;

private:
    void ShowPresets();
    void UpdateExample();

    std::string format_;
    QLineEdit* edit_;  // 1014
    QLabel* example_;  // 1024
    QLabel* problem_;
    QPushButton* ok_;
    QPushButton* presets_;  // 1013
};
