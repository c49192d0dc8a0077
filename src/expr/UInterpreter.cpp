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
const TChannelReader* DefaultReader = &HubChannels;
const TChannelReader* Reader = DefaultReader;

void ReportUnknown(const std::string& What, const std::string& Name) { Trace(What + Name); }

} // namespace

void SetChannelReader(const TChannelReader* NewReader) { Reader = NewReader ? NewReader : DefaultReader; }
const TChannelReader& ChannelReader() { return *Reader; }

void ReportStackOverflow() { Trace("Overflow of UPNStack, max 1000 Items"); }

void ReportStackUnderflow() { Trace("Cant perform pop operation from empty UPNstack!"); }

void TInterpreter::InitStack() { UPNStack.Clear(); }

void TInterpreter::Interpret()
{
    UPNStack.Clear();
    if (InterpreterCode != nullptr) {
        const TUPNList& Code = *InterpreterCode;
        const TChannelReader& Channels = *Reader;
        size_t Index = 0;
        for (const TUPNStep& Step : Code.Steps()) {
            switch (Step.Kind) {
            case tkInteger:
            case tkReal:
                UPNStack.Push(Step.Number);
                break;
            case tkChannel:
                UPNStack.Push(Channels.ChannelValue(Step.Channel));
                break;
            case tkOperator:
                if (Step.Proc)
                    Step.Proc();
                else
                    ReportUnknown("Unknown Operator ",
                        OperatorById(static_cast<TOperatorToken*>(Code[Index])->Id).Text);
                break;
            case tkFunction:
                if (Step.Function.Handler)
                    Step.Function.Handler(Step.Function.Definition, Step.ArgCount);
                else
                    ReportUnknown("Unknown Function ", Step.Function.Definition->Name);
                break;
            case tkString:
                break;
            }
            ++Index;
        }
    }
    InterpreterResult = UPNStack.Pop();
}

double EvaluateFormula(const TUPNList& Code, double Ans)
{
    InterpreterCode = &Code;
    AnsValue = Ans;
    TInterpreter::Interpret();
    return InterpreterResult;
}
