#include "uPortLoadSets.h"

#include "uFileLoader.h"
#include "uPMPorts.h"

#include <functional>
#include <utility>
#include <vector>

namespace {

struct TPortSet {
    TFLSet *Set;
    std::function<bool(const TPMPort *)> Owns;
};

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
    B.IntXY(
        "filterBounds", [](C &P, int &V) { V = P.FilterLow; }, [](C &P, int &V) { P.FilterLow = V; },
        [](C &P, int &V) { V = P.FilterHigh; }, [](C &P, int &V) { P.FilterHigh = V; });
}

} // namespace

void RegisterPortLoaders()
{
    PortSets.clear();
}

TFLSet *PortLoadSet(const TPMPort *Port)
{
    for (const TPortSet &S : PortSets)
        if (S.Owns(Port))
            return S.Set;
    return nullptr;
}
