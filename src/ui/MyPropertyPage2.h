// The settings sheet's second page, "CD 信息": the artist, album, genre, year and comment used for
// the current disc and for tags.
#pragma once

#include "MyPropertyPage.h"

class QComboBox;
class QLineEdit;

class CMyPropertyPage2 : public CMyPropertyPage {
    Q_OBJECT
public:
    explicit CMyPropertyPage2(QWidget* parent = nullptr);

    std::vector<QLineEdit*> NumberFields() const override { return {year_}; }
    void OnOK() override;

private:
    QLineEdit* artist_;   // 1017
    QLineEdit* album_;    // 1018
    QComboBox* genre_;    // 1022
    QLineEdit* year_;     // 1020
    QLineEdit* comment_;  // 1021

    bool genreChosen_ = false;  // the person picked a genre from the list
};
