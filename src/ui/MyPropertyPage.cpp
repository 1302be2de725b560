#include "MyPropertyPage.h"

#include "IntegerField.h"

bool CMyPropertyPage::NumbersValid() const {
    for (const QLineEdit* edit : NumberFields()) {
        if (!IntegerFieldValue(edit))
            return false;
    }
    return true;
}

bool CMyPropertyPage::Validate() {
    return CheckIntegerFields(NumberFields());
}
