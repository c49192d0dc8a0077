/*
 * Orders a lexed formula's tokens into reverse-Polish steps by recursive descent. Parse resets the
 * shared cursor ParserPos and the flag ParserOK. ParseExpression reads a first operand and hands
 * each following operator to ParseOperator, which climbs by priority and appends the operator
 * after its right operand, while ParseFunction appends a function after its arguments. Each
 * appended token goes through TUPNList::Add, which copies it into a flat step and may fuse it with
 * the step before. The first failure clears ParserOK, and each routine checks the flag after its
 * calls and unwinds.
 */
#include "UParser.h"

#include <algorithm>
#include <iterator>

#include "uLists.h"

TTokenList* ParserInput = nullptr;
TUPNList* ParserOutput = nullptr;
int32_t ParserPos = 0;
bool ParserOK = false;

namespace {

// Picks the step code for an operator's value rule. A rule listed here gets its in-place code, a
// null rule gives scOperator, and any other rule, such as power, mod or the logic and bit
// operators, gives scBinary.
TStepCode OperatorCode(TBinaryValue Value)
{
    static const struct {
        TBinaryValue Value;
        TStepCode Code;
    } Codes[] = {
        {AddValues, scAdd},
        {SubValues, scSub},
        {MulValues, scMul},
        {DivValues, scDiv},
        {EqualValues, scEqual},
        {NotEqualValues, scNotEqual},
        {LessValues, scLess},
        {LessEqualValues, scLessEqual},
        {GreaterValues, scGreater},
        {GreaterEqualValues, scGreaterEqual},
    };
    if (Value == nullptr)
        return scOperator;
    for (const auto& Entry : Codes)
        if (Entry.Value == Value)
            return Entry.Code;
    return scBinary;
}

TUPNStep StepOf(TToken* Token)
{
    TUPNStep Step{};
    switch (Token->Kind) {
    case tkInteger:
        Step.Code = scNumber;
        Step.Number = static_cast<TIntToken*>(Token)->Value;
        break;
    case tkReal:
        Step.Code = scNumber;
        Step.Number = static_cast<TRealToken*>(Token)->Value;
        break;
    case tkChannel:
        Step.Code = scChannel;
        Step.Channel = static_cast<TChannelToken*>(Token)->Channel;
        break;
    case tkOperator:
        Step.Operator.Proc = static_cast<TOperatorToken*>(Token)->Proc;
        Step.Operator.Value = BinaryValueOf(Step.Operator.Proc);
        Step.Code = OperatorCode(Step.Operator.Value);
        if (Step.Code == scOperator)
            Step.Operator.Id = static_cast<TOperatorToken*>(Token)->Id;
        break;
    case tkFunction: {
        const auto* Function = static_cast<TFunctionToken*>(Token);
        Step.Code = scFunction;
        Step.ArgCount = Function->ArgCount;
        Step.Function.Handler = Function->Handler;
        Step.Function.Definition = Function->Definition;
        break;
    }
    case tkString:
        Step.Code = scNone;
        break;
    }
    return Step;
}

// Folds Operation into Last, the push of its right operand, where a fused
// step exists for it.
bool Fuse(TUPNStep& Last, const TUPNStep& Operation)
{
    static const struct {
        TStepCode Code, WithNumber, WithChannel;
    } Fusions[] = {
        {scAdd, scAddNumber, scAddChannel},
        {scSub, scSubNumber, scSubChannel},
        {scMul, scMulNumber, scMulChannel},
        {scDiv, scDivNumber, scDivChannel},
        {scLess, scLessNumber, scLessChannel},
        {scGreater, scGreaterNumber, scGreaterChannel},
    };
    // Only a number or channel push can absorb the operator after it. For 2 + 3 the steps number
    // 2, number 3 become number 2, scAddNumber with Right 3, while operators outside the table,
    // such as ==, stay separate steps.
    if (Last.Code != scNumber && Last.Code != scChannel)
        return false;
    for (const auto& Fusion : Fusions) {
        if (Fusion.Code != Operation.Code)
            continue;
        TUPNStep Fused{};
        Fused.Operator.Proc = Operation.Operator.Proc;
        if (Last.Code == scNumber) {
            Fused.Code = Fusion.WithNumber;
            Fused.Operator.Right = Last.Number;
        } else {
            Fused.Code = Fusion.WithChannel;
            Fused.Operator.RightChannel = Last.Channel;
        }
        Last = Fused;
        return true;
    }
    return false;
}

} // namespace

// Tokens keeps every token, fused or not, so Count and operator[] index tokens while Code may hold
// fewer steps.
void TUPNList::Add(TToken* Token)
{
    Tokens.push_back(Token);
    const TUPNStep Step = StepOf(Token);
    if (!Code.empty() && Fuse(Code.back(), Step))
        return;
    Code.push_back(Step);
}

void TUPNList::Clear()
{
    Tokens.clear();
    Code.clear();
}

namespace {

// The token last fetched, for each kind (kinds are 1 to 7).
TToken* CurrentToken[8] = {};

int32_t TokenCount() { return static_cast<int32_t>(ParserInput->size()); }
TToken* TokenAt(int32_t Index) { return (*ParserInput)[static_cast<size_t>(Index)].get(); }
TOperatorToken* CurrentOperator() { return static_cast<TOperatorToken*>(CurrentToken[tkOperator]); }

void Fail(const char* Message)
{
    // Only the first failure is reported; the calls made while unwinding are ignored.
    if (!ParserOK)
        return;
    ParserOK = false;
    ReportCompileError(Message);
}

bool IsOperator(int32_t Kind, int32_t Id) { return Kind == tkOperator && TParser::CurrentOperatorId() == Id; }

} // namespace

// Each kind has its own slot, so CurrentOperatorId still names the last operator fetched after
// later operands were fetched.
int32_t TParser::ParserToken(int32_t Index)
{
    if (Index >= TokenCount()) {
        Fail("Parser: Statement incomplete");
        return 0;
    }
    TToken* Token = TokenAt(Index);
    CurrentToken[Token->Kind] = Token;
    return Token->Kind;
}

int32_t TParser::CurrentOperatorId() { return CurrentOperator() ? CurrentOperator()->Id : 0; }

void TParser::Parse()
{
    std::fill(std::begin(CurrentToken), std::end(CurrentToken), nullptr);
    ParserOK = true;
    ParserPos = 0;
    ParseExpression();
}

void TParser::ParseExpression()
{
    const int32_t Kind = ParserToken(ParserPos);
    if (!ParserOK)
        return;
    if (IsOperator(Kind, OpIdSub))
        ParseUnaryMinus();
    else
        ParseOperand();
    while (ParserOK && ParserPos < TokenCount()) {
        if (ParserToken(ParserPos) != tkOperator)
            return Fail("Unclassifiable statement, expected operator");
        const int32_t Id = CurrentOperatorId();
        if (Id == OpIdCloseBracket || Id == OpIdSemicolon)
            return;
        ParseOperator();
    }
}

// Precedence climbing. For 1 + 2 * 3 the * (priority 9) beats + (8) and is appended first, giving
// 1 2 3 * +. For 1 - 2 - 3 the second - does not beat the first, so control returns and the first
// - is appended before the second, keeping left-to-right order.
void TParser::ParseOperator()
{
    TOperatorToken* Operator = CurrentOperator();
    const TOperatorEntry& Entry = OperatorById(Operator->Id);
    if (!Entry.Binary)
        return Fail("Unclassifiable statement, missing or wrong operator");
    ++ParserPos;
    ParseOperand();
    // Operators that bind tighter are applied first; equal ones left to right.
    while (ParserOK && ParserPos < TokenCount()) {
        if (ParserToken(ParserPos) != tkOperator)
            return Fail("Unclassifiable statement, expected operator");
        // ")", ";", "," and "=" have priority 3 or 4, below every binary operator, so they always
        // end the climb.
        if (OperatorById(CurrentOperatorId()).Priority <= Entry.Priority)
            break;
        ParseOperator();
    }
    if (ParserOK)
        ParserOutput->Add(Operator);
}

void TParser::ParseOperand()
{
    const int32_t Kind = ParserToken(ParserPos);
    if (!ParserOK)
        return;
    // A minus is taken as unary only where ParseExpression starts, so any operator met here other
    // than "(" is an error.
    switch (Kind) {
    case tkInteger:
    case tkReal:
    case tkChannel:
        ParserOutput->Add(TokenAt(ParserPos));
        ++ParserPos;
        return;
    case tkFunction:
        return ParseFunction();
    case tkOperator:
        if (CurrentOperatorId() == OpIdOpenBracket)
            return ParseBracket();
        break;
    }
    Fail("Unclassifiable statement, expected operand");
}

void TParser::ParseBracket()
{
    ++ParserPos;
    ParseExpression();
    if (!ParserOK)
        return;
    if (ParserPos >= TokenCount() || !IsOperator(ParserToken(ParserPos), OpIdCloseBracket))
        return Fail("Closing bracket expected");
    ++ParserPos;
}

// The "(" is checked before any argument, so a missing one gets its own message. Arguments are
// separated by ";" and end at ")": floatavg(3;5) counts 2 and appends number 3, number 5, then the
// function, and "()" counts 0.
void TParser::ParseFunction()
{
    auto* Function = static_cast<TFunctionToken*>(TokenAt(ParserPos));
    if (ParserPos + 1 >= TokenCount() || !IsOperator(ParserToken(ParserPos + 1), OpIdOpenBracket))
        return Fail("Parser: Expected '(' ");
    ParserPos += 2;
    int32_t Count = 0;
    const int32_t First = ParserToken(ParserPos);
    if (!ParserOK)
        return;
    if (IsOperator(First, OpIdCloseBracket)) {
        ++ParserPos;
    } else {
        for (;;) {
            ++Count;
            ParseExpression();
            if (!ParserOK)
                return;
            const int32_t Kind = ParserToken(ParserPos);
            if (!ParserOK)
                return;
            ++ParserPos;
            // ParseExpression stops only at ")" or ";".
            if (IsOperator(Kind, OpIdCloseBracket))
                break;
        }
    }
    if (!ParserOK)
        return;
    if (!Function->Definition->AcceptsArgCount(Count))
        return Fail("Parser: Wrong number of arguments!");
    Function->ArgCount = Count;
    ParserOutput->Add(Function);
}

void TParser::ParseUnaryMinus()
{
    // The minus applies to the one operand after it: it becomes "-1 *".
    auto* Minus = static_cast<TOperatorToken*>(TokenAt(ParserPos));
    // The minus token becomes "*" in place and a new -1 goes before it. So -2 + 1 compiles as
    // number -1, scMulNumber 2, scAddNumber 1, and -2^2 gives (-1*2)^2.
    Minus->Id = OpIdMul;
    Minus->Proc = OperatorById(OpIdMul).Proc;
    auto MinusOne = std::make_unique<TIntToken>(-1);
    ParserOutput->Add(MinusOne.get());
    // The token list takes ownership of the -1. Moving unique_ptrs leaves the tokens in place, so
    // pointers already in the output stay valid.
    ParserInput->insert(ParserInput->begin() + ParserPos, std::move(MinusOne));
    ParserPos += 2;
    ParseOperand();
    if (ParserOK)
        ParserOutput->Add(Minus);
}

bool CompileFormula(const std::string& Source, TTokenList& Tokens, TIntList& Channels, TUPNList& Code)
{
    LexerTokens = &Tokens;
    LexerChannels = &Channels;
    LexerSource = Source;
    TLexer::FreeTokens();
    Channels.Clear();
    // Code holds pointers into the old tokens, so it is emptied before anything can read it. The
    // parser runs only after the lexer succeeded.
    Code.Clear();
    TLexer::Tokenise();
    if (!LexerOK)
        return false;
    ParserInput = &Tokens;
    ParserOutput = &Code;
    TParser::Parse();
    return ParserOK;
}
