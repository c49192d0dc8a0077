#pragma once
// Function definitions shared by lexer, parser and interpreter, the table of
// built-in functions and the list of published look-up-table functions.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TFunctionDefins;

// The handler is code plus the object it works for: the interpreter calls
// Handler(Object, ArgCount); it pops ArgCount values and pushes one result.
using TFunctionHandler = void (*)(TFunctionDefins* Object, int32_t ArgCount);

class TFunctionDefins {
public:
    TFunctionDefins() = default;
    TFunctionDefins(const std::string& Name, TFunctionHandler Handler, int32_t ArgCount,
        bool Variadic = false, int32_t MaxArgs = 0);
    virtual ~TFunctionDefins() = default;

    // Whether a call with Count arguments is allowed.
    bool AcceptsArgCount(int32_t Count) const;

    TFunctionHandler Handler = nullptr;
    std::string Name; // lower case, at most 20 characters
    bool Variadic = false;
    int32_t ArgCount = 0; // exact count, or the minimum when variadic
    int32_t MaxArgs = 0; // largest count when variadic; 0 = no limit
};

// A look-up-table function: Evaluate is the owning table's look-up.
class TDynaFunctionDefins : public TFunctionDefins {
public:
    explicit TDynaFunctionDefins(std::function<double(double)> Evaluate = {});
    static void Execute(TFunctionDefins* Object, int32_t ArgCount);

    std::function<double(double)> Evaluate;
};

constexpr int FunctionSlots = 100;
constexpr size_t MaxFunctionNameLength = 20;
// Filled in table order; the lexer stops at the first empty slot.
extern std::array<TFunctionDefins*, FunctionSlots> FunctionTable;
// Published look-up-table functions; not owned.
extern std::vector<TDynaFunctionDefins*> DynaFunctionList;

void InitFunctions();
void CreateDynaFunctionList();
void AddDynaFunction(TDynaFunctionDefins* Definition);
void ClearDynaFunctions();

// "sheet" has to show a sheet, which is GUI work. The shell implements this;
// RequestShowSheet must post the selection to the GUI thread and return at
// once, since the formula runs under the ReceiveLock on any thread.
class TSheetSelector {
public:
    virtual ~TSheetSelector() = default;
    virtual int32_t SheetCount() const = 0;
    virtual int32_t ShownSheet() const = 0; // counted from 1
    virtual void RequestShowSheet(int32_t Sheet) = 0; // counted from 1
};

struct TLocalDateTime {
    int32_t Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0;
};

// Source of "date", "time" and "datetime"; tests install a fixed clock.
class TFormulaClock {
public:
    virtual ~TFormulaClock() = default;
    virtual TLocalDateTime Now() const = 0;
};

// nullptr restores the defaults: a single sheet that is always shown, and
// the local system time.
void SetSheetSelector(TSheetSelector* Selector);
void SetFormulaClock(const TFormulaClock* Clock);
