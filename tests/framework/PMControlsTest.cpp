/*
 * Tests the instrument controls placed on a sheet. They check a new instrument's defaults and how
 * it joins and leaves the active sheet's element list, the size and position setters, reset, the
 * static refresh and start/stop passes, and compile-state display. They also cover attached
 * elements, send animation bars, requests posted from other threads, compiling against the hub,
 * and the result of a send. Each test builds its instruments on Surface() from SheetFixture. Any
 * global it changes, such as Terminal, CompileState or the post target, it puts back before it
 * ends. TFakeElement counts the virtual calls the code under test makes.
 */
#include "CommFakes.h"
#include "ExprFixture.h"
#include "SheetFixture.h"
#include "uSendAnim.h"
#include "uShape.h"
#include "uTerminal.h"

#include <QCoreApplication>
#include <QTest>

namespace {

// Counts refreshes and run start/stop; a stand-in for a real instrument.
class TFakeElement : public TPMAnimElement {
public:
    using TPMAnimElement::TPMAnimElement;
    // Still calls the base refresh, so the base's own work runs; the compile test relies on a
    // refresh clearing the changed state.
    void Refresh() override { ++Refreshes; TPMAnimElement::Refresh(); }
    // Start and stop only count and skip the base, so a test sees exactly how often each pass
    // reached this instrument.
    void StreamStart() override { ++Starts; }
    void StreamStop() override { ++Stops; }
    // Records each parameter in arrival order, so a test can tell which posted actions were
    // delivered.
    void DoAction(int param) override { Actions.push_back(param); }
    int Refreshes = 0, Starts = 0, Stops = 0;
    std::vector<int> Actions;
};

// Direct children only, so each animation bar on the control counts once.
QList<TAnim *> AnimsOn(QWidget *w)
{
    return w->findChildren<TAnim *>(Qt::FindDirectChildrenOnly);
}

} // namespace

using PMControls = SheetFixture;

TEST_F(PMControls, FreshInstrumentDefaults)
{
    auto *e = new TPMElement(Surface());
    EXPECT_EQ(e->Frame()->BrushColor(), 0xFFFFFFu);
    EXPECT_EQ(e->Frame()->PenColor(), 0xC0C0C0u);
    EXPECT_EQ(e->Frame()->PenWidth(), 6);
    EXPECT_EQ(e->GetValue(), 0);
    EXPECT_TRUE(e->GetDenomText().empty());
    EXPECT_TRUE(e->GetSourceText().empty());
    EXPECT_TRUE(e->RegisterDeps);
    // The constructor alone registers the instrument in the active sheet's list.
    ASSERT_EQ(ActiveSheet->ElementList.size(), 1u);
    EXPECT_EQ(ActiveSheet->ElementList[0], e);
    // Deleting must unregister it, or the list would keep a dangling pointer.
    delete e;
    EXPECT_TRUE(ActiveSheet->ElementList.empty());
}

// The size and position setters take their argument by reference and may rewrite it. A size of -5
// becomes 0 in the caller's variable, while an oversize height of 9001 is refused and the height
// stays 30.
TEST_F(PMControls, GeometrySettersRefuseOversizeAndClampNegativeSize)
{
    auto *e = new TPMElement(Surface());
    int w = 50, h = 30;
    e->SetSizeX(w);
    e->SetSizeY(h);
    int sx = -5, sy = 9001;
    e->SetSizeX(sx);
    e->SetSizeY(sy);
    EXPECT_EQ(sx, 0);
    EXPECT_EQ(e->width(), 0);
    EXPECT_EQ(e->height(), 30);
    // A negative position is kept as given; an oversize y is refused and y stays 0.
    int px = -20, py = 9001;
    e->SetPosX(px);
    e->SetPosY(py);
    EXPECT_EQ(e->x(), -20);
    EXPECT_EQ(e->y(), 0);
    // The frame follows the control's size.
    EXPECT_EQ(e->Frame()->size(), e->size());
}

// SetInitVal stores the value without a refresh or a changed mark; only Reset shows it, with
// exactly one refresh.
TEST_F(PMControls, ResetShowsInitialValueAndInitValAloneDoesNot)
{
    auto *e = new TFakeElement(Surface());
    double init = 2.5;
    e->SetInitVal(init);
    EXPECT_EQ(e->GetValue(), 2.5);
    EXPECT_FALSE(e->IsChanged());
    EXPECT_EQ(e->Refreshes, 0);
    e->Reset();
    EXPECT_EQ(e->GetValue(), 2.5);
    EXPECT_TRUE(e->IsValueNumeric());
    EXPECT_EQ(e->Refreshes, 1);
    EXPECT_FALSE(e->IsChanged());
}

TEST_F(PMControls, RefreshListHoldsCyclicInstrumentsAndRefreshesChangedOnes)
{
    // With no instruments, building and running the refresh list must leave it empty and do
    // nothing.
    TPMElement::BuildRefreshList();
    EXPECT_TRUE(TPMElement::RefreshList.empty());
    TPMElement::RefreshAll();

    auto *a = new TFakeElement(Surface());
    auto *b = new TFakeElement(Surface());
    auto *c = new TFakeElement(Surface());
    a->CyclicRefresh = b->CyclicRefresh = true;
    b->Disabled = true; // disabled instruments are refreshed too
    TPMElement::BuildRefreshList();
    // Only instruments marked CyclicRefresh are listed, in creation order.
    EXPECT_EQ(TPMElement::RefreshList, (std::vector<TPMElement *>{a, b}));
    b->SetValue(1);
    c->SetValue(1);
    // Only changed instruments in the list refresh: a is unchanged and gets 0, b gets 1, and c is
    // changed but unlisted, so it gets 0.
    TPMElement::RefreshAll();
    EXPECT_EQ(a->Refreshes, 0);
    EXPECT_EQ(b->Refreshes, 1);
    EXPECT_EQ(c->Refreshes, 0);
    // Deleting an instrument removes it from the static list.
    delete b;
    EXPECT_EQ(TPMElement::RefreshList, (std::vector<TPMElement *>{a}));
}

TEST_F(PMControls, StartAndStopSkipDisabledAndNonStreaming)
{
    auto *a = new TFakeElement(Surface());
    auto *b = new TFakeElement(Surface());
    auto *c = new TFakeElement(Surface());
    a->StartStop = b->StartStop = true;
    b->Disabled = true;
    TPMElement::StartAll();
    TPMElement::StopAll();
    // Only a is both StartStop and enabled, so it gets one start and one stop; disabled b and
    // non-streaming c get none.
    EXPECT_EQ(a->Starts + a->Stops, 2);
    EXPECT_EQ(b->Starts + b->Stops + c->Starts + c->Stops, 0);
}

TEST_F(PMControls, CompileStateColoursAndHiddenInstruments)
{
    auto *good = new TPMElement(Surface());
    auto *disabled = new TPMElement(Surface());
    auto *attached = new TAttachedPMElement(good);
    good->SourceOK = disabled->SourceOK = attached->SourceOK = true;
    disabled->Disabled = true;
    TColor frame = 0x123456;
    attached->SetFrameColor(frame);
    RunSheet->show();
    disabled->hide();
    attached->hide();

    // Showing does nothing unless the CompileState option is on and the terminal is not connected.
    TPMElement::ShowCompileStateAll(); // option off: nothing
    EXPECT_FALSE(TPMElement::CompileStateShown);
    TPMElement::CompileState = true;
    TTerminal hub;
    Terminal = &hub;
    hub.Connected = true;
    TPMElement::ShowCompileStateAll(); // connected: nothing
    EXPECT_FALSE(TPMElement::CompileStateShown);
    hub.Connected = false;
    TPMElement::ShowCompileStateAll();
    EXPECT_TRUE(TPMElement::CompileStateShown);
    // When shown, a compiled instrument's pen takes the compile colour, while the disabled one
    // keeps the default grey and is made visible. The attached one keeps its own frame colour and
    // stays hidden.
    EXPECT_EQ(good->Frame()->PenColor(), 0x85C47Du);
    EXPECT_EQ(disabled->Frame()->PenColor(), 0xC0C0C0u);
    EXPECT_TRUE(disabled->isVisibleTo(Surface()));
    EXPECT_EQ(attached->Frame()->PenColor(), 0x123456u);
    EXPECT_FALSE(attached->isVisibleTo(good));

    // Hiding restores the default pen and hides the disabled instrument again.
    TPMElement::HideCompileStateAll();
    EXPECT_FALSE(TPMElement::CompileStateShown);
    EXPECT_EQ(good->Frame()->PenColor(), 0xC0C0C0u);
    EXPECT_FALSE(disabled->isVisibleTo(Surface()));
    // Terminal pointed at a stack object, so it is cleared before the object goes.
    Terminal = nullptr;
}

TEST_F(PMControls, AttachedElementReportsValuesToItsOwner)
{
    auto *owner = new TPMElement(Surface());
    auto *sub = new TAttachedPMElement(owner);
    std::vector<std::string> seen;
    // Each setter fires its own callback, in the order of the calls.
    sub->OnValue = [&](TAttachedPMElement *s) { seen.push_back(std::to_string(int(s->GetValue()))); };
    sub->OnStrValue = [&](TAttachedPMElement *s) { seen.push_back(s->GetStrValue()); };
    sub->SetValue(7);
    sub->SetStrValue("x");
    EXPECT_EQ(seen, (std::vector<std::string>{"7", "x"}));
    // An attached element reports its owner's sheet index.
    EXPECT_EQ(TSheet::SheetIndexOf(sub), 0);
}

TEST_F(PMControls, SendAnimationColoursMovesSixStepsAndEnds)
{
    auto *e = new TFakeElement(Surface());
    int w = 200, h = 40;
    e->SetSizeX(w);
    e->SetSizeY(h);
    const TColor expected[] = {0xFFFFFF, 0x008000, 0x00FFFF, 0x0000FF, 0xFFFFFF};
    for (int kind = 0; kind <= 4; ++kind) {
        // The bar's colour depends on the kind, but its geometry and step are the same for every
        // kind at this width and height.
        auto *anim = new TAnim(e, e->width(), 6, kind);
        EXPECT_EQ(anim->Shape()->BrushColor(), expected[kind]) << kind;
        EXPECT_EQ(anim->Shape()->geometry(), QRect(120, 0, 40, 6));
        EXPECT_EQ(anim->Step(), 13);
    }
    QPointer<TShape> bar = AnimsOn(e).front()->Shape();
    // QTRY spins the event loop so the animations' timers can run; each finished animation deletes
    // itself and its bar.
    QTRY_VERIFY_WITH_TIMEOUT(AnimsOn(e).empty(), 5000);
    EXPECT_TRUE(bar.isNull());
}

TEST_F(PMControls, AnimationEndsQuietlyWhenItsControlIsFreed)
{
    auto *e = new TFakeElement(Surface());
    QPointer<TAnim> anim = new TAnim(e, 100, 6, AnimSent);
    // The animation is a child of the control, so freeing the control frees it as well.
    delete e;
    EXPECT_TRUE(anim.isNull());
    QCoreApplication::processEvents(); // nothing left to touch the freed bar
}

TEST_F(PMControls, PostedRequestsReachOnlyLiveInstrumentsOnTheShownSheet)
{
    struct TTarget : QObject {
        bool event(QEvent *ev) override { return HandlePostedEvent(ev) || QObject::event(ev); }
    } target;
    // Posted requests are queued to this target and handled when its events are delivered.
    TAnim::SetPostTarget(&target);
    auto *shown = new TFakeElement(Surface());
    TSheet *other = TSheet::SheetNew();
    ActiveSheet = other;
    auto *hidden = new TFakeElement(other->Surface());
    // Back on the first sheet, so gone lands on the shown sheet.
    ActiveSheet = SheetList.front();
    auto *gone = new TFakeElement(Surface());

    std::thread poster([&] {
        TAnim::Post(shown, AnimSent);
        TAnim::Post(hidden, AnimSent);
        shown->PostAction(5);
    });
    poster.join();
    gone->PostAction(1);
    TAnim::Post(gone, AnimSent);
    // Deleted while its requests are still queued, so delivery must skip it.
    delete gone;
    // Delivers the queued events now. Only shown, which is live and on the shown sheet, gets a bar
    // and its action 5.
    QCoreApplication::sendPostedEvents(&target);
    EXPECT_EQ(AnimsOn(shown).size(), 1u);
    EXPECT_TRUE(AnimsOn(hidden).empty());
    EXPECT_EQ(shown->Actions, (std::vector<int>{5}));
    TAnim::SetPostTarget(nullptr);
}

TEST_F(PMControls, CompileAllBindsSheetsToTheHubAndRefreshesChangedInstruments)
{
    InitFormulaEngine();
    TTerminal hub;
    Terminal = &hub;
    auto *shown = new TFakeElement(Surface());
    shown->IOMode = IOModeInput;
    shown->CyclicRefresh = true;
    std::string source = "#3*2";
    shown->SetSource(source);
    TSheet *second = TSheet::SheetNew();
    ActiveSheet = second;
    auto *other = new TFakeElement(second->Surface());
    other->IOMode = IOModeOutput;
    std::string out = "#12";
    other->SetSource(out);

    CompileAll();
    // Only the cyclic instrument is listed. The output source "#12" sets channel 12.
    EXPECT_EQ(TPMElement::RefreshList, (std::vector<TPMElement *>{shown}));
    EXPECT_EQ(other->OutChannel, 12);
    hub.ParseMessage("#3F4;", nullptr, true);
    // Channel 3 receives 4, and the source #3*2 gives 4 × 2 = 8.
    EXPECT_EQ(shown->GetValue(), 8);
    TPMElement::RefreshAll();
    EXPECT_EQ(shown->Refreshes, 1);
    EXPECT_FALSE(shown->IsChanged());
    Terminal = nullptr;
}

TEST_F(PMControls, SendingFollowsConnectionCompileAndPortAnswer)
{
    HubFixture fixture;
    auto *e = new TFakeElement(Surface());
    int w = 100;
    e->SetSizeX(w);
    e->IOMode = IOModeOutput;
    auto *port = new TFakePort();
    auto lastBar = [&] { return AnimsOn(e).back()->Shape()->BrushColor(); };

    // Every send adds a bar coloured by its result, matching that kind's colour in the animation
    // test.
    EXPECT_EQ(e->SendPayload("F1"), AnimNotSent); // not connected
    EXPECT_EQ(lastBar(), 0x00FFFFu);
    fixture.Hub.Connected = true;
    EXPECT_EQ(e->SendPayload("F1"), AnimNotCompiled);
    EXPECT_EQ(lastBar(), 0x0000FFu);
    e->SourceOK = true;
    e->OutChannel = 12;
    // Compiled with a channel, but no connected port takes it yet.
    EXPECT_EQ(e->SendPayload("F1"), AnimNotSent); // no connected port admits it
    port->Connected = true;
    EXPECT_EQ(e->SendPayload("F10"), AnimSent);
    EXPECT_EQ(lastBar(), 0x008000u);
    // With ShowAnim off, a send adds no bar.
    e->ShowAnim = false;
    const auto bars = AnimsOn(e).size();
    e->SendPayload("F1");
    EXPECT_EQ(AnimsOn(e).size(), bars);
    fixture.Hub.Connected = false;
}

// Counted as a line edit counts: a character beyond the basic plane takes two
// units and is never cut in half.
TEST(EditLength, TextsAreCutInEditUnitsWithoutSplittingACharacter)
{
    const std::string smile = "\xF0\x9F\x98\x80"; // one character, two units
    // A byte of UTF-8 outside ASCII does not count as a unit of its own. "Grüße" cut to 4 keeps
    // "Grüß", since ü counts once. "a" plus the smile cut to 2 leaves "a", because the smile needs
    // two units and only one is left.
    const struct {
        std::string text;
        int n;
        std::string cut;
    } cases[] = {
        {"abc", 2, "ab"},           {"abc", 3, "abc"},           {"", 0, ""},
        {"ab", 0, ""},              {"a" + smile, 2, "a"},       {"a" + smile, 3, "a" + smile},
        {smile + smile, 3, smile},  {"Grüße", 4, "Grüß"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CutToEditLength(c.text, c.n), c.cut) << c.text << " " << c.n;
}
