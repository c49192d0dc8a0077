// The channel table of the edit page: which channels it lists, in what order
// and where, and which instruments a click on a channel marks.

#include "ShellFixture.h"
#include "uChannelTable.h"
#include "uEditMode.h"
#include "uPMButton.h"
#include "uPMInOut.h"
#include "uPMNumericDisp.h"
#include "uSheet.h"

#include <QLabel>
#include <algorithm>

// Elements are made on the sheet active at the time of the call.
struct ChannelTableTest : TShellTest
{
    template <class T> static T *Make(const std::string &source)
    {
        T *e = T::ElemCreate();
        // SetSource takes a non-const reference, hence the copy.
        std::string s = source;
        e->SetSource(s);
        return e;
    }

    // These are the channels in the order of the rows, top to bottom.
    static std::vector<int> Channels(const TChSetList &list)
    {
        std::vector<int> v;
        for (const TChannelSet *r : list.Rows)
            v.push_back(r->Channel);
        return v;
    }

    // The result is null when the list has no row for the channel.
    static TChannelSet *Row(const TChSetList &list, int channel)
    {
        for (TChannelSet *r : list.Rows)
            if (r->Channel == channel)
                return r;
        return nullptr;
    }

    static std::vector<TPMElement *> Marked()
    {
        std::vector<TPMElement *> v;
        for (int i = 0; i < TEditPanel::QtyMarked(); ++i)
            v.push_back(TEditPanel::MarkedComp(i)->Element);
        // Sorting the pointers makes the comparison independent of the order of marking.
        std::sort(v.begin(), v.end());
        return v;
    }
};

TEST_F(ChannelTableTest, ListsEachChannelOnceInOrderAndMarksItsUsers)
{
    auto *twelve = Make<TPMNumericDisp>("#12");
    auto *sum = Make<TPMNumericDisp>("#12+#3");
    // Since #7+ yields no channel, 7 appears in neither list.
    Make<TPMNumericDisp>("#7+"); // does not compile: no channel
    auto *forwarder = Make<TPMInOut>("#3*2");
    std::string out = "#12";
    forwarder->SetOutSource(out);
    auto *button = Make<TPMButton>("#5");
    TSheet::SheetNew(); // users on another sheet count as well
    auto *other = Make<TPMNumericDisp>("#5");

    Call(Hooks().ShowChannelTable);
    ASSERT_TRUE(MainForm->PanelChannelArea->isVisible());
    EXPECT_EQ(Channels(ChannelTable->InList), (std::vector<int>{3, 5, 12}));
    EXPECT_EQ(Channels(ChannelTable->OutList), (std::vector<int>{5, 12}));
    EXPECT_EQ(ChannelTable->InList.Rows[0]->ChannelLabel->text(), QStringLiteral("#3"));
    // Rows are 25 pixels high with 1 pixel between them, so the second row starts at 26 + 26 = 52.
    EXPECT_EQ(ChannelTable->InList.Rows[0]->y(), 26);
    EXPECT_EQ(ChannelTable->InList.Rows[1]->y(), 26 + 25 + 1);
    // With three input rows the output title sits at 26 + 78 - 1 + 2 = 105, and its first row 26
    // below it.
    EXPECT_EQ(ChannelTable->OutTitle->y(), 26 + 3 * 26 - 1 + 2);
    EXPECT_EQ(ChannelTable->OutList.Rows[0]->y(), ChannelTable->OutTitle->y() + 26);

    TChannelSet *writes12 = Row(ChannelTable->OutList, 12);
    // A row of the output list marks the elements that write the channel: here the forwarder,
    // through its out source #12.
    writes12->Click();
    EXPECT_EQ(Marked(), (std::vector<TPMElement *>{forwarder}));
    EXPECT_EQ(SelectedRow, writes12);
    EXPECT_EQ(writes12->palette().color(QPalette::Window), ToQColor(TChannelSet::SelectedColor));

    // A row of the input list marks the elements that read the channel: both displays using #12.
    Row(ChannelTable->InList, 12)->Click();
    std::vector<TPMElement *> readers{twelve, sum};
    std::sort(readers.begin(), readers.end());
    EXPECT_EQ(Marked(), readers) << "the earlier marks are cleared first";
    EXPECT_EQ(writes12->palette().color(QPalette::Window), ToQColor(TChannelSet::NormalColor));

    Row(ChannelTable->OutList, 5)->Click();
    EXPECT_EQ(Marked(), (std::vector<TPMElement *>{button}));
    (void)other;

    Call(Hooks().HideChannelTable);
    EXPECT_FALSE(MainForm->PanelChannelArea->isVisible());
    // Hiding the table also clears the selection.
    EXPECT_EQ(SelectedRow, nullptr);
}

// Only a left-button release on the row or its label selects; a right click, or a
// press that the pointer leaves before the release, does not.
TEST_F(ChannelTableTest, OnlyALeftReleaseWithinTheRowIsAClick)
{
    Make<TPMNumericDisp>("#4");
    Call(Hooks().ShowChannelTable);
    TChannelSet *row = Row(ChannelTable->InList, 4);
    ASSERT_NE(row, nullptr);
    // This point lies 5 pixels beyond the right edge of the row.
    const QPoint outside(row->width() + 5, 5);
    QTest::mouseClick(row, Qt::RightButton, {}, QPoint(5, 5));
    QTest::mouseClick(row->ChannelLabel, Qt::RightButton, {}, QPoint(5, 5));
    QTest::mousePress(row, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(row, Qt::LeftButton, {}, outside);
    QTest::mousePress(row->ChannelLabel, Qt::LeftButton, {}, QPoint(5, 5));
    // mapFrom gives the same outside point in the label's coordinates, so the release falls
    // outside the row.
    QTest::mouseRelease(row->ChannelLabel, Qt::LeftButton, {}, row->ChannelLabel->mapFrom(row, outside));
    EXPECT_EQ(SelectedRow, nullptr);
    // Released beyond the label but still on the row.
    QTest::mouseClick(row->ChannelLabel, Qt::LeftButton, {}, QPoint(row->ChannelLabel->width() + 20, 5));
    EXPECT_EQ(SelectedRow, row);
}

TEST_F(ChannelTableTest, WithoutInputsTheOutputTitleSitsBelowTheInputTitle)
{
    Make<TPMButton>("#9");
    Call(Hooks().ShowChannelTable);
    EXPECT_TRUE(ChannelTable->InList.Rows.empty());
    // With no input rows the formula above gives 26 + 0 - 1 + 2 = 27.
    EXPECT_EQ(ChannelTable->OutTitle->y(), 27);
    EXPECT_EQ(Channels(ChannelTable->OutList), (std::vector<int>{9}));
}
