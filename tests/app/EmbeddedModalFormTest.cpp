// Dialogs shown inside the main window over its faded picture.

#include "EmbeddedModalForm.h"
#include "QtPrint.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

// Builds a 974 by 509 window with a focusable panel starting at y 120, an outside button, the
// modal form manager and a 442 by 145 form holding a line edit, wrapped in an item with title and
// close button, then drives that item through its waits. ShowModalWhile queues the test's action
// on a zero timer so it runs inside the modal wait, after which the tests check the returned
// result, that the overlay is hidden and no longer waiting, which widgets took input, and where
// the frame, bars and buttons were laid out.
struct EmbeddedFormTest : ::testing::Test
{
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        window->resize(974, 509);
        panel = new QWidget(window.get());
        panel->setObjectName(QStringLiteral("Panel1"));
        panel->setGeometry(0, 120, 974, 389);
        panel->setFocusPolicy(Qt::StrongFocus);
        outside = new QPushButton(QStringLiteral("outside"), window.get());
        outside->setGeometry(0, 0, 80, 30);
        manager = new TEmbeddedModalFormManager(window.get());
        form = new QWidget(window.get());
        form->resize(442, 145);
        edit = new QLineEdit(form);
        edit->setGeometry(10, 10, 200, 26);
        item = std::make_unique<TEmbeddedModalFormItem>(manager, form);
        item->ShowClose = true;
        item->ShowTitle = true;
        window->show();
        // The window must be shown and its events handled before any test measures geometry or
        // focus.
        QApplication::processEvents();
    }

    // Runs Action once the modal wait is under way, then returns the dialog's result.
    bool ShowModalWhile(std::function<void()> action)
    {
        // A zero timer fires only once an event loop runs, which here is the one inside ShowModal,
        // so the action always meets a wait that is already under way.
        QTimer::singleShot(0, window.get(), [this, action] {
            EXPECT_TRUE(manager->Waiting());
            action();
        });
        return item->ShowModal();
    }

    std::unique_ptr<QWidget> window;
    QWidget *panel = nullptr;
    QPushButton *outside = nullptr;
    TEmbeddedModalFormManager *manager = nullptr;
    QWidget *form = nullptr;
    QLineEdit *edit = nullptr;
    std::unique_ptr<TEmbeddedModalFormItem> item;
};

TEST_F(EmbeddedFormTest, EndingEventsGiveTheirResultAndCloseTheOverlay)
{
    struct TCase { const char *what; bool expected; std::function<void(EmbeddedFormTest &)> end; };
    const TCase cases[] = {
        {"OK button", true, [](EmbeddedFormTest &t) { QTest::mouseClick(t.manager->OKButton(), Qt::LeftButton); }},
        {"close button", false, [](EmbeddedFormTest &t) { QTest::mouseClick(t.manager->CloseButton(), Qt::LeftButton); }},
        {"Esc in the form's edit", false, [](EmbeddedFormTest &t) { QTest::keyClick(t.edit, Qt::Key_Escape); }},
        {"Esc on the OK button", false, [](EmbeddedFormTest &t) { QTest::keyClick(t.manager->OKButton(), Qt::Key_Escape); }},
        {"click beside the dialog", false, [](EmbeddedFormTest &t) { QTest::mouseClick(t.manager->Image(), Qt::LeftButton, {}, QPoint(5, 200)); }},
        {"the form closing itself", false, [](EmbeddedFormTest &t) { t.form->close(); }},
        {"shutdown", false, [](EmbeddedFormTest &t) { t.manager->FormCloseQuery(); }},
        {"resize of the window", false, [](EmbeddedFormTest &t) { t.window->resize(900, 500); }},
    };
    // The same item and manager serve every case, so each ending must leave the overlay hidden and
    // idle, or the next ShowModal would start from a stale state.
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.what);
        // Only the OK button yields true; every other ending, including a window resize or a
        // shutdown query, counts as a cancel.
        const bool ok = ShowModalWhile([&] { c.end(*this); });
        EXPECT_EQ(ok, c.expected);
        EXPECT_TRUE(manager->isHidden());
        EXPECT_FALSE(manager->Waiting());
    }
}

TEST_F(EmbeddedFormTest, WhileWaitingOnlyTheDialogTakesInput)
{
    QSignalSpy outsideClicks(outside, &QPushButton::clicked);
    const bool ok = ShowModalWhile([&] {
        // Mouse and keyboard presses on the outside button during the wait must not emit clicked,
        // while typing into the form's edit still arrives.
        QTest::mouseClick(outside, Qt::LeftButton);
        QTest::keyClick(outside, Qt::Key_Space);
        QTest::keyClicks(edit, QStringLiteral("abc"));
        QTest::mouseClick(manager->OKButton(), Qt::LeftButton);
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(outsideClicks.count(), 0);
    EXPECT_EQ(edit->text(), QStringLiteral("abc"));
    QTest::mouseClick(outside, Qt::LeftButton); // afterwards the window works again
    EXPECT_EQ(outsideClicks.count(), 1);
}

TEST_F(EmbeddedFormTest, LayoutCentresTheFormWithTitleAndButtonBars)
{
    item->Show(); // without a wait: returns at once
    EXPECT_TRUE(manager->isVisible());
    const QRect box = manager->HostBox()->geometry();
    // With no wait the overlay lays out at once; the form is centred, e.g. x = (974 - 442) / 2 =
    // 266 and y = (509 - 145) / 2 = 182.
    EXPECT_EQ(box, QRect((974 - 442) / 2, (509 - 145) / 2, 442, 145));
    EXPECT_EQ(manager->ButtonBar()->geometry(), QRect(box.left(), box.bottom() + 1, 442, 50));
    EXPECT_EQ(manager->TitleBar()->geometry(), QRect(box.left(), box.top() - 35, 442, 35));
    // The frame reaches one pixel past the box on each side: 35 for the title plus 1 above, 50 for
    // the buttons plus 1 below, so its height is 145 + 35 + 52 = 232.
    EXPECT_EQ(manager->Frame()->geometry(), QRect(box.left() - 1, box.top() - 36, 444, 145 + 52 + 35));
    // Button rectangles are in the button bar's coordinates: 9 pixels down, close 110 and OK 220
    // from the right edge.
    EXPECT_EQ(manager->CloseButton()->geometry(), QRect(442 - 110, 9, 100, 32));
    EXPECT_EQ(manager->OKButton()->geometry(), QRect(442 - 220, 9, 100, 32));
    EXPECT_TRUE(manager->OKButton()->hasFocus());
    item->Close();
    EXPECT_TRUE(manager->isHidden());
    // Closing hands the keyboard back to the strong-focus panel.
    EXPECT_TRUE(panel->hasFocus());
}

TEST_F(EmbeddedFormTest, AnItemWithoutButtonsHasNoButtonBarAndATightFrame)
{
    item->ShowOK = false;
    item->ShowClose = false;
    item->ShowTitle = false;
    item->Show();
    const QRect box = manager->HostBox()->geometry();
    EXPECT_TRUE(manager->ButtonBar()->isHidden());
    EXPECT_TRUE(manager->TitleBar()->isHidden());
    // With title, OK and close all off, no bars take room and the frame is the box grown by one
    // pixel.
    EXPECT_EQ(manager->Frame()->geometry(), box.adjusted(-1, -1, 1, 1));
    EXPECT_TRUE(form->hasFocus() || form->isAncestorOf(QApplication::focusWidget()));
    item->Close();
}

TEST_F(EmbeddedFormTest, ATallFormScrollsInsideTheWindowLessOneHundredSixtyPixels)
{
    form->setMinimumSize(0, 0);
    TEmbeddedModalFormItem tall(manager, [&] {
        auto *w = new QWidget(window.get());
        w->resize(300, 600);
        return w;
    }());
    tall.Show();
    const int bar = manager->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, manager->HostBox());
    // The 600-high form is cut to the window height less 160, 509 - 160 = 349, and the box widens
    // by the scroll bar's extent to make room for it.
    EXPECT_EQ(manager->HostBox()->height(), 509 - 160);
    EXPECT_EQ(manager->HostBox()->width(), 300 + bar);
    EXPECT_TRUE(manager->HostBox()->verticalScrollBar()->isVisible());
    tall.Close();
}

TEST(EmbeddedFormFade, HalvesContrastTowardsWhiteAndTakesSomeColourAway)
{
    QImage img(3, 1, QImage::Format_RGB32);
    img.setPixelColor(0, 0, Qt::black);
    img.setPixelColor(1, 0, Qt::white);
    img.setPixelColor(2, 0, QColor(255, 0, 0));
    const QImage f = TEmbeddedModalFormManager::Fade(img);
    // Black lands at 127 and white stays 255, so the contrast is halved toward white.
    EXPECT_EQ(f.pixelColor(0, 0), QColor(127, 127, 127));
    EXPECT_EQ(f.pixelColor(1, 0), QColor(255, 255, 255));
    // red: (6 * 65535) / 16 + 32767 = 57342 -> 223; others 65535 / 16 + 32767 = 36862 -> 143
    EXPECT_EQ(f.pixelColor(2, 0), QColor(223, 143, 143));
}

// An item freed before the window: the manager forgets it, and its filter, which
// still sees the window's widgets go, never reads the freed item.
TEST_F(EmbeddedFormTest, AnItemFreedFirstIsForgotten)
{
    item->Show();
    item->Close();
    EXPECT_EQ(manager->CurrentItem, item.get());
    // Freeing the item must clear the manager's pointer to it, even after Close left it as the
    // current item.
    item.reset();
    EXPECT_EQ(manager->CurrentItem, nullptr);
    // Destroying the window afterwards runs the manager's filter over the dying widgets with no
    // item left to read.
    window.reset();
}
