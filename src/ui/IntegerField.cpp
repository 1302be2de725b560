#include "IntegerField.h"

#include <QCoreApplication>
#include <QIntValidator>
#include <QLineEdit>
#include <QVariant>
#include <climits>

#include "UserNotifier.h"

namespace {

const char* const kMinimum = "quillowMinimum";
const char* const kMaximum = "quillowMaximum";

int Bound(const QLineEdit* edit, const char* name, int fallback) {
    const QVariant value = edit->property(name);
    return value.isValid() ? value.toInt() : fallback;
}

}  // namespace

void MakeIntegerField(QLineEdit* edit, bool allowNegative) {
    MakeIntegerField(edit, allowNegative ? INT_MIN : 0, INT_MAX);
}

void MakeIntegerField(QLineEdit* edit, int minimum, int maximum) {
    edit->setValidator(new QIntValidator(minimum, maximum, edit));
    edit->setProperty(kMinimum, minimum);
    edit->setProperty(kMaximum, maximum);
}

void SetIntegerField(QLineEdit* edit, int value) {
    edit->setText(QString::number(value));
}

std::optional<int> IntegerFieldValue(const QLineEdit* edit) {
    bool ok = false;
    const int value = edit->text().trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    if (value < Bound(edit, kMinimum, INT_MIN) || value > Bound(edit, kMaximum, INT_MAX))
        return std::nullopt;
    return value;
}

QString IntegerFieldMessage(const QLineEdit* edit) {
    const int minimum = Bound(edit, kMinimum, INT_MIN);
    const int maximum = Bound(edit, kMaximum, INT_MAX);
    if (maximum != INT_MAX)
        return QCoreApplication::translate("IntegerField", "请输入 %1 到 %2 之间的整数。")
            .arg(minimum)
            .arg(maximum);
    return minimum == INT_MIN ? QCoreApplication::translate("IntegerField", "请输入一个整数。")
                              : QCoreApplication::translate("IntegerField", "请输入一个正整数。");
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
