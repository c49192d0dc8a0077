/*
 * Tests the formula compiler CompileElements against a TTerminal hub that the fixture installs as
 * the global Terminal. Fake instruments and fake lookup tables are added in order, compiled
 * together, and then checked for their compile results, their places in the hub's per-channel
 * receiver and sender lists, and the values they take when ParseMessage feeds the hub frames.
 * SetUp must run InitFormulaEngine and hook the counting notify sink before any compile; TearDown
 * undoes the hooks and the global, and clears the published table functions so tests do not see
 * each other's tables.
 */
#include "ExprFixture.h"
#include "UCalculate.h"
#include "uTerminal.h"

#include <memory>

// Stores a mode and a source as the compiler reads them, and counts BeforeCompile calls, so each
// case can check that one compile calls it exactly once, even for an element it does not compile.
class TFakeInstrument : public TPMElementCore {
public:
    TFakeInstrument(int mode, const std::string &source)
    {
        IOMode = mode;
        StoreSource(source);
    }
    void BeforeCompile() override { ++BeforeCompiles; }
    int BeforeCompiles = 0;
};

class TFakeLUT : public TPMElementCore, public TLUTSource {
public:
    // With the default factor 10, Kennlinie(#3) on a frame #3F4 gives 40; Loaded is what
    // PrepareLUT reports, so a test can make a table fail to load.
    explicit TFakeLUT(const std::string &name, double factor = 10) : Def([factor](double x) { return x * factor; })
    {
        ElementType = LUTElementType;
        StoreDenom(name);
    }
    bool PrepareLUT() override { return Loaded; }
    TDynaFunctionDefins &DynaDef() override { return Def; }
    // The fault and the function read in the name's place, as a test can compare them.
    std::string NameFaultText(const TLUTCallName &call) const override
    {
        // A compile error text of "2" thus reads as fault value 2 with no function name behind it.
        return std::to_string(int(call.Fault)) + call.Function;
    }
    TDynaFunctionDefins Def;
    bool Loaded = true;
};

// Counts what a compile does to the warnings.
class TCountingNotify : public TNotifySink {
public:
    void DropRaised() override { ++Changes; }
    void PutOut() override { ++Changes; }
    int Changes = 0;
};

namespace {

// Walks the channels in ascending order, so "#4+#2" yields {2, 4} even though its channel set
// keeps the order of reading, {4, 2}.
std::vector<int> Receivers(const TTerminal &hub, const TPMElementCore *e)
{
    std::vector<int> channels;
    for (int c = 0; c < TTerminal::ChannelCount; ++c)
        for (TCalcElement *r : hub.Kanal[c].Receivers)
            if (r == e)
                channels.push_back(c);
    return channels;
}

std::vector<int> Senders(const TTerminal &hub, const TPMElementCore *e)
{
    std::vector<int> channels;
    for (int c = 0; c < TTerminal::ChannelCount; ++c)
        for (TCalcElement *s : hub.Kanal[c].Senders)
            if (s == e)
                channels.push_back(c);
    return channels;
}

} // namespace

class Compiler : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitFormulaEngine();
        // The global is cleared in TearDown so that nothing reaches the destroyed fixture's hub
        // afterwards.
        Terminal = &Hub;
        CommHooks.Notify = &Notify;
    }
    void TearDown() override
    {
        ResetCommHooks();
        Terminal = nullptr;
        ClearDynaFunctions();
    }
    TFakeInstrument *Add(int mode, const std::string &source)
    {
        // Owned and LUTs keep the elements alive; Elements holds them in the order they were
        // added, which is the order the compiler receives them.
        Owned.push_back(std::make_unique<TFakeInstrument>(mode, source));
        Elements.push_back(Owned.back().get());
        return Owned.back().get();
    }
    TFakeLUT *AddLUT(const std::string &name, double factor = 10)
    {
        LUTs.push_back(std::make_unique<TFakeLUT>(name, factor));
        Elements.push_back(LUTs.back().get());
        return LUTs.back().get();
    }
    bool Compile() { return CompileElements(Elements, Hub); }

    TTerminal Hub;
    TCountingNotify Notify;
    std::vector<std::unique_ptr<TFakeInstrument>> Owned;
    std::vector<std::unique_ptr<TFakeLUT>> LUTs;
    std::vector<TPMElementCore *> Elements;
};

TEST_F(Compiler, ModesGiveResultsAndRegistrations)
{
    // channelSet lists channels as read, duplicates included ("#3+#3" gives {3, 3}); receives and
    // sends list the hub channels that hold the element.
    struct Case {
        int mode;
        const char *source;
        bool ok;
        std::vector<int> channelSet, receives, sends;
        int outChannel;
        bool notSingle;
    };
    // Mode 3 writes: "#12" registers as a sender on 12 and sets OutChannel 12. Mode 4 "#7+1" still
    // reads #7 but is marked as not a single channel.
    const Case cases[] = {
        {1, "#3*2", true, {3}, {3}, {}, 0, false},
        {1, "#3+#3", true, {3, 3}, {3}, {}, 0, false},
        {1, "#4+#2", true, {4, 2}, {2, 4}, {}, 0, false},
        {1, "#1)+#5", true, {1}, {1}, {}, 0, false}, // the unread tail reads nothing
        {1, "#1+", false, {}, {}, {}, 0, false},
        {1, "5", true, {}, {}, {}, 0, false},
        {2, "#5", true, {5}, {5}, {}, 0, false},
        {2, "#5+1", false, {}, {}, {}, 0, false},
        {2, "7", false, {}, {}, {}, 0, false},
        {3, "#12", true, {}, {}, {12}, 12, false},
        {3, "#5+1", false, {}, {}, {}, 0, false},
        {3, "#1)", false, {}, {}, {}, 0, false},
        {4, "#7", true, {7}, {7}, {}, 0, false},
        {4, "#7+1", true, {7}, {7}, {}, 0, true},
        {0, "#9", false, {}, {}, {}, 0, false}, // no formula: not compiled
    };
    std::vector<TFakeInstrument *> made;
    for (const Case &c : cases)
        made.push_back(Add(c.mode, c.source));
    ASSERT_TRUE(Compile());
    for (std::size_t i = 0; i < made.size(); ++i) {
        const Case &c = cases[i];
        const TFakeInstrument *e = made[i];
        SCOPED_TRACE(std::string(c.source) + " mode " + std::to_string(c.mode));
        EXPECT_EQ(e->SourceOK, c.ok);
        EXPECT_EQ(e->BeforeCompiles, 1);
        if (c.ok) {
            // The channel set is compared only for compiled formulas; a failed one may keep
            // anything there.
            EXPECT_EQ(e->ChannelSet.Items(), std::vector<int32_t>(c.channelSet.begin(), c.channelSet.end()));
        }
        EXPECT_EQ(Receivers(Hub, e), c.receives);
        EXPECT_EQ(Senders(Hub, e), c.sends);
        EXPECT_EQ(e->OutChannel, c.outChannel);
        EXPECT_EQ(e->NotSingleChannel, c.notSingle);
    }
    // A compile that leaves the warnings alone makes no calls to the sink.
    EXPECT_EQ(Notify.Changes, 0) << "a label a failed connect lit stays lit through the compile";
}

TEST_F(Compiler, FailedFormulasKeepTheirReasonAndEmptyOnesAreMarked)
{
    TFakeInstrument *bad = Add(1, "#1000");
    TFakeInstrument *empty = Add(1, "");
    TFakeInstrument *good = Add(1, "#1");
    Compile();
    EXPECT_FALSE(bad->SourceOK);
    EXPECT_FALSE(bad->CompileErrorText.empty());
    EXPECT_EQ(bad->CompileColor(), CompileColorFailed);
    EXPECT_TRUE(empty->SourceEmpty);
    // Either way the colour follows SourceOK, so an empty formula never shows as failed.
    EXPECT_EQ(empty->CompileColor(), empty->SourceOK ? CompileColorOK : CompileColorNeutral);
    EXPECT_TRUE(good->CompileErrorText.empty());
    EXPECT_EQ(good->CompileColor(), CompileColorOK);
}

// A formula too long to be kept whole compiles to nothing, wherever the cut falls
// (in a number, a channel, a text, a function's name, after an operator), and
// never to the shorter formula that was kept: "#1+0+...+1234567" of 260 signs
// would otherwise read as "#1+0+...+12". One of the longest kept compiles.
TEST_F(Compiler, AFormulaCutWhereItEnteredDoesNotCompile)
{
    // "#1" and 125 times "+0" give 252 signs; "+1234567" takes it to 260, and the kept 255 would
    // end in "+12".
    std::string zeros = "#1";
    for (int i = 0; i < 125; ++i)
        zeros += "+0";
    // The text case is 263 signs and would be kept as "#1='a"; the last case is 256 signs, and the
    // 255 kept end in "+0+".
    const std::string cutIn[] = {
        zeros + "+1234567",                     // a number
        zeros + "+#123+1",                      // a channel
        std::string(250, ' ') + "#1='abcdefgh'", // a text
        zeros + "+sqrt(4)",                     // a function's name
        zeros + "+0+1",                         // right after an operator
    };
    std::vector<TFakeInstrument *> cut;
    for (int mode : {IOModeInput, IOModeMixed})
        for (const std::string &source : cutIn)
            cut.push_back(Add(mode, source));
    TFakeInstrument *longest = Add(IOModeInput, zeros + "+11");
    // 252 plus "+11" is exactly the 255 signs that are kept, so this formula is whole and must
    // compile.
    ASSERT_EQ(longest->GetSourceText().size(), 255u);
    ASSERT_TRUE(Compile());
    for (TFakeInstrument *e : cut) {
        SCOPED_TRACE(e->GetSourceText());
        EXPECT_FALSE(e->SourceOK);
        EXPECT_FALSE(e->SourceEmpty);
        EXPECT_EQ(e->CompileColor(), CompileColorFailed);
        EXPECT_TRUE(Receivers(Hub, e).empty());
    }
    EXPECT_TRUE(longest->SourceOK);
}

TEST_F(Compiler, ArrivingFramesRecomputeRegisteredInstruments)
{
    TFakeInstrument *twice = Add(1, "#3*2");
    TFakeInstrument *label = Add(2, "#7");
    TFakeInstrument *mixed = Add(4, "#7");
    TFakeInstrument *mixedFormula = Add(4, "#7+1");
    TFakeInstrument *unregistered = Add(1, "#3");
    // Compiled but not registered on channel 3, so the frame below does not recompute it.
    unregistered->RegisterDeps = false;
    Compile();

    // #3 = 4 gives 4 * 2 = 8 for the doubling formula.
    EXPECT_TRUE(Hub.ParseMessage("#3F4;", nullptr, true));
    EXPECT_EQ(twice->GetValue(), 8);
    EXPECT_TRUE(twice->IsChanged());
    EXPECT_FALSE(unregistered->IsChanged());

    // The decimal comma reads as 2.5; the mixed formula adds 1 and gives 3.5.
    Hub.ParseMessage("#7F2,5;", nullptr, true);
    EXPECT_EQ(mixed->GetValue(), 2.5);
    EXPECT_EQ(mixedFormula->GetValue(), 3.5);
    EXPECT_FALSE(label->IsChanged()); // a text input ignores numbers

    mixed->ClearChanged();
    mixedFormula->ClearChanged();
    // A text frame reaches the text input and the plain mixed instrument, but not the mixed one
    // with a formula.
    Hub.ParseMessage("#7SHallo;", nullptr, true);
    EXPECT_EQ(label->GetStrValue(), "Hallo");
    EXPECT_EQ(mixed->GetStrValue(), "Hallo");
    EXPECT_FALSE(mixed->IsValueNumeric());
    EXPECT_FALSE(mixedFormula->IsChanged());
}

TEST_F(Compiler, AnsIsThePreviousValue)
{
    // The first frame gives 0 + 2 = 2 and the second 2 + 3 = 5, so ans() starts at 0 and then
    // holds the last result.
    TFakeInstrument *sum = Add(1, "ans()+#1");
    Compile();
    Hub.ParseMessage("#1F2;", nullptr, true);
    Hub.ParseMessage("#1F3;", nullptr, true);
    EXPECT_EQ(sum->GetValue(), 5);
}

TEST_F(Compiler, NothingChangesWhileConnected)
{
    TFakeInstrument *e = Add(1, "#3");
    Compile();
    e->StoreSource("#4");
    Hub.Connected = true;
    // While the hub is connected, Compile returns false and changes nothing: the element stays on
    // channel 3 although its source now reads #4.
    EXPECT_FALSE(Compile());
    EXPECT_EQ(Notify.Changes, 0);
    EXPECT_EQ(Receivers(Hub, e), std::vector<int>{3});
    Hub.Connected = false;
}

TEST_F(Compiler, DisabledInstrumentsKeepResultsButNoCodeAndNoRegistration)
{
    TFakeInstrument *e = Add(1, "last(#3)+#3");
    Compile();
    ASSERT_TRUE(e->SourceOK);
    e->Disabled = true;
    Compile();
    EXPECT_TRUE(e->SourceOK);
    // The channel set still counts both reads of #3, though the tokens, the postfix list and the
    // registration are gone.
    EXPECT_EQ(e->ChannelSet.Count(), 2);
    EXPECT_TRUE(e->TokenList.empty());
    EXPECT_EQ(e->UPNList.Count(), 0u);
    EXPECT_TRUE(Receivers(Hub, e).empty());
    TMemFunction::ResetAll(); // must not reach state the instrument held
    Calculate(e);             // and a stray recomputation does nothing
    EXPECT_FALSE(e->IsChanged());

    e->Disabled = false;
    Compile();
    // Enabling it again and recompiling registers it on channel 3 once, as before.
    EXPECT_EQ(Receivers(Hub, e), std::vector<int>{3});
}

// The lexer reads built-in and memory functions before the tables, the first
// in table order whose name begins the text, in any letter case; operators
// compare case-sensitively, so a capital letter gets past them.
TEST(LUTNames, ATableIsCallableByItsLowerCaseNameUnlessTheLexerReadsAnotherFunctionThere)
{
    InitFormulaEngine();
    using F = TLUTNameFault;
    struct Case { const char *denom, *name; F fault; const char *function; };
    // Names are lowercased and may have at most 20 signs: 21 is TooLong. "Datetimer" lowercased
    // begins with "datetime" and so is kept back, while "Si" is not a prefix match for "sin" and
    // passes.
    const Case cases[] = {
        {"Kennlinie", "kennlinie", F::None, ""},
        {"GAIN_2", "gain_2", F::None, ""},
        {"_x", "_x", F::None, ""},
        {"Order", "order", F::None, ""},
        {"mod", "mod", F::None, ""},
        {"abcdefghijklmnopqrst", "abcdefghijklmnopqrst", F::None, ""},
        {"abcdefghijklmnopqrstu", "", F::TooLong, ""},
        {"abcdefghijklmnopqrst uvw", "", F::NotIdentifier, ""},
        {"", "", F::NotIdentifier, ""},
        {"2fast", "", F::NotIdentifier, ""},
        {"Gain X", "", F::NotIdentifier, ""},
        {"Gain-X", "", F::NotIdentifier, ""},
        {"M\xC3\xBCller", "", F::NotIdentifier, ""},
        {"sin", "", F::FixedFunction, "sin"},
        {"Sinuskurve", "", F::FixedFunction, "sin"},
        {"MaxDruck", "", F::FixedFunction, "max"},
        {"ARCSINUS", "", F::FixedFunction, "arcsin"},
        {"Datetimer", "", F::FixedFunction, "datetime"},
        {"Zone", "", F::FixedFunction, "z"},
        {"Counter", "", F::FixedFunction, "count"},
        {"Si", "si", F::None, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.denom);
        const TLUTCallName call = LUTCallName(c.denom);
        EXPECT_EQ(call.Name, c.name);
        EXPECT_EQ(call.Fault, c.fault);
        EXPECT_EQ(call.Function, c.function);
    }
}

TEST_F(Compiler, TablesArePublishedOnceByTheirPublishedName)
{
    // "Gain", "gain" and "GAIN" share one lowercase name, so all three are kept back and none is
    // published; only "kennlinie" and "gain2" are published, which the count of 2 below checks.
    TFakeLUT *kenn = AddLUT("Kennlinie");
    TFakeLUT *gain2 = AddLUT("Gain2", 2);
    TFakeLUT *gainA = AddLUT("Gain");
    TFakeLUT *gainB = AddLUT("gain");
    TFakeLUT *gainC = AddLUT("GAIN");
    TFakeLUT *longA = AddLUT("abcdefghijklmnopqrstA");
    TFakeLUT *longB = AddLUT("abcdefghijklmnopqrstB");
    TFakeLUT *blank = AddLUT("");
    TFakeLUT *odd = AddLUT("a b");
    TFakeLUT *off = AddLUT("Off");
    off->Disabled = true;
    TFakeLUT *unread = AddLUT("Unread");
    // A disabled table and one that fails to load are not published, yet their error text stays
    // empty, and calls to them fail.
    unread->Loaded = false;
    TFakeInstrument *useKenn = Add(1, "Kennlinie(#3)");
    TFakeInstrument *useGain2 = Add(1, "gain2(#3)");
    TFakeInstrument *useGain = Add(1, "gain(#3)");
    TFakeInstrument *useOff = Add(1, "off(#3)");
    TFakeInstrument *useUnread = Add(1, "unread(#3)");
    Compile();

    EXPECT_TRUE(kenn->SourceOK);
    EXPECT_TRUE(gain2->SourceOK);
    for (TFakeLUT *t : {gainA, gainB, gainC, longA, longB, blank, odd})
        EXPECT_FALSE(t->SourceOK) << t->GetDenomText();
    // Each kept back table says why in its compile state.
    for (TFakeLUT *t : {gainA, gainB, gainC})
        EXPECT_EQ(t->CompileErrorText, "4") << t->GetDenomText();
    for (TFakeLUT *t : {longA, longB})
        EXPECT_EQ(t->CompileErrorText, "2") << t->GetDenomText();
    for (TFakeLUT *t : {blank, odd})
        EXPECT_EQ(t->CompileErrorText, "1") << t->GetDenomText();
    for (TFakeLUT *t : {kenn, gain2, unread})
        EXPECT_EQ(t->CompileErrorText, "") << t->GetDenomText();
    EXPECT_EQ(DynaFunctionList.size(), 2u);
    EXPECT_TRUE(TDynaFunctionManager::LUTCandidates.empty());
    EXPECT_TRUE(TDynaFunctionManager::LUTDuplicates.empty());

    EXPECT_TRUE(useKenn->SourceOK);
    EXPECT_TRUE(useGain2->SourceOK);
    for (TFakeInstrument *e : {useGain, useOff, useUnread})
        EXPECT_FALSE(e->SourceOK) << e->GetSourceText();
    // #3 = 4 gives 4 * 10 = 40 through Kennlinie and 4 * 2 = 8 through gain2.
    Hub.ParseMessage("#3F4;", nullptr, true);
    EXPECT_EQ(useKenn->GetValue(), 40);
    EXPECT_EQ(useGain2->GetValue(), 8);
}

TEST_F(Compiler, RenamingATableAndRecompilingPublishesIt)
{
    TFakeLUT *a = AddLUT("Gain");
    TFakeLUT *b = AddLUT("Gain");
    Compile();
    EXPECT_FALSE(a->SourceOK);
    EXPECT_FALSE(b->SourceOK);
    EXPECT_FALSE(b->CompileErrorText.empty());
    // After the rename, "Gain" is no longer shared, so the recompile publishes both tables.
    b->StoreDenom("Gain3");
    Compile();
    EXPECT_TRUE(a->SourceOK);
    EXPECT_TRUE(b->SourceOK);
    EXPECT_EQ(b->CompileErrorText, "");
    EXPECT_EQ(DynaFunctionList.size(), 2u);
}

TEST_F(Compiler, AFreedInstrumentIsNoLongerReachedFromItsChannels)
{
    Add(1, "#3");
    Add(3, "#4");
    TFakeInstrument *other = Add(1, "#3");
    Compile();
    Elements.clear();
    // The first two instruments are destroyed without a recompile; the counts below show that they
    // left the channel lists, with only the third instrument still on channel 3.
    Owned.erase(Owned.begin(), Owned.begin() + 2); // reader and writer
    EXPECT_EQ(Hub.Kanal[3].Receivers.Count(), 1);
    EXPECT_EQ(Hub.Kanal[4].Senders.Count(), 0);
    EXPECT_TRUE(Hub.ParseMessage("#3F1;", nullptr, true));
    EXPECT_EQ(other->GetValue(), 1);
}
