/*
 * Tests the switch bar instrument: its default size and switch layout, the frames each mode sends
 * on a click, state changes when nothing can be sent, how the caption line and orientation resize
 * it, its save set, and how long captions are cut. NewBar builds every bar on channel #5, so each
 * expected frame begins with "#5". PressedStates reads the pressed flags back. The sending tests
 * follow one order: build the bar, CompileAll, Connect a fake port, click, drain the frames, then
 * EndRun before the bar is deleted.
 */
#include "ListingFixture.h"
#include "VisualOrder.h"
#include "uPMSwitch.h"
#include "uSwitch.h"

#include <QLabel>
#include <QTest>

using Switch = InstrumentTest;
using TFrames = std::vector<std::string>;

namespace {

// The bar is set up through its setters, so the same clamping and layout apply as when it is
// edited.
TPMSwitch *NewBar(int mode, int qty)
{
    TPMSwitch *bar = TPMSwitch::ElemCreate();
    std::string source = "#5";
    bar->SetSource(source);
    bar->SetMode(mode);
    bar->SetSwitchQty(qty);
    return bar;
}

// Reads only the first qty switches. qty must stay within the bar's switch array.
std::vector<bool> PressedStates(TPMSwitch *bar, int qty)
{
    std::vector<bool> states;
    for (int i = 0; i < qty; ++i)
        states.push_back(bar->Switches[std::size_t(i)]->Pressed());
    return states;
}

} // namespace

TEST_F(Switch, NewBarDefaultsAndLayout)
{
    TPMSwitch *bar = TPMSwitch::ElemCreate();
    EXPECT_EQ(bar->ElementType, 7);
    EXPECT_EQ(bar->GetTypeName(), "PMSwitch");
    EXPECT_EQ(bar->size(), QSize(120, 50));
    EXPECT_EQ(bar->Frame()->BrushColor(), 0xEEEEEEu);
    EXPECT_EQ(bar->Switches[0]->Caption(), "Aus");
    EXPECT_EQ(bar->Switches[1]->Caption(), "Ein");
    // A new bar starts with switch 0 pressed.
    EXPECT_EQ(PressedStates(bar, 2), (std::vector<bool>{true, false}));
    // The 120-pixel bar keeps 6 pixels of margin on each side, which leaves 108 for the switches:
    // 54 each for two, with the second starting at 6 + 54 = 60.
    EXPECT_EQ(bar->Switches[0]->geometry(), QRect(6, 6, 54, 38));
    EXPECT_EQ(bar->Switches[1]->geometry(), QRect(60, 6, 54, 38));
    EXPECT_TRUE(bar->Switches[2]->isHidden());

    // Ten switches on 108 pixels: the eight spare pixels go one each to the first eight.
    int qty = 10;
    bar->SetSwitchQty(qty);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(bar->Switches[std::size_t(i)]->width(), i < 8 ? 11 : 10) << i;
    // Right edge 113 = 6 + 8·11 + 2·10 − 1.
    EXPECT_EQ(bar->Switches[9]->geometry().right(), 113);
    // SetSwitchQty writes the count it keeps back into its argument, so 0 comes back as 1.
    qty = 0;
    bar->SetSwitchQty(qty);
    EXPECT_EQ(qty, 1);
}

// Each press changes the states as the mode says and sends them, by a real click.
TEST_F(Switch, EachModeSendsItsFrames)
{
    struct TCase {
        int mode, qty;
        std::vector<int> presses;
        TFrames frames;
        std::vector<bool> pressed;
    };
    // The frames show each mode's rule. In Xor, pressing switch 1 twice sends only once. In
    // SwitchBar the index is followed by 1 and then 0. In Dip the frame is the sum of the pressed
    // bits, starting from switch 0 pressed: pressing 2 gives 1 + 4 = 5, then releasing 0 gives 4,
    // and pressing 9 on ten switches gives 1 + 512 = 513.
    const TCase cases[] = {
        {TPMSwitch::ModeXor, 2, {1, 1}, {"#5F1;"}, {false, true}},
        {TPMSwitch::ModeXor, 3, {2, 0}, {"#5F2;", "#5F0;"}, {true, false, false}},
        {TPMSwitch::ModeSwitchBar, 3, {2, 2}, {"#5F21;", "#5F20;"}, {true, false, false}},
        {TPMSwitch::ModeDip, 3, {2, 0}, {"#5F5;", "#5F4;"}, {false, false, true}},
        {TPMSwitch::ModeDip, 10, {9}, {"#5F513;"}, {true, false, false, false, false, false, false, false, false,
                                                   true}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " qty " << c.qty);
        TPMSwitch *bar = NewBar(c.mode, c.qty);
        CompileAll();
        TFakePort *port = Connect();
        for (int i : c.presses)
            QTest::mouseClick(bar->Switches[std::size_t(i)], Qt::LeftButton);
        EXPECT_EQ(DrainedFrames(port, c.frames.size()), c.frames);
        // Each frame sent shows one Sent colour in the animation.
        EXPECT_EQ(AnimColors(bar), std::vector<TColor>(c.frames.size(), Sent));
        EXPECT_EQ(PressedStates(bar, c.qty), c.pressed);
        // EndRun comes before the delete so the run no longer refers to the bar.
        EndRun();
        delete bar;
    }
}

// A quick second click is a click of its own.
TEST_F(Switch, DoubleClickCountsTwice)
{
    TPMSwitch *bar = NewBar(TPMSwitch::ModeSwitchBar, 2);
    CompileAll();
    TFakePort *port = Connect();
    // What a window system delivers for a double click: press, release, double click, release.
    QTest::mouseClick(bar->Switches[1], Qt::LeftButton);
    QTest::mouseDClick(bar->Switches[1], Qt::LeftButton);
    QTest::mouseRelease(bar->Switches[1], Qt::LeftButton);
    EXPECT_EQ(DrainedFrames(port, 2), (TFrames{"#5F11;", "#5F10;"}));
    EndRun();
}

TEST_F(Switch, StatesChangeAlsoWhenNothingCanBeSent)
{
    struct TCase {
        std::string source;
        bool connected;
        TColor anim;
    };
    // Unconnected, the click shows NotSent. With "#5+1" connected, it shows NotCompiled. In both
    // cases the states still change.
    for (const TCase &c : {TCase{"#5", false, NotSent}, TCase{"#5+1", true, NotCompiled}}) {
        TPMSwitch *bar = NewBar(TPMSwitch::ModeXor, 2);
        std::string source = c.source;
        bar->SetSource(source);
        CompileAll();
        if (c.connected)
            Connect();
        bar->ButtonClick(bar->Switches[1]);
        EXPECT_EQ(PressedStates(bar, 2), (std::vector<bool>{false, true})) << c.source;
        EXPECT_EQ(AnimColors(bar), std::vector<TColor>{c.anim}) << c.source;
        EndRun();
        delete bar;
    }
}

TEST_F(Switch, CaptionLineAndOrientationResizeTheBarNotTheSwitches)
{
    TPMSwitch *bar = NewBar(TPMSwitch::ModeXor, 2);
    std::string name = "Pumpe";
    bar->SetDenom(name);
    bool on = true, off = false;
    bar->SetShowDenom(on);
    bar->SetShowSource(on);
    EXPECT_EQ(bar->NameLabel->text(), Iso("Pumpe") + "=" + Iso("#5"));
    // The caption line takes the text height plus 4. The bar grows by that much and the switches
    // move down by it.
    const int lh = GetTextHeight(bar->NameLabel->font()) + 4;
    EXPECT_EQ(bar->LabelHeight, lh);
    EXPECT_EQ(bar->height(), 50 + lh);
    EXPECT_EQ(bar->Switches[0]->geometry(), QRect(6, 6 + lh, 54, 38));
    bar->SetShowDenom(off);
    // With the name hidden, only "=" and the source remain.
    EXPECT_EQ(bar->NameLabel->text(), "=" + Iso("#5"));
    bar->SetShowSource(off);
    EXPECT_EQ(bar->height(), 50);

    int vert = 1;
    bar->SetIsVert(vert);
    // Vertical: the width is 54 + 12 = 66 and the height is 2·38 + 12 = 88, and the second switch
    // starts at 6 + 38 = 44.
    EXPECT_EQ(bar->size(), QSize(66, 88));
    EXPECT_EQ(bar->Switches[1]->geometry(), QRect(6, 44, 54, 38));
    int horz = 0;
    bar->SetIsVert(horz);
    EXPECT_EQ(bar->size(), QSize(120, 50));
}

TEST_F(Switch, SaveSetWritesTheCaptionsInUse)
{
    // Builds the load sets before this test saves or loads anything.
    TPMElement::BuildAllLoadSets();
    TPMSwitch *bar = NewBar(TPMSwitch::ModeDip, 3);
    EXPECT_EQ(SavedText(bar).substr(0, 9), "PMSWITCH\n");
    // Only the captions of the three switches in use are written.
    EXPECT_EQ(SavedKeys(bar), (std::vector<std::string>{"disabled", "denom", "source", "showDenom", "showSource",
                                                        "orientation", "mode", "position", "size", "switchQty",
                                                        "caption0", "caption1", "caption2", "font",
                                                        "bckGndColor", "frameColor", "framewidth", "showAnim"}));
    EXPECT_NE(SavedText(bar).find("\nmode dipSwitch\n"), std::string::npos);
    std::string caption = "A;#<b>";
    bar->SetCaptionAt(2, caption);
    // Index 5 is past the three in use, so this call changes nothing.
    bar->SetCaptionAt(5, caption); // not in use: ignored
    EXPECT_EQ(bar->Switches[5]->Caption(), "");
    int vert = 1;
    bar->SetIsVert(vert);
    bool on = true;
    bar->SetShowDenom(on);
    // Changing orientation, caption visibility and the pressed state first makes the copy check
    // cover non-default values.
    bar->ButtonClick(bar->Switches[2]);
    ExpectCopiesKeepEverySavedValue(bar);
    // A loaded bar starts with switch 0 pressed.
    auto *loaded = static_cast<TPMSwitch *>(LoadedCopy(bar));
    EXPECT_EQ(PressedStates(loaded, 3), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(loaded->Switches[2]->Caption(), "A;#<b>");

    // A text holding only the count and one caption is enough to load a bar, with switch 2 shown.
    const std::string text = "PMSWITCH\nswitchQty 3\ncaption2 \"Auto\"\n";
    auto *read = static_cast<TPMSwitch *>(LoadedFromText(TPMSwitch::LoadSet, text));
    ASSERT_NE(read, nullptr);
    EXPECT_FALSE(read->Switches[2]->isHidden());
    EXPECT_EQ(read->Switches[2]->Caption(), "Auto");
}

using SwitchListing = Listings;

// However long a caption comes, from a file, the editor or a copy, the switch
// keeps MaxCaptionLength characters of it, so a paint lays out no more.
TEST_F(SwitchListing, CaptionsAreCutWhereTheyEnter)
{
    // All MaxSwitches captions are a million characters long. Each must come back cut to
    // MaxCaptionLength, and so must the duplicate's.
    const std::string huge(1000000, 'x');
    const QString cut(MaxCaptionLength, 'x');
    std::string text = "PMSWITCH\nswitchQty 10\n";
    for (int i = 0; i < TPMSwitch::MaxSwitches; ++i)
        text += "caption" + std::to_string(i) + " \"" + huge + "\"\n";
    auto *bar = static_cast<TPMSwitch *>(LoadedFromText(TPMSwitch::LoadSet, text));
    ASSERT_NE(bar, nullptr);
    for (TSwitch *s : bar->Switches)
        EXPECT_EQ(s->Caption(), cut);
    EXPECT_EQ(static_cast<TPMSwitch *>(bar->Duplicate())->Switches[9]->Caption(), cut);

    std::string caption = "Auto";
    bar->SetCaptionAt(3, caption);
    ShowListing(bar);
    // Listing entry 12 + 3 is the caption row of switch 3.
    auto *row = dynamic_cast<TEEEZeichenfeld *>(TPMSwitch::Listing->Entries[12 + 3]);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->Edit->text(), "Auto");
    // A paste longer than the limit is cut both in the edit field and in the switch.
    PasteAndFinish(row->Edit, QString(MaxCaptionLength + 100, 'y'));
    EXPECT_EQ(row->Edit->text(), QString(MaxCaptionLength, 'y'));
    EXPECT_EQ(bar->Switches[3]->Caption(), QString(MaxCaptionLength, 'y'));
    // Hides the editor so later tests start without it.
    TPropertyEditor::Hide();
}
