// A dialog leaves the window behind it as it found it: one that closes on a
// press (a double click that picks a file) waits for the release, and a pop-up
// of its own closes with it.

#include "PollUntil.h"
#include "uSettledDialog.h"

#include <QApplication>
#include <QDialog>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

// Counts the mouse events it receives; accepts its dialog on a press when it has one.
class TDialogMouseProbe : public QWidget {
public:
    explicit TDialogMouseProbe(QWidget *parent, QDialog *closes = nullptr) : QWidget(parent), FCloses(closes)
    {
        setMouseTracking(true);
        resize(100, 60);
    }
    int Moves = 0, Releases = 0;

protected:
    void mousePressEvent(QMouseEvent *) override
    {
        if (FCloses)
            FCloses->accept();
    }
    void mouseReleaseEvent(QMouseEvent *) override { ++Releases; }
    void mouseMoveEvent(QMouseEvent *) override { ++Moves; }

private:
    QDialog *FCloses;
};

struct SettledDialog : ::testing::Test {
    void SetUp() override
    {
        Main.resize(300, 200);
        Behind = new TDialogMouseProbe(&Main);
        Behind->move(150, 100);
        Main.show();
        Main.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Main));
    }
    // Runs Dialog, and Act once it is shown; the dialog's result.
    static int Run(QDialog &dialog, const std::function<void()> &act)
    {
        QTimer::singleShot(0, &dialog, [&dialog, act] {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
            act();
        });
        return dialog.exec();
    }

    QWidget Main;
    TDialogMouseProbe *Behind = nullptr;
};

// Before, the dialog went at the press; the release found it hidden, and the
// mouse kept going to the press's widget: the window behind took no move, so
// it showed no tooltip and no hover until the next click.
TEST_F(SettledDialog, ADialogThatClosesOnAPressWaitsForTheRelease)
{
    TSettledDialog<QDialog> dialog(&Main);
    dialog.resize(200, 100);
    auto *picker = new TDialogMouseProbe(&dialog, &dialog);
    const int result = Run(dialog, [&] {
        QTest::mousePress(picker, Qt::LeftButton, {}, QPoint(10, 10));
        EXPECT_TRUE(dialog.isVisible()) << "the dialog went while the button was down";
        QTest::mouseRelease(picker, Qt::LeftButton, {}, QPoint(10, 10));
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(picker->Releases, 1) << "the release did not reach the widget that took the press";
    QTest::mouseMove(&Main, Behind->geometry().center());
    QTest::mouseMove(&Main, Behind->geometry().center() + QPoint(2, 2));
    EXPECT_GT(Behind->Moves, 0) << "the window behind takes no move";
}

// A dialog closed while a pop-up of its own is open (a file name's completions,
// when Enter picks the name) takes it along; the pop-up would take the next
// click and keep every tooltip away.
TEST_F(SettledDialog, APopupOfTheDialogClosesWithIt)
{
    TSettledDialog<QDialog> dialog(&Main);
    dialog.resize(200, 100);
    auto *popup = new QWidget(&dialog, Qt::Popup);
    popup->resize(80, 30);
    const int result = Run(dialog, [&] {
        popup->show();
        ASSERT_EQ(QApplication::activePopupWidget(), popup);
        dialog.accept();
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_FALSE(popup->isVisible());
}
