// The chooser shown when a CDDB server answers a query with a list of inexact matches: one row
// per match (category, title, disc id; at most 25), OK enabled only while a row is selected.
// OK answers the chosen match's category and disc id; Cancel answers nothing.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "InexactMatchList.h"

class QPushButton;
class QTreeWidget;

class CInexactMatchDlg : public QDialog {
    Q_OBJECT
public:
    explicit CInexactMatchDlg(QWidget* parent = nullptr);

    // One line of the server's list (the final "." included); see InexactMatchList.
    void AddLine(const std::string& line);
    size_t MatchCount() const { return matches_.Count(); }

    // After OK: the chosen match (index -1 after Cancel).
    int ChosenIndex() const { return chosen_; }
    std::string GetCategory() const;
    std::string GetDiscId() const;

    QTreeWidget* List() const { return list_; }
    QPushButton* OkButton() const { return ok_; }

    void accept() override;

    // Runs the chooser on rows of (category, title, disc id) and answers the chosen row, -1
    // when cancelled. UI thread only.
    static int ChooseRow(const std::vector<std::vector<std::string>>& rows, QWidget* parent);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void FillList();

    InexactMatchList matches_;
    int chosen_ = -1;
    bool filled_ = false;
    bool arrowCursor_ = false;
    QTreeWidget* list_;  // 1033
    QPushButton* ok_;    // 1
};
