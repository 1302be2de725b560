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

QPalette SkinPalette() {
    const QColor text(0x1f, 0x2a, 0x38);
    const QColor disabledText(0x98, 0xa2, 0xae);
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(0xf3, 0xf5, 0xf8));
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::AlternateBase, QColor(0xf4, 0xf7, 0xfb));
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::PlaceholderText, QColor(0x7a, 0x85, 0x94));
    palette.setColor(QPalette::Button, QColor(0xee, 0xf1, 0xf5));
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, Qt::white);
    palette.setColor(QPalette::Highlight, QColor(0x2d, 0x68, 0xae));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::ToolTipBase, QColor(0xff, 0xff, 0xe1));
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::Link, QColor(0x20, 0x4a, 0x87));
    palette.setColor(QPalette::Light, Qt::white);
    palette.setColor(QPalette::Midlight, QColor(0xe3, 0xe8, 0xef));
    palette.setColor(QPalette::Mid, QColor(0xb9, 0xc2, 0xce));
    palette.setColor(QPalette::Dark, QColor(0x7f, 0x8c, 0x9b));
    palette.setColor(QPalette::Shadow, QColor(0x33, 0x40, 0x4f));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabledText);
    palette.setColor(QPalette::Disabled, QPalette::Base, QColor(0xee, 0xf1, 0xf5));
    palette.setColor(QPalette::Disabled, QPalette::Highlight, QColor(0xb9, 0xc2, 0xce));
    return palette;
}

bool LoadSkin(QApplication& app) {
    const QString sheet = ReadSkin();
    if (sheet.isEmpty())
        return false;
    QApplication::setPalette(SkinPalette());
    app.setStyleSheet(sheet);
    return true;
}
