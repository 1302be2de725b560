#include "DialogTestUtil.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <memory>

#include "CddbServerList.h"
#include "SettingStore.h"

DialogHome::DialogHome() : previous_(SetNotifier(&notifier_)) {
    CddbServers().Clear();
    CddbServers().SetDefaults();
    Settings().Ini().SetPath(Settings().IniPath());
}

DialogHome::~DialogHome() {
    SetNotifier(previous_);
    CddbServers().Clear();
    CddbServers().SetDefaults();
}

void Choose(QComboBox* list, int index) {
    list->setCurrentIndex(index);
    emit list->activated(index);
}

void WhenOpens(const QString& objectName, std::function<void(QWidget*)> answer) {
    auto* poll = new QTimer;
    QElapsedTimer started;
    started.start();
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, started, objectName, answer] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->isVisible() && window->objectName() == objectName) {
                poll->stop();
                poll->deleteLater();
                answer(window);
                return;
            }
        }
        if (started.elapsed() > 10000) {
            poll->stop();
            poll->deleteLater();
        }
    });
    poll->start();
}
