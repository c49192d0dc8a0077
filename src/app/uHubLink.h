#pragma once
// The shell's calls into the channel hub and its run control, in one place.

#include <QString>
#include <cstdint>
#include <functional>

bool HubConnected();
void HubConnect();
void HubDisconnect();
// Applies a frame as if received, without a port; true when it was taken.
bool HubParse(const QString &frame, bool notify);
// Queues a frame for a channel; true when a connected port admits the channel.
bool HubSend(const QString &frame, int channel);
void HubResetValues();
void HubSlowTick();
// Runs Work with the hub's receive lock held.
void WithReceiveLock(const std::function<void()> &work);
// Pen colour ($00BBGGRR) of the status frame of the console and terminal ribbons:
// green when the page is active and a run is connected, yellow when it is active
// without a run, grey when it is off.
std::uint32_t PageStatusColor(bool active);
