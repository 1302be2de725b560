// The chooser of a disc's MusicBrainz releases: one row per release with title, artist, date,
// country, label, barcode, format and "disc n of m"; OK (or a double click) takes the selected one.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

class QTreeWidget;
class QPushButton;

// Fills `list` with one row per entry of `rows` under `columns`, every column as wide as its
// content: the table of every row chooser.
void FillRowList(QTreeWidget& list, const std::vector<std::string>& columns,
                 const std::vector<std::vector<std::string>>& rows);

class CReleaseChooserDlg : public QDialog {
    Q_OBJECT
public:
    // `rows` as ReleaseRow gives them, under ReleaseColumns.
    CReleaseChooserDlg(const std::vector<std::vector<std::string>>& rows, QWidget* parent);

    // The chosen row, -1 when cancelled.
    int Chosen() const;
    QTreeWidget* List() const { return list_; }
    QPushButton* OkButton() const { return ok_; }

    // Shows the dialog modally; the chosen row or -1.
    static int ChooseRow(const std::vector<std::vector<std::string>>& rows, QWidget* parent);

private:
    QTreeWidget* list_;
    QPushButton* ok_;
};
