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

// What the compiler needs of a look-up-table instrument.
class TLUTSource {
public:
    // Reads and checks the table; true when it can be used.
    virtual bool PrepareLUT() = 0;
    virtual TDynaFunctionDefins &DynaDef() = 0;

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

// The name under which a table is callable in formulas: its name folded to
// lower case and cut to 20 characters; empty when that is no identifier a
// formula could call.
std::string LUTFunctionName(const std::string &denom);

class TDynaFunctionManager {
public:
    static void Init();
    static void RegisterAll(const std::vector<TPMElementCore *> &elements);
    static void AddCandidate(TPMElementCore *table);
    static void Publish();

    static std::vector<TPMElementCore *> LUTCandidates;
    static std::vector<TPMElementCore *> LUTDuplicates;
};
