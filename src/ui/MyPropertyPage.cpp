#include "MyPropertyPage.h"

#include "IntegerField.h"
#include "UserNotifier.h"

bool CMyPropertyPage::Valid() const {
    for (const QLineEdit* edit : NumberFields()) {
        if (!IntegerFieldValue(edit))
            return false;
    }
    return Problem().isEmpty();
}

bool CMyPropertyPage::Validate() {
    if (!CheckIntegerFields(NumberFields()))
        return false;
    const QString problem = Problem();
    if (problem.isEmpty())
        return true;
    Notifier().ShowMessage(problem.toStdString(), "", MessageIcon::Warning);
    return false;
}
