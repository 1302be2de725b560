#include "Skin.h"

#include <QApplication>
#include <QFile>

#include "Paths.h"

QString ReadSkin() {
    const std::string path = FindResource(kSkinFileName);
    if (path.empty())
        return {};
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(file.readAll());
}

bool LoadSkin(QApplication& app) {
    const QString sheet = ReadSkin();
    if (sheet.isEmpty())
        return false;
    app.setStyleSheet(sheet);
    return true;
}
