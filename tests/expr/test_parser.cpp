// The order of the compiled code and the parser's errors.

#include <sstream>

#include "ExprFixture.h"

namespace {

// The code as text: numbers, "#n" for channels, operator texts, and
// functions as name/argument count.
std::string CodeText(const TUPNList& Code)
{
    // Tokens are joined by single spaces in code order; any other kind prints '?', which no
    // expected text contains.
    std::ostringstream Out;
    for (size_t I = 0; I < Code.Count(); ++I) {
        if (I > 0)
            Out << ' ';
        const TToken* Token = Code[I];
        switch (Token->Kind) {
        case tkInteger:
            Out << static_cast<const TIntToken*>(Token)->Value;
            break;
        case tkReal:
            Out << static_cast<const TRealToken*>(Token)->Value;
            break;
        case tkChannel:
            Out << '#' << static_cast<const TChannelToken*>(Token)->Channel;
            break;
        case tkOperator:
            // Operators print their definition's text, so expected strings use the source spelling
            // such as "and".
            Out << OperatorById(static_cast<const TOperatorToken*>(Token)->Id).Text;
            break;
        case tkFunction: {
            const auto* Function = static_cast<const TFunctionToken*>(Token);
            // max(1;2;3) prints "max/3", so a wrong argument count shows in the text.
            Out << Function->Definition->Name << '/' << Function->ArgCount;
            break;
        }
        default:
            Out << '?';
        }
    }
    return Out.str();
}

// Equal operators go left to right even for ^ (2^3^2 gives "2 3 ^ 2 ^"), and a leading minus
// becomes -1 times what follows, binding tighter than ^ ("-2^2" gives "-1 2 * 2 ^"). A ';' or ')'
// after a whole expression ends compiling, so "#1;#2" gives "#1".
TEST_F(ExprTest, CodeOrder)
{
    const struct {
        const char* Source;
        const char* Code;
    } Cases[] = {
        {"#1+#2*#3", "#1 #2 #3 * +"},
        {"(#1+#2)*#3", "#1 #2 + #3 *"},
        {"#1 and #2 or #3", "#1 #2 and #3 or"},
        {"#1+2>3", "#1 2 + 3 >"},
        {"2^3^2", "2 3 ^ 2 ^"},
        {"8-2-1", "8 2 - 1 -"},
        {"max(1;2;3)", "1 2 3 max/3"},
        {"pi()", "pi/0"},
        {"#1;#2", "#1"},
        {"#1)+5", "#1"},
        {"-(#1+1)", "-1 #1 1 + *"},
        {"sin(-#1)", "-1 #1 * sin/1"},
        {"-#1*3", "-1 #1 * 3 *"},
        {"-2^2", "-1 2 * 2 ^"},
        {"if(#1>5;#2;#3)", "#1 5 > #2 #3 if/3"},
        {"null(#1;#2)", "#1 #2 null/2"},
        {"1.5*last(#4)", "1.5 #4 last/1 *"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Source);
        TTestFormula Formula(Case.Source);
        // ASSERT ends the whole test at the first source that fails, printing the parser's error.
        ASSERT_TRUE(Formula.Ok) << Formula.Error;
        EXPECT_EQ(Case.Code, CodeText(Formula.Code));
    }
}

TEST_F(ExprTest, UnaryMinusBecomesMinusOneTimes)
{
    TTestFormula Formula("-#1");
    ASSERT_TRUE(Formula.Ok);
    // Tokens keeps source order: the first two of "-#1" are the integer -1 and the multiplication.
    ASSERT_EQ(3u, Formula.Tokens.size());
    EXPECT_EQ(-1, static_cast<TIntToken&>(*Formula.Tokens[0]).Value);
    EXPECT_EQ(OpIdMul, static_cast<TOperatorToken&>(*Formula.Tokens[1]).Id);
}

// A sign after an operator or a leading '+' is a missing operand, quoted text is no operand, and a
// ';' outside a function's parentheses leaves the bracket open. Text that ends while an operand or
// ')' is still due is incomplete.
TEST_F(ExprTest, ParserErrors)
{
    const std::string ExpectedOperator = "Unclassifiable statement, expected operator";
    const std::string WrongOperator = "Unclassifiable statement, missing or wrong operator";
    const std::string ExpectedOperand = "Unclassifiable statement, expected operand";
    const std::string Bracket = "Closing bracket expected";
    // The trailing space is part of the message, and EXPECT_EQ compares whole strings.
    const std::string Paren = "Parser: Expected '(' ";
    const std::string Count = "Parser: Wrong number of arguments!";
    const std::string Incomplete = "Parser: Statement incomplete";
    const struct {
        const char* Source;
        std::string Error;
    } Cases[] = {
        {"#1 #2", ExpectedOperator},
        {"1+2 3", ExpectedOperator},
        {"#1=2", WrongOperator},
        {"#1,#2", WrongOperator},
        {"#1(2)", WrongOperator},
        {"2*-3", ExpectedOperand},
        {"--1", ExpectedOperand},
        {"+1", ExpectedOperand},
        {"'text'", ExpectedOperand},
        {"1+'a'", ExpectedOperand},
        {")", ExpectedOperand},
        {"(2*(3)", Bracket},
        {"(#1", Bracket},
        {"(1;2)", Bracket},
        {"sin", Paren},
        {"sin 1", Paren},
        {"sin(1;2)", Count},
        {"pi(1)", Count},
        {"max(1;2", Incomplete},
        {"#1+", Incomplete},
        {"-", Incomplete},
        {"max(", Incomplete},
        {"max(1;", Incomplete},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Source);
        TTestFormula Formula(Case.Source);
        // EXPECT, not ASSERT, so every case is checked even after one compiles.
        EXPECT_FALSE(Formula.Ok);
        EXPECT_EQ(Case.Error, Formula.Error);
    }
}

} // namespace
