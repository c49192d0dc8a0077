/*
 * Wraps each call into the global Terminal so the shell can make it before the terminal exists or
 * after it is freed. With no Terminal, queries return false and actions do nothing. Frames arrive
 * as QString and are converted to UTF-8 byte strings before they reach the terminal.
 */
#include "uHubLink.h"

#include "uTerminal.h"

#include <mutex>

// Frames typed in the window are UTF-8 bytes on the wire, as the ports carry them.
namespace {
std::string Bytes(const QString &s)
{
    return s.toUtf8().toStdString();
}
} // namespace

bool HubConnected()
{
    return Terminal && Terminal->Connected;
}

void HubConnect()
{
    if (Terminal)
        Terminal->Connect();
}

void HubDisconnect()
{
    if (Terminal)
        Terminal->Disconnect();
}

bool HubParse(const QString &frame, bool notify)
{
    return Terminal && Terminal->ParseMessage(Bytes(frame), nullptr, notify);
}

bool HubSend(const QString &frame, int channel)
{
    return Terminal && Terminal->Send(channel, Bytes(frame));
}

void HubResetValues()
{
    if (Terminal)
        Terminal->ResetValues();
}

void HubSlowTick()
{
    if (Terminal)
        Terminal->SlowTick();
}

void WithReceiveLock(const std::function<void()> &work)
{
    // Without a terminal there is no lock to take, so the work still runs, just unguarded.
    if (!Terminal) {
        work();
        return;
    }
    std::lock_guard lock(Terminal->ReceiveLock);
    work();
}

std::uint32_t PageStatusColor(bool active)
{
    if (!active)
        return 0xB4B4B4;
    return HubConnected() ? 0x00FF00 : 0x00FFFF;
}
