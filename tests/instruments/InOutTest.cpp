/*
 * Tests for the TPMInOut forwarder: its defaults, how received frames pass from its input formula
 * to its output channel, its send animations, its compile-state frame colours, how its lines lay
 * out as its size changes, and its edit-mode mark. Most cases build one with NewForwarder, compile
 * the sheet with CompileAll, start a run with Connect, feed frames through Receive and read what
 * the fake port was handed. EndRun and delete at the end of each case clear the hub, the ports and
 * the sheet for the next one. Animations are only posted, so they appear only after DeliverPosted.
 */
#include "InstrumentFixture.h"
#include "VisualOrder.h"
#include "uEditMode.h"
#include "uPMInOut.h"

#include <QLabel>

using InOut = InstrumentTest;
using TFrames = std::vector<std::string>;

namespace {

// Builds a forwarder from input formula in to output channel out through its setters; showAnim
// asks for the send animation.
TPMInOut *NewForwarder(const std::string &in, const std::string &out, bool showAnim = false)
{
    TPMInOut *f = TPMInOut::ElemCreate();
    std::string i = in, o = out;
    f->SetSource(i);
    f->SetOutSource(o);
    f->SetShowAnim(showAnim);
    return f;
}

} // namespace

TEST_F(InOut, NewForwarderDefaults)
{
    TPMInOut *f = TPMInOut::ElemCreate();
    EXPECT_EQ(f->ElementType, 0);
    EXPECT_EQ(f->GetTypeName(), "PMInOut");
    EXPECT_EQ(f->IOMode, IOModeMixed);
    // 60 pixels high is three 20-pixel lines, so the name, input and output labels start at y 0,
    // 20 and 40.
    EXPECT_EQ(f->size(), QSize(160, 60));
    EXPECT_EQ(f->GetDenomText(), "E/A-Kanal");
    EXPECT_EQ(f->NameLabel->text(), "E/A-Kanal");
    // The name starts at x 3 and the input and output lines start at x 28, which leaves the left
    // strip for the icon.
    EXPECT_EQ(f->NameLabel->geometry(), QRect(3, 0, 157, 20));
    EXPECT_EQ(f->InLabel->geometry(), QRect(28, 20, 157, 20));
    EXPECT_EQ(f->OutLabel->geometry(), QRect(28, 40, 157, 20));
    EXPECT_FALSE(f->IconImage->pixmap().isNull());
    EXPECT_EQ(f->Frame()->PenWidth(), 4);
    EXPECT_EQ(f->Frame()->BrushColor(), 0xC0C0C0u);
    EXPECT_TRUE(f->StartStop);
    EXPECT_FALSE(f->CyclicRefresh);
    // The output is a separate element in output mode, which is why the sheet's element list holds
    // two entries for one forwarder.
    EXPECT_TRUE(f->OutElem->Attached);
    EXPECT_EQ(f->OutElem->IOMode, IOModeOutput);
    EXPECT_EQ(f->OutElem->GetTypeName(), "PMInOutLineOut");
    // The output is compiled like every instrument of the sheet.
    EXPECT_EQ(ActiveSheet->ElementList, (std::vector<TPMElement *>{f, f->OutElem}));
}

TEST_F(InOut, ForwardsNumbersAndTextsAtOnce)
{
    // received holds the frames fed in, and sent holds the frames the port must get, in that
    // order.
    struct TCase {
        std::string in, out;
        char sep;
        TFrames received, sent;
    };
    // With ',' as separator, 0.75 times 2 goes out as "1,5", so the setting governs only what is
    // sent. A text frame passes only when the input is exactly one channel and so does the output.
    // For "#1+#2", #1F1 sends 1 and then #2F3 sends 1+3=4.
    const TCase cases[] = {
        {"#1*2", "#5", '.', {"#1F3;"}, {"#5F6;"}},
        {"#1*2", "#5", ',', {"#1F0.75;"}, {"#5F1,5;"}},
        {"#1", "#5", '.', {"#1SHallo;", "#1F2;"}, {"#5SHallo;", "#5F2;"}},
        {"#1+0", "#5", '.', {"#1SHallo;", "#1F2;"}, {"#5F2;"}},   // text: not one channel
        {"#1", "#5+1", '.', {"#1SHallo;", "#1F2;"}, {}},          // output not one channel
        {"#1", "", '.', {"#1F2;"}, {}},                           // no output
        {"#1", "#5", '.', {"#2F2;"}, {}},                         // another channel
        {"#1+#2", "#5", '.', {"#1F1;", "#2F3;"}, {"#5F1;", "#5F4;"}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.in + " => " + c.out);
        TSettingsSepGuard sep(c.sep);
        TPMInOut *f = NewForwarder(c.in, c.out);
        // Clears channel values left by the previous case so that #2 starts at zero in the sum
        // case.
        Hub->Hub.ResetValues();
        CompileAll();
        TFakePort *port = Connect();
        for (const std::string &frame : c.received)
            Receive(frame);
        // An empty expectation is checked only after the marker frame arrives, so a late frame
        // cannot pass unseen.
        EXPECT_EQ(DrainedFrames(port, c.sent.size()), c.sent);
        EndRun();
        // Deleting each forwarder keeps the next case's compile to one forwarder.
        delete f;
    }
}

TEST_F(InOut, AnimationIsPostedOnlyWhenAskedForAndAnOutputIsSet)
{
    struct TCase {
        std::string in, out;
        bool connected, showAnim;
        std::vector<TColor> anims;
    };
    // An output that is not one channel marks NotCompiled. No run, or a channel above the filter's
    // FilterHigh of 60, marks NotSent. No output, or no request for animation, posts nothing.
    const TCase cases[] = {
        {"#1", "#5", true, true, {Sent}},
        {"#1", "#5", true, false, {}},
        {"#1", "#5+1", true, true, {NotCompiled}},
        {"#1", "", true, true, {}},
        {"#1", "#5", false, true, {NotSent}}, // the run page's simulation
        {"#1", "#100", true, true, {NotSent}}, // no port admits the channel
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.out);
        TPMInOut *f = NewForwarder(c.in, c.out, c.showAnim);
        CompileAll();
        if (c.connected)
            Connect(true);
        Receive("#1F1;");
        // The animation is only posted on receive, so none runs until DeliverPosted hands it over.
        EXPECT_TRUE(AnimColors(f).empty()); // never played on the receiving thread
        DeliverPosted();
        EXPECT_EQ(AnimColors(f), c.anims);
        EndRun();
        delete f;
    }
}

TEST_F(InOut, ForwarderOnAHiddenSheetForwardsWithoutAnimation)
{
    TSheet *other = TSheet::SheetNew();
    ActiveSheet = other;
    TPMInOut *f = NewForwarder("#1", "#5", true);
    // Switching back after creating the forwarder leaves it on a sheet that is not the active one.
    ActiveSheet = SheetList.front();
    CompileAll();
    TFakePort *port = Connect();
    Receive("#1F7;");
    // One frame is expected, so waiting for it is enough and no marker frame is needed.
    EXPECT_EQ(SentFrames(port, 1), TFrames{"#5F7;"});
    DeliverPosted();
    EXPECT_TRUE(AnimColors(f).empty());
}

TEST_F(InOut, CompileStateColours)
{
    struct TCase {
        std::string in, out;
        bool disabled;
        TColor pen;
    };
    const TCase cases[] = {
        {"#1", "", false, 0x85C47D},     {"#1", "#5", false, 0x85C47D},
        {"#1", "#5+1", false, 0x2222BD}, {"#1+", "#5", false, 0x2222BD},
        {"", "", false, 0xC0C0C0},       {"#1", "#5+1", true, 0xC0C0C0},
        {"", "#5", false, 0x2222BD},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.in + " => " + c.out);
        TPMInOut *f = NewForwarder(c.in, c.out);
        bool disabled = c.disabled;
        f->SetDisabled(disabled);
        CompileAll();
        f->ShowCompileState();
        EXPECT_EQ(f->Frame()->PenColor(), c.pen);
        f->HideCompileState();
        EXPECT_EQ(f->Frame()->PenColor(), 0xC0C0C0u);
        delete f;
    }
}

TEST_F(InOut, NameLineComesAndGoesWithTheHeight)
{
    TPMInOut *f = NewForwarder("#1*2", "#5");
    EXPECT_EQ(f->InLabel->text(), "#1*2");
    EXPECT_EQ(f->OutLabel->text(), "#5");
    bool show = false;
    f->SetShowDenom(show);
    // Without the name line the forwarder shrinks from 60 to 40, and the lines and the icon each
    // move up 20, so the icon goes from 27 to 7.
    EXPECT_EQ(f->height(), 40);
    EXPECT_TRUE(f->NameLabel->isHidden());
    EXPECT_EQ(f->InLabel->y(), 0);
    EXPECT_EQ(f->OutLabel->y(), 20);
    EXPECT_EQ(f->IconImage->y(), 7);
    show = true;
    f->SetShowDenom(show);
    EXPECT_EQ(f->height(), 60);
    EXPECT_FALSE(f->NameLabel->isHidden());
    EXPECT_EQ(f->InLabel->y(), 20);
    EXPECT_EQ(f->OutLabel->y(), 40);
    EXPECT_EQ(f->IconImage->y(), 27);
    int width = 300;
    f->SetSizeX(width);
    // The output line spans the width minus 3, so 300 gives 297.
    EXPECT_EQ(f->OutLabel->width(), 297);
}

// A forwarder too low for three lines, as a project may size it, shows its input
// and output, which say what it does, and not its name; they show whole or elided
// inside the frame, and whole as their tooltip.
TEST_F(InOut, AForwarderTooLowForThreeLinesShowsItsInputAndOutput)
{
    struct TCase {
        int width, height;
        bool nameShown;
    };
    // Only the height decides whether the name shows: it needs the full 60, and at 59 it is
    // dropped at any width.
    const TCase cases[] = {{160, 60, true}, {60, 40, false}, {60, 59, false}, {60, 60, true}};
    for (const TCase &c : cases) {
        const std::string where = std::to_string(c.width) + " x " + std::to_string(c.height);
        TPMInOut *f = NewForwarder("#12", "#567");
        int width = c.width, height = c.height;
        f->SetSizeX(width);
        f->SetSizeY(height);
        EXPECT_EQ(f->NameLabel->isVisibleTo(f), c.nameShown) << where;
        const QImage painted = Painted(f);
        for (QLabel *line : {f->InLabel, f->OutLabel}) {
            const QString whole = FullText(line);
            EXPECT_TRUE(line->isVisibleTo(f)) << where << " " << whole.toStdString();
            EXPECT_LE(line->geometry().bottom(), c.height - 1) << where << " " << whole.toStdString();
            EXPECT_GT(InkIn(painted, line->geometry()), 0) << where << " " << whole.toStdString();
            // A line shown whole has no tooltip, and an elided line carries its whole text as the
            // tooltip.
            EXPECT_EQ(line->toolTip(), line->text() == whole ? QString() : whole) << where;
        }
        EXPECT_EQ(FullText(f->OutLabel), "#567") << where;
        delete f;
    }
}

// A forwarder too low for two lines shows its output after its input on one line,
// the arrow of its icon written out, elided where it must be and whole as the
// tooltip; too low for that line, it shows nothing and the tooltip has it whole.
TEST_F(InOut, AForwarderTooLowForTwoLinesShowsInputAndOutputOnOne)
{
    // Below 40 the input line carries both texts. At 12, under one 20-pixel line, it shows
    // nothing.
    for (const auto &[width, height] : {std::pair{160, 39}, {160, 20}, {60, 30}, {160, 12}}) {
        const std::string where = std::to_string(width) + " x " + std::to_string(height);
        TPMInOut *f = NewForwarder("#12", "#567");
        int w = width, h = height;
        f->SetSizeX(w);
        f->SetSizeY(h);
        EXPECT_FALSE(f->NameLabel->isVisibleTo(f)) << where;
        EXPECT_FALSE(f->OutLabel->isVisibleTo(f)) << where;
        ASSERT_TRUE(f->InLabel->isVisibleTo(f)) << where;
        EXPECT_EQ(f->InLabel->y(), 0) << where;
        // Each line's text isolated from the other's.
        const QString whole = Iso("#12") + " => " + Iso("#567"), shown = f->InLabel->text();
        EXPECT_EQ(FullText(f->InLabel), whole) << where;
        EXPECT_TRUE(WholeOrElided(shown, whole)) << where << ": \"" << shown.toStdString() << "\"";
        EXPECT_EQ(f->InLabel->toolTip(), shown == whole ? QString() : whole) << where;
        // The one-line text is empty exactly when the height is under 20.
        EXPECT_EQ(shown.isEmpty(), height < 20) << where;
        delete f;
    }
}

TEST_F(InOut, LinesShowPlainText)
{
    // Markup in a formula must appear literally, not rendered.
    TPMInOut *f = NewForwarder("<b>#1</b>", "#5");
    for (QLabel *label : {f->NameLabel, f->InLabel, f->OutLabel})
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(f->InLabel->text(), "<b>#1</b>");
}

TEST_F(InOut, ValueResetAndRunStartLeaveTheValue)
{
    TPMInOut *f = NewForwarder("#1", "#5");
    CompileAll();
    Receive("#1F4;");
    // None of these three calls clears the last received value, so 4 survives them.
    f->Reset();
    f->StreamStart();
    f->StreamStop();
    EXPECT_EQ(f->GetValue(), 4);
}

// The forwarder changes its own height with the name line; in edit mode its
// proxy and the mark around it follow at once.
TEST_F(InOut, MarkFollowsTheHeightOfTheNameLine)
{
    // The mark needs the edit panel set up and edit mode on before the element is marked.
    TEditPanel::InitEditMode(RunSheet.get());
    TSheet::SwitchToEditMode();
    TPMInOut *f = TPMInOut::ElemCreate();
    TEditPanel::MarkElement(f);
    ASSERT_EQ(TEditPanel::QtyMarked(), 1);
    // Setting true twice in a row checks that a repeated call leaves the height, proxy and mark
    // where they are. The mark stands 3 pixels outside the proxy on every side.
    for (auto [show, height] : {std::pair{false, 40}, {true, 60}, {true, 60}, {false, 40}}) {
        bool b = show;
        f->SetShowDenom(b);
        EXPECT_EQ(f->height(), height);
        const QWidget *proxy = TEditComp::For(f);
        ASSERT_NE(proxy, nullptr);
        EXPECT_EQ(proxy->geometry(), f->geometry()) << show;
        EXPECT_EQ(TEditPanel::MarkerOf(0)->geometry(), proxy->geometry().adjusted(-3, -3, 3, 3)) << show;
    }
    // Leaves edit mode so later tests start in run mode.
    TEditPanel::DoneEditMode();
}
