#include "uStrUtil.h"

#include <algorithm>

namespace {

int Length(std::string_view S) { return static_cast<int>(S.size()); }

int LastPos(std::string_view S, int To) { return std::min(To, Length(S)); }

char At(std::string_view S, int Pos) { return S[Pos - 1]; }

bool IsBlank(char C) { return C == ' ' || C == '\t'; }

bool IsOneOf(char C, std::string_view Chars) { return Chars.find(C) != std::string_view::npos; }

// First position in From..To whose character is (Wanted) one of Chars.
int FindMembership(std::string_view S, std::string_view Chars, int From, int To, bool Wanted)
{
    for (int I = std::max(From, 1); I <= LastPos(S, To); ++I)
        if (IsOneOf(At(S, I), Chars) == Wanted)
            return I;
    return 0;
}

char FoldUpper(char C) { return (C >= 'A' && C <= 'Z') ? static_cast<char>(C - 'A' + 'a') : C; }

} // namespace

int PosFromTo(std::string_view S, std::string_view Sub, int From, int To)
{
    if (Sub.empty())
        return 0;
    int Last = LastPos(S, To) - Length(Sub) + 1;
    for (int I = std::max(From, 1); I <= Last; ++I)
        if (S.substr(I - 1, Sub.size()) == Sub)
            return I;
    return 0;
}

int PosFrom(std::string_view S, std::string_view Sub, int From)
{
    return PosFromTo(S, Sub, From, Length(S));
}

int PosOfAnyFromTo(std::string_view S, std::string_view Chars, int From, int To)
{
    return FindMembership(S, Chars, From, To, true);
}

int PosOfAnyFrom(std::string_view S, std::string_view Chars, int From)
{
    return PosOfAnyFromTo(S, Chars, From, Length(S));
}

int PosOfAny(std::string_view S, std::string_view Chars) { return PosOfAnyFrom(S, Chars, 1); }

int PosNotOfFromTo(std::string_view S, std::string_view Chars, int From, int To)
{
    return FindMembership(S, Chars, From, To, false);
}

int PosNotOfFrom(std::string_view S, std::string_view Chars, int From)
{
    return PosNotOfFromTo(S, Chars, From, Length(S));
}

int SkipBlanksFromTo(std::string_view S, int From, int To)
{
    To = LastPos(S, To);
    if (To < From)
        return From;
    for (int I = std::max(From, 1); I <= To; ++I)
        if (!IsBlank(At(S, I)))
            return I;
    return To + 1;
}

int SkipBlanks(std::string_view S, int From) { return SkipBlanksFromTo(S, From, Length(S)); }

int SkipBlanksBackFromTo(std::string_view S, int From, int To)
{
    To = LastPos(S, To);
    if (To < From)
        return To;
    for (int I = To; I >= std::max(From, 1); --I)
        if (!IsBlank(At(S, I)))
            return I;
    return From - 1;
}

int SkipBlanksBack(std::string_view S, int From) { return SkipBlanksBackFromTo(S, From, Length(S)); }

std::string CopyFromTo(std::string_view S, int From, int To)
{
    From = std::max(From, 1);
    To = LastPos(S, To);
    if (To < From)
        return {};
    return std::string(S.substr(From - 1, To - From + 1));
}

std::string CopyFrom(std::string_view S, int From) { return CopyFromTo(S, From, Length(S)); }

std::string ShortCopyFromTo(std::string_view S, int From, int To)
{
    if (To > 255 || To < From)
        return {};
    return CopyFromTo(S, From, To);
}

std::string ShortCopyFrom(std::string_view S, int From) { return ShortCopyFromTo(S, From, Length(S)); }

bool TextAtTo(std::string_view S, std::string_view Sub, int Pos, int To)
{
    if (Sub.empty() || Pos < 1 || Pos + Length(Sub) - 1 > LastPos(S, To))
        return false;
    return S.substr(Pos - 1, Sub.size()) == Sub;
}

bool TextAt(std::string_view S, std::string_view Sub, int Pos) { return TextAtTo(S, Sub, Pos, Length(S)); }

bool StartsWith(std::string_view S, std::string_view Prefix) { return !S.empty() && S.starts_with(Prefix); }

bool LowerWordAt(std::string_view S, std::string_view Word, int Pos)
{
    if (Pos < 1 || Pos + Length(Word) - 1 > Length(S))
        return false;
    for (int I = 0; I < Length(Word); ++I)
        if (FoldUpper(At(S, Pos + I)) != Word[I])
            return false;
    return true;
}

namespace {

// The marks that open an isolate (U+2066, U+2067, U+2068) and the one that
// closes it (U+2069), in UTF-8: they differ only in their last byte.
constexpr std::string_view IsolateLead = "\xE2\x81";
constexpr unsigned char FirstOpen = 0xA6, Close = 0xA9;
const std::string OpenMark = "\xE2\x81\xA8"; // U+2068
const std::string CloseMark = "\xE2\x81\xA9"; // U+2069

// The isolate mark at I, or 0.
unsigned char IsolateMarkAt(std::string_view S, std::size_t I)
{
    if (S.substr(I, 2) != IsolateLead || I + 2 >= S.size())
        return 0;
    const unsigned char Mark = static_cast<unsigned char>(S[I + 2]);
    return Mark >= FirstOpen && Mark <= Close ? Mark : 0;
}

// The length of a paragraph separator at I (a line feed, a carriage return,
// both together, the information separators U+001C to U+001E, U+0085,
// U+2029), else 0.
std::size_t ParagraphEndAt(std::string_view S, std::size_t I)
{
    const unsigned char C = static_cast<unsigned char>(S[I]);
    if (S.substr(I, 2) == "\r\n" || S.substr(I, 2) == "\xC2\x85")
        return 2;
    if (C == '\n' || C == '\r' || (C >= 0x1C && C <= 0x1E))
        return 1;
    return S.substr(I, 3) == "\xE2\x80\xA9" ? 3 : 0;
}

} // namespace

// A close of the text's own that no open of its own matches would end the
// isolate early and let the rest of the text act on the words after it: it
// is left out. The isolates the text leaves open are closed before the
// program's own close. A paragraph end closes every isolate, so each
// paragraph of the text is isolated by itself.
std::string Isolated(std::string_view S)
{
    std::string R = OpenMark;
    int Depth = 0;
    auto CloseAll = [&] {
        for (; Depth > 0; --Depth)
            R += CloseMark;
        R += CloseMark;
    };
    for (std::size_t I = 0; I < S.size();) {
        if (const unsigned char Mark = IsolateMarkAt(S, I)) {
            const bool Kept = Mark != Close || Depth > 0;
            Depth += Mark != Close ? 1 : Kept ? -1 : 0;
            if (Kept)
                R += S.substr(I, 3);
            I += 3;
        } else if (const std::size_t End = ParagraphEndAt(S, I)) {
            CloseAll();
            R += S.substr(I, End);
            R += OpenMark;
            I += End;
        } else {
            R += S[I++];
        }
    }
    CloseAll();
    return R;
}
