// What the settings sheet asks of each of its pages. A page copies the settings it shows when it
// is built and writes them back only in OnOK; Cancel leaves the settings as they were, except
// what a page says it changes at once.
#pragma once

#include <QWidget>
#include <vector>

class QLineEdit;

class CMyPropertyPage : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // The page's number fields.
    virtual std::vector<QLineEdit*> NumberFields() const { return {}; }
    // What else the page cannot take (a template with an unknown token); "" when nothing.
    virtual QString Problem() const { return {}; }
    // True when every number field holds a number and there is no problem; tells nobody.
    bool Valid() const;
    // False (after telling the person and focusing the field) while a number field holds no
    // number or the page has a problem; the page is then neither left nor accepted.
    bool Validate();
    virtual void OnOK() = 0;
    virtual void OnCancel() {}
};
