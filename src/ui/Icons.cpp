#include "Icons.h"

#include <QHash>
#include <QPainter>
#include <QPixmap>

#include "CommandIds.h"

// The images are compiled into this static library; the resource must be registered by hand.
static void RegisterIconResources() {
    Q_INIT_RESOURCE(icons);
}

namespace {

void EnsureResources() {
    static const bool registered = (RegisterIconResources(), true);
    (void)registered;
}

// A lighter copy of `pixmap` for the mouse-over state.
QPixmap Brightened(const QPixmap& pixmap) {
    QPixmap hot = pixmap;
    QPainter painter(&hot);
    painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    painter.fillRect(hot.rect(), QColor(255, 255, 255, 56));
    return hot;
}

QIcon WithHotState(const QString& path) {
    EnsureResources();
    const QPixmap normal(path);
    QIcon icon;
    icon.addPixmap(normal, QIcon::Normal);
    if (!normal.isNull())
        icon.addPixmap(Brightened(normal), QIcon::Active);
    return icon;
}

}  // namespace

QIcon CommandIcon(int id) {
    static const QHash<int, QString> files{
        {cmd::kRefresh, QStringLiteral("refresh")},
        {cmd::kConvert, QStringLiteral("convert")},
        {cmd::kCddbLookup, QStringLiteral("cddb")},
        {cmd::kExportPlaylist, QStringLiteral("playlist")},
        {cmd::kAntiCrackle, QStringLiteral("anticrackle")},
        {cmd::kAudioSettings, QStringLiteral("audio-settings")},
        {cmd::kSettings, QStringLiteral("settings")},
        {cmd::kAbout, QStringLiteral("about")},
        {cmd::kHomePage, QStringLiteral("home")},
        {cmd::kEject, QStringLiteral("eject")},
        {cmd::kPlay, QStringLiteral("play")},
        {cmd::kStop, QStringLiteral("stop")},
        {cmd::kPause, QStringLiteral("pause")},
        {cmd::kOpenDiscImage, QStringLiteral("open-image")},
        {cmd::kTipOfTheDay, QStringLiteral("tip")},
        {cmd::kVerifyRip, QStringLiteral("verify")},
    };
    const auto it = files.find(id);
    if (it == files.end())
        return {};
    return WithHotState(QStringLiteral(":/icons/%1.png").arg(*it));
}

QIcon TrackIcon(bool audio) {
    EnsureResources();
    return QIcon(audio ? QStringLiteral(":/icons/track-audio.png")
                       : QStringLiteral(":/icons/track-data.png"));
}

QIcon ProgramIcon() {
    EnsureResources();
    QIcon icon;
    for (int size : {16, 32, 64, 128})
        icon.addFile(QStringLiteral(":/icons/quillow-%1.png").arg(size), QSize(size, size));
    return icon;
}

QIcon TipIcon() {
    EnsureResources();
    return QIcon(QStringLiteral(":/icons/tip.png"));
}
