#pragma once
// The display-free half of every instrument: identity, formula text, input/output
// mode, flags, compile results and the value cell. The formula compiler and the
// channel hub work on this half only, so they run and test without a GUI.

#include "ULexer.h"
#include "UParser.h"
#include "uCommHooks.h"
#include "uLists.h"

#include <atomic>
#include <cstdint>
#include <string>

// Input/output modes: how the compiler treats the formula.
enum TIOMode : int {
    IOModeNone = 0,   // no formula (look-up table)
    IOModeInput = 1,  // formula over channels, recomputed on each number
    IOModeText = 2,   // one bare channel, receives its text
    IOModeOutput = 3, // one bare channel, written by the instrument
    IOModeMixed = 4,  // formula; one bare channel also receives texts
};

inline constexpr int MaxDenomLength = 32;
// Counted in UTF-16 units, as the editor's line edit counts, so that the editor
// takes exactly what is kept.
inline constexpr int MaxSourceLength = 255;
// Ends a formula that was cut where it entered (a project file); the lexer reads
// no formula with it, so a cut formula never compiles to another one.
inline constexpr const char *SourceCutMark = "\u2026";
inline constexpr int MaxTypeNameLength = 16;
// Positions and sizes above this are refused; larger panels are typing errors.
inline constexpr int MaxElementExtent = 9000;

// Frame colours ($00BBGGRR) that tell the user how the last compile went.
inline constexpr std::uint32_t CompileColorNeutral = 0xC0C0C0;
inline constexpr std::uint32_t CompileColorOK = 0x85C47D;
inline constexpr std::uint32_t CompileColorFailed = 0x2222BD;

std::uint32_t CompileStateColor(bool disabled, bool sourceOK, bool sourceEmpty);

// Cuts a UTF-8 text to at most n characters without splitting a character.
std::string CutToChars(const std::string &s, int n);
// A formula as it is kept: whole up to MaxSourceLength, else cut shorter and
// ended by SourceCutMark, within MaxSourceLength.
std::string BoundSource(const std::string &s);

// Geometry setter rules shared by every instrument: a position beyond the limit
// either way is ignored (down to minus the limit an instrument may stand partly
// off the sheet's top or left); a negative size is made 0 in the
// caller's variable, and a size above the limit or equal to the current one is
// ignored. Each returns whether the new value is to be applied.
bool AcceptPosition(int value);
bool AcceptSize(int &value, int current);
// A width or height an instrument takes from what it shows (a picture), held
// to 0..MaxElementExtent, so that it never exceeds what the size setters
// accept and a saved size reads back.
int BoundExtent(int value);

class TPMElementCore : public TCalcElement {
public:
    TPMElementCore();
    virtual ~TPMElementCore();
    TPMElementCore(const TPMElementCore &) = delete;
    TPMElementCore &operator=(const TPMElementCore &) = delete;

    // Called on receive threads under the hub's receive lock, or on the GUI thread.
    virtual void SetValue(double x);
    virtual void SetStrValue(const std::string &s);
    // Just before the compiler looks at the instrument.
    virtual void BeforeCompile() {}

    // What the channel hub calls, under its receive lock, when a number or a
    // text arrives on a channel this instrument reads.
    void Calculate() override;
    void CalculateStr() override;

    double GetValue() const;
    void StoreValue(double x);
    std::string GetStrValue() const;
    void StoreStrValue(const std::string &s);

    bool IsChanged() const { return Changed.load(std::memory_order_acquire); }
    void ClearChanged() { Changed.store(false, std::memory_order_release); }
    bool IsValueNumeric() const { return ValueIsNumeric.load(std::memory_order_acquire); }
    void SetValueIsNumeric(bool numeric) { ValueIsNumeric.store(numeric, std::memory_order_release); }

    const std::string &GetDenomText() const { return Denom; }
    void StoreDenom(const std::string &s) { Denom = CutToChars(s, MaxDenomLength); }
    const std::string &GetSourceText() const { return Source; }
    void StoreSource(const std::string &s) { Source = BoundSource(s); }
    const std::string &GetTypeName() const { return TypeName; }
    void SetTypeName(const std::string &s) { TypeName = CutToChars(s, MaxTypeNameLength); }

    std::uint32_t CompileColor() const { return CompileStateColor(Disabled, SourceOK, SourceEmpty); }

    std::int32_t ElementType = 0;
    std::int32_t IOMode = IOModeNone;
    bool Disabled = false;
    bool CyclicRefresh = false;
    bool Attached = false;
    bool RegisterDeps = true;
    bool HideInRun = false;
    bool StartStop = false;
    double InitVal = 0;

    // Written only by the formula compiler.
    bool SourceOK = false;
    bool SourceEmpty = false;
    std::int32_t OutChannel = 0;
    bool NotSingleChannel = false;
    TIntList ChannelSet;
    TTokenList TokenList;
    TUPNList UPNList;
    // Why the formula last failed to compile; empty when it compiled.
    std::string CompileErrorText;

private:
    void LockValue() const;
    void UnlockValue() const;

    std::string Denom;
    std::string Source;
    std::string TypeName;

    double Value = 0;
    std::string StrValue;
    std::atomic<bool> ValueIsNumeric{false};
    std::atomic<bool> Changed{false};
    mutable std::atomic<int> ValueLock{0};
};
