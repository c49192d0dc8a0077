#pragma once
// The interpreter's default channel source: the values of the channel hub.

#include "UInterpreter.h"
#include "uTerminal.h"

// Where `Terminal->Kanal[n].Value` lies; every channel reads 0 while no hub
// exists. Like every evaluation it relies on the caller holding the hub's
// ReceiveLock.
inline TChannelValues HubChannelValues()
{
    static const double NoHub[TTerminal::ChannelCount] = {};
    if (!Terminal)
        return {reinterpret_cast<const char*>(NoHub), sizeof(double)};
    return {reinterpret_cast<const char*>(&Terminal->Kanal[0].Value), sizeof(TKanal)};
}

class THubChannelReader : public TChannelReader {
public:
    TChannelValues Values() const override { return HubChannelValues(); }
};
