// The track list's columns: the title takes the room, widths and order come back in the next
// run, and a double-click anywhere on a row edits its title.
#include <QHeaderView>
#include <QLineEdit>

#include "MyQuillowApp.h"
#include "MyQuillowView.h"
#include "WindowFixture.h"

namespace {

using Col = CMyQuillowView::Column;

class TrackColumnsTest : public WindowTest {};

TEST_F(TrackColumnsTest, TitleTakesTheRoomAndWidthsAndOrderAreRemembered) {
    StartOnDisc(SmallDisc());
    QHeaderView* header = View().header();
    EXPECT_EQ(header->sectionResizeMode(Col::kColumnTitle), QHeaderView::Stretch);
    View().resize(900, 300);
    EXPECT_GT(View().columnWidth(Col::kColumnTitle), View().columnWidth(Col::kColumnTarget));

    View().setColumnWidth(Col::kColumnTarget, 321);
    header->moveSection(header->visualIndex(Col::kColumnFormat), 1);
    app.reset();

    Start({QString::fromStdString(discPath)});
    header = View().header();
    EXPECT_EQ(View().columnWidth(Col::kColumnTarget), 321);
    EXPECT_EQ(header->visualIndex(Col::kColumnFormat), 1);
    EXPECT_EQ(header->sectionResizeMode(Col::kColumnTitle), QHeaderView::Stretch);
}

TEST_F(TrackColumnsTest, DoubleClickOnARowEditsItsTitle) {
    StartOnDisc(SmallDisc());
    QTreeWidgetItem* row = View().topLevelItem(2);
    emit View().itemDoubleClicked(row, Col::kColumnTarget);
    auto* editor = View().findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("音轨 03"));
    EXPECT_EQ(View().currentColumn(), static_cast<int>(Col::kColumnTitle));
}

}  // namespace
