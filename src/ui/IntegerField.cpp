#include "IntegerField.h"

#include <QIntValidator>
#include <QLineEdit>
#include <climits>

#include "UserNotifier.h"

namespace {

const char* const kNegativeAllowed = "quillowNegativeAllowed";

}  // namespace

void MakeIntegerField(QLineEdit* edit, bool allowNegative) {
    edit->setValidator(new QIntValidator(allowNegative ? INT_MIN : 0, INT_MAX, edit));
    edit->setProperty(kNegativeAllowed, allowNegative);
}

void SetIntegerField(QLineEdit* edit, int value) {
    edit->setText(QString::number(value));
}

std::optional<int> IntegerFieldValue(const QLineEdit* edit) {
    bool ok = false;
    const int value = edit->text().trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    if (value < 0 && !edit->property(kNegativeAllowed).toBool())
        return std::nullopt;
    return value;
}

QString IntegerFieldMessage(const QLineEdit* edit) {
    return edit->property(kNegativeAllowed).toBool() ? QStringLiteral("请输入一个整数。")
                                                     : QStringLiteral("请输入一个正整数。");
}

bool CheckIntegerFields(const std::vector<QLineEdit*>& edits) {
    for (QLineEdit* edit : edits) {
        if (IntegerFieldValue(edit))
            continue;
        Notifier().ShowMessage(IntegerFieldMessage(edit).toStdString(), "", MessageIcon::Warning);
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
        return false;
    }
    return true;
}
