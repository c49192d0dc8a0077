/*
 * Turns LexerSource into tokens in LexerTokens and records each channel number in LexerChannels;
 * both lists must be set before Tokenise. Tokenise resets the error state, cuts trailing blanks
 * and control characters, and flags an empty source. Otherwise TScanner makes one pass and picks a
 * reader by the first character: digits start a number, '#' a channel and a quote a text. Anything
 * else is tried as an operator, a built-in, a memory function and a look-up-table function, in
 * that order. The first failure sets CompileError, traces the position and stops the scan.
 */
#include "ULexer.h"

#include "uConvert.h"
#include "uLists.h"
#include "uMemFunctions.h"
#include "uStrUtil.h"
#include "uTrace.h"

std::string LexerSource;
TTokenList* LexerTokens = nullptr;
TIntList* LexerChannels = nullptr;
bool LexerOK = false;
bool LexerEmpty = false;
std::string CompileError;

// A memory function gets its own instance, owned by the token. Otherwise the token points at the
// shared definition. Handler is taken from whichever definition was chosen.
TFunctionToken::TFunctionToken(TFunctionDefins* Definition, std::unique_ptr<TMemFunction> Instance)
    : TToken(tkFunction)
    , Definition(Instance ? Instance.get() : Definition)
    , Handler(this->Definition->Handler)
    , OwnedInstance(std::move(Instance))
{
}

TFunctionToken::~TFunctionToken() = default;

// A position past the end is clamped, so the trace splits the source into the part read and the
// rest without substr throwing.
void ReportCompileError(const std::string& Message, size_t Position)
{
    CompileError = Message;
    if (Position > LexerSource.size())
        Position = LexerSource.size();
    TraceValues(Message, LexerSource.substr(0, Position), LexerSource.substr(Position));
}

namespace {

const char* const UnclassifiableMessage = "Lexer: Unclassifiable statement, ";

bool IsDigit(char C) { return C >= '0' && C <= '9'; }
bool IsBinaryDigit(char C) { return C == '0' || C == '1'; }
bool IsHexDigit(char C) { return IsDigit(C) || (C >= 'a' && C <= 'f') || (C >= 'A' && C <= 'F'); }
bool IsWordChar(char C) { return IsDigit(C) || (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || C == '_'; }
bool IsQuote(char C) { return C == '\'' || C == '"'; }

// An empty name would match everywhere without moving on, so it never
// matches.
bool NameAt(std::string_view Source, const std::string& Name, size_t Pos)
{
    // LowerWordAt is passed Pos + 1, a position counted from 1.
    return !Name.empty() && LowerWordAt(Source, Name, static_cast<int>(Pos) + 1);
}

// Built-in and memory functions: the first in table order whose name stands
// at Pos wins, whatever follows it.
TFunctionDefins* BuiltinAt(std::string_view Source, size_t Pos)
{
    // Stops at the first empty slot, matching how InitFunctions fills the table.
    for (TFunctionDefins* Definition : FunctionTable) {
        if (Definition == nullptr)
            break;
        if (NameAt(Source, Definition->Name, Pos))
            return Definition;
    }
    return nullptr;
}

const TMemFunctionDefins* MemFunctionAt(std::string_view Source, size_t Pos)
{
    for (const TMemFunctionDefins* Definition : MemFunctionDefs)
        if (NameAt(Source, Definition->Name, Pos))
            return Definition;
    return nullptr;
}

template <class T, class... TArgs> void AddToken(TArgs&&... Args)
{
    LexerTokens->push_back(std::make_unique<T>(std::forward<TArgs>(Args)...));
}

// Walks LexerSource once; each Read* makes one token from Pos on and
// returns false after reporting an error.
class TScanner {
public:
    bool Run();

private:
    // Returns '\0' past the end, so look-ahead such as At(Pos + 2) needs no bounds check.
    char At(size_t I) const { return I < Source.size() ? Source[I] : '\0'; }
    size_t RunEnd(size_t From, bool (*Accept)(char)) const;
    bool Fail(const std::string& Message)
    {
        ReportCompileError(Message, Pos);
        return false;
    }

    bool ReadNumber();
    bool ReadPrefixedInteger(bool (*Accept)(char), int (*Convert)(std::string_view, bool&));
    bool ReadChannel();
    bool ReadString();
    bool ReadOperator();
    bool ReadBuiltin();
    bool ReadMemFunction();
    bool ReadDynaFunction();

    const std::string& Source = LexerSource;
    size_t Pos = 0;
};

size_t TScanner::RunEnd(size_t From, bool (*Accept)(char)) const
{
    while (From < Source.size() && Accept(Source[From]))
        ++From;
    return From;
}

// Skips blanks and tabs between tokens. An operator or function match goes straight to the next
// token because it has already advanced Pos.
bool TScanner::Run()
{
    for (;;) {
        while (Pos < Source.size() && (Source[Pos] == ' ' || Source[Pos] == '\t'))
            ++Pos;
        if (Pos >= Source.size())
            return true;
        const char C = Source[Pos];
        bool Ok;
        if (IsDigit(C))
            Ok = ReadNumber();
        else if (C == '#')
            Ok = ReadChannel();
        else if (IsQuote(C))
            Ok = ReadString();
        else if (ReadOperator() || ReadBuiltin() || ReadMemFunction() || ReadDynaFunction())
            continue;
        else
            Ok = Fail(UnclassifiableMessage);
        if (!Ok)
            return false;
    }
}

bool TScanner::ReadPrefixedInteger(bool (*Accept)(char), int (*Convert)(std::string_view, bool&))
{
    // The digits are read after the two-character prefix, but the text handed to Convert includes
    // it, such as "0x1F". Convert decides whether the value fits.
    const size_t End = RunEnd(Pos + 2, Accept);
    bool Ok = false;
    const int32_t Value = Convert(Source.substr(Pos, End - Pos), Ok);
    if (!Ok)
        return Fail("Lexer: Invalid number, ");
    AddToken<TIntToken>(Value);
    Pos = End;
    return true;
}

bool TScanner::ReadNumber()
{
    // A prefix needs a digit of its base right after it. So "0x" alone or "0xg" falls through to
    // the decimal reading, which stops at 'x'.
    if (Source[Pos] == '0' && At(Pos + 1) == 'b' && IsBinaryDigit(At(Pos + 2)))
        return ReadPrefixedInteger(IsBinaryDigit, BinStrToInt);
    if (Source[Pos] == '0' && At(Pos + 1) == 'x' && IsHexDigit(At(Pos + 2)))
        return ReadPrefixedInteger(IsHexDigit, HexStrToInt);
    // A decimal run may mix digits, '.' and ','. For example, "12" becomes an integer token, while
    // "1.2.3" goes whole to StrToRealCheck, which decides.
    const size_t End = RunEnd(Pos, [](char C) { return IsDigit(C) || C == '.' || C == ','; });
    const std::string Text = Source.substr(Pos, End - Pos);
    bool Ok = false;
    if (Text.find_first_of(".,") == std::string::npos) {
        const int32_t Value = StrToIntCheck(Text, Ok);
        if (Ok)
            AddToken<TIntToken>(Value);
    } else {
        // Either mark is the decimal point, so "1,5" reads as 1.5.
        const double Value = StrToRealCheck(Text, Ok);
        if (Ok)
            AddToken<TRealToken>(Value);
    }
    if (!Ok)
        return Fail("Lexer: Invalid number, ");
    Pos = End;
    return true;
}

bool TScanner::ReadChannel()
{
    const size_t First = Pos + 1;
    const size_t End = RunEnd(First, IsDigit);
    if (End == First)
        return Fail("Lexer: Unclassifiable statement, Incomplete Source identifier, ");
    // Leading zeros do not count; anything longer than three digits is too big.
    const size_t Significant = RunEnd(First, [](char C) { return C == '0'; });
    if (End - Significant > 3)
        return Fail("Lexer: Highest allowed Channel number #999");
    const int32_t Channel = Significant == End ? 0 : std::stoi(Source.substr(Significant, End - Significant));
    if (Channel >= ChannelCount)
        return Fail("Lexer: Highest allowed Channel number #999");
    AddToken<TChannelToken>(Channel);
    LexerChannels->Add(Channel);
    Pos = End;
    return true;
}

bool TScanner::ReadString()
{
    // Either quote ends a text begun with either; "/" before a quote keeps the
    // quote in the text and is dropped itself.
    std::string Text;
    // For 'it/'s', the slash is first kept, then replaced by the quote that follows it, and the
    // final quote ends the text: it's.
    for (size_t I = Pos + 1; I < Source.size(); ++I) {
        const char C = Source[I];
        if (!IsQuote(C)) {
            Text += C;
        } else if (Source[I - 1] == '/') {
            Text.back() = C;
        } else {
            AddToken<TStringToken>(std::move(Text));
            Pos = I + 1;
            return true;
        }
    }
    // Reaching the end without a closing quote fails, and the text gathered so far is discarded.
    return Fail("Lexer: Character string started but not ended, ");
}

bool TScanner::ReadOperator()
{
    // The first matching entry wins. So when two operator texts share a start, the longer one must
    // stand earlier in OperatorTable to be read whole.
    for (const TOperatorEntry& Entry : OperatorTable) {
        if (Entry.Id == 0)
            break;
        if (TextAt(Source, Entry.Text, static_cast<int>(Pos) + 1)) {
            AddToken<TOperatorToken>(Entry.Id, Entry.Proc);
            Pos += Entry.Text.size();
            return true;
        }
    }
    return false;
}

bool TScanner::ReadBuiltin()
{
    // Built-ins match whatever follows them, so "sinx" reads as "sin" and the scan continues at
    // "x".
    TFunctionDefins* Definition = BuiltinAt(Source, Pos);
    if (Definition == nullptr)
        return false;
    AddToken<TFunctionToken>(Definition);
    Pos += Definition->Name.size();
    return true;
}

bool TScanner::ReadMemFunction()
{
    const TMemFunctionDefins* Definition = MemFunctionAt(Source, Pos);
    if (Definition == nullptr)
        return false;
    AddToken<TFunctionToken>(nullptr, Definition->NewInstance());
    Pos += Definition->Name.size();
    return true;
}

bool TScanner::ReadDynaFunction()
{
    for (TDynaFunctionDefins* Definition : DynaFunctionList) {
        // A table name must end before a non-word character, so a table named "tab" does not match
        // inside "table1". Built-ins and memory functions are tried first, so a table whose name
        // starts with one of their names is read as that function instead.
        if (NameAt(Source, Definition->Name, Pos) && !IsWordChar(At(Pos + Definition->Name.size()))) {
            AddToken<TFunctionToken>(Definition);
            Pos += Definition->Name.size();
            return true;
        }
    }
    return false;
}

} // namespace

// Gives the built-in or memory function the scanner would read at the start of Text, using the
// same first-match order, or an empty string.
std::string FixedFunctionAt(std::string_view Text)
{
    if (const TFunctionDefins* Definition = BuiltinAt(Text, 0))
        return Definition->Name;
    if (const TMemFunctionDefins* Definition = MemFunctionAt(Text, 0))
        return Definition->Name;
    return {};
}

void TLexer::Tokenise()
{
    LexerOK = false;
    LexerEmpty = false;
    CompileError.clear();
    size_t End = LexerSource.size();
    // Trailing bytes below 33, spaces and control characters, are cut, so a source of only blanks
    // counts as empty rather than failing.
    while (End > 0 && static_cast<unsigned char>(LexerSource[End - 1]) < 33)
        --End;
    LexerSource.resize(End);
    if (LexerSource.empty()) {
        LexerEmpty = true;
        return;
    }
    // After a failure LexerOK is false, but tokens made before it stay in LexerTokens.
    LexerOK = TScanner().Run();
}

void TLexer::FreeTokens()
{
    // Pops from the back, destroying tokens newest first. Each function token frees any
    // memory-function instance it owns.
    while (!LexerTokens->empty())
        LexerTokens->pop_back();
}
