#include "UCalculate.h"

#include "UInterpreter.h"
#include "ULexer.h"
#include "uTerminal.h"

#include <algorithm>

std::vector<TPMElementCore *> TDynaFunctionManager::LUTCandidates;
std::vector<TPMElementCore *> TDynaFunctionManager::LUTDuplicates;

namespace {

TLUTSource *AsLUT(TPMElementCore *e)
{
    return e->ElementType == LUTElementType ? dynamic_cast<TLUTSource *>(e) : nullptr;
}

bool IsOneBareChannel(const TPMElementCore &e)
{
    return e.TokenList.size() == 1 && e.ChannelSet.Count() == 1;
}

// The parser stops at a closing bracket that has no partner and leaves what
// follows unread; channels named only there are not read by the formula.
void KeepParsedChannels(TPMElementCore &e)
{
    const std::size_t parsed = std::min<std::size_t>(std::max(ParserPos, 0), e.TokenList.size());
    const int read = int(std::count_if(e.TokenList.begin(), e.TokenList.begin() + parsed,
                                       [](const auto &t) { return t->Kind == tkChannel; }));
    if (read == e.ChannelSet.Count())
        return;
    TIntList kept;
    for (int i = 0; i < read; ++i)
        kept.Add(e.ChannelSet[i]);
    e.ChannelSet = std::move(kept);
}

void Tokenise(TPMElementCore &e)
{
    e.OutChannel = 0;
    LexerTokens = &e.TokenList;
    LexerChannels = &e.ChannelSet;
    LexerSource = e.GetSourceText();
    TLexer::FreeTokens();
    e.ChannelSet.Clear();
    e.UPNList.Clear();
    CompileError.clear();
    TLexer::Tokenise();
    e.SourceOK = LexerOK;
    e.SourceEmpty = LexerEmpty;
}

void Parse(TPMElementCore &e)
{
    if (!e.SourceOK)
        return;
    ParserInput = &e.TokenList;
    ParserOutput = &e.UPNList;
    TParser::Parse();
    e.SourceOK = ParserOK;
    if (e.SourceOK)
        KeepParsedChannels(e);
}

void RegisterReader(TPMElementCore &e, TTerminal &hub)
{
    if (e.SourceOK && e.RegisterDeps)
        for (int channel : e.ChannelSet)
            hub.AddReceiver(channel, &e);
}

void CompileOne(TPMElementCore &e, TTerminal &hub)
{
    Tokenise(e);
    switch (e.IOMode) {
    case IOModeInput:
        Parse(e);
        RegisterReader(e, hub);
        break;
    case IOModeText:
        e.SourceOK = e.SourceOK && IsOneBareChannel(e);
        RegisterReader(e, hub);
        break;
    case IOModeOutput:
        e.SourceOK = e.SourceOK && IsOneBareChannel(e);
        if (e.SourceOK) {
            e.OutChannel = e.ChannelSet[0];
            hub.AddSender(e.OutChannel, &e);
        }
        e.ChannelSet.Clear();
        break;
    case IOModeMixed:
        Parse(e);
        RegisterReader(e, hub);
        if (e.SourceOK)
            e.NotSingleChannel = !IsOneBareChannel(e);
        break;
    default:
        break;
    }
    e.CompileErrorText = e.SourceOK ? std::string() : CompileError;
}

// A disabled instrument keeps its compile results for the compile-state
// colour, but no code: its tokens could point at tables or memory that the
// compile is about to replace, and it is never evaluated anyway.
void DropCode(TPMElementCore &e)
{
    e.UPNList.Clear();
    LexerTokens = &e.TokenList;
    TLexer::FreeTokens();
}

void RemoveFrom(TPtrListOf<TCalcElement> &list, TCalcElement *e)
{
    if (std::find(list.begin(), list.end(), e) == list.end())
        return;
    TPtrListOf<TCalcElement> kept;
    for (TCalcElement *x : list)
        if (x != e)
            kept.Add(x);
    list = kept;
}

bool IsIdentifier(const std::string &s)
{
    auto alpha = [](char c) { return (c >= 'a' && c <= 'z') || c == '_'; };
    auto alnum = [&](char c) { return alpha(c) || (c >= '0' && c <= '9'); };
    return !s.empty() && alpha(s[0]) && std::all_of(s.begin(), s.end(), alnum);
}

} // namespace

TLUTCallName LUTCallName(const std::string &denom)
{
    std::string name = denom;
    for (char &c : name)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    if (!IsIdentifier(name))
        return {{}, TLUTNameFault::NotIdentifier, {}};
    // The lexer wants a word end after a table's name, so a name cut to the
    // callable length would be reached by no formula that writes it whole.
    if (name.size() > MaxFunctionNameLength)
        return {{}, TLUTNameFault::TooLong, {}};
    if (std::string function = FixedFunctionAt(name); !function.empty())
        return {{}, TLUTNameFault::FixedFunction, std::move(function)};
    return {std::move(name), TLUTNameFault::None, {}};
}

bool CompileElements(const std::vector<TPMElementCore *> &elements, TTerminal &hub)
{
    if (hub.Connected)
        return false;
    // The warning labels stay as they are: the user comes back to the run page,
    // which compiles, to see why a connect failed.
    hub.ClearReceivers();
    hub.ClearSenders();
    TDynaFunctionManager::RegisterAll(elements);
    for (TPMElementCore *e : elements) {
        e->BeforeCompile();
        if (e->IOMode == IOModeNone)
            continue;
        if (e->Disabled)
            DropCode(*e);
        else
            CompileOne(*e, hub);
    }
    return true;
}

void UnregisterElement(TPMElementCore *element)
{
    if (!Terminal)
        return;
    std::lock_guard lock(Terminal->ReceiveLock);
    for (TKanal &k : Terminal->Kanal) {
        RemoveFrom(k.Receivers, element);
        RemoveFrom(k.Senders, element);
    }
}

void Calculate(TPMElementCore *e)
{
    if (!e->SourceOK || e->Disabled || (e->IOMode != IOModeInput && e->IOMode != IOModeMixed))
        return;
    e->SetValue(EvaluateFormula(e->UPNList, e->GetValue()));
}

void CalculateStr(TPMElementCore *e)
{
    if (!e->SourceOK || e->ChannelSet.Count() != 1)
        return;
    if (e->IOMode == IOModeText || (e->IOMode == IOModeMixed && !e->NotSingleChannel))
        e->SetStrValue(Terminal->Kanal[e->ChannelSet[0]].Text);
}

void TDynaFunctionManager::Init()
{
    LUTCandidates.clear();
    LUTDuplicates.clear();
}

void TDynaFunctionManager::RegisterAll(const std::vector<TPMElementCore *> &elements)
{
    ClearDynaFunctions();
    for (TPMElementCore *e : elements) {
        TLUTSource *lut = AsLUT(e);
        if (!lut || e->Disabled)
            continue;
        e->CompileErrorText.clear();
        if (lut->PrepareLUT())
            AddCandidate(e);
    }
    Publish();
}

// A name is published once or not at all: every table that shares it with
// another is kept back and marked not compiled, and so is a table whose name
// no formula could call.
void TDynaFunctionManager::AddCandidate(TPMElementCore *table)
{
    const TLUTCallName call = LUTCallName(table->GetDenomText());
    if (call.Name.empty()) {
        Refuse(table, call);
        return;
    }
    auto same = [&](TPMElementCore *t) { return LUTCallName(t->GetDenomText()).Name == call.Name; };
    auto earlier = std::find_if(LUTCandidates.begin(), LUTCandidates.end(), same);
    const bool repeated = earlier != LUTCandidates.end()
                          || std::any_of(LUTDuplicates.begin(), LUTDuplicates.end(), same);
    const TLUTCallName taken{{}, TLUTNameFault::Repeated, {}};
    if (earlier != LUTCandidates.end()) {
        Refuse(*earlier, taken);
        LUTCandidates.erase(earlier);
    }
    if (repeated)
        Refuse(table, taken);
    else
        LUTCandidates.push_back(table);
}

void TDynaFunctionManager::Refuse(TPMElementCore *table, const TLUTCallName &call)
{
    LUTDuplicates.push_back(table);
    table->CompileErrorText = AsLUT(table)->NameFaultText(call);
}

void TDynaFunctionManager::Publish()
{
    for (TPMElementCore *t : LUTCandidates) {
        TDynaFunctionDefins &def = AsLUT(t)->DynaDef();
        def.Name = LUTCallName(t->GetDenomText()).Name;
        AddDynaFunction(&def);
        t->SourceOK = true;
    }
    for (TPMElementCore *t : LUTDuplicates)
        t->SourceOK = false;
    Init();
}
