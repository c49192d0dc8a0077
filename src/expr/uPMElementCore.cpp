/*
 * Implements the display-free rules every instrument shares: the frame colour that reports the
 * last compile, cutting UTF-8 names and formula text without splitting a character, the geometry
 * setter checks, and the value cell. The number, the text and their flags are read and written
 * under one spin lock. SetValue and SetStrValue store under that lock first and then raise the
 * numeric and changed flags. Calculate and CalculateStr hand the element to the free formula
 * functions.
 */
#include "uPMElementCore.h"

#include "UCalculate.h"

#include <algorithm>

std::uint32_t CompileStateColor(bool disabled, bool sourceOK, bool sourceEmpty)
{
    // Checked in order: a disabled instrument shows neutral whatever its formula. An empty formula
    // that did not compile also shows neutral, never failed.
    if (disabled)
        return CompileColorNeutral;
    if (sourceOK)
        return CompileColorOK;
    if (sourceEmpty)
        return CompileColorNeutral;
    return CompileColorFailed;
}

std::string CutToChars(const std::string &s, int n)
{
    int chars = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Bytes of the form 10xxxxxx only continue a character, so counting the other bytes counts
        // characters; "é" (C3 A9) counts once.
        const bool continuation = (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80;
        // When n characters have been counted, the next lead byte starts character n+1, so the cut
        // falls before it: "abc" with n=2 gives "ab".
        if (!continuation && chars++ == n)
            return s.substr(0, i);
    }
    return s;
}

namespace {

// The bytes of S that hold at most N UTF-16 units, without splitting a
// character: one unit for each character, two beyond the basic plane (a UTF-8
// lead byte of F0 or above).
std::size_t FitUnits(const std::string &s, int n)
{
    int units = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto byte = static_cast<unsigned char>(s[i]);
        if ((byte & 0xC0) != 0x80)
            units += byte >= 0xF0 ? 2 : 1;
        // The test follows the addition, so i is the lead byte that overflows and the bytes before
        // it are kept. A four-byte character adding 2 units when 1 is left is dropped whole.
        if (units > n)
            return i;
    }
    return s.size();
}

} // namespace

std::string BoundSource(const std::string &s)
{
    if (FitUnits(s, MaxSourceLength) == s.size())
        return s;
    // One unit is held back for SourceCutMark, which is a single UTF-16 unit, so the result stays
    // within MaxSourceLength.
    return s.substr(0, FitUnits(s, MaxSourceLength - 1)) + SourceCutMark;
}

bool AcceptPosition(int value)
{
    return value >= -MaxElementExtent && value <= MaxElementExtent;
}

bool AcceptSize(int &value, int current)
{
    // The negative value is made 0 before the test, so -5 with a current size of 0 returns false.
    if (value < 0)
        value = 0;
    return value <= MaxElementExtent && value != current;
}

int BoundExtent(int value)
{
    return std::clamp(value, 0, MaxElementExtent);
}

TPMElementCore::TPMElementCore() = default;
TPMElementCore::~TPMElementCore()
{
    UnregisterElement(this);
}

// A spin lock: the protected section is a single copy, so waiting threads
// never sleep; they idle a few iterations and try again.
void TPMElementCore::LockValue() const
{
    int expected = 0;
    // On failure compare_exchange_weak writes the seen value into expected, which is reset to 0
    // before the next try. The weak form may also fail spuriously, hence the loop.
    while (!ValueLock.compare_exchange_weak(expected, 1, std::memory_order_acquire)) {
        expected = 0;
        for (int i = 0; i < 5; ++i)
            std::atomic_signal_fence(std::memory_order_seq_cst);
    }
}

void TPMElementCore::UnlockValue() const
{
    // The release store pairs with the acquire in LockValue, so the next holder sees what was
    // written.
    ValueLock.exchange(0, std::memory_order_release);
}

double TPMElementCore::GetValue() const
{
    LockValue();
    const double v = Value;
    UnlockValue();
    return v;
}

void TPMElementCore::StoreValue(double x)
{
    LockValue();
    Value = x;
    UnlockValue();
}

std::string TPMElementCore::GetStrValue() const
{
    LockValue();
    std::string s = StrValue;
    UnlockValue();
    return s;
}

void TPMElementCore::StoreStrValue(const std::string &s)
{
    LockValue();
    StrValue = s;
    UnlockValue();
}

void TPMElementCore::SetValue(double x)
{
    StoreValue(x);
    SetValueIsNumeric(true);
    // Changed is raised after the value is stored, so a reader that sees it also finds the new
    // value.
    Changed.store(true, std::memory_order_release);
}

void TPMElementCore::SetStrValue(const std::string &s)
{
    StoreStrValue(s);
    SetValueIsNumeric(false);
    Changed.store(true, std::memory_order_release);
}

void TPMElementCore::Calculate()
{
    ::Calculate(this);
}

void TPMElementCore::CalculateStr()
{
    ::CalculateStr(this);
}
