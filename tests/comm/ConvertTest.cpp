/*
 * Tests the conversion routines that turn frame and settings text into numbers and back. They
 * cover strict and saturating integer parsing, '$' hex and "0b"/"0x" literals, real parsing that
 * takes either decimal separator, formatting to fifteen significant digits with a chosen
 * separator, and the rounding, clamping and exponent helpers. Two guards restore process-wide
 * state when they go out of scope: the C library's numeric locale and the settings decimal
 * separator. Because of them, a test that changes either one, or fails half way, leaves later
 * tests unaffected. Most tests run a table of cases under SCOPED_TRACE, so a failure names its
 * input text.
 */
#include "uConvert.h"

#include <gtest/gtest.h>

#include <array>
#include <clocale>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// One input text, whether the parser must report success, and the value it must return; every
// failing case expects 0.
struct IntCase {
    std::string Text;
    bool Ok;
    int Value;
};

// Ok is seeded with the opposite of the expected flag, so a function that left Ok untouched on
// some path would fail here.
void ExpectInts(int (*Check)(std::string_view, bool&), const std::vector<IntCase>& Cases)
{
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Text);
        bool Ok = !C.Ok;
        EXPECT_EQ(Check(C.Text, Ok), C.Value);
        EXPECT_EQ(Ok, C.Ok);
    }
}

struct RealCase {
    std::string Text;
    bool Ok;
    double Value;
};

// Switches the process's numbers to a locale, and back at the end of the test.
class NumericLocaleGuard
{
public:
    // The old locale name is copied into a string at once, because the pointer setlocale returns
    // may be overwritten by the next setlocale call.
    explicit NumericLocaleGuard(const char* Name) : FOld(std::setlocale(LC_NUMERIC, nullptr))
    {
        // False when the named locale is not installed; the caller asserts on Set() and stops
        // instead of testing under the wrong locale.
        FSet = std::setlocale(LC_NUMERIC, Name) != nullptr;
    }
    ~NumericLocaleGuard() { std::setlocale(LC_NUMERIC, FOld.c_str()); }
    bool Set() const { return FSet; }

private:
    std::string FOld;
    bool FSet = false;
};

// Restores the settings separator that a test changed.
class SettingsSepGuard
{
public:
    // The current separator is read before the new one is set, so the destructor puts back
    // whatever was in force, even when an assertion ends the test early.
    explicit SettingsSepGuard(char C) : FOld(SettingsDecSep()) { SetSettingsDecSep(C); }
    ~SettingsSepGuard() { SetSettingsDecSep(FOld); }

private:
    char FOld;
};

} // namespace

// Only an optional '-' followed by digits is taken: no '+', no blanks, no separator or exponent.
// Both ends of the 32-bit range parse, and one past the maximum fails.
TEST(Convert, StrToIntCheckAcceptsOnlyPlainDecimalIn32Bits)
{
    const std::vector<IntCase> Cases = {
        {"12", true, 12},          {"-12", true, -12},        {"007", true, 7},
        {"0", true, 0},            {"-0", true, 0},           {"2147483647", true, 2147483647},
        {"-2147483648", true, std::numeric_limits<int>::min()},
        {"", false, 0},            {"-", false, 0},           {" 5", false, 0},
        {"5 ", false, 0},          {"+5", false, 0},          {"$10", false, 0},
        {"1e3", false, 0},         {"99999999999", false, 0}, {"2147483648", false, 0},
        {"--5", false, 0},         {"5-", false, 0},          {"1.0", false, 0},
    };
    ExpectInts(&StrToIntCheck, Cases);
}

// The syntax is the same as StrToIntCheck, but out-of-range values clamp to the int limits with Ok
// true. Thirty digits of leading zeros still give 42, so digit count alone does not trigger
// saturation.
TEST(Convert, StrToIntSaturatedTakesTheSameTextsAndSaturatesBeyond32Bits)
{
    constexpr int Max = std::numeric_limits<int>::max(), Min = std::numeric_limits<int>::min();
    const std::vector<IntCase> Cases = {
        {"12", true, 12},           {"-12", true, -12},          {"007", true, 7},
        {"2147483647", true, Max},  {"2147483648", true, Max},   {"99999999999", true, Max},
        {"-2147483648", true, Min}, {"-2147483649", true, Min},  {"-1234567890123", true, Min},
        {"000000000000000000000000000042", true, 42},            {"9" + std::string(400, '9'), true, Max},
        {"", false, 0},             {"-", false, 0},             {" 5", false, 0},
        {"+5", false, 0},           {"1e3", false, 0},           {"99999999999x", false, 0},
    };
    ExpectInts(&StrToIntSaturated, Cases);
}

// Both real parsers run against one table. A comma or a point is taken as the separator, along
// with an exponent, a leading '+', and a bare leading or trailing separator. Infinity and NaN
// spellings, hex floats, two separators, blanks, suffixes and the overflowing 1e400 are all
// rejected.
TEST(Convert, RealChecksTakeEitherSeparatorAndRejectEverythingElse)
{
    const std::vector<RealCase> Cases = {
        {"3,5", true, 3.5},   {"3.5", true, 3.5},     {"-0,25", true, -0.25}, {"1e3", true, 1000},
        {"1E+3", true, 1000}, {"2.5e-2", true, 0.025}, {"+4", true, 4},       {".5", true, 0.5},
        {"5.", true, 5},      {"-7", true, -7},
        {"", false, 0},       {"abc", false, 0},      {"1,2,3", false, 0},    {"1.234,5", false, 0},
        {" 1", false, 0},     {"1 ", false, 0},       {"inf", false, 0},      {"-inf", false, 0},
        {"nan", false, 0},    {"NaN", false, 0},      {"infinity", false, 0}, {"0x1p3", false, 0},
        {"1e", false, 0},     {"e5", false, 0},       {".", false, 0},        {"-", false, 0},
        {"1e400", false, 0},  {"++1", false, 0},      {"1.5f", false, 0},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Text);
        for (auto Check : {&StrToRealCheck, &StrToFloatCheck}) {
            bool Ok = !C.Ok;
            // EXPECT_DOUBLE_EQ allows a few units in the last place instead of demanding bit
            // equality.
            EXPECT_DOUBLE_EQ(Check(C.Text, Ok), C.Value);
            EXPECT_EQ(Ok, C.Ok);
        }
    }
}

// Overflow saturates to plus or minus the largest double, and underflow gives 0, both with Ok
// true. The exponent is judged together with the mantissa: "0,00001e314" is 1e309, beyond the
// maximum of about 1.8e308, so it saturates. "0.0000001e-320" is 1e-327, below the smallest
// subnormal, so it gives 0.
TEST(Convert, StrToRealSaturatedTakesTheSameTextsAndSaturatesBeyondTheDoubleRange)
{
    constexpr double Max = std::numeric_limits<double>::max();
    const std::vector<RealCase> Cases = {
        {"3,5", true, 3.5},       {"1e3", true, 1000},       {"1.7e308", true, 1.7e308},
        {"1e400", true, Max},     {"-1e400", true, -Max},    {"+1E+400", true, Max},
        {"0,00001e314", true, Max}, {"12345e99999999999", true, Max},
        {"1e-400", true, 0},      {"-1e-400", true, 0},      {"1000e-99999999999", true, 0},
        {"0.0000001e-320", true, 0},
        {"", false, 0},           {"abc", false, 0},         {"1e", false, 0},
        {"inf", false, 0},        {"1,2,3", false, 0},       {"1e400x", false, 0},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Text);
        bool Ok = !C.Ok;
        // An exact comparison works because saturated results are exactly the maximum or zero; a
        // negative zero from "-1e-400" still compares equal to 0.
        EXPECT_EQ(StrToRealSaturated(C.Text, Ok), C.Value);
        EXPECT_EQ(Ok, C.Ok);
    }
}
TEST(Convert, ParsingIgnoresTheProcessLocale)
{
    // The GUI toolkit sets the locale from the environment; a comma locale must
    // not change what a frame means. test.sh's set-up generates this one.
    NumericLocaleGuard Comma("de_DE.UTF-8");
    ASSERT_TRUE(Comma.Set()) << "no locale de_DE.UTF-8: ./test.sh generates it, as root";
    // Checking the C library's own decimal point proves the switch took effect, so the parse below
    // really runs under a comma locale.
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    bool Ok = false;
    EXPECT_DOUBLE_EQ(StrToRealCheck("3.5", Ok), 3.5);
    EXPECT_TRUE(Ok);
    // No guard sets the settings separator here, so this relies on it being a point at this
    // moment.
    EXPECT_EQ(FloatToStrDecSep(2.5), "2.5");
}

// 1/3 shows exactly fifteen 3s, and 123456789012345 fits in fifteen digits without an exponent.
// From 1e15 up, and below 1e-4, the output switches to an exponent with an explicit sign and at
// least two digits. Negative zero prints as "0".
TEST(Convert, FloatToStrDecSepWritesFifteenSignificantDigits)
{
    SettingsSepGuard Point('.');
    const std::vector<std::pair<double, std::string>> Cases = {
        {0.15 * 100, "15"},
        {2.5, "2.5"},
        {-0.25, "-0.25"},
        {0, "0"},
        {-0.0, "0"},
        {1.0 / 3, "0.333333333333333"},
        {123456789012345, "123456789012345"},
        {1e15, "1E+15"},
        {1.5e20, "1.5E+20"},
        {0.0001, "0.0001"},
        {0.00001, "1E-05"},
        {-1.25e-7, "-1.25E-07"},
        {std::numeric_limits<double>::quiet_NaN(), "nan"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
    };
    for (const auto& [X, Text] : Cases)
        EXPECT_EQ(FloatToStrDecSep(X), Text);
}

// Not-a-number has one spelling whatever its sign bit, in frames, files and
// displays, so a device matching "nan" never misses it; each infinity keeps its
// sign. A display pads no decimals onto them ("nan", not "nan.000").
TEST(Convert, NotANumberAndInfinitiesHaveOneSpellingEach)
{
    const double NaN = std::numeric_limits<double>::quiet_NaN(), Inf = std::numeric_limits<double>::infinity();
    const std::pair<double, std::string> Cases[] = {
        {NaN, "nan"}, {-NaN, "nan"}, {std::copysign(NaN, -1.0), "nan"}, {Inf, "inf"}, {-Inf, "-inf"},
    };
    for (char Sep : {'.', ','}) {
        SettingsSepGuard Guard(Sep);
        for (const auto& [X, Text] : Cases) {
            SCOPED_TRACE(Text + (std::signbit(X) ? " with the sign bit" : ""));
            // All three formatters are checked under both separator settings, and FormatDecimals
            // must hand these words back unchanged, even when padding is asked for.
            for (const std::string& Shown : {FloatToStrDecSep(X), FloatToStr(X), FloatToStrComma(X)}) {
                EXPECT_EQ(Shown, Text);
                EXPECT_EQ(FormatDecimals(Shown, 3, true), Text);
                EXPECT_EQ(FormatDecimals(Shown, 0, false), Text);
            }
        }
    }
}

TEST(Convert, FormattedNumbersReadBackWithEitherSeparator)
{
    for (char Sep : {'.', ','}) {
        SettingsSepGuard Guard(Sep);
        // These values span very large, very small and repeating fractions. Each is formatted with
        // the current settings separator and must parse back.
        for (double X : {15.0, -0.25, 1.0 / 3, 1.5e20, -1.25e-7, 6.02214076e23, 1e-300, 42.0}) {
            std::string Text = FloatToStrDecSep(X);
            SCOPED_TRACE(Text);
            bool Ok = false;
            double Back = StrToRealCheck(Text, Ok);
            EXPECT_TRUE(Ok);
            // Fifteen significant digits leave a relative error of at most 5e-15, so a tolerance
            // scaled by |X| at 1e-14 fits every value from 1e-300 to 6e23.
            EXPECT_NEAR(Back, X, std::fabs(X) * 1e-14);
        }
    }
    SettingsSepGuard Comma(',');
    EXPECT_EQ(FloatToStrDecSep(3.5), "3,5");
    bool Ok = true;
    // Ok starts true here, so a false result proves the parser rejected the "nan" text instead of
    // leaving Ok alone.
    StrToRealCheck(FloatToStrDecSep(std::nan("")), Ok);
    EXPECT_FALSE(Ok);
}

// The comma setting is active, yet FloatToStr uses the system separator; a whole number such as 7
// gets no separator at all.
TEST(Convert, FloatToStrShowsTheSystemSeparatorWhateverTheSettings)
{
    SettingsSepGuard Comma(',');
    EXPECT_EQ(FloatToStr(2.5), std::string("2") + SystemDecSep() + "5");
    EXPECT_EQ(FloatToStr(1.5e20), std::string("1") + SystemDecSep() + "5E+20");
    EXPECT_EQ(FloatToStr(7), "7");
}

TEST(Convert, FloatToStrCommaIgnoresTheSettings)
{
    SettingsSepGuard Point('.');
    EXPECT_EQ(FloatToStrComma(3.5), "3,5");
    EXPECT_EQ(FloatToStrComma(2), "2");
    EXPECT_EQ(FloatToStrComma(1.5e20), "1,5E+20");
}

// Decimal text may carry '+' or '-'. '$' hex of up to eight digits is read as 32-bit two's
// complement, so "$FFFFFFFF" gives -1, and a '-' may precede the '$'. Nine hex digits, or a
// decimal beyond the int range, fail.
TEST(Convert, TryStrToIntOrZeroReadsDecimalAndDollarHex)
{
    const std::vector<IntCase> Cases = {
        {"255", true, 255},       {"-3", true, -3},         {"+3", true, 3},
        {"$FF", true, 255},       {"$00C0C0C0", true, 0xC0C0C0}, {"$ffffffff", true, -1},
        {"$FFFFFFFF", true, -1},  {"-$10", true, -16},      {"000000000000255", true, 255},
        {"-2147483648", true, std::numeric_limits<int>::min()}, {"99999999999999999999", false, 0},
        {"", false, 0},           {"$", false, 0},          {"$1G", false, 0},
        {"$100000000", false, 0}, {"abc", false, 0},        {"2147483648", false, 0},
        {" 1", false, 0},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Text);
        bool Ok = !C.Ok;
        EXPECT_EQ(TryStrToIntOrZero(C.Text, Ok), C.Value);
        EXPECT_EQ(Ok, C.Ok);
    }
    // Whatever IntToHexStr writes, including the minimum int, reads back to the same value.
    for (int V : {0, 255, 0xC0C0C0, -1, std::numeric_limits<int>::min()}) {
        bool Ok = false;
        EXPECT_EQ(TryStrToIntOrZero(IntToHexStr(V), Ok), V);
        EXPECT_TRUE(Ok);
    }
}

// Only the start of the text is checked against lower-case "true" or "false", and the rest is
// ignored, so "trueish" is true. Upper case, a leading blank or a shortened word fails.
TEST(Convert, BooleansReadByPrefix)
{
    struct Case {
        std::string Text;
        bool Ok;
        bool Value;
    };
    const std::vector<Case> Cases = {
        {"true", true, true},     {"false", true, false},    {"trueish", true, true},
        {"falsehood", true, false}, {"TRUE", false, false},  {"", false, false},
        {" true", false, false},  {"tru", false, false},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Text);
        bool Ok = !C.Ok;
        EXPECT_EQ(StrToBoolCheck(C.Text, Ok), C.Value);
        EXPECT_EQ(Ok, C.Ok);
    }
    EXPECT_EQ(BoolToText(true), "true");
    EXPECT_EQ(BoolToText(false), "false");
}

// BinStrToInt needs a lower-case "0b" and allows trailing whitespace only; HexStrToInt takes "0x"
// or "0X". Both keep just the low 32 bits: 32 ones give -1, while a 1 followed by 32 zeros, or
// 0x100000000, gives 0.
TEST(Convert, BinaryAndHexLiterals)
{
    struct Case {
        int (*Fn)(std::string_view, bool&);
        std::string Text;
        bool Ok;
        int Value;
    };
    const std::vector<Case> Cases = {
        {BinStrToInt, "0b101", true, 5},
        {BinStrToInt, "0b101 ", true, 5},
        {BinStrToInt, "0b101\t\r\n", true, 5},
        {BinStrToInt, " 0b101", false, 0},
        {BinStrToInt, "0b", false, 0},
        {BinStrToInt, "0b102", false, 0},
        {BinStrToInt, "0B101", false, 0},
        {BinStrToInt, "0b" + std::string(32, '1'), true, -1},
        {BinStrToInt, "0b1" + std::string(32, '0'), true, 0},
        {HexStrToInt, "0xff", true, 255},
        {HexStrToInt, "0XFF", true, 255},
        {HexStrToInt, "0x7fffffff", true, 0x7fffffff},
        {HexStrToInt, "0xffffffff", true, -1},
        {HexStrToInt, "0x100000000", true, 0},
        {HexStrToInt, "0x1g", false, 0},
        {HexStrToInt, "0x", false, 0},
        {HexStrToInt, "ff", false, 0},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Text);
        bool Ok = !C.Ok;
        EXPECT_EQ(C.Fn(C.Text, Ok), C.Value);
        EXPECT_EQ(Ok, C.Ok);
    }
}

// The output is always '$' followed by eight upper-case hex digits, with negatives shown as their
// 32-bit pattern.
TEST(Convert, IntToHexStrIsTwosComplement)
{
    EXPECT_EQ(IntToHexStr(255), "$000000FF");
    EXPECT_EQ(IntToHexStr(-1), "$FFFFFFFF");
    EXPECT_EQ(IntToHexStr(0xC0C0C0), "$00C0C0C0");
}

// The digits after the first separator are cut to N without rounding ("3.9" with N 0 gives "3"),
// and with Pad, zeros are added up to N. An exponent part stays after the mantissa. With N 0 and
// Pad a bare separator remains ("5."). A negative N acts as no decimals, and a comma works as the
// separator too.
TEST(Convert, FormatDecimalsCutsAndPadsWithoutRounding)
{
    struct Case {
        std::string Text;
        int N;
        bool Pad;
        std::string Result;
    };
    const std::vector<Case> Cases = {
        {"3.14159", 2, false, "3.14"}, {"3.14159", 2, true, "3.14"}, {"3.9", 0, false, "3"},
        {"3.9", 0, true, "3"},         {"3.1", 3, true, "3.100"},    {"3.1", 3, false, "3.1"},
        {"5", 2, true, "5.00"},        {"5", 2, false, "5"},         {"5", 0, true, "5."},
        {"1.23456E+10", 2, false, "1.23E+10"}, {"1.2E-05", 3, true, "1.200E-05"},
        {"7E+20", 1, true, "7.0E+20"}, {"-2,999", 1, false, "-2,9"}, {"3.14", -1, false, "3"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Text + " N=" + std::to_string(C.N));
        EXPECT_EQ(FormatDecimals(C.Text, C.N, C.Pad), C.Result);
    }
    // ZeroString gives N zeros, and an empty string when N is zero or negative.
    EXPECT_EQ(ZeroString(3), "000");
    EXPECT_EQ(ZeroString(0), "");
    EXPECT_EQ(ZeroString(-2), "");
}

TEST(Convert, DecimalExponent)
{
    // The sign is ignored (-1234 gives 4). In these cases zero gives -100 and 1e300 gives 100.
    const std::vector<std::pair<double, int>> Cases = {
        {1234, 4}, {-1234, 4}, {0.001, -3}, {1, 0}, {0, -100}, {0.5, -1}, {10, 1}, {1e300, 100},
    };
    for (const auto& [X, Exp] : Cases) {
        SCOPED_TRACE(X);
        EXPECT_EQ(DecimalExponent(X), Exp);
    }
}

TEST(Convert, SeparatorReplacementTakesTheFirstOfEither)
{
    // Only the first separator, point or comma, whichever comes first, is replaced; a text without
    // one is returned as it is.
    EXPECT_EQ(ReplaceDecSep("1,234.5", '#'), "1#234.5");
    EXPECT_EQ(ReplaceDecSep("1.234,5", '#'), "1#234,5");
    EXPECT_EQ(ReplaceDecSep("12", '#'), "12");
    EXPECT_EQ(ToSystemDecSep("3,5"), "3.5");
    SettingsSepGuard Comma(',');
    EXPECT_EQ(ToSettingsDecSep("3.5"), "3,5");
}

TEST(Convert, RoundHalfUpRoundsTowardPlusInfinityAtHalves)
{
    // Halves go toward plus infinity, so -2.5 gives -2 and -0.5 gives 0. The largest double below
    // one half must give 0. 4503599627370497 is 2^52+1, where doubles are spaced by one, so it is
    // already whole and must come back exactly. NaN gives 0, and values beyond the int64 range
    // saturate to its limits.
    const std::vector<std::pair<double, int64_t>> Cases = {
        {0.5, 1},   {1.49, 1},   {2.5, 3},  {2.4, 2},   {-0.5, 0}, {-2.5, -2},
        {-2.7, -3}, {-2.2, -2},  {0, 0},    {0.49999999999999994, 0},
        {4503599627370497.0, 4503599627370497},
        {std::nan(""), 0},
        {1e300, std::numeric_limits<int64_t>::max()},
        {-1e300, std::numeric_limits<int64_t>::min()},
        {std::numeric_limits<double>::infinity(), std::numeric_limits<int64_t>::max()},
    };
    for (const auto& [X, Result] : Cases) {
        SCOPED_TRACE(X);
        EXPECT_EQ(RoundHalfUp(X), Result);
    }
}

TEST(Convert, ClampEndsAtHiWhenTheBoundsCross)
{
    // The result behaves as raising V to Lo and then capping it at Hi. With Lo 10 and Hi 0, both 5
    // and -5 end at 0.
    const std::vector<std::array<int, 4>> Cases = {
        {5, 0, 10, 5}, {-1, 0, 10, 0}, {11, 0, 10, 10}, {5, 10, 0, 0}, {-5, 10, 0, 0},
    };
    for (auto [V, Lo, Hi, Result] : Cases) {
        Clamp(V, Lo, Hi);
        EXPECT_EQ(V, Result);
    }
}
