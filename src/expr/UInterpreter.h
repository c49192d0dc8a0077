#pragma once
// Runs one compiled formula on the engine's single value stack.
//
// Contract: the stack and the interpreter state below are global, so every
// evaluation (setting InterpreterCode and AnsValue, Interpret, reading
// InterpreterResult) must run with the channel hub's ReceiveLock held. The
// callers take the lock; nothing in here does.

#include <cstddef>
#include <cstdint>

class TUPNList;

// Where the values of the channels lie: channel n's double at Base + n *
// Stride bytes. A reader is asked once per evaluation, so reading a channel
// costs one load instead of a virtual call.
struct TChannelValues {
    const char* Base;
    size_t Stride;
    double Read(int32_t Channel) const
    {
        return *reinterpret_cast<const double*>(Base + static_cast<size_t>(Channel) * Stride);
    }
};

// Where the interpreter reads channel values. The default reads the channel
// hub (THubChannelReader); tests install their own.
class TChannelReader {
public:
    virtual ~TChannelReader() = default;
    virtual TChannelValues Values() const = 0;
};

// Installs the reader used by every following evaluation; nullptr restores
// the default (the channel hub). Call it while no evaluation runs.
void SetChannelReader(const TChannelReader* Reader);
const TChannelReader& ChannelReader();

void ReportStackOverflow();
void ReportStackUnderflow();

// The value stack shared by the interpreter, every operator procedure and
// every function handler: arguments are popped last first, one result pushed.
class TUPNStack {
public:
    static constexpr int32_t Capacity = 1000;

    void Push(double Value)
    {
        if (Count >= Capacity) {
            // A formula of at most 255 characters cannot get here; the value is
            // dropped rather than written past the end.
            ReportStackOverflow();
            return;
        }
        Items[Count++] = Value;
    }
    double Pop()
    {
        if (Count <= 0) {
            ReportStackUnderflow();
            return 0.0;
        }
        return Items[--Count];
    }
    void Clear() { Count = 0; }

    double Items[Capacity] = {};
    int32_t Count = 0;
};

extern TUPNStack UPNStack;

extern const TUPNList* InterpreterCode;
extern double InterpreterResult;
extern double AnsValue;

class TInterpreter {
public:
    static void InitStack();
    static void Interpret();
};

// The usual evaluation step of a receiver: run Code with Ans as the value
// "ans" reports and return the result. Caller holds the ReceiveLock.
inline double EvaluateFormula(const TUPNList& Code, double Ans)
{
    InterpreterCode = &Code;
    AnsValue = Ans;
    TInterpreter::Interpret();
    return InterpreterResult;
}
