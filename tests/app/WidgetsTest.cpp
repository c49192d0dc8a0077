// The owner-drawn tab bar, ribbon button and icon button.

#include "IconButton.h"
#include "QtPrint.h"
#include "uGraphicTools.h"
#include "uRibbonButton.h"
#include "uTabBar.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

// The tab bar sits at x 120 in an 800-pixel host, 719 wide and 30 high, with five captions; every
// selection the bar reports through OnChange is appended to changes, so tests can check both how
// many changes fired and in what order.
struct TabBarTest : ::testing::Test
{
    void SetUp() override
    {
        host = std::make_unique<QWidget>();
        host->resize(800, 40);
        bar = new TTabBar(host.get(), 5);
        bar->setGeometry(120, 0, 719, 30);
        bar->Captions = {"A", "B", "C", "D", "E"};
        bar->BuildTabs();
        // Each call also checks that the bar passes itself as the sender.
        bar->OnChange = [this](TTabBar *sender) {
            EXPECT_EQ(sender, bar);
            changes.push_back(sender->TabIndex());
        };
        host->show();
    }
    std::unique_ptr<QWidget> host;
    TTabBar *bar = nullptr;
    std::vector<int> changes;
};

namespace {

// Sends the enter event straight to the widget at its local point (5, 5), so hover handling runs
// without moving the real cursor.
void EnterWidget(QWidget *w)
{
    QEnterEvent e(QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), w->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(w, &e);
}

void LeaveWidget(QWidget *w)
{
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(w, &e);
}

} // namespace

TEST_F(TabBarTest, ElementsSitSideBySideAndTheSelectedOneSpansTheFullHeight)
{
    // Unselected tabs are 100 wide with a 1-pixel gap, so each left is 101 past the one before,
    // starting at 2.
    const int lefts[] = {2, 103, 204, 305, 406};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(bar->Lefts[i], lefts[i]) << i;
    // The selected tab widens by 2 pixels on each side and takes the bar's full height: tab 0 at
    // left 2 becomes 0, 0, 104, 30, while the others sit 4 pixels down and are 26 high.
    EXPECT_EQ(bar->Tab(0)->geometry(), QRect(0, 0, 104, 30));
    EXPECT_TRUE(bar->Tab(0)->Selected);
    for (int i = 1; i < 5; ++i) {
        EXPECT_EQ(bar->Tab(i)->geometry(), QRect(lefts[i], 4, 100, 26)) << i;
        EXPECT_FALSE(bar->Tab(i)->Selected);
    }
    // Moving the selection to tab 3 (left 305) gives it 303, 0, 104, 30 and puts tab 0 back in its
    // normal box.
    bar->SetTabIndex(3);
    EXPECT_EQ(bar->Tab(3)->geometry(), QRect(303, 0, 104, 30));
    EXPECT_EQ(bar->Tab(0)->geometry(), QRect(2, 4, 100, 26));
    EXPECT_FALSE(bar->Tab(0)->Selected);
}

TEST_F(TabBarTest, SetTabIndexIgnoresTheCurrentAndOutOfRangeIndexes)
{
    // Index 0 is already current, and 5, -1 and 99 lie outside the five tabs, so none of these
    // calls may report a change or move the selection.
    for (int index : {0, 5, -1, 99})
        bar->SetTabIndex(index);
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(bar->TabIndex(), 0);
    bar->SetTabIndex(4);
    EXPECT_EQ(changes, std::vector<int>{4});
}

TEST_F(TabBarTest, ClickingATabSelectsItOnceAndTheSelectedTabFiresNothing)
{
    // The second click lands on the tab that is now selected and must not report again.
    QTest::mouseClick(bar->Tab(2), Qt::LeftButton);
    QTest::mouseClick(bar->Tab(2), Qt::LeftButton);
    EXPECT_EQ(changes, std::vector<int>{2});
    EXPECT_EQ(bar->TabIndex(), 2);
    // exactly one element is selected
    int selected = 0;
    for (int i = 0; i < 5; ++i)
        selected += bar->Tab(i)->Selected;
    EXPECT_EQ(selected, 1);
}

TEST_F(TabBarTest, TheSelectedTabIsDrawnOpenTowardsThePage)
{
    // Row 29 is the bar's bottom pixel row, and x 50 and 150 fall inside tabs 0 and 1.
    const QImage img = bar->grab().toImage();
    // selected tab 0: white at its bottom row, no outline there
    EXPECT_EQ(img.pixelColor(50, 29), QColor(Qt::white));
    // a normal tab: outline at the bottom, gradient inside
    EXPECT_EQ(img.pixelColor(150, 29), ToQColor(0x8F8F8F));
    EXPECT_EQ(img.pixelColor(150, 4 + 2), QColor(245, 245, 245)); // 251 - 3 * 2
}

// Leaving while the button is held shows the normal face, coming back shows pressed again, and
// only a release over the button counts as a click.
TEST(RibbonButton, FaceFollowsPressHoverAndRelease)
{
    TRibbonButton b;
    b.show();
    QSignalSpy clicks(&b, &TRibbonButton::clicked);
    EXPECT_EQ(b.Face(), TRibbonButton::NormalFace());

    EnterWidget(&b);
    EXPECT_EQ(b.Face(), TRibbonButton::HoverFace());
    QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(b.Face(), TRibbonButton::PressedFace());
    LeaveWidget(&b);
    EXPECT_EQ(b.Face(), TRibbonButton::NormalFace());
    EnterWidget(&b); // back over it with the button still down
    EXPECT_EQ(b.Face(), TRibbonButton::PressedFace());
    QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(b.Face(), TRibbonButton::HoverFace());
    EXPECT_EQ(clicks.count(), 1);

    // released after leaving: normal face, no click
    QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(5, 5));
    LeaveWidget(&b);
    QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(200, 200));
    EXPECT_EQ(b.Face(), TRibbonButton::NormalFace());
    EXPECT_EQ(clicks.count(), 1);
}

TEST(RibbonButton, EnterHeldDrawsPressedAndClicksOnce)
{
    TRibbonButton b;
    b.resize(100, 50);
    b.show();
    b.setFocus();
    QSignalSpy clicks(&b, &TRibbonButton::clicked);
    // The second press is marked as an auto-repeat; holding the key must still give exactly one
    // click, on release.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(&b, &press);
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
    QApplication::sendEvent(&b, &repeat);
    EXPECT_TRUE(b.KeyPressed());
    // the face is drawn in the pressed colours while the key is held
    const QImage held = b.grab().toImage();
    // Row 1 is the face's top line, just inside the frame.
    EXPECT_EQ(held.pixelColor(50, 1), TRibbonButton::PressedFace().top);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(&b, &release);
    EXPECT_FALSE(b.KeyPressed());
    EXPECT_EQ(clicks.count(), 1);
}

// The button is never shown; grab still paints it, so the frame can be checked at both corners of
// the 100 by 50 face.
TEST(RibbonButton, PaintsGradientFaceAndFrameWithoutAPicture)
{
    TRibbonButton b;
    b.resize(100, 50);
    b.SetCaption(QStringLiteral("Verbinden"));
    const QImage img = b.grab().toImage();
    EXPECT_EQ(img.pixelColor(0, 0), ToQColor(0xB4B4B4));  // frame
    EXPECT_EQ(img.pixelColor(99, 49), ToQColor(0xB4B4B4));
    EXPECT_EQ(img.pixelColor(50, 1), ToQColor(0xEEEEEE)); // top line
    // the bottom lines have come close to the bottom colour
    const QColor low = img.pixelColor(3, 48);
    // The red channel is allowed to be within 2 of 0xE2.
    EXPECT_NEAR(low.red(), 0xE2, 2);
}

// Hover and press colours replace the set colour only for as long as they last: release goes back
// to the hover colour, and leaving brings back the white that was set.
TEST(IconButton, HoverAndPressColoursComeBackAfterwards)
{
    TIconButton b;
    b.resize(29, 29);
    b.SetColor(Qt::white);
    b.show();
    QSignalSpy clicks(&b, &TIconButton::clicked);
    EnterWidget(&b);
    EXPECT_EQ(b.Color(), ToQColor(0xFBEDD2));
    QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(b.Color(), ToQColor(0xFAE7C2));
    EXPECT_TRUE(b.Lowered());
    QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(b.Color(), ToQColor(0xFBEDD2));
    EXPECT_FALSE(b.Lowered());
    LeaveWidget(&b);
    EXPECT_EQ(b.Color(), QColor(Qt::white));
    EXPECT_EQ(clicks.count(), 1);
}
