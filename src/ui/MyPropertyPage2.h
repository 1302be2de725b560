// The settings sheet's second page, "CD 信息": the current album's artist, title, genre and year
// (the document's CurrentAlbum) and the comment used for tags.
#pragma once

#include "MyPropertyPage.h"

struct CurrentAlbum;
class QComboBox;
class QLineEdit;

class CMyPropertyPage2 : public CMyPropertyPage {
    Q_OBJECT
public:
    // `album` must outlive the page.
    explicit CMyPropertyPage2(CurrentAlbum& album, QWidget* parent = nullptr);

    std::vector<QLineEdit*> NumberFields() const override { return {year_}; }
    void OnOK() override;

private:
    CurrentAlbum& albumModel_;
    QLineEdit* artist_;   // 1017
    QLineEdit* album_;    // 1018
    QComboBox* genre_;    // 1022
    QLineEdit* year_;     // 1020
    QLineEdit* comment_;  // 1021

    bool genreChosen_ = false;  // the person picked a genre from the list
};
