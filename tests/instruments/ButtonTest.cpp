/*
 * Tests the push-button instrument: its defaults after creation, the frames each mode sends on a
 * click, how the animation colours report whether a send happened, the caption built from name and
 * output, and how the inner button follows the frame width. The send tests compile all elements,
 * connect a fake port, read back the drained frames and animation colours, then end the run and
 * delete the button before the next case.
 */
#include "InstrumentFixture.h"
#include "VisualOrder.h"
#include "uPMButton.h"

#include <QKeySequence>
#include <QPushButton>
#include <QTest>

using Button = InstrumentTest;
using TFrames = std::vector<std::string>;

namespace {

// Creates a button through the element factory with the given formula and mode; the caller owns it
// and deletes it.
TPMButton *NewButton(const std::string &source, int mode = TPMButton::ModeStandard)
{
    TPMButton *b = TPMButton::ElemCreate();
    std::string s = source;
    b->SetSource(s);
    b->SetMode(mode);
    return b;
}

} // namespace

TEST_F(Button, NewButtonDefaults)
{
    TPMButton *b = TPMButton::ElemCreate();
    EXPECT_EQ(b->ElementType, 8);
    EXPECT_EQ(b->GetTypeName(), "PMButton");
    EXPECT_EQ(b->IOMode, IOModeOutput);
    EXPECT_EQ(b->GetDenomText(), "Taster");
    EXPECT_EQ(b->Button->text(), "Taster");
    EXPECT_EQ(b->size(), QSize(100, 50));
    EXPECT_EQ(b->Button->geometry(), QRect(5, 5, 90, 40));
    EXPECT_EQ(b->Frame()->BrushColor(), 0x707070u);
    EXPECT_EQ(b->Frame()->PenColor(), 0xC0C0C0u);
    EXPECT_TRUE(b->ShowAnim);
    // With only this fresh button present, building the refresh list leaves it empty.
    TPMElement::BuildRefreshList();
    EXPECT_TRUE(TPMElement::RefreshList.empty());
}

TEST_F(Button, EachModeSendsItsFrames)
{
    enum TAction { Click, RightPressRelease };
    struct TCase {
        int mode;
        TAction action;
        std::string freeText;
        double freeNumber;
        char sep;
        TFrames sent;
    };
    // Standard sends "F1" on a left click only. DoubleNotify sends "F1" then "F0" for either mouse
    // button. FreeText sends "S" followed by the text as typed, with ';' and '#' unescaped.
    // FreeNumber formats with the settings' separator, so 0.5 with ',' gives "#5F0,5;". Mode 7
    // sends nothing.
    const TCase cases[] = {
        {TPMButton::ModeStandard, Click, "", 0, '.', {"#5F1;"}},
        {TPMButton::ModeStandard, RightPressRelease, "", 0, '.', {}},
        {TPMButton::ModeDoubleNotify, Click, "", 0, '.', {"#5F1;", "#5F0;"}},
        {TPMButton::ModeDoubleNotify, RightPressRelease, "", 0, '.', {"#5F1;", "#5F0;"}},
        {TPMButton::ModeFreeText, Click, "", 0, '.', {"#5S;"}},
        {TPMButton::ModeFreeText, Click, "a;b#c", 0, '.', {"#5Sa;b#c;"}},
        {TPMButton::ModeFreeNumber, Click, "", 0.5, ',', {"#5F0,5;"}},
        {TPMButton::ModeFreeNumber, Click, "", 12.5, '.', {"#5F12.5;"}},
        {7, Click, "", 0, '.', {}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " action " << c.action);
        // Held for the whole case so that the free number is formatted with c.sep.
        TSettingsSepGuard sep(c.sep);
        TPMButton *b = NewButton("#5", c.mode);
        std::string text = c.freeText;
        double number = c.freeNumber;
        b->SetFreeText(text);
        b->SetFreeNumber(number);
        CompileAll();
        TFakePort *port = Connect();
        if (c.action == Click) {
            QTest::mouseClick(b->Button, Qt::LeftButton);
        } else {
            QTest::mousePress(b->Button, Qt::RightButton);
            QTest::mouseRelease(b->Button, Qt::RightButton);
        }
        EXPECT_EQ(DrainedFrames(port, c.sent.size()), c.sent);
        // Expects one Sent colour per frame sent, and none when nothing was sent.
        EXPECT_EQ(AnimColors(b), std::vector<TColor>(c.sent.size(), Sent));
        EndRun();
        delete b;
    }
}

TEST_F(Button, AnimationTellsTheOutcome)
{
    struct TCase {
        std::string source;
        bool connected;
        bool filtered;
        bool showAnim;
        std::vector<TColor> anims;
        TFrames reached;
    };
    // An unconnected run gives NotSent, and a formula that does not compile gives NotCompiled.
    // Behind a filtering port, "#100" is refused and "#55" passes. With ShowAnim off, no colour is
    // recorded but the frame still goes out.
    const TCase cases[] = {
        {"#5", false, false, true, {NotSent}, {}},
        {"#5+1", true, false, true, {NotCompiled}, {}},
        {"", true, false, true, {NotCompiled}, {}},
        {"#100", true, true, true, {NotSent}, {}}, // queued, but no port admits it
        {"#55", true, true, true, {Sent}, {"#55F1;"}},
        {"#5", true, false, false, {}, {"#5F1;"}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.source);
        TPMButton *b = NewButton(c.source);
        b->ShowAnim = c.showAnim;
        CompileAll();
        TFakePort *port = c.connected ? Connect(c.filtered) : nullptr;
        // Calls the click handler directly rather than through mouse events.
        b->B1MouseClick();
        EXPECT_EQ(AnimColors(b), c.anims);
        if (port) {
            EXPECT_EQ(DrainedFrames(port, c.reached.size()), c.reached);
        }
        EndRun();
        delete b;
    }
}

TEST_F(Button, CaptionShowsNameAndOutputAsTyped)
{
    struct TCase {
        std::string name;
        bool showDenom, showSource;
        QString shown; // what the user reads on the button
    };
    // The name comes first, then " =>" and the output. Without a name the caption starts at "=>",
    // and with neither flag set it is empty.
    const TCase cases[] = {
        {"Pumpe", true, true, Iso("Pumpe") + " =>" + Iso("#7")}, {"Pumpe", false, true, "=>" + Iso("#7")},
        {"Pumpe", true, false, "Pumpe"},                         {"Pumpe", false, false, ""},
        {"A&B;#", true, true, Iso("A&B;#") + " =>" + Iso("#7")},
        {"<b>x</b>", true, false, "<b>x</b>"},
    };
    TPMButton *b = NewButton("#7");
    for (const TCase &c : cases) {
        std::string name = c.name;
        bool d = c.showDenom, s = c.showSource;
        b->SetDenom(name);
        b->SetShowDenom(d);
        b->SetShowSource(s);
        QString text = b->Button->text();
        // Ampersands in the name are doubled, so no mnemonic forms; undoing the doubling gives the
        // text as typed.
        EXPECT_TRUE(QKeySequence::mnemonic(text).isEmpty());
        EXPECT_EQ(text.replace("&&", "&"), c.shown);
    }
}

TEST_F(Button, ButtonFollowsTheFrameWidth)
{
    TPMButton *b = TPMButton::ElemCreate();
    int w = 10;
    b->SetFrameWidth(w);
    // The button is inset 9 pixels on each side: 100−18=82 wide and 50−18=32 high, and after
    // widening to 200 it is 182 wide.
    EXPECT_EQ(b->Button->geometry(), QRect(9, 9, 82, 32));
    int width = 200;
    b->SetSizeX(width);
    EXPECT_EQ(b->Button->geometry(), QRect(9, 9, 182, 32));
}
