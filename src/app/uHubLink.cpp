#include "uHubLink.h"

bool HubConnected()
{
    return false;
}

void HubConnect()
{
}

void HubDisconnect()
{
}

bool HubParse(const QString &, bool)
{
    return false;
}

bool HubSend(const QString &, int)
{
    return false;
}

void HubResetValues()
{
}

void HubSlowTick()
{
}

void WithReceiveLock(const std::function<void()> &work)
{
    work();
}
