// Entry kinds and the reading rules of save sets, on a plain object.

#include "uFileLoader.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace {

// Plain object with one field for each entry kind of the probe set. The tests expect itemN to land
// in Items[N] and item10 in Items[0].
struct TProbe {
    int Count = 0;
    double Ratio = 0;
    bool Flag = false;
    TColor Color = 0;
    int X = 0, Y = 0;
    std::string Text;
    TFont Font;
    int Mode = 0;
    int Items[4] = {0, 0, 0, 0};
    // Starts at 1. GetQty reports it, and the count of item entries written follows from it.
    int Qty = 1;

    // Used as the getter of "qty", as a member function rather than a lambda.
    void GetQty(int &V);
};

// Builds the set on the first call and caches it in a function-local static, so every test shares
// one set. State changed on it, such as which item entries are enabled, carries over from one test
// to the next.
TFLSet *ProbeSet()
{
    static TFLSet *Set = nullptr;
    if (Set)
        return Set;
    // "PXPROBE" is the block header, which WritesEveryKindInItsTextForm expects as the first line
    // of the written text.
    Set = TFLSet::Create<TProbe>("PXPROBE", [] { return static_cast<TProbe *>(nullptr); });
    TFLBuilder<TProbe> B(*Set);
    B.Integer("count", [](TProbe &P, int &V) { V = P.Count; }, [](TProbe &P, int &V) { P.Count = V; });
    B.Real("ratio", [](TProbe &P, double &V) { V = P.Ratio; }, [](TProbe &P, double &V) { P.Ratio = V; });
    B.Bool("flag", [](TProbe &P, bool &V) { V = P.Flag; }, [](TProbe &P, bool &V) { P.Flag = V; });
    B.Color("color", [](TProbe &P, TColor &V) { V = P.Color; }, [](TProbe &P, TColor &V) { P.Color = V; });
    B.IntXY(
        "position", [](TProbe &P, int &V) { V = P.X; }, [](TProbe &P, int &V) { P.X = V; },
        [](TProbe &P, int &V) { V = P.Y; }, [](TProbe &P, int &V) { P.Y = V; });
    B.String("text", [](TProbe &P, std::string &V) { V = P.Text; },
             [](TProbe &P, std::string &V) { P.Text = V; });
    B.Font("font", [](TProbe &P, TFont &V) { V = P.Font; }, [](TProbe &P, TFont &V) { P.Font = V; });
    B.Enum("mode", {"stretch", "fixWidth", "fixHeight", "orig"}, [](TProbe &P, int &V) { V = P.Mode; },
           [](TProbe &P, int &V) { P.Mode = V; });
    // The getter is GetQty, which also re-enables the item entries. In the tests, a write with Qty
    // 2 gives item2 but no item3, so the count set here governs the item lines written after it.
    B.Integer("qty", &TProbe::GetQty, [](TProbe &P, int &V) { P.Qty = V; });
    for (int I = 1; I <= 3; ++I) {
        B.Integer("item" + std::to_string(I), [](TProbe &P, int Idx, int &V) { V = P.Items[Idx]; },
                  [](TProbe &P, int Idx, int &V) { P.Items[Idx] = V; });
        B.Indexed("item", I, I <= 1);
    }
    // Shares its first five characters with item1. KeyLinesMatchWholeKeys shows that "item10"
    // reaches only this entry.
    B.Integer("item10", [](TProbe &P, int &V) { V = P.Items[0]; }, [](TProbe &P, int &V) { P.Items[0] = V; });
    return Set;
}

// Reports Qty and, as a side effect, calls EnableIndexed on the shared set with that count.
// Writing any probe therefore resets how many item entries are enabled for every later write.
void TProbe::GetQty(int &V)
{
    V = Qty;
    ProbeSet()->EnableIndexed("item", Qty);
}

std::string Write(TProbe &P)
{
    // Serializes P through the shared set. The returned text begins with the header line, followed
    // by the key lines.
    TFLWriter W;
    ProbeSet()->SaveSet(W, &P);
    return W.Text();
}

// Applies the key lines of Text to P, as a block read does.
void Read(TProbe &P, std::string_view Text)
{
    // Every line is passed on, including a header line if one is present. Expected is one variable
    // shared across all lines of a read.
    TFLLines Lines;
    Lines.SetText(Text);
    int Expected = 0;
    std::string Line;
    bool Ok = true;
    // ReadLine runs before each check of Ok, so the loop ends as soon as a read fails and never
    // processes a line that was not read.
    for (Lines.ReadLine(Line, Ok); Ok; Lines.ReadLine(Line, Ok))
        ProbeSet()->ReadEntryLine(&P, Line, Expected);
}

std::string ValueLine(TProbe &P, const std::string &Key)
{
    const std::string Text = Write(P);
    // A leading newline and a trailing space are needed for a match. The key must begin a line and
    // have a value, so the header and bare keys (empty values) both give "<missing>".
    const std::size_t At = Text.find("\n" + Key + " ");
    if (At == std::string::npos)
        return "<missing>";
    // For "PXPROBE\ncount -7\n" and the key count, At is 7. The substring starts at 8 and runs to
    // the next newline, which gives "count -7".
    return Text.substr(At + 1, Text.find('\n', At + 1) - At - 1);
}

} // namespace

TEST(SaveSet, WritesEveryKindInItsTextForm)
{
    TProbe P;
    P.Count = -7;
    P.Ratio = 3.5;
    P.Flag = true;
    P.Color = 0xFF0000FF;
    P.X = -12;
    P.Y = 40;
    // The tab becomes one space and the trailing blanks are dropped. The inner quotes are written
    // as they are, without escapes.
    P.Text = "a \"b\"\tc  ";
    P.Font.Font.setFamily("Mono");
    P.Font.Font.setPointSize(12);
    P.Font.Font.setBold(true);
    P.Font.Font.setUnderline(true);
    P.Font.Color = 0x0000FF;
    P.Mode = 2;
    // With Qty 2, item2 is written and item3 is left out, as the last two cases expect.
    P.Qty = 2;
    const struct {
        const char *Key;
        const char *Line;
    } Cases[] = {
        {"count", "count -7"},
        {"ratio", "ratio 3,5"},
        {"flag", "flag true"},
        {"color", "color $FF0000FF"},
        {"position", "position x=-12 y=40"},
        {"text", "text \"a \"b\" c\""},
        {"font", "font name=\"Mono\" size=12 color=$000000FF style=bold,underline"},
        {"mode", "mode fixHeight"},
        {"item2", "item2 0"},
        {"item3", "<missing>"},
    };
    for (const auto &C : Cases)
        EXPECT_EQ(ValueLine(P, C.Key), C.Line) << C.Key;
    EXPECT_EQ(Write(P).substr(0, 8), "PXPROBE\n");
}

TEST(SaveSet, EveryKindRoundTrips)
{
    TProbe A;
    // One above the int minimum, to test a value near the end of the range.
    A.Count = -2147483647;
    A.Ratio = 0.1;
    A.Flag = true;
    A.Color = 0xFFFFFFFF;
    A.X = -5;
    A.Y = -9000;
    A.Text = "He said \"hi\"";
    A.Font.Font.setFamily("DejaVu Serif");
    A.Font.Font.setPointSize(17);
    A.Font.Font.setItalic(true);
    A.Font.Font.setStrikeOut(true);
    A.Font.Color = 0x00112233;
    A.Mode = 3;
    // Qty 3 makes all three item lines get written, so Items[1] to Items[3] can be compared after
    // the read.
    A.Qty = 3;
    A.Items[1] = 11;
    A.Items[2] = -22;
    A.Items[3] = 33;
    TProbe B;
    // The header line of the written text also passes through Read, and the fields must still come
    // back unchanged.
    Read(B, Write(A));
    EXPECT_EQ(B.Count, A.Count);
    EXPECT_DOUBLE_EQ(B.Ratio, A.Ratio);
    EXPECT_EQ(B.Flag, A.Flag);
    EXPECT_EQ(B.Color, A.Color);
    EXPECT_EQ(B.X, A.X);
    EXPECT_EQ(B.Y, A.Y);
    EXPECT_EQ(B.Text, A.Text);
    EXPECT_EQ(B.Font.Font.family(), A.Font.Font.family());
    EXPECT_EQ(B.Font.Font.pointSize(), 17);
    EXPECT_TRUE(B.Font.Font.italic() && B.Font.Font.strikeOut());
    EXPECT_FALSE(B.Font.Font.bold() || B.Font.Font.underline());
    EXPECT_EQ(B.Font.Color, A.Font.Color);
    EXPECT_EQ(B.Mode, 3);
    EXPECT_EQ(B.Items[1], 11);
    EXPECT_EQ(B.Items[2], -22);
    EXPECT_EQ(B.Items[3], 33);
}

// Each line is applied to a probe whose fields hold 99 / 0.5 / false / 7 /
// "old" / mode 1; Changed tells whether the value text was accepted.
TEST(SaveSet, ValueTextsAcceptedOnReading)
{
    const struct {
        const char *Line;
        bool Changed;
    } Cases[] = {
        {"count -7", true},       {"count 7 ", false},       {"count +7", false},
        {"count 7x", false},      {"count ", false},         {"ratio 0.1", true},
        {"ratio 0,1", true},      {"ratio 1,5E+20", true},   {"ratio abc", false},
        {"flag true", true},      {"flag trueish", true},    {"flag True", false},
        {"flag 1", false},        {"color 255", true},       {"color $000000FF", true},
        {"color red", false},     {"text \"new\"", true},    {"text \"", true},
        {"text new", false},      {"text \"new", false},     {"mode STRETCH", true},
        {"mode stretched", false}, {"mode ", false},
    };
    for (const auto &C : Cases) {
        TProbe P;
        P.Count = 99;
        P.Ratio = 0.5;
        P.Color = 7;
        P.Text = "old";
        P.Mode = 1;
        P.Flag = false;
        Read(P, C.Line);
        // Flag starts false, so it counts as changed only when a line sets it true.
        const bool Changed = P.Count != 99 || P.Ratio != 0.5 || P.Color != 7 || P.Text != "old" ||
                             P.Mode != 1 || P.Flag;
        EXPECT_EQ(Changed, C.Changed) << C.Line;
    }
    TProbe P;
    // Several lines in one text are applied one after another. Each one sets a different field.
    Read(P, "ratio 0.1\ncolor 255\nmode STRETCH\ntext \"\nflag trueish");
    EXPECT_DOUBLE_EQ(P.Ratio, 0.1);
    EXPECT_EQ(P.Color, 255u);
    EXPECT_EQ(P.Mode, 0);
    EXPECT_EQ(P.Text, "");
    EXPECT_TRUE(P.Flag);
}

TEST(SaveSet, IntXYReadingRules)
{
    // The x part must come first, and a single separator of space, comma or colon must come before
    // y. Text after the digits of y is still accepted ("y=6z").
    const struct {
        const char *Value;
        bool Taken;
        int X, Y;
    } Cases[] = {
        {"x=10 y=20", true, 10, 20},    {"x=-10 y=-20", true, -10, -20},
        {"x:5,y=6 rest", true, 5, 6},   {"x=5 y=", false, 0, 0},
        {"x= y=6", false, 0, 0},        {"y=5 x=6", false, 0, 0},
        {"x=5  y=6", false, 0, 0},      {"x=5 y=6z", true, 5, 6},
    };
    for (const auto &C : Cases) {
        TProbe P;
        // Both fields start at 1, so a position that is not taken leaves 1 in both.
        P.X = P.Y = 1;
        Read(P, std::string("position ") + C.Value);
        EXPECT_EQ(P.X, C.Taken ? C.X : 1) << C.Value;
        EXPECT_EQ(P.Y, C.Taken ? C.Y : 1) << C.Value;
    }
}

// A number that does not fit its type reaches the setter as the nearer end of
// the range, so the setter's own clamp decides; a colour is a bit pattern
// with no nearer end, and a text that is no number stays refused.
TEST(SaveSet, NumbersBeyondTheirRangeSaturate)
{
    constexpr int Max = std::numeric_limits<int>::max(), Min = std::numeric_limits<int>::min();
    const struct {
        const char *Line;
        int Count, X, Y, FontSize;
        TColor Color;
    } Cases[] = {
        {"count 1234567890123", Max, 1, 1, 30, 7},
        {"count -1234567890123", Min, 1, 1, 30, 7},
        {"count 2147483648", Max, 1, 1, 30, 7},
        {"count 99999999999999999999999999999", Max, 1, 1, 30, 7},
        {"count 1234567890123x", 99, 1, 1, 30, 7},
        {"position x=99999999999 y=-99999999999", 99, Max, Min, 30, 7},
        {"font size=99999999999 name=\"Mono\"", 99, 1, 1, MaxFontSize, 7},
        {"font size=500 name=\"Mono\"", 99, 1, 1, MaxFontSize, 7},
        {"color 99999999999", 99, 1, 1, 30, 7},
    };
    for (const auto &C : Cases) {
        TProbe P;
        P.Count = 99;
        P.X = P.Y = 1;
        P.Color = 7;
        // Starts at 30, so a font line without a size shows whether the size changed.
        P.Font.Font.setPointSize(30);
        Read(P, C.Line);
        EXPECT_EQ(P.Count, C.Count) << C.Line;
        EXPECT_EQ(P.X, C.X) << C.Line;
        EXPECT_EQ(P.Y, C.Y) << C.Line;
        EXPECT_EQ(P.Font.Font.pointSize(), C.FontSize) << C.Line;
        EXPECT_EQ(P.Color, C.Color) << C.Line;
    }
    // Each pair holds a line and the ratio expected after reading it. 1e400 saturates to the
    // largest double, 1e-400 reads as 0, and trailing junk leaves 0.5.
    for (auto [Line, Ratio] : {std::pair{"ratio 1e400", std::numeric_limits<double>::max()},
                               {"ratio -1e400", -std::numeric_limits<double>::max()}, {"ratio 1e-400", 0.0},
                               {"ratio 1e400x", 0.5}}) {
        TProbe P;
        P.Ratio = 0.5;
        Read(P, Line);
        EXPECT_EQ(P.Ratio, Ratio) << Line;
    }
}

TEST(SaveSet, FontMarkersStandOnTheirOwn)
{
    const TFont Defaults;
    TProbe P;
    Read(P, "font name=\"Mono\"");
    EXPECT_EQ(P.Font.Font.family(), "Mono");
    EXPECT_EQ(P.Font.Font.pointSize(), Defaults.Font.pointSize());
    EXPECT_EQ(P.Font.Color, Defaults.Color);

    // Applies after a first read that set only the name. Giving all three markers replaces them
    // all.
    Read(P, "font color=$00FF0000 size=9 name=\"Sans\"");
    EXPECT_EQ(P.Font.Font.family(), "Sans");
    EXPECT_EQ(P.Font.Font.pointSize(), 9);
    EXPECT_EQ(P.Font.Color, 0x00FF0000u);
    EXPECT_FALSE(P.Font.Font.bold());

    // A name may hold the other markers' words; they are not taken from it.
    Read(P, "font name=\"Xsize=3 color=$FF style=bold\" size=9");
    EXPECT_EQ(P.Font.Font.family(), "Xsize=3 color=$FF style=bold");
    EXPECT_EQ(P.Font.Font.pointSize(), 9);
    EXPECT_EQ(P.Font.Color, Defaults.Color);
    EXPECT_FALSE(P.Font.Font.bold());
    EXPECT_TRUE(TFLEFont::HoldsName(P.Font.Font.family()));
    // A quote, newline or tab in a name makes HoldsName false.
    for (const char *Name : {"A\"B", "A\nB", "\"", "A\tB"})
        EXPECT_FALSE(TFLEFont::HoldsName(QString::fromUtf8(Name))) << Name;

    // The setter always runs: a value without markers gives the defaults.
    P.Font.Font.setBold(true);
    // "nothing" contains no marker, so bold is cleared.
    Read(P, "font nothing");
    EXPECT_FALSE(P.Font.Font.bold());
}

// Sizes are whole points and never 0: a font given by its pixel height is
// converted at 96 pixels per inch; a size of 0 or less reads as none at all, the
// default size, left unresolved for whoever takes the font.
TEST(SaveSet, FontSizesAreWholePointsAndNeverZero)
{
    // Each case sets the size a different way, and the written line must hold a whole point count.
    // For example, 17 pixels at 96 per inch is 17 × 72 / 96 = 12.75, which is written as 13. One
    // pixel is 0.75, which is written as 1.
    const struct {
        const char *Name;
        std::function<void(QFont &)> Size;
        const char *Written;
    } Written[] = {
        {"points", [](QFont &F) { F.setPointSize(12); }, "size=12 "},
        {"fractional points", [](QFont &F) { F.setPointSizeF(10.6); }, "size=11 "},
        {"below half a point", [](QFont &F) { F.setPointSizeF(0.3); }, "size=1 "},
        {"17 pixels", [](QFont &F) { F.setPixelSize(17); }, "size=13 "},
        {"1 pixel", [](QFont &F) { F.setPixelSize(1); }, "size=1 "},
    };
    for (const auto &C : Written) {
        TProbe P;
        C.Size(P.Font.Font);
        // Searching for "size=N " with its trailing space keeps "size=1" from matching "size=12".
        EXPECT_NE(ValueLine(P, "font").find(C.Written), std::string::npos) << C.Name << ": " << ValueLine(P, "font");
    }
    // A size of zero, a negative size and a missing size each read as the QFont default point
    // size.
    for (const char *Line : {"font name=\"Mono\" size=0 color=$00ECFFFF", "font size=-4 name=\"Mono\"",
                             "font name=\"Mono\""}) {
        TProbe P;
        P.Font.Font.setPointSize(30);
        Read(P, Line);
        EXPECT_EQ(P.Font.Font.pointSize(), QFont().pointSize()) << Line;
        // The size stays unresolved, so whoever takes the font still treats it as unset.
        EXPECT_FALSE(P.Font.Font.resolveMask() & QFont::SizeResolved) << Line;
        EXPECT_NE(ValueLine(P, "font").find(" size=" + std::to_string(QFont().pointSize()) + " "), std::string::npos)
            << Line;
    }
}

TEST(SaveSet, KeyLinesMatchWholeKeysInAnyOrderLaterWins)
{
    TProbe P;
    // Some lines have no effect: "Count 9" differs in case, "unknown" has no entry, and the bare
    // "count" line is ignored. That leaves the later "count 2" as the result.
    Read(P, "item10 5\nitem1 3\ncount 1\nflag true\ncount 2\nunknown 4\nCount 9\ncount");
    EXPECT_EQ(P.Items[0], 5);
    EXPECT_EQ(P.Items[1], 3);
    EXPECT_EQ(P.Count, 2);
    EXPECT_TRUE(P.Flag);
}

TEST(SaveSet, CountGetterWritesOnlyElementsInUse)
{
    TProbe P;
    P.Qty = 1;
    EXPECT_EQ(ValueLine(P, "item1"), "item1 0");
    EXPECT_EQ(ValueLine(P, "item2"), "<missing>");
    P.Qty = 3;
    EXPECT_EQ(ValueLine(P, "item3"), "item3 0");
    // Reading takes present keys whatever the count says.
    TProbe Q;
    // Item entries are looked up by key, so qty 1 does not stop item3 from being read.
    Read(Q, "qty 1\nitem3 8");
    EXPECT_EQ(Q.Items[3], 8);
}

TEST(SaveSet, ValueCopyIncludesDisabledEntries)
{
    TProbe A;
    // The set is shared, so the enabled state is set explicitly here rather than left to whatever
    // the previous test wrote.
    A.Qty = 1; // the next write would leave item2 and item3 out
    ProbeSet()->EnableIndexed("item", 1);
    A.Items[2] = 42;
    A.Text = "copied";
    A.X = -3;
    TProbe B;
    // Copies item2 even though it is disabled, along with entries outside the indexed group.
    ProbeSet()->ValueCopy(&B, &A);
    EXPECT_EQ(B.Items[2], 42);
    EXPECT_EQ(B.Text, "copied");
    EXPECT_EQ(B.X, -3);
}

TEST(SaveSet, WriterCutsTrailingBlanksAndControlsSoEmptyValuesAreBareKeys)
{
    TFLWriter W;
    // The trailing space is cut, so an empty value is written as a bare key. ValueLine then
    // reports such a key as missing.
    W.WriteLine("key ");
    // Blanks and control characters are both cut from the end, which leaves "other value".
    W.WriteLine("other value \t\r");
    EXPECT_EQ(W.Text(), "key\nother value\n");
}
