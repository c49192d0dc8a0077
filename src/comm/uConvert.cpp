#include "uConvert.h"

#include <atomic>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

std::atomic<char> SettingsSep{'.'};

bool IsDigit(char C) { return C >= '0' && C <= '9'; }

int HexDigitValue(char C)
{
    if (IsDigit(C))
        return C - '0';
    if (C >= 'a' && C <= 'f')
        return C - 'a' + 10;
    if (C >= 'A' && C <= 'F')
        return C - 'A' + 10;
    return -1;
}

bool AllDigits(std::string_view S)
{
    for (char C : S)
        if (!IsDigit(C))
            return false;
    return true;
}

size_t CountDigits(std::string_view S, size_t I)
{
    size_t N = 0;
    while (I + N < S.size() && IsDigit(S[I + N]))
        ++N;
    return N;
}

// Sign, digits, optional "." and fraction, optional exponent; nothing else.
// from_chars alone would also take "inf", "nan" and hex digits after a
// prefix-less text, so the shape is checked first.
bool IsPlainDecimal(std::string_view S)
{
    size_t I = 0;
    if (I < S.size() && (S[I] == '+' || S[I] == '-'))
        ++I;
    size_t Mantissa = CountDigits(S, I);
    I += Mantissa;
    if (I < S.size() && S[I] == '.') {
        ++I;
        size_t Fraction = CountDigits(S, I);
        I += Fraction;
        Mantissa += Fraction;
    }
    if (Mantissa == 0)
        return false;
    if (I < S.size() && (S[I] == 'e' || S[I] == 'E')) {
        ++I;
        if (I < S.size() && (S[I] == '+' || S[I] == '-'))
            ++I;
        size_t Exponent = CountDigits(S, I);
        if (Exponent == 0)
            return false;
        I += Exponent;
    }
    return I == S.size();
}

// Begins as a number does: a digit, after a sign.
bool IsNumberText(std::string_view S)
{
    if (!S.empty() && (S.front() == '-' || S.front() == '+'))
        S.remove_prefix(1);
    return !S.empty() && IsDigit(S.front());
}

double Fail(bool& Ok)
{
    Ok = false;
    return 0;
}

// Of a plain decimal text: whether its magnitude is 1 or more, counted on the
// digits, so that it holds also for a value beyond the double range. P is the
// power of ten with the value 0.d1d2... x 10^P, d1 the first non-zero digit.
bool AtLeastOne(std::string_view S)
{
    long long P = 0;
    bool Seen = false, Point = false;
    size_t I = (S.front() == '+' || S.front() == '-') ? 1 : 0;
    for (; I < S.size() && S[I] != 'e' && S[I] != 'E'; ++I) {
        if (S[I] == '.') {
            Point = true;
            continue;
        }
        Seen = Seen || S[I] != '0';
        if (Seen && !Point)
            ++P; // a digit before the point, from the first non-zero one on
        else if (!Seen && Point)
            --P; // a zero between the point and the first non-zero digit
    }
    if (I < S.size()) {
        std::string_view Exponent = S.substr(I + 1);
        if (Exponent.front() == '+')
            Exponent.remove_prefix(1);
        bool Ok = false;
        P += StrToIntSaturated(Exponent, Ok);
    }
    return Seen && P > 0;
}

double ParseReal(std::string_view S, bool& Ok, bool Saturate)
{
    std::string Text = ToSystemDecSep(S);
    if (!IsPlainDecimal(Text))
        return Fail(Ok);
    std::string_view View(Text);
    if (View.front() == '+')
        View.remove_prefix(1); // from_chars takes no "+"
    double Value = 0;
    auto [End, Ec] = std::from_chars(View.data(), View.data() + View.size(), Value);
    if (Ec == std::errc::result_out_of_range && Saturate) {
        Value = AtLeastOne(View) ? std::numeric_limits<double>::max() : 0.0;
        Value = View.front() == '-' ? -Value : Value;
    } else if (Ec != std::errc() || End != View.data() + View.size())
        return Fail(Ok);
    Ok = true;
    return Value;
}

// General format, 15 significant digits, "." as separator, "E" exponent.
std::string GeneralFormat(double X)
{
    if (X == 0)
        X = 0; // a negative zero would show as "-0"
    if (std::isnan(X))
        return "nan"; // whatever its sign bit, which to_chars would show as "-nan"
    char Buffer[64];
    auto Result = std::to_chars(Buffer, Buffer + sizeof Buffer, X, std::chars_format::general, 15);
    std::string Text(Buffer, Result.ptr);
    for (char& C : Text)
        if (C == 'e')
            C = 'E';
    return Text;
}

// Value of digits in the given base, keeping only the low 32 bits: older
// digits shift out, as the lexer's literals are defined.
uint32_t LowBits(std::string_view Digits, uint32_t Base)
{
    uint32_t Value = 0;
    for (char C : Digits)
        Value = Value * Base + static_cast<uint32_t>(HexDigitValue(C));
    return Value;
}

std::string_view TrimControlTail(std::string_view S)
{
    while (!S.empty() && static_cast<unsigned char>(S.back()) <= 32)
        S.remove_suffix(1);
    return S;
}

int PrefixedLiteral(std::string_view S, std::string_view Prefix, std::string_view Allowed,
                    uint32_t Base, bool& Ok)
{
    Ok = false;
    if (S.size() <= 2 || S.substr(0, 2) != Prefix)
        return 0;
    std::string_view Digits = S.substr(2);
    if (Digits.find_first_not_of(Allowed) != std::string_view::npos)
        return 0;
    Ok = true;
    return static_cast<int>(LowBits(Digits, Base));
}

// Ok: the text is an optional "-" and decimal digits; Fits: its value is in
// the 32-bit range, else the result is the nearer end of that range.
int ReadDecimalInt(std::string_view S, bool& Ok, bool& Fits)
{
    Ok = Fits = false;
    const bool Negative = !S.empty() && S.front() == '-';
    std::string_view Digits = Negative ? S.substr(1) : S;
    if (Digits.empty() || !AllDigits(Digits))
        return 0;
    Ok = true;
    int Value = 0;
    if (std::from_chars(S.data(), S.data() + S.size(), Value).ec == std::errc::result_out_of_range)
        return Negative ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
    Fits = true;
    return Value;
}

} // namespace

char SystemDecSep() { return '.'; }

char SettingsDecSep() { return SettingsSep.load(std::memory_order_relaxed); }

void SetSettingsDecSep(char C) { SettingsSep.store(C, std::memory_order_relaxed); }

void Clamp(int& V, int Lo, int Hi)
{
    if (V < Lo)
        V = Lo;
    if (V > Hi)
        V = Hi;
}

int StrToIntCheck(std::string_view S, bool& Ok)
{
    bool Fits = false;
    const int Value = ReadDecimalInt(S, Ok, Fits);
    Ok = Ok && Fits;
    return Ok ? Value : 0;
}

int StrToIntSaturated(std::string_view S, bool& Ok)
{
    bool Fits = false;
    return ReadDecimalInt(S, Ok, Fits);
}

double StrToFloatCheck(std::string_view S, bool& Ok) { return ParseReal(S, Ok, false); }

double StrToRealCheck(std::string_view S, bool& Ok) { return ParseReal(S, Ok, false); }

double StrToRealSaturated(std::string_view S, bool& Ok) { return ParseReal(S, Ok, true); }

std::string FloatToStrDecSep(double X) { return ToSettingsDecSep(GeneralFormat(X)); }

std::string FloatToStr(double X) { return ToSystemDecSep(GeneralFormat(X)); }

std::string FloatToStrComma(double X) { return ReplaceDecSep(GeneralFormat(X), ','); }

int TryStrToIntOrZero(std::string_view S, bool& Ok)
{
    Ok = false;
    bool Negative = false;
    if (!S.empty() && (S.front() == '+' || S.front() == '-')) {
        Negative = S.front() == '-';
        S.remove_prefix(1);
    }
    int64_t Magnitude = 0;
    if (!S.empty() && S.front() == '$') {
        std::string_view Digits = S.substr(1);
        if (Digits.empty() || Digits.size() > 8)
            return 0;
        for (char C : Digits)
            if (HexDigitValue(C) < 0)
                return 0;
        // Eight hex digits are a 32-bit pattern: "$FFFFFFFF" is -1.
        Magnitude = static_cast<int32_t>(LowBits(Digits, 16));
    } else {
        if (S.empty() || !AllDigits(S))
            return 0;
        if (std::from_chars(S.data(), S.data() + S.size(), Magnitude).ec != std::errc())
            return 0;
    }
    int64_t Value = Negative ? -Magnitude : Magnitude;
    if (Value < std::numeric_limits<int32_t>::min() || Value > std::numeric_limits<int32_t>::max())
        return 0;
    Ok = true;
    return static_cast<int>(Value);
}

bool StrToBoolCheck(std::string_view S, bool& Ok)
{
    Ok = S.starts_with("false") || S.starts_with("true");
    return S.starts_with("true") && !S.starts_with("false");
}

std::string BoolToText(bool B) { return B ? "true" : "false"; }

int BinStrToInt(std::string_view S, bool& Ok)
{
    return PrefixedLiteral(TrimControlTail(S), "0b", "01", 2, Ok);
}

int HexStrToInt(std::string_view S, bool& Ok)
{
    std::string Lower(TrimControlTail(S));
    for (char& C : Lower)
        if (C >= 'A' && C <= 'Z')
            C = static_cast<char>(C - 'A' + 'a');
    return PrefixedLiteral(Lower, "0x", "0123456789abcdef", 16, Ok);
}

std::string IntToHexStr(int V)
{
    static const char Digits[] = "0123456789ABCDEF";
    uint32_t Bits = static_cast<uint32_t>(V);
    std::string Text = "$00000000";
    for (int I = 8; I >= 1; --I, Bits >>= 4)
        Text[I] = Digits[Bits & 0xF];
    return Text;
}

std::string FormatDecimals(std::string_view S, int N, bool Pad)
{
    if (N < 0)
        N = 0;
    if (!IsNumberText(S))
        return std::string(S); // "nan", "inf", "-inf" have no fraction
    size_t ExpPos = S.find_first_of("Ee");
    std::string_view Exponent = ExpPos == std::string_view::npos ? "" : S.substr(ExpPos);
    std::string Mantissa(S.substr(0, ExpPos));
    size_t Sep = Mantissa.find_first_of(",.");
    if (Sep == std::string::npos) {
        if (Pad)
            Mantissa += SystemDecSep() + ZeroString(N);
    } else {
        size_t Decimals = Mantissa.size() - Sep - 1;
        if (Decimals > static_cast<size_t>(N))
            Mantissa.resize(N == 0 ? Sep : Sep + 1 + N);
        else if (Pad)
            Mantissa += ZeroString(N - static_cast<int>(Decimals));
    }
    return Mantissa + std::string(Exponent);
}

std::string ZeroString(int N) { return N > 0 ? std::string(N, '0') : std::string(); }

int DecimalExponent(double X)
{
    X = std::fabs(X);
    int Steps = 0;
    if (X > 1) {
        while (X > 1 && Steps < 100) {
            X *= 0.1;
            ++Steps;
        }
        return Steps;
    }
    while (X < 1 && Steps < 100) {
        X *= 10;
        ++Steps;
    }
    return -Steps;
}

std::string ReplaceDecSep(std::string_view S, char C)
{
    std::string Text(S);
    size_t Sep = Text.find_first_of(",.");
    if (Sep != std::string::npos)
        Text[Sep] = C;
    return Text;
}

std::string ToSystemDecSep(std::string_view S) { return ReplaceDecSep(S, SystemDecSep()); }

std::string ToSettingsDecSep(std::string_view S) { return ReplaceDecSep(S, SettingsDecSep()); }

int64_t RoundHalfUp(double X)
{
    if (std::isnan(X))
        return 0;
    // X - floor(X) is exact, unlike X + 0.5 (0.49999999999999994 + 0.5 is 1).
    double Floor = std::floor(X);
    double Rounded = (X - Floor >= 0.5) ? Floor + 1 : Floor;
    constexpr double Limit = 9223372036854775808.0; // 2^63
    if (Rounded >= Limit)
        return std::numeric_limits<int64_t>::max();
    if (Rounded < -Limit)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(Rounded);
}
