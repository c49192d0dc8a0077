#pragma once
// Conversions between texts and numbers shared by the frame parser, the files,
// the property editor, the port settings and the formula lexer.
//
// None of them throws and none depends on the process locale (the GUI toolkit
// sets it from the environment): a check reports success through Ok and
// returns 0 (or false) for a text it does not accept.

#include <cstdint>
#include <string>
#include <string_view>

// The separator the program's own number format uses. It is fixed, so frames
// and files read the same whatever locale the user runs under.
char SystemDecSep();

// The separator the global settings chose for numbers that are sent. The
// settings object pushes its choice here; instruments may format frames on
// any thread, hence the setter is safe to call while they do.
char SettingsDecSep();
void SetSettingsDecSep(char C);

// V := V limited to Lo..Hi; with Lo > Hi the result is Hi.
void Clamp(int& V, int Lo, int Hi);

// Optional "-" then decimal digits only; 32-bit range. No blanks, no "+".
int StrToIntCheck(std::string_view S, bool& Ok);

// The same texts, but a value beyond the 32-bit range gives the nearer end of
// it: a stored number that does not fit still reaches the clamp of whoever
// takes it, rather than being dropped.
int StrToIntSaturated(std::string_view S, bool& Ok);

// The first "," or "." is the decimal point; then an optional sign, digits,
// an optional fraction and an optional exponent. Blanks, "inf", "nan" and
// hexadecimal floats are rejected, as is a value beyond the double range.
double StrToFloatCheck(std::string_view S, bool& Ok);
double StrToRealCheck(std::string_view S, bool& Ok);

// The same texts, but a value beyond the double range gives the largest double
// of its sign, and one too small to tell from zero gives zero.
double StrToRealSaturated(std::string_view S, bool& Ok);

// General format with 15 significant digits, settings separator. Exponent
// form (only when the magnitude needs it) is spelt "E", a sign and at least
// two digits, e.g. "1.5E+20", "1E-05"; StrToRealCheck reads it back.
// Not-a-number comes out as "nan" whatever its sign bit, the infinities as
// "inf" and "-inf"; every receiving check rejects them.
std::string FloatToStrDecSep(double X);

// The same format with the system separator: numbers as instruments show them,
// which the separator chosen for sending does not change.
std::string FloatToStr(double X);

// The same format with a decimal comma, as project files store reals.
std::string FloatToStrComma(double X);

// Decimal, or hexadecimal after "$" (so IntToHexStr texts read back; up to
// eight digits, "$FFFFFFFF" is -1); an optional sign in front.
int TryStrToIntOrZero(std::string_view S, bool& Ok);

// "false..." gives false, "true..." gives true (case-sensitive prefixes).
bool StrToBoolCheck(std::string_view S, bool& Ok);
std::string BoolToText(bool B);

// Formula literals "0b101" and "0xFF": trailing blanks and control characters
// are ignored; only the last 32 bits (8 hex digits) contribute.
int BinStrToInt(std::string_view S, bool& Ok);
int HexStrToInt(std::string_view S, bool& Ok);

// "$" + 8 upper-case hex digits, two's complement for negative values.
std::string IntToHexStr(int V);

// Cuts or pads the fraction of a number text to N decimals without rounding;
// an exponent part ("E..." or "e...") is kept at the end. "nan" and the
// infinities stay as they are.
std::string FormatDecimals(std::string_view S, int N, bool Pad);
std::string ZeroString(int N);

// Power of ten of |X|: 1234 gives 4, 0.001 gives -3, 1 gives 0; at most 100
// steps either way, so 0 gives -100.
int DecimalExponent(double X);

// S with its first "," or "." replaced by C.
std::string ReplaceDecSep(std::string_view S, char C);
std::string ToSystemDecSep(std::string_view S);
std::string ToSettingsDecSep(std::string_view S);

// Round half up: floor(X + 0.5), computed without the rounding error of the
// addition. NaN gives 0; values beyond the 64-bit range saturate.
int64_t RoundHalfUp(double X);
