/*
 * Starts every hook at a do-nothing default object and restores those defaults on reset; a table
 * pairs each hook's name with a test of whether something else is installed.
 */
#include "uCommHooks.h"

#include "uHooks.h"

namespace {
TConsSink NoCons;
TTermSink NoTerm;
TNotifySink NoNotify;
TRunView NoView;
TElementControl NoElements;
} // namespace

TCommHooks CommHooks{&NoCons, &NoTerm, &NoNotify, &NoView, &NoElements, {}};

void ResetCommHooks()
{
    CommHooks = TCommHooks{&NoCons, &NoTerm, &NoNotify, &NoView, &NoElements, {}};
}

namespace {
// A pointer hook counts as installed once it no longer points at its default; MakePortRow counts
// once it is set.
const THookCheck Installed[] = {
    {"CommHooks.Cons", [] { return CommHooks.Cons != &NoCons; }},
    {"CommHooks.Term", [] { return CommHooks.Term != &NoTerm; }},
    {"CommHooks.Notify", [] { return CommHooks.Notify != &NoNotify; }},
    {"CommHooks.View", [] { return CommHooks.View != &NoView; }},
    {"CommHooks.Elements", [] { return CommHooks.Elements != &NoElements; }},
    {"CommHooks.MakePortRow", [] { return bool(CommHooks.MakePortRow); }},
};
} // namespace
