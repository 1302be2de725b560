// The dialog in which the CDDB page of the settings sheet adds or edits one server: address,
// CGI path, location and port. Only the port is checked (it must be a number).
#pragma once

#include <QDialog>
#include <string>

class QLineEdit;

class CServerEditDlg : public QDialog {
    Q_OBJECT
public:
    explicit CServerEditDlg(QWidget* parent = nullptr);

    // Put into the fields when the dialog opens and read back by OK.
    std::string Address;
    std::string Path;
    std::string Location;
    int Port = 80;

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* address_;   // 1014
    QLineEdit* path_;      // 1041
    QLineEdit* location_;  // 1043
    QLineEdit* port_;      // 1042
    bool filled_ = false;
};
