// The chooser of "打开光盘映像...": its list shows every kind of image that opens and no other
// file, and its folder button answers a folder, which the window opens by its one cue sheet.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QPushButton>
#include <QSet>

#include "DialogTestUtil.h"
#include "DiscImageChooser.h"

namespace {

QSet<QString> ListedNames(const QFileDialog& dialog) {
    QSet<QString> names;
    const auto* view = dialog.findChild<QAbstractItemView*>(QStringLiteral("listView"));
    if (view == nullptr || view->model() == nullptr)
        return names;
    const QModelIndex root = view->rootIndex();
    for (int row = 0; row < view->model()->rowCount(root); ++row)
        names.insert(view->model()->index(row, 0, root).data().toString());
    return names;
}

class DiscImageChooserTest : public ::testing::Test {
protected:
    void SetUp() override {
        base_ = QString::fromStdString(home_.Path()) + QStringLiteral("/images");
        QDir().mkpath(base_ + QStringLiteral("/album"));
        for (const char* name : {"disc.cue", "LOUD.CUE", "disc.toc", "disc.nrg", "image.flac",
                                 "disc.bin", "track.wav", "notes.txt"}) {
            QFile file(base_ + QLatin1Char('/') + QLatin1String(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name;
        }
        chooser_.setDirectory(base_);
        chooser_.show();
    }

    DialogHome home_;
    QString base_;
    CDiscImageChooser chooser_;
};

TEST_F(DiscImageChooserTest, ListsEveryImageKindAndFoldersOnly) {
    const QSet<QString> images = {QStringLiteral("album"),    QStringLiteral("disc.cue"),
                                  QStringLiteral("LOUD.CUE"), QStringLiteral("disc.toc"),
                                  QStringLiteral("disc.nrg"), QStringLiteral("image.flac")};
    ASSERT_TRUE(WaitFor([&] { return ListedNames(chooser_).contains(images); }))
        << QStringList(ListedNames(chooser_).values()).join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(ListedNames(chooser_), images);
    EXPECT_EQ(chooser_.fileMode(), QFileDialog::ExistingFile);
}

// The folder button takes the folder selected in the list, else the one shown; a file is chosen
// as in any file dialog.
TEST_F(DiscImageChooserTest, TheFolderButtonAnswersAFolder) {
    auto* button = chooser_.findChild<QPushButton*>(QStringLiteral("openFolder"));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisible());
    button->click();
    EXPECT_EQ(chooser_.result(), QDialog::Accepted);
    EXPECT_EQ(chooser_.Chosen(), base_);

    CDiscImageChooser selected;
    selected.setDirectory(base_);
    selected.show();
    selected.selectFile(base_ + QStringLiteral("/album"));
    selected.findChild<QPushButton*>(QStringLiteral("openFolder"))->click();
    EXPECT_EQ(selected.result(), QDialog::Accepted);
    EXPECT_EQ(selected.Chosen(), base_ + QStringLiteral("/album"));

    CDiscImageChooser file;
    file.setDirectory(base_);
    file.show();
    file.selectFile(base_ + QStringLiteral("/image.flac"));
    static_cast<QDialog&>(file).accept();
    EXPECT_EQ(file.result(), QDialog::Accepted);
    EXPECT_EQ(file.Chosen(), base_ + QStringLiteral("/image.flac"));
}

}  // namespace
