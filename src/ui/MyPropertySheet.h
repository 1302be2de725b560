// The settings sheet: three pages ("输出格式", "CD 信息", "CDDB") with OK and Cancel and no Apply.
// OK checks every page's number fields, then lets each page write its settings; Cancel lets
// each page put back what it changed at once. A page with a field that holds no number cannot
// be left for another tab.
#pragma once

#include <QDialog>
#include <array>

struct CurrentAlbum;
class CMyPropertyPage;
class CMyPropertyPage1;
class CMyPropertyPage2;
class CMyPropertyPage3;
class QTabWidget;

class CMyPropertySheet : public QDialog {
    Q_OBJECT
public:
    // The "CD 信息" page shows `album` and writes it on OK; it must outlive the sheet.
    explicit CMyPropertySheet(CurrentAlbum& album, QWidget* parent = nullptr);

    CMyPropertyPage1* Page1() const { return page1_; }
    CMyPropertyPage2* Page2() const { return page2_; }
    CMyPropertyPage3* Page3() const { return page3_; }
    QTabWidget* Tabs() const { return tabs_; }

    void accept() override;
    void reject() override;

private:
    void OnTabChanged(int index);

    QTabWidget* tabs_;
    CMyPropertyPage1* page1_;
    CMyPropertyPage2* page2_;
    CMyPropertyPage3* page3_;
    std::array<CMyPropertyPage*, 3> pages_{};
    int shownTab_ = 0;
};
