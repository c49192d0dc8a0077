// Attacks the formula engine: the input up to its first NUL byte is a formula
// (cut to the 255 characters an instrument keeps), the bytes after it are
// channel values, eight bytes each, for the channels the formula reads. A
// formula that compiles is evaluated once per set of values, at least once,
// with each result as the next "ans".

#include "UFunctions.h"
#include "UInterpreter.h"
#include "ULexer.h"
#include "UOperatorTable.h"
#include "UParser.h"
#include "uLists.h"
#include "uMemFunctions.h"
#include "uPMElementCore.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace {

constexpr int MaxRounds = 8;

class TFuzzedChannels : public TChannelReader {
public:
    TChannelValues Values() const override { return {reinterpret_cast<const char*>(Value.data()), sizeof(double)}; }
    std::array<double, 1000> Value{};
};

TFuzzedChannels& Channels()
{
    static TFuzzedChannels Reader;
    static const bool Ready = [] {
        InitOperators();
        InitFunctions();
        InitMemFunctions();
        CreateDynaFunctionList();
        TInterpreter::InitStack();
        SetChannelReader(&Reader);
        return true;
    }();
    (void)Ready;
    return Reader;
}

// Fills the formula's channels from the next bytes of Values, as far as they go.
void NextValues(const TIntList& Read, std::string_view& Values, TFuzzedChannels& Into)
{
    for (int I = 0; I < Read.Count() && !Values.empty(); ++I) {
        double X = 0;
        const std::size_t N = std::min(sizeof X, Values.size());
        std::memcpy(&X, Values.data(), N);
        Values.remove_prefix(N);
        Into.Value.at(static_cast<std::size_t>(Read[I])) = X;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    TFuzzedChannels& Reader = Channels();
    std::string_view Input(reinterpret_cast<const char*>(Data), Size);
    const std::size_t Nul = Input.find('\0');
    const std::string Source = CutToChars(std::string(Input.substr(0, Nul)), MaxSourceLength);
    std::string_view Values = Nul == std::string_view::npos ? std::string_view() : Input.substr(Nul + 1);

    TTokenList Tokens;
    TIntList Read;
    TUPNList Code;
    if (!CompileFormula(Source, Tokens, Read, Code))
        return 0;
    Reader.Value.fill(0);
    double Ans = 0;
    int Round = 0;
    do {
        NextValues(Read, Values, Reader);
        Ans = EvaluateFormula(Code, Ans);
        // Compiled code leaves exactly its result, which the run took.
        if (UPNStack.Count != 0)
            __builtin_trap();
    } while (++Round < MaxRounds && !Values.empty());
    return 0;
}
