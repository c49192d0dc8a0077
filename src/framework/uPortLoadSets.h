#pragma once
// The save sets of the three port kinds ("PMCOMPORT", "PMUDPPORT",
// "PMURLPORT"), bound to the ports' own accessors. The ports stay free of the
// file format; this unit maps each port to the set of its kind.

class TFLSet;
class TPMPort;

// Builds the port sets at start-up, serial, UDP and URL in this order.
void RegisterPortLoaders();
// The set of Port's kind, or none for a kind without one.
TFLSet *PortLoadSet(const TPMPort *Port);
