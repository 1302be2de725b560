// What the dialog tests share: a fresh home with a recording notifier, choosing a list entry as
// a person does, answering a modal dialog that a click is about to open, and waiting in the
// event loop.
#pragma once

#include <QComboBox>
#include <QString>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>

#include "TempHome.h"
#include "UserNotifier.h"
#include "WaitFor.h"

class QWidget;

// Readable QStrings in the tests' failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

// A fresh home directory and settings, the default server list and a recording notifier for
// the test's lifetime.
class DialogHome {
public:
    DialogHome();
    ~DialogHome();
    DialogHome(const DialogHome&) = delete;
    DialogHome& operator=(const DialogHome&) = delete;

    const std::string& Path() const { return home_.Path(); }
    RecordingNotifier& Notifier() { return notifier_; }

private:
    TempHome home_;
    RecordingNotifier notifier_;
    UserNotifier* previous_;
};

// Selects entry `index` of `list` the way a person does (the list also reports it activated).
void Choose(QComboBox* list, int index);

// Runs `answer`, from the event loop, on the visible top-level window (dialog or popup menu)
// named `objectName` once it is open; the caller then does what opens it.
void WhenOpens(const QString& objectName, std::function<void(QWidget*)> answer);

// The child of `parent` named `name`; throws when there is none, so a test fails plainly.
template <typename T>
T* Child(const QObject* parent, const char* name) {
    T* child = parent->findChild<T*>(QString::fromLatin1(name));
    if (!child)
        throw std::runtime_error(std::string("no child named ") + name);
    return child;
}
