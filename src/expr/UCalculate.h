#pragma once
// The formula compiler: binds instruments to channels. Compiles every formula
// by its instrument's input/output mode, registers readers and writers at the
// channel hub and publishes the look-up tables as formula functions. Compiling
// runs on the GUI thread while no run is connected; Calculate and CalculateStr
// run under the hub's receive lock.

#include "UFunctions.h"
#include "uPMElementCore.h"

#include <string>
#include <vector>

class TTerminal;

// The element type of the look-up-table instrument, the only one the compiler
// tells apart.
inline constexpr int LUTElementType = 18;

// Why no formula can call a table by its name.
enum class TLUTNameFault {
    None,
    NotIdentifier, // a formula could not even spell it
    TooLong,       // longer than a function name may be
    FixedFunction, // a built-in or memory function is read in its place
    Repeated,      // another table bears the same name
};

// The name under which formulas call a table.
struct TLUTCallName {
    std::string Name; // folded to lower case; empty when no formula can call it
    TLUTNameFault Fault = TLUTNameFault::None;
    std::string Function; // the function read in its place, for FixedFunction
};

// The name formulas call a table by, or why there is none. A table is
// callable exactly when the lexer, reading its name in some letter case,
// reaches the table.
TLUTCallName LUTCallName(const std::string &denom);

// What the compiler needs of a look-up-table instrument.
class TLUTSource {
public:
    // Reads and checks the table; true when it can be used.
    virtual bool PrepareLUT() = 0;
    virtual TDynaFunctionDefins &DynaDef() = 0;
    // What tells the user why no formula can call the table.
    virtual std::string NameFaultText(const TLUTCallName &call) const = 0;

protected:
    ~TLUTSource() = default;
};

// Compiles the instruments, given in sheet order and each sheet's list order,
// against hub. Returns false, changing nothing, while hub is connected.
bool CompileElements(const std::vector<TPMElementCore *> &elements, TTerminal &hub);

// Takes an instrument that is going away out of every channel's lists, so no
// frame reaches it before the next compile rebuilds them.
void UnregisterElement(TPMElementCore *element);

void Calculate(TPMElementCore *element);
void CalculateStr(TPMElementCore *element);

class TDynaFunctionManager {
public:
    static void Init();
    static void RegisterAll(const std::vector<TPMElementCore *> &elements);
    static void AddCandidate(TPMElementCore *table);
    static void Publish();
    // Keeps a table back from publishing; the reason goes to its compile state.
    static void Refuse(TPMElementCore *table, const TLUTCallName &call);

    static std::vector<TPMElementCore *> LUTCandidates;
    static std::vector<TPMElementCore *> LUTDuplicates;
};
