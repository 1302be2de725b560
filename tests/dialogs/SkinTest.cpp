// The skin keeps every list readable: the entry under the selection and the others, in the
// drop-down lists and the list views, with a light or a dark desktop palette. Checked on the
// pixels drawn, so a colour the style sheet forgets shows up as it would on the screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QListView>
#include <QMap>
#include <QTreeWidget>
#include <algorithm>
#include <cmath>

#include "DarkDesktop.h"
#include "DialogTestUtil.h"
#include "Skin.h"

namespace {

double Luminance(QRgb rgb) {
    auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) +
           0.0722 * channel(qBlue(rgb));
}

// The contrast ratio of two colours as the accessibility guidelines define it (1 to 21).
double Contrast(QRgb a, QRgb b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast between the text of `row` in `image` and its background: the commonest colour is
// the background, the colour farthest from it the text.
double TextContrast(const QImage& image, const QRect& row) {
    QMap<QRgb, int> counts;
    for (int y = row.top(); y <= row.bottom(); ++y) {
        for (int x = row.left(); x <= row.right(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000u];
    }
    QRgb background = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    }
    double best = 1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        best = std::max(best, Contrast(background, it.key()));
    return best;
}

// The desktop palette given, then the skin; both undone at the end.
class SkinTest : public ::testing::TestWithParam<bool> {
protected:
    SkinTest() : palette_(QApplication::palette()), sheet_(qApp->styleSheet()) {
        if (GetParam())
            QApplication::setPalette(DarkDesktopPalette());
    }
    ~SkinTest() override {
        qApp->setStyleSheet(sheet_);
        QApplication::setPalette(palette_);
    }

    // The selected row and the row after it of `view`, both readable.
    static void ExpectReadableRows(QAbstractItemView* view, int selectedRow) {
        const QImage image = view->viewport()->grab().toImage();
        const qreal ratio = image.devicePixelRatio();
        for (int row : {selectedRow, selectedRow + 1}) {
            SCOPED_TRACE(row == selectedRow ? "selected row" : "other row");
            const QRect rect = view->visualRect(view->model()->index(row, 0));
            ASSERT_FALSE(rect.isEmpty());
            const QRect pixels(QPoint(rect.left() * ratio, rect.top() * ratio),
                               QSize(rect.width() * ratio, rect.height() * ratio));
            EXPECT_GE(TextContrast(image, pixels.intersected(image.rect())), 4.5);
        }
    }

    DialogHome home;

private:
    QPalette palette_;
    QString sheet_;
};

// Both kinds: a list to type into draws its entries as list items, the other as menu items.
TEST_P(SkinTest, DropDownListsShowTheHighlightedEntryReadably) {
    ASSERT_TRUE(LoadSkin(*qApp));
    for (bool editable : {true, false}) {
        SCOPED_TRACE(editable ? "editable" : "fixed");
        QComboBox genres;
        genres.setEditable(editable);
        genres.addItems({QStringLiteral("Blues"), QStringLiteral("Classic Rock"),
                         QStringLiteral("Country"), QStringLiteral("民谣"),
                         QStringLiteral("Jazz")});
        genres.show();
        genres.showPopup();
        QAbstractItemView* view = genres.view();
        ASSERT_TRUE(WaitFor([&] { return view->isVisible(); }));
        view->setCurrentIndex(view->model()->index(2, 0));
        ExpectReadableRows(view, 2);
        genres.hidePopup();
    }
}

// A long list that cannot be typed into opens with its visible count of entries, not screen-tall.
TEST_P(SkinTest, ALongDropDownListOpensWithItsVisibleCount) {
    ASSERT_TRUE(LoadSkin(*qApp));
    QComboBox genres;
    for (int i = 0; i < 150; ++i)
        genres.addItem(QStringLiteral("Genre %1").arg(i));
    genres.setMaxVisibleItems(20);
    genres.show();
    genres.showPopup();
    QAbstractItemView* view = genres.view();
    ASSERT_TRUE(WaitFor([&] { return view->isVisible(); }));
    const int row = view->sizeHintForRow(0);
    ASSERT_GT(row, 0);
    EXPECT_LE(view->window()->height(), row * 22);
    EXPECT_GE(view->window()->height(), row * 10);
    genres.hidePopup();
}

TEST_P(SkinTest, ListViewsShowTheSelectedRowReadably) {
    ASSERT_TRUE(LoadSkin(*qApp));
    QTreeWidget list;
    list.setColumnCount(1);
    for (const char* title : {"Track one", "Track two", "第三首", "Track four"})
        list.addTopLevelItem(new QTreeWidgetItem({QString::fromUtf8(title)}));
    list.resize(300, 200);
    list.show();
    list.setFocus();
    list.setCurrentItem(list.topLevelItem(1));
    list.topLevelItem(1)->setSelected(true);
    ExpectReadableRows(&list, 1);
}

INSTANTIATE_TEST_SUITE_P(Desktop, SkinTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Dark" : "Light");
                         });

}  // namespace
