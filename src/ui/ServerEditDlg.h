// The dialog in which the CDDB page of the settings sheet adds or edits one server: address,
// CGI path, location and port. The server is required, the CGI path too for a server reached
// over HTTP, and the port is a number from 1 to 65535; while a field is missing or wrong, OK is
// disabled and a line under the fields names it.
#pragma once

#include <QDialog>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

class CServerEditDlg : public QDialog {
    Q_OBJECT
public:
    explicit CServerEditDlg(QWidget* parent = nullptr);

    // Put into the fields when the dialog opens and read back by OK.
    std::string Address;
    std::string Path;
    std::string Location;
    int Port = 80;
    // The protocol of the server edited (0 CDDBP, 1 HTTP); -1 for a new server, whose protocol
    // follows the port (80 is HTTP).
    int Protocol = -1;

    // What is missing or wrong, naming the field; "" when the fields can be taken.
    QString Problem() const;
    QPushButton* OkButton() const { return ok_; }

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void UpdateProblem();
    bool NeedsPath() const;

    QLineEdit* address_;   // 1014
    QLineEdit* path_;      // 1041
    QLineEdit* location_;  // 1043
    QLineEdit* port_;      // 1042
    QLabel* problem_;
    QPushButton* ok_;
    bool filled_ = false;
};
