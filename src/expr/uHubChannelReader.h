#pragma once
// The interpreter's default channel source: the values of the channel hub.

#include "UInterpreter.h"

// Reads `Terminal->Kanal[n].Value`; every channel reads 0 while no hub exists.
// Like every evaluation it relies on the caller holding the hub's ReceiveLock.
class THubChannelReader : public TChannelReader {
public:
    double ChannelValue(int Channel) const override;
};
