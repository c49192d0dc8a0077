/*
 * Each THookCheck adds its name and test to one process-wide list when constructed. EmptyHooks
 * later runs every test and returns, in registration order, the names whose test reports unset.
 */
#include "uHooks.h"

#include <utility>

namespace {

struct TEntry {
    std::string Name;
    std::function<bool()> IsSet;
};

// Filled during static initialisation, before main() runs.
std::vector<TEntry> &Registry()
{
    // A function-local static is built on first call, so a registration from another file's static
    // initialiser never finds it unbuilt.
    static std::vector<TEntry> Entries;
    return Entries;
}

} // namespace

THookCheck::THookCheck(std::string Name, std::function<bool()> IsSet)
{
    Registry().push_back({std::move(Name), std::move(IsSet)});
}

std::vector<std::string> EmptyHooks()
{
    std::vector<std::string> Names;
    for (const TEntry &E : Registry())
        if (!E.IsSet())
            Names.push_back(E.Name);
    return Names;
}
