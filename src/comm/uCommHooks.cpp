#include "uCommHooks.h"

namespace {
TConsSink NoCons;
TTermSink NoTerm;
TNotifySink NoNotify;
TRunView NoView;
TElementControl NoElements;
}

TCommHooks CommHooks{&NoCons, &NoTerm, &NoNotify, &NoView, &NoElements, {}};

void ResetCommHooks()
{
    CommHooks = TCommHooks{&NoCons, &NoTerm, &NoNotify, &NoView, &NoElements, {}};
}
