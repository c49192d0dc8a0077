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

std::string Isolated(std::string_view S)
{
    std::string R = "\xE2\x81\xA8"; // U+2068
    R += S;
    R += "\xE2\x81\xA9"; // U+2069
    return R;
}
