// What formulas compute: one table per family, each row a formula with its
// expected value, or "not compiled".

#include <cmath>
#include <limits>
#include <optional>

#include "ExprFixture.h"

namespace {

const double Inf = std::numeric_limits<double>::infinity();
// An empty optional marks a row whose formula must fail to compile. Check then skips evaluating
// it.
const std::optional<double> NotCompiled;

struct TCase {
    const char* Formula;
    std::optional<double> Expected;
};

class FormulaTable : public ExprTest {
protected:
    // For each row, whether the formula compiled must match whether a value is expected. ASSERT_EQ
    // stops the whole table at the first mismatch and prints the compile error. Several rows
    // expect NaN, so values go through SameValue rather than ==, under which NaN never equals
    // itself.
    void Check(std::initializer_list<TCase> Cases)
    {
        for (const TCase& Case : Cases) {
            SCOPED_TRACE(Case.Formula);
            TTestFormula Formula(Case.Formula);
            ASSERT_EQ(Case.Expected.has_value(), Formula.Ok) << Formula.Error;
            if (Case.Expected) {
                const double Actual = Formula.Evaluate();
                EXPECT_TRUE(SameValue(*Case.Expected, Actual))
                    << "got " << Actual << ", expected " << *Case.Expected;
            }
        }
    }
};

TEST_F(FormulaTable, ArithmeticPrecedenceAndAssociativity)
{
    // Channel 1 is 2, so "#1+2>3" compares 4 with 3 and gives 1.
    Channels.Value[1] = 2;
    // Power groups from the left: 2^3^2 is (2^3)^2 = 64. In -2^2 the sign belongs to the 2, giving
    // 4. A sign is accepted only at the start or after an opening bracket, and only as minus, so
    // 2*-3, --1, +1 and 2^-1 fail. "2 bitand 3 == 2" gives 1, so bitand is done before the
    // comparison.
    Check({
        {"2+3*4", 14},
        {"(2+3)*4", 20},
        {"8-2-1", 5},
        {"16/4/2", 2},
        {"2^3^2", 64},
        {"2^3*2", 16},
        {"2*3^2", 18},
        {"-2^2", 4},
        {"-(1+1)", -2},
        {"-2*3", -6},
        {"2*(-3)", -6},
        {"2*-3", NotCompiled},
        {"--1", NotCompiled},
        {"+1", NotCompiled},
        {"2^-1", NotCompiled},
        {"2^(-1)", 0.5},
        {"1 or 0 and 0", 0},
        {"1+1==2", 1},
        {"2 bitand 3 == 2", 1},
        {"1 bitor 2 + 4", 7},
        {"#1+2>3", 1},
        {"1 == 1 and 2 > 1", 1},
        {"(((1)))", 1},
        {"1\t+ 2", 3},
    });
}

TEST_F(FormulaTable, DivisionModuloAndPower)
{
    // Division by zero gives NaN, while 0^(-1) gives Inf. mod keeps the sign of the left side and
    // works on whole numbers: 7.9 mod 2.5 is taken as 7 mod 2 = 1, and 5 mod 0.5 becomes 5 mod 0,
    // which is NaN like 10^20 mod 0. Any base to the power 0 is 1, even NaN. A negative base with
    // a fractional exponent is NaN. The comma is a decimal point, as in 2^0,5.
    Check({
        {"5/0", NaN},
        {"0/0", NaN},
        {"5/0.0000001", 50000000},
        {"7 mod 3", 1},
        {"-7 mod 3", -1},
        {"7.9 mod 2.5", 1},
        {"5 mod 0.5", NaN},
        {"(0-10^20) mod (-1)", 0},
        {"(0-10^20) mod 7", -1},
        {"10^20 mod 0", NaN},
        {"0^0", 1},
        {"0^2", 0},
        {"(0/0)^0", 1},
        {"(-2)^3", -8},
        {"2^(-2)", 0.25},
        {"2^0,5", std::sqrt(2.0)},
        {"(-8)^(1/3)", NaN},
        {"0^(-1)", Inf},
        {"1^2147483647", 1},
        {"(-1)^2147483647", -1},
        {"0.5^2147483647", 0},
        {"2^2147483648,0", Inf},
    });
    // A huge integral exponent takes a few dozen squarings, not a billion
    // multiplications, and lands close to the exact power.
    const double Big = TTestFormula("1.0000001^1000000000").Evaluate();
    // The tolerance is relative: one millionth of the result.
    EXPECT_NEAR(std::pow(1.0000001, 1e9), Big, 1e-6 * Big);
}

// Only values of at least 0.000001 count as true. Zero, any negative and 0.0000005 count as false,
// so "-1 and 1" is 0 and not(-3) is 1. xor is true when exactly one side is true, so "1 xor 2" is
// 0.
TEST_F(FormulaTable, ComparisonsAndTruth)
{
    Check({
        {"1==1", 1},
        {"1==2", 0},
        {"1/=2", 1},
        {"2/=2", 0},
        {"1<2", 1},
        {"2<2", 0},
        {"2<=2", 1},
        {"3>2", 1},
        {"2>=3", 0},
        {"-1 and 1", 0},
        {"0.5 and 2", 1},
        {"0.0000005 or 0", 0},
        {"0.000001 or 0", 1},
        {"1 xor 2", 0},
        {"1 xor (-1)", 1},
        {"1 xor -1", NotCompiled},
        {"not(-3)", 1},
        {"not(0.000001)", 0},
        // A NaN fails every comparison, so it is true for and/or/xor and false for not and if.
        {"1/0 and 1", 1},
        {"1/0 or 0", 0},
        {"1/0 xor 0", 1},
        {"not(1/0)", 0},
        {"if(1/0;5;7)", 7},
        {"1/0 == 1/0", 0},
        {"1/0 /= 1/0", 1},
    });
}

// Inside their range the casts wrap: int8(200) = 200-256 = -56 and int16(70000) = 70000-65536 =
// 4464. Fractions go toward zero, as in int8(-128,9) = -128. 10^20 and NaN act as an odd all-ones
// value: bitand 1 gives 1, uint32 gives 4294967295 and int8 gives -1. -10^20 acts as an even one.
// bitnot(5;4) flips four bits, 0101 to 1010 = 10. A width of 0 acts as 1, and 40 is held to 32
// bits.
TEST_F(FormulaTable, IntegerConversionsSaturate)
{
    Check({
        {"6 bitxor 3", 5},
        {"-1 bitand 255", 255},
        {"10^20 bitand 1", 1},
        {"(0/0) bitand 1", 1},
        {"(0-10^20) bitand 1", 0},
        {"int8(200)", -56},
        {"uint8(-1)", 255},
        {"int16(70000)", 4464},
        {"int32(2147483648,0)", -2147483648.0},
        {"uint16(-1)", 65535},
        {"uint32(-1)", 4294967295.0},
        {"int8(-128,9)", -128},
        {"int8(1/0)", -1},
        {"uint32(10^30)", 4294967295.0},
        {"bitnot(5;4)", 10},
        {"bitnot(0;0)", 1},
        {"bitnot(0;40)", 4294967295.0},
        {"bitnot(-1;8)", 0},
    });
}

// Both comma and point are decimal points, so max(1,2) is the single argument 1.2; arguments are
// separated by semicolons. The prefixes 0b and 0x must be lowercase and need a digit after them,
// so 0xor1 reads as 0 xor 1. Leading zeros are plain decimal. There is no exponent and no leading
// point, and 3000000000 is beyond the integer range while 2147483647 fits.
TEST_F(FormulaTable, Numbers)
{
    Check({
        {"1,5", 1.5},
        {"1.5", 1.5},
        {"2,5*2", 5},
        {"0b101", 5},
        {"0xFF", 255},
        {"0xff", 255},
        {"0xor1", 1},
        {"max(1,2)", 1.2},
        {"2147483647", 2147483647.0},
        {"007", 7},
        {"0b", NotCompiled},
        {"0B101", NotCompiled},
        {"0x1g", NotCompiled},
        {".5", NotCompiled},
        {"1e5", NotCompiled},
        {"1.2.3", NotCompiled},
        {"3000000000", NotCompiled},
    });
}

TEST_F(FormulaTable, BuiltinFunctions)
{
    const double Pi = 3.141592653589793;
    // min and max take any number of arguments. if without a third argument gives 0 when false.
    // nroot takes the degree first. log is base ten. Out-of-domain input gives NaN, including
    // log(0). Function names ignore case.
    Check({
        {"min(3;1;2)", 1},
        {"max(7)", 7},
        {"max(1;5;3)", 5},
        {"min(2;-1)", -1},
        {"pi()", Pi},
        {"eule()", 2.718281828459045},
        {"if(-1;5;7)", 7},
        {"if(0.000002;5)", 5},
        {"if(0;5)", 0},
        {"if(1;2;3)", 2},
        {"sin(0)", 0},
        {"cos(0)", 1},
        {"tan(0)", 0},
        {"arctan(1)", Pi / 4},
        {"arcsin(1)", Pi / 2},
        {"arcsin(1.0001)", NaN},
        {"arccos(1)", 0},
        {"arccos(-1.5)", NaN},
        {"deg(pi())", 180},
        {"rad(180)", Pi},
        {"sqrt(16)", 4},
        {"sqrt(-1)", NaN},
        {"nroot(3;8)", 2},
        {"nroot(2;-4)", NaN},
        {"log(1000)", 3},
        {"log(0)", NaN},
        {"ln(eule())", 1},
        {"ln(-1)", NaN},
        {"abs(-3,5)", 3.5},
        {"null(#1;#2)", 0},
        {"not(0)", 1},
        {"not(1)", 0},
        {"SIN(0)+Max(2;1)", 2},
    });
}

TEST_F(FormulaTable, Rounding)
{
    // A half rounds upward: 2.5 gives 3 and -2.5 gives -2. The second argument counts decimal
    // places, and a negative count rounds to tens and hundreds, so round(1234;-2) = 1200. NaN
    // stays NaN.
    Check({
        {"round(2.5)", 3},
        {"round(2.49)", 2},
        {"round(-2.7)", -3},
        {"round(-2.5)", -2},
        {"round(3.14159;2)", 3.14},
        {"round(1234;-2)", 1200},
        {"round(2.5;0.5)", 3},
        {"round(2.25;1.5)", 2.25},
        {"round(1/0)", NaN},
        {"round(10^30)", 1e30},
        {"round(1;2;3)", NotCompiled},
    });
}

TEST_F(FormulaTable, ArgumentCountsAreChecked)
{
    // pi needs its empty brackets. Every function's argument count is checked when compiling: if
    // takes two or three arguments, while bitnot, floatavg and count(1) fail with the counts
    // shown.
    Check({
        {"pi()", 3.141592653589793},
        {"pi", NotCompiled},
        {"pi(1)", NotCompiled},
        {"sin()", NotCompiled},
        {"sin(1;2)", NotCompiled},
        {"min()", NotCompiled},
        {"null()", NotCompiled},
        {"if(1)", NotCompiled},
        {"if(1;2;3;4)", NotCompiled},
        {"bitnot(1)", NotCompiled},
        {"floatavg(1)", NotCompiled},
        {"count(1)", NotCompiled},
    });
}

TEST_F(FormulaTable, ChannelsReadTheirCurrentValue)
{
    // Channel 0 is not set here and reads 0. #007 is channel 7.
    Channels.Value[7] = 2.5;
    Channels.Value[999] = -4;
    Check({
        {"#7", 2.5},
        {"#007", 2.5},
        {"#999", -4},
        {"#0", 0},
        {"#7*#999", -10},
        {"#7 + #7", 5},
        // A number or channel right before an operator is folded into it.
        {"#7-#999", 6.5},
        {"#7/#999", -0.625},
        {"#7<#999", 0},
        {"#7>#999", 1},
        {"#7+1", 3.5},
        {"#7-1", 1.5},
        {"#7/2", 1.25},
        {"#7<3", 1},
        {"#7>3", 0},
        {"#7/#0", NaN},
        {"#7/0", NaN},
        {"1-#7*2", -4},
        {"(1-#7)*2", -3},
    });
    // The formula is compiled before the channel changes, so Evaluate must read the channel's
    // current value, not the one it had when compiled.
    TTestFormula Formula("#7");
    Channels.Value[7] = 11;
    EXPECT_EQ(11, Formula.Evaluate());
}

TEST_F(FormulaTable, UnusedTailIsIgnored)
{
    Channels.Value[1] = 4;
    // Anything after the first complete expression is dropped: "#1;#2" gives #1, a stray ")" ends
    // the formula, and blanks plus a trailing newline are skipped.
    Check({{"#1;#2", 4}, {"#1)+5", 4}, {"  1+2  \n", 3}});
}

TEST_F(ExprTest, AnsIsTheValueBeforeThisComputation)
{
    TTestFormula Formula("ans()+1");
    ASSERT_TRUE(Formula.Ok);
    // Evaluate's argument is what ans() returns, so 41 gives 42 and 0 gives 1.
    EXPECT_EQ(42, Formula.Evaluate(41));
    EXPECT_EQ(1, Formula.Evaluate(0));
}

// Always reports the same local time, so the date and time functions give known numbers.
class FixedClock : public TFormulaClock {
public:
    TLocalDateTime Now() const override { return {2024, 3, 3, 14, 5, 9}; }
};

TEST_F(ExprTest, DateAndTimeComeFromTheClock)
{
    FixedClock Clock;
    SetFormulaClock(&Clock);
    // date() packs year, month and day as decimal digits, time() packs hour, minute and second the
    // same way, and datetime() puts the time digits after the date digits.
    EXPECT_EQ(20240303, TTestFormula("date()").Evaluate());
    EXPECT_EQ(140509, TTestFormula("time()").Evaluate());
    EXPECT_EQ(20240303140509.0, TTestFormula("datetime()").Evaluate());
}

class FakeSheets : public TSheetSelector {
public:
    // Reports three sheets with sheet 1 shown, and records every request so each row can check
    // which calls sheet() made.
    int32_t SheetCount() const override { return 3; }
    int32_t ShownSheet() const override { return 1; }
    void RequestShowSheet(int32_t Sheet) override { Requests.push_back(Sheet); }
    std::vector<int32_t> Requests;
};

TEST_F(ExprTest, SheetSelectsExistingSheetsOnly)
{
    FakeSheets Sheets;
    SetSheetSelector(&Sheets);
    // sheet() cuts its argument toward zero, so 2.9 asks for 2. It asks only for an existing sheet
    // other than the shown one and returns that sheet. Zero, 7, 1 and NaN make no request and
    // return the shown sheet, 1.
    const struct {
        const char* Formula;
        double Expected;
        std::vector<int32_t> Requests;
    } Cases[] = {
        {"sheet(2.9)", 2, {2}},
        {"sheet(7)", 1, {}},
        {"sheet(0)", 1, {}},
        {"sheet(1)", 1, {}},
        {"sheet(3)", 3, {3}},
        {"sheet(1/0)", 1, {}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Formula);
        // Requests are cleared per row so that each row sees only its own calls.
        Sheets.Requests.clear();
        EXPECT_EQ(Case.Expected, TTestFormula(Case.Formula).Evaluate());
        EXPECT_EQ(Case.Requests, Sheets.Requests);
    }
}

} // namespace
