#pragma once
// Tokens of the formula language and the lexer that cuts a formula into
// them. The lexer runs only inside a compile: on the GUI thread, while no
// run is connected.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "UFunctions.h"
#include "UOperatorTable.h"

class TIntList;
class TMemFunction;

enum TTokenKind : int32_t {
    tkInteger = 1,
    tkReal = 2,
    tkString = 3,
    tkOperator = 4,
    tkFunction = 5,
    tkChannel = 7,
};

class TToken {
public:
    explicit TToken(TTokenKind Kind)
        : Kind(Kind)
    {
    }
    virtual ~TToken() = default;
    TToken(const TToken&) = delete;
    TToken& operator=(const TToken&) = delete;

    const TTokenKind Kind;
};

class TIntToken : public TToken {
public:
    explicit TIntToken(int32_t Value)
        : TToken(tkInteger)
        , Value(Value)
    {
    }
    int32_t Value;
};

class TRealToken : public TToken {
public:
    explicit TRealToken(double Value)
        : TToken(tkReal)
        , Value(Value)
    {
    }
    double Value;
};

class TStringToken : public TToken {
public:
    explicit TStringToken(std::string Value)
        : TToken(tkString)
        , Value(std::move(Value))
    {
    }
    std::string Value;
};

class TOperatorToken : public TToken {
public:
    TOperatorToken(int32_t Id, TOperatorProc Proc)
        : TToken(tkOperator)
        , Id(Id)
        , Proc(Proc)
    {
    }
    int32_t Id;
    TOperatorProc Proc; // none for the non-binary operators
};

// A call of a built-in, memory or look-up-table function. A memory function
// is an instance of its own, owned by the token, so its memory lives exactly
// as long as the formula that uses it.
class TFunctionToken : public TToken {
public:
    TFunctionToken(TFunctionDefins* Definition, std::unique_ptr<TMemFunction> Instance = nullptr);
    ~TFunctionToken() override;

    TFunctionDefins* Definition; // the instance itself for a memory function
    TFunctionHandler Handler;
    int32_t ArgCount = 0; // set by the parser

private:
    std::unique_ptr<TMemFunction> OwnedInstance;
};

class TChannelToken : public TToken {
public:
    explicit TChannelToken(int32_t Channel)
        : TToken(tkChannel)
        , Channel(Channel)
    {
    }
    int32_t Channel;
};

// A formula's tokens, owned; an instrument's `TokenList`.
using TTokenList = std::vector<std::unique_ptr<TToken>>;

constexpr int32_t ChannelCount = 1000;

// Set by the compiler before each call of Tokenise.
extern std::string LexerSource;
extern TTokenList* LexerTokens;
extern TIntList* LexerChannels;
// Results of the last Tokenise.
extern bool LexerOK;
extern bool LexerEmpty;

// Why the last compile (lexer or parser) rejected its formula; empty after a
// formula that compiled. Written only while compiling.
extern std::string CompileError;

class TLexer {
public:
    static void Tokenise();
    static void FreeTokens();
};

// Reports a rejected formula to the trace and keeps the message in
// CompileError. Position is the 0-based place in LexerSource where the
// trouble starts, or npos when it is not known.
void ReportCompileError(const std::string& Message, size_t Position = std::string::npos);

// The built-in or memory function whose name the lexer reads at the start of
// Text, in any letter case; empty when there is none. The lexer tries these
// before the look-up tables, so no formula can call a table whose name one of
// them begins. (Operators compare case-sensitively: a capital letter gets
// past them.)
std::string FixedFunctionAt(std::string_view Text);
