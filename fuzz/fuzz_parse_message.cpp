// Attacks the frame application at the hub with any text a receiver can hand
// it (up to 255 characters): without a port, through a port whose channel
// filter admits only 100 to 199, and silently. Whatever the text, a frame the
// filter refuses changes no channel, a silent frame calls no receiver, and a
// taken frame has the frame's shape.

#include "uPMPorts.h"
#include "uTerminal.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace {

void Require(bool Condition)
{
    if (!Condition)
        __builtin_trap();
}

class TCountingReceiver : public TCalcElement {
public:
    void Calculate() override { ++Calls; }
    void CalculateStr() override { ++Calls; }
    long Calls = 0;
};

class TTakingConsole : public TConsSink {
public:
    bool AddText(std::string_view) override { return true; }
};

class TFilteringPort : public TPMPort {
public:
    TFilteringPort()
    {
        FilterActive = true;
        FilterLow = 100;
        FilterHigh = 199;
    }
};

struct TSetup {
    TSetup()
    {
        CommHooks.Cons = &Console;
        for (int Channel = 0; Channel < TTerminal::ChannelCount; ++Channel)
            Hub.AddReceiver(Channel, &Receiver);
    }
    TTakingConsole Console;
    TTerminal Hub;
    TCountingReceiver Receiver;
    TFilteringPort Port;
};

bool HasFrameShape(std::string_view Msg)
{
    return Msg.size() >= 4 && Msg.front() == '#' && Msg.back() == ';';
}

bool FilteredOut(int Channel)
{
    return Channel >= TPMPort::FirstFilteredChannel && (Channel < 100 || Channel > 199);
}

// Through the filtering port: no channel the filter refuses may change.
void ApplyFiltered(TSetup& S, std::string_view Msg)
{
    static std::array<double, TTerminal::ChannelCount> Before;
    static std::array<std::size_t, TTerminal::ChannelCount> TextSizes;
    for (int C = 0; C < TTerminal::ChannelCount; ++C) {
        Before[C] = S.Hub.Kanal[C].Value;
        TextSizes[C] = S.Hub.Kanal[C].Text.size();
    }
    const bool Ok = S.Hub.ParseMessage(Msg, &S.Port, true);
    Require(!Ok || HasFrameShape(Msg));
    for (int C = 0; C < TTerminal::ChannelCount; ++C) {
        if (!FilteredOut(C))
            continue;
        const double After = S.Hub.Kanal[C].Value;
        Require(std::memcmp(&Before[C], &After, sizeof After) == 0);
        Require(TextSizes[C] == S.Hub.Kanal[C].Text.size());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    static TSetup S;
    const std::string_view Msg(reinterpret_cast<const char*>(Data),
                               std::min<std::size_t>(Size, TTerminal::MaxFrameLength));

    Require(!S.Hub.ParseMessage(Msg, nullptr, true) || HasFrameShape(Msg));
    ApplyFiltered(S, Msg);

    const long Calls = S.Receiver.Calls;
    S.Hub.ParseMessage(Msg, nullptr, false);
    Require(S.Receiver.Calls == Calls);
    return 0;
}
