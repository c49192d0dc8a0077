/*
 * Evaluates compiled formulas on the shared UPNStack. Interpret clears the stack and takes a
 * shortcut when the code is a single channel read. Otherwise it runs every step through TRun and
 * pops the result afterwards. Channel values come from a TChannelValues view fetched once per
 * evaluation, either from the installed reader or straight from the hub. TRun keeps the stack
 * depth in a local and writes it back to UPNStack only around procedure and handler calls and at
 * the end, so those calls see the true depth. All state here is global and unguarded; it relies on
 * the caller holding the ReceiveLock.
 */
#include "UInterpreter.h"

#include <string>

#include "UParser.h"
#include "uHubChannelReader.h"
#include "uTrace.h"

TUPNStack UPNStack;
const TUPNList* InterpreterCode = nullptr;
double InterpreterResult = 0.0;
double AnsValue = 0.0;

namespace {

THubChannelReader HubChannels;
// nullptr: the hub, read without a virtual call on the receive road.
const TChannelReader* Reader = nullptr;

// With no installed reader, the hub's values are taken without a virtual call. SetChannelReader
// changes this for every later evaluation.
TChannelValues CurrentValues() { return Reader ? Reader->Values() : HubChannelValues(); }

void ReportUnknown(const std::string& What, const std::string& Name) { Trace(What + Name); }

} // namespace

void SetChannelReader(const TChannelReader* NewReader) { Reader = NewReader; }
// Always gives callers a reader: the hub reader stands in while none is installed.
const TChannelReader& ChannelReader() { return Reader ? *Reader : HubChannels; }

void ReportStackOverflow() { Trace("Overflow of UPNStack, max 1000 Items"); }

void ReportStackUnderflow() { Trace("Cant perform pop operation from empty UPNstack!"); }

void TInterpreter::InitStack() { UPNStack.Clear(); }

namespace {

// Runs the steps on UPNStack, keeping its count in a local while the steps
// stay inside this loop; procedures and handlers see the stack up to date.
class TRun {
public:
    // Values is fetched once here, so every channel read in this run uses the same base and
    // stride.
    explicit TRun(const TUPNList& Code)
        : Code(Code)
        , Values(CurrentValues())
    {
    }

    // Walks raw pointers over the step list. Fused steps such as scAddNumber combine the top value
    // with an operand held in the step itself, which saves a push and a pop.
    void Steps()
    {
        const TUPNStep* const First = Code.Steps().data();
        const TUPNStep* const End = First + Code.Steps().size();
        for (const TUPNStep* Current = First; Current != End; ++Current) {
            const TUPNStep& Step = *Current;
            switch (Step.Code) {
            case scNumber:
                Push(Step.Number);
                break;
            case scChannel:
                Push(Values.Read(Step.Channel));
                break;
            case scAdd:
                Apply<AddValues>(Step);
                break;
            case scSub:
                Apply<SubValues>(Step);
                break;
            case scMul:
                Apply<MulValues>(Step);
                break;
            case scDiv:
                Apply<DivValues>(Step);
                break;
            case scEqual:
                Apply<EqualValues>(Step);
                break;
            case scNotEqual:
                Apply<NotEqualValues>(Step);
                break;
            case scLess:
                Apply<LessValues>(Step);
                break;
            case scLessEqual:
                Apply<LessEqualValues>(Step);
                break;
            case scGreater:
                Apply<GreaterValues>(Step);
                break;
            case scGreaterEqual:
                Apply<GreaterEqualValues>(Step);
                break;
            case scAddNumber:
                ApplyRight<AddValues>(Step, Step.Operator.Right);
                break;
            case scAddChannel:
                ApplyRight<AddValues>(Step, Values.Read(Step.Operator.RightChannel));
                break;
            case scSubNumber:
                ApplyRight<SubValues>(Step, Step.Operator.Right);
                break;
            case scSubChannel:
                ApplyRight<SubValues>(Step, Values.Read(Step.Operator.RightChannel));
                break;
            case scMulNumber:
                ApplyRight<MulValues>(Step, Step.Operator.Right);
                break;
            case scMulChannel:
                ApplyRight<MulValues>(Step, Values.Read(Step.Operator.RightChannel));
                break;
            case scDivNumber:
                ApplyRight<DivValues>(Step, Step.Operator.Right);
                break;
            case scDivChannel:
                ApplyRight<DivValues>(Step, Values.Read(Step.Operator.RightChannel));
                break;
            case scLessNumber:
                ApplyRight<LessValues>(Step, Step.Operator.Right);
                break;
            case scLessChannel:
                ApplyRight<LessValues>(Step, Values.Read(Step.Operator.RightChannel));
                break;
            case scGreaterNumber:
                ApplyRight<GreaterValues>(Step, Step.Operator.Right);
                break;
            case scGreaterChannel:
                ApplyRight<GreaterValues>(Step, Values.Read(Step.Operator.RightChannel));
                break;
            case scBinary:
                Apply(Step.Operator.Value, Step);
                break;
            case scOperator:
                Operator(Step);
                break;
            case scFunction:
                Function(Step);
                break;
            case scNone:
                break;
            }
        }
        // Publishing Count makes the final result visible to Interpret's Pop. Without it, UPNStack
        // would keep the depth left by the last procedure call.
        UPNStack.Count = Count;
    }

private:
    // Follows the same overflow rule as TUPNStack::Push: the value is dropped and the overflow
    // reported.
    void Push(double Value)
    {
        if (Count < TUPNStack::Capacity)
            Items[Count++] = Value;
        else
            ReportStackOverflow();
    }

    // With two operands, [.., a, b] becomes [.., F(a, b)] in place. With fewer, the operator's own
    // procedure runs on the real stack, and its pops report the underflow.
    template <TBinaryValue F> void Apply(const TUPNStep& Step)
    {
        if (Count >= 2) {
            Items[Count - 2] = F(Items[Count - 2], Items[Count - 1]);
            --Count;
        } else {
            OnStack([&] { Step.Operator.Proc(); });
        }
    }

    // The top value is the left operand, and Right comes from the step or a channel. On an empty
    // stack, Right is pushed first, so the procedure finds one operand and its second pop reports
    // the underflow.
    template <TBinaryValue F> void ApplyRight(const TUPNStep& Step, double Right)
    {
        if (Count >= 1) {
            Items[Count - 1] = F(Items[Count - 1], Right);
        } else {
            Push(Right);
            OnStack([&] { Step.Operator.Proc(); });
        }
    }

    // Too few operands: the procedure reports it like any other pop.
    void Apply(TBinaryValue F, const TUPNStep& Step)
    {
        if (Count >= 2) {
            Items[Count - 2] = F(Items[Count - 2], Items[Count - 1]);
            --Count;
        } else {
            OnStack([&] { Step.Operator.Proc(); });
        }
    }

    // A step without a procedure is traced and pushes nothing.
    void Operator(const TUPNStep& Step)
    {
        if (Step.Operator.Proc)
            return OnStack([&] { Step.Operator.Proc(); });
        ReportUnknown("Unknown Operator ", OperatorById(Step.Operator.Id).Text);
    }

    // The handler gets its Definition, which for a look-up-table function carries the Evaluate to
    // call, and the step's ArgCount.
    void Function(const TUPNStep& Step)
    {
        if (Step.Function.Handler)
            return OnStack([&] { Step.Function.Handler(Step.Function.Definition, Step.ArgCount); });
        ReportUnknown("Unknown Function ", Step.Function.Definition->Name);
    }

    // Procedures and handlers push and pop through UPNStack itself, so the local depth is stored
    // there before the call and read back after it. Items is the same array either way.
    template <class F> void OnStack(F Call)
    {
        UPNStack.Count = Count;
        Call();
        Count = UPNStack.Count;
    }

    const TUPNList& Code;
    const TChannelValues Values;
    // Points into UPNStack's own array, so writes made here and writes made through UPNStack land
    // in the same storage.
    double* const Items = UPNStack.Items;
    int32_t Count = 0;
};

// Kept out of line so that the lone-channel path does not pay for the
// registers the loop needs.
[[gnu::noinline]] void RunSteps(const TUPNList& Code) { TRun(Code).Steps(); }

} // namespace

void TInterpreter::Interpret()
{
    UPNStack.Clear();
    // With no code the stack is empty, so this Pop reports an underflow and the result is 0.
    if (InterpreterCode == nullptr) {
        InterpreterResult = UPNStack.Pop();
        return;
    }
    const std::vector<TUPNStep>& Steps = InterpreterCode->Steps();
    // Most instruments show one channel as it is: no need to set up a run.
    if (Steps.size() == 1 && Steps[0].Code == scChannel) {
        InterpreterResult = CurrentValues().Read(Steps[0].Channel);
        return;
    }
    RunSteps(*InterpreterCode);
    // The top value is the result. Any extra values stay on the stack until the next Clear.
    InterpreterResult = UPNStack.Pop();
}
