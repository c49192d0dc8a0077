// How formulas are cut into tokens, and why the lexer rejects some.

#include <vector>

#include "ExprFixture.h"

namespace {

// Lists each token's kind in order, so a lexed source can be compared with an expected kind list.
std::vector<int32_t> KindsOf(const TTokenList& Tokens)
{
    std::vector<int32_t> Kinds;
    for (const auto& Token : Tokens)
        Kinds.push_back(Token->Kind);
    return Kinds;
}

struct TLexed {
    // The lexer reads its source and writes its tokens and channels through shared variables, so
    // both lists must be pointed at before Tokenise runs. The struct owns the lists, so they
    // outlive the call.
    explicit TLexed(const std::string& Source)
    {
        LexerTokens = &Tokens;
        LexerChannels = &Channels;
        LexerSource = Source;
        TLexer::Tokenise();
    }
    TTokenList Tokens;
    TIntList Channels;
};

// Blank input sets LexerEmpty and leaves LexerOK false, so an empty formula is told apart from a
// bad one by LexerEmpty, not by LexerOK.
TEST_F(ExprTest, EmptyFormulasGiveNoToken)
{
    for (const char* Source : {"", "   ", " \t \r\n"}) {
        SCOPED_TRACE(Source);
        TLexed Lexed(Source);
        EXPECT_TRUE(LexerEmpty);
        EXPECT_FALSE(LexerOK);
        EXPECT_TRUE(Lexed.Tokens.empty());
    }
}

TEST_F(ExprTest, ChannelsAreCollectedAtEachAppearance)
{
    // A channel is recorded at every appearance, repeats included, and leading zeros drop, so
    // #0999 is 999.
    TLexed Lexed("#12+#12*#0999");
    ASSERT_TRUE(LexerOK);
    EXPECT_FALSE(LexerEmpty);
    EXPECT_EQ((std::vector<int32_t>{tkChannel, tkOperator, tkChannel, tkOperator, tkChannel}),
        KindsOf(Lexed.Tokens));
    EXPECT_EQ((std::vector<int32_t>{12, 12, 999}), Lexed.Channels.Items());
}

TEST_F(ExprTest, TokenKindsAndValues)
{
    // One source covers each token kind: binary and hex integers, a comma decimal, a quoted text,
    // a function name, a two-character operator and an empty text.
    TLexed Lexed("0b101 0xFF 2,5 'a/'b\" sin >= \"\"");
    ASSERT_TRUE(LexerOK);
    ASSERT_EQ(
        (std::vector<int32_t>{tkInteger, tkInteger, tkReal, tkString, tkFunction, tkOperator, tkString}),
        KindsOf(Lexed.Tokens));
    EXPECT_EQ(5, static_cast<TIntToken&>(*Lexed.Tokens[0]).Value);
    EXPECT_EQ(255, static_cast<TIntToken&>(*Lexed.Tokens[1]).Value);
    EXPECT_EQ(2.5, static_cast<TRealToken&>(*Lexed.Tokens[2]).Value);
    // Either quote ends the text; "/" keeps the quote after it.
    EXPECT_EQ("a'b", static_cast<TStringToken&>(*Lexed.Tokens[3]).Value);
    EXPECT_EQ("sin", static_cast<TFunctionToken&>(*Lexed.Tokens[4]).Definition->Name);
    EXPECT_EQ(10, static_cast<TOperatorToken&>(*Lexed.Tokens[5]).Id);
    EXPECT_EQ("", static_cast<TStringToken&>(*Lexed.Tokens[6]).Value);
}

TEST_F(ExprTest, FirstMatchWinsInTableOrder)
{
    // datetime is read as the single function datetime. In 0xor1 the hex prefix has no digit after
    // it, so the operator xor is read. == is one operator. "a==b" gives no token, because the
    // first character already fails.
    const struct {
        const char* Source;
        std::vector<int32_t> Kinds;
    } Cases[] = {
        {"datetime", {tkFunction}},
        {"0xor1", {tkInteger, tkOperator, tkInteger}},
        {"==", {tkOperator}},
        {"a==b", {}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Source);
        TLexed Lexed(Case.Source);
        EXPECT_EQ(Case.Kinds, KindsOf(Lexed.Tokens));
    }
    TLexed DateTime("datetime");
    EXPECT_EQ("datetime", static_cast<TFunctionToken&>(*DateTime.Tokens[0]).Definition->Name);
    TLexed Equal("==");
    EXPECT_EQ(OpIdEqual, static_cast<TOperatorToken&>(*Equal.Tokens[0]).Id);
}

TEST_F(ExprTest, LexerErrors)
{
    const std::string Unclassifiable = "Lexer: Unclassifiable statement, ";
    const std::string Incomplete = "Lexer: Unclassifiable statement, Incomplete Source identifier, ";
    const std::string Highest = "Lexer: Highest allowed Channel number #999";
    const std::string Unended = "Lexer: Character string started but not ended, ";
    const std::string Invalid = "Lexer: Invalid number, ";
    // TokensBefore shows where the lexer stopped: "1+#" fails after making 1 and +. Channels above
    // 999 fail however many leading zeros or digits they have. Word operators must be lowercase
    // (AND, Mod). A name may not run on into letters (sinx). A newline between tokens and control
    // characters are refused.
    const struct {
        const char* Source;
        std::string Error;
        size_t TokensBefore;
    } Cases[] = {
        {"#", Incomplete, 0},
        {"#a", Incomplete, 0},
        {"# 5", Incomplete, 0},
        {"1+#", Incomplete, 2},
        {"#1000", Highest, 0},
        {"#0001000", Highest, 0},
        {"#99999999999999999999", Highest, 0},
        {"'abc", Unended, 0},
        {"0B101", Unclassifiable, 1},
        {"0x1g", Unclassifiable, 1},
        {".5", Unclassifiable, 0},
        {"1e5", Unclassifiable, 1},
        {"1 AND 1", Unclassifiable, 1},
        {"7 Mod 2", Unclassifiable, 1},
        {"sinx", Unclassifiable, 1},
        {"1\n+2", Unclassifiable, 1},
        {"\x01"
         "1",
            Unclassifiable, 0},
        {"1.2.3", Invalid, 0},
        {"3000000000", Invalid, 0},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Source);
        TLexed Lexed(Case.Source);
        EXPECT_FALSE(LexerOK);
        EXPECT_FALSE(LexerEmpty);
        EXPECT_EQ(Case.Error, CompileError);
        EXPECT_EQ(Case.TokensBefore, Lexed.Tokens.size());
    }
}

TEST_F(ExprTest, SuccessClearsTheLastError)
{
    // Compile on the same object after a failure must leave Error empty, not keep the old message.
    TTestFormula Formula("#1000");
    EXPECT_FALSE(Formula.Error.empty());
    EXPECT_TRUE(Formula.Compile("#999"));
    EXPECT_EQ("", Formula.Error);
}

class LookUpTables : public ExprTest {
protected:
    // Makes a published table that multiplies its single argument by Factor, under the given name.
    TDynaFunctionDefins Make(const std::string& Name, double Factor)
    {
        TDynaFunctionDefins Definition([Factor](double X) { return X * Factor; });
        Definition.Name = Name;
        return Definition;
    }
};

TEST_F(LookUpTables, PublishedTablesAreCalledByWholeName)
{
    TDynaFunctionDefins Order = Make("order", 2);
    TDynaFunctionDefins Gain = Make("gain", 10);
    TDynaFunctionDefins Sinus = Make("sinus", 3);
    TDynaFunctionDefins Zone = Make("zone", 4);
    for (TDynaFunctionDefins* Definition : {&Order, &Gain, &Sinus, &Zone})
        AddDynaFunction(Definition);
    Channels.Value[1] = 3;
    const struct {
        const char* Source;
        bool Compiles;
        double Expected;
    } Cases[] = {
        {"gain(#1)", true, 30},
        {"GAIN(#1)+1", true, 31},
        {"gain2(#1)", false, 0},
        {"gain_x(#1)", false, 0},
        {"Order(#1)", true, 6},
        {"order(#1)", false, 0},
        {"sinus(#1)", false, 0},
        {"zone(#1)", false, 0},
        {"gain(1;2)", false, 0},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Source);
        TTestFormula Formula(Case.Source);
        ASSERT_EQ(Case.Compiles, Formula.Ok);
        if (Case.Compiles) {
            EXPECT_EQ(Case.Expected, Formula.Evaluate());
        }
    }
    // After ClearDynaFunctions the name is unknown again.
    ClearDynaFunctions();
    EXPECT_FALSE(TTestFormula("gain(#1)").Ok);
}

TEST_F(LookUpTables, AnEmptyNameNeverMatches)
{
    // A table with an empty name is registered so the test can show it never matches.
    TDynaFunctionDefins Empty = Make("", 1);
    AddDynaFunction(&Empty);
    // A zero-length match would make a token without moving on.
    TTestFormula Formula("x");
    EXPECT_FALSE(Formula.Ok);
    EXPECT_EQ("Lexer: Unclassifiable statement, ", Formula.Error);
    EXPECT_TRUE(Formula.Tokens.empty());
}

} // namespace
