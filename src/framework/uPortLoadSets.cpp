/*
 * Builds the file-loader sets for serial, UDP and URL ports and records, for each set, a test that
 * tells whether a port belongs to it. NewPortSet creates the set with a factory for its port
 * class, stores the set and its test in PortSets, and returns a builder. Each Build function then
 * adds fields in save order: "disabled" first, then the kind's own fields, then the channel
 * filter. PortLoadSet walks PortSets in registration order to map a port to its set.
 */
#include "uPortLoadSets.h"

#include "uFileLoader.h"
#include "uComPort.h"
#include "uPMPorts.h"
#include "uURLPort.h"
#include "uUDPPort.h"

#include <functional>
#include <utility>
#include <vector>

namespace {

struct TPortSet {
    TFLSet *Set;
    // Uses dynamic_cast, so a subclass of a port kind matches its base's set; the first set that
    // matches wins.
    std::function<bool(const TPMPort *)> Owns;
};

// Empty until RegisterPortLoaders runs; being non-empty also marks the sets as already built.
std::vector<TPortSet> PortSets;

// "disabled" leads every port set.
template <class C>
void AddDisabled(TFLBuilder<TPMPort, C> &B)
{
    B.Bool("disabled", [](C &P, bool &V) { V = P.Disabled; }, [](C &P, bool &V) { P.SetDisabled(V); });
}

// The channel filter closes every port set.
template <class C>
void AddFilter(TFLBuilder<TPMPort, C> &B)
{
    B.Bool("filterActive", [](C &P, bool &V) { V = P.FilterActive; },
           [](C &P, bool &V) { P.FilterActive = V; });
    // Low and high bounds are stored together as one X/Y pair under a single key.
    B.IntXY(
        "filterBounds", [](C &P, int &V) { V = P.FilterLow; }, [](C &P, int &V) { P.SetFilterLow(V); },
        [](C &P, int &V) { V = P.FilterHigh; }, [](C &P, int &V) { P.SetFilterHigh(V); });
}

template <class C>
TFLBuilder<TPMPort, C> NewPortSet()
{
    // C must supply SetName and NewPort; the factory returns the new port as a TPMPort.
    TFLSet *Set = TFLSet::Create<TPMPort>(C::SetName, [] { return static_cast<TPMPort *>(C::NewPort()); });
    PortSets.push_back({Set, [](const TPMPort *P) { return dynamic_cast<const C *>(P) != nullptr; }});
    return TFLBuilder<TPMPort, C>(*Set);
}

void BuildComPortSet()
{
    using C = TComPort;
    auto B = NewPortSet<C>();
    AddDisabled(B);
    B.String("port", &C::GetPort, &C::SetPort);
    B.Integer("baudrate", &C::GetBaudrate, &C::SetBaudrate);
    B.Integer("databit", &C::GetDatabits, &C::SetDatabits);
    B.String("parity", &C::GetParityText, &C::SetParityText);
    B.Integer("stopbit", &C::GetStopbits, &C::SetStopbits);
    AddFilter(B);
}

void BuildUDPPortSet()
{
    using C = TUDPPort;
    auto B = NewPortSet<C>();
    AddDisabled(B);
    B.String("ip", &C::GetIp, &C::SetIp);
    B.String("port", &C::GetPort, &C::SetPort);
    B.String("clientIp", &C::GetClientIp, &C::SetClientIp);
    B.String("clientPort", &C::GetClientPort, &C::SetClientPort);
    AddFilter(B);
}

void BuildURLPortSet()
{
    using C = TURLPort;
    auto B = NewPortSet<C>();
    AddDisabled(B);
    B.String("url", &C::GetUrl, &C::SetUrl);
    B.Integer("timeout", &C::GetTimeout, &C::SetTimeout);
    B.String("username", &C::GetUsername, &C::SetUsername);
    // The key strings are what saved files carry, so renaming one would stop existing files from
    // loading that field.
    B.String("passwort", &C::GetPassword, &C::SetPassword);
    AddFilter(B);
}

} // namespace

void RegisterPortLoaders()
{
    // A second call returns here, so no set is created twice.
    if (!PortSets.empty())
        return;
    BuildComPortSet();
    BuildUDPPortSet();
    BuildURLPortSet();
}

TFLSet *PortLoadSet(const TPMPort *Port)
{
    // A null Port matches no set, because dynamic_cast of null gives null, so null is returned.
    for (const TPortSet &S : PortSets)
        if (S.Owns(Port))
            return S.Set;
    return nullptr;
}
