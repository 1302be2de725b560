#include "FolderBrowser.h"

#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>

#include "HeaderTexts.h"
#include "SettingStore.h"

namespace {

constexpr int kStatusCharacters = 35;

// The list's type column in the run's language: Qt's own catalogue leaves "Folder" English.
class TypeNames : public QFileIconProvider {
public:
    QString type(const QFileInfo& info) const override {
        if (info.isDir() && !info.isRoot())
            return CFolderBrowser::tr("文件夹");
        return QFileIconProvider::type(info);
    }
};

// Keeps the type names as long as the dialog's file model asks them: a child made after the
// model is deleted after it.
class TypeNamesOwner : public QObject {
public:
    using QObject::QObject;
    TypeNames names;
};

}  // namespace

void UseOwnFileTypeNames(QFileDialog& dialog) {
    dialog.setIconProvider(&(new TypeNamesOwner(&dialog))->names);
    for (QHeaderView* header : dialog.findChildren<QHeaderView*>())
        FitHeaderTexts(*header);
}

CFolderBrowser::CFolderBrowser(QWidget* parent, const QString& initialPath, const QString& title)
    : QFileDialog(parent) {
    setObjectName(QStringLiteral("folderBrowser"));
    // Qt's own dialog: a platform dialog would have no room for the status line.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setOption(QFileDialog::ShowDirsOnly, true);
    UseOwnFileTypeNames(*this);
    setFileMode(QFileDialog::Directory);
    setAcceptMode(QFileDialog::AcceptOpen);
    setWindowTitle(title.isEmpty() ? tr("选择输出文件夹") : title);
    setLabelText(QFileDialog::LookIn, tr("查找范围:"));
    setLabelText(QFileDialog::FileName, tr("文件夹:"));
    setLabelText(QFileDialog::FileType, tr("类型:"));
    setLabelText(QFileDialog::Accept, tr("确定"));
    setLabelText(QFileDialog::Reject, tr("取消"));

    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("folderStatus"));
    status_->setTextFormat(Qt::PlainText);
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(status_, grid->rowCount(), 0, 1, grid->columnCount());
    else if (layout())
        layout()->addWidget(status_);

    QString start = initialPath;
    if (!QFileInfo(start).isDir())
        start = QString::fromStdString(Settings().outputDir);
    if (!QFileInfo(start).isDir())
        start = QDir::homePath();
    start = QDir::cleanPath(QFileInfo(start).absoluteFilePath());
    setDirectory(start);
    ShowStatus(start);
    connect(this, &QFileDialog::currentChanged, this, &CFolderBrowser::ShowStatus);
}

QString CFolderBrowser::StatusTextFor(const QString& path) {
    const QList<uint> characters = path.toUcs4();
    if (characters.size() <= kStatusCharacters)
        return path;
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.constData()),
                             kStatusCharacters) +
           QStringLiteral("...");
}

void CFolderBrowser::ShowStatus(const QString& path) {
    status_->setText(StatusTextFor(QDir::toNativeSeparators(path)));
}

QString CFolderBrowser::StatusText() const {
    return status_->text();
}

QString CFolderBrowser::ChosenFolder() const {
    const QStringList files = selectedFiles();
    return files.isEmpty() ? QString() : files.front();
}

std::string BrowseForFolder(QWidget* parent, const std::string& initialPath, const QString& title) {
    CFolderBrowser browser(parent, QString::fromStdString(initialPath), title);
    if (browser.exec() != QDialog::Accepted)
        return {};
    return browser.ChosenFolder().toStdString();
}
