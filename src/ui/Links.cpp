#include "Links.h"

#include <QDesktopServices>
#include <fstream>
#include <string>

#include "Paths.h"
#include "Utf8.h"

namespace {

std::function<bool(const QUrl&)>& UrlOpener() {
    static std::function<bool(const QUrl&)> opener;
    return opener;
}

bool Open(const QUrl& url) {
    if (!url.isValid() || url.isEmpty())
        return false;
    if (UrlOpener())
        return UrlOpener()(url);
    return QDesktopServices::openUrl(url);
}

}  // namespace

Links ReadLinks() {
    Links links;
    const std::string path = FindResource("links.txt");
    if (path.empty())
        return links;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    for (int i = 0; i < kLinkCount && std::getline(in, line); ++i) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
            line.pop_back();
        links[i] = QString::fromStdString(CutUtf8(line, kMaxLinkBytes));
    }
    return links;
}

QString LinkText(int line) {
    if (line < 1 || line > kLinkCount)
        return {};
    return ReadLinks()[line - 1];
}

QUrl ResolveLink(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    const QUrl url(trimmed);
    if (url.isValid() && url.scheme().size() > 1)
        return url;
    const QString file = trimmed.section(QLatin1Char('#'), 0, 0);
    const QString fragment = trimmed.section(QLatin1Char('#'), 1);
    const std::string path = FindResource(file.toStdString());
    if (path.empty())
        return {};
    QUrl local = QUrl::fromLocalFile(QString::fromStdString(path));
    if (!fragment.isEmpty())
        local.setFragment(fragment);
    return local;
}

bool OpenLink(const QString& text) {
    return Open(ResolveLink(text));
}

bool OpenHelpContents() {
    return OpenLink(QStringLiteral("help/index.html"));
}

void SetUrlOpener(std::function<bool(const QUrl&)> opener) {
    UrlOpener() = std::move(opener);
}
