#pragma once
// Recursive-descent parser that orders a formula's tokens into reverse
// Polish code: operands before their operator, arguments before their
// function. Runs only inside a compile, on the GUI thread, while no run is
// connected.

#include <cstdint>
#include <vector>

#include "ULexer.h"
#include "uOperators.h"

// What a step of compiled code does. The common arithmetic has codes of its
// own so that the interpreter applies it in place.
enum TStepCode : int32_t {
    scNone, // a string: never reaches compiled code
    scNumber,
    scChannel,
    scAdd,
    scSub,
    scMul,
    scDiv,
    scEqual,
    scNotEqual,
    scLess,
    scLessEqual,
    scGreater,
    scGreaterEqual,
    // The same with the right operand taken from the step itself: a number
    // or a channel directly before an operator is always its whole right
    // operand, so the push and the operation become one step.
    scAddNumber,
    scAddChannel,
    scSubNumber,
    scSubChannel,
    scMulNumber,
    scMulChannel,
    scDivNumber,
    scDivChannel,
    scLessNumber,
    scLessChannel,
    scGreaterNumber,
    scGreaterChannel,
    scBinary, // any other operator with a value rule
    scOperator, // an operator procedure on the stack
    scFunction,
};

// One step of compiled code, copied from its token when it is appended so
// that evaluation walks a flat array instead of chasing token objects.
struct TUPNStep {
    TStepCode Code;
    int32_t ArgCount;
    union {
        double Number;
        int32_t Channel;
        struct {
            TOperatorProc Proc; // also for the fused steps, should operands be missing
            union {
                TBinaryValue Value; // scBinary
                int32_t Id; // scOperator
                double Right; // scXxxNumber
                int32_t RightChannel; // scXxxChannel
            };
        } Operator;
        struct {
            TFunctionHandler Handler;
            TFunctionDefins* Definition;
        } Function;
    };
};

// A formula's reverse-Polish code (an instrument's `UPNList`): references to
// the tokens of its `TokenList`, which must outlive it, in evaluation order.
class TUPNList {
public:
    void Add(TToken* Token);
    void Clear();
    size_t Count() const { return Tokens.size(); }
    TToken* operator[](size_t Index) const { return Tokens[Index]; }
    const std::vector<TUPNStep>& Steps() const { return Code; }

private:
    std::vector<TToken*> Tokens;
    std::vector<TUPNStep> Code;
};

// Set by the compiler before each call of Parse.
extern TTokenList* ParserInput;
extern TUPNList* ParserOutput;
extern int32_t ParserPos;
extern bool ParserOK;

class TParser {
public:
    static void Parse();

    static void ParseExpression();
    static void ParseOperator();
    static void ParseOperand();
    static void ParseBracket();
    static void ParseFunction();
    static void ParseUnaryMinus();
    // Fetches the token at Index and returns its kind, or 0 with the error
    // "Parser: Statement incomplete" when the tokens have ended.
    static int32_t ParserToken(int32_t Index);
    static int32_t CurrentOperatorId();
};

// The usual compile of one formula: frees the old tokens, empties Channels
// and Code, tokenises Source and, when that worked, parses it. Returns
// whether the formula compiled; LexerEmpty tells an empty one apart, and
// CompileError says why one failed. GUI thread, no run connected.
bool CompileFormula(const std::string& Source, TTokenList& Tokens, TIntList& Channels, TUPNList& Code);
