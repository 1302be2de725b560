// The number fields of the settings dialogs (year, time-out, proxy port, server port). Only a
// number can be typed into them, and a dialog or page is not left while one of them holds no
// number: the person is told and the field gets the focus.
#pragma once

#include <QString>
#include <optional>
#include <vector>

class QLineEdit;

// `allowNegative` false accepts 0 and above only.
void MakeIntegerField(QLineEdit* edit, bool allowNegative);
// Accepts minimum .. maximum only.
void MakeIntegerField(QLineEdit* edit, int minimum, int maximum);
void SetIntegerField(QLineEdit* edit, int value);
// The field's number; nothing when its text is not a number of its range.
std::optional<int> IntegerFieldValue(const QLineEdit* edit);

// The message shown for a field without a number.
QString IntegerFieldMessage(const QLineEdit* edit);

// True when every field holds a number. Otherwise the first one without gets the message, the
// focus and a selected text, and the answer is false.
bool CheckIntegerFields(const std::vector<QLineEdit*>& edits);
