#pragma once
// `TTerminal`, the channel hub: the 1000 channels (`TKanal`), the application
// of received frames, the send queue with its transmit thread, and the run
// control (connect, disconnect, the 400 ms and 100 ms tick handlers).
// One global instance, `Terminal`.

#include "uBuffer.h"
#include "uCommHooks.h"
#include "uLists.h"
#include "uPortThread.h"

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

class TPMPort;
class TTerminal;

// One channel. Value and Text change only under the hub's ReceiveLock; the
// lists change only on the GUI thread while no run is connected.
class TKanal {
public:
    double Value = 0;
    std::string Text;
    TPtrListOf<TCalcElement> Receivers; // recomputed when the channel receives
    TPtrListOf<TCalcElement> Senders;   // instruments whose output is this channel

    void AddReceiver(TCalcElement* Element);
    void AddSender(TCalcElement* Element);
};

// Drains the hub's send queue to the ports every 10 ms during a run. Freeing it
// ends the loop and joins it; frames still queued are not sent.
class TTransmitThread {
public:
    explicit TTransmitThread(TTerminal& Hub) : Hub(Hub), Thread([this] { Execute(); }) {}

    // Makes the thread, held until Start; false when the system made none.
    TThreadMade Create() { return Thread.Create(); }
    void Start() { Thread.Start(); }

private:
    void Execute();

    TTerminal& Hub;
    TPortThread Thread;
};

class TTerminal {
public:
    static constexpr int ChannelCount = 1000;
    // The longest frame a receiver accepts, "#" and ";" included.
    static constexpr std::size_t MaxFrameLength = 255;

    TTerminal();
    ~TTerminal();
    TTerminal(const TTerminal&) = delete;
    TTerminal& operator=(const TTerminal&) = delete;

    // Applies one received frame; Port is null for the simulation (no
    // filter), Notify false for a silent frame. True when an instrument or the
    // console took the frame. Any thread; serialised on ReceiveLock.
    bool ParseMessage(std::string_view Msg, TPMPort* Port, bool Notify);
    // Recomputes one instrument under ReceiveLock.
    void Recalculate(TCalcElement* Element);
    // Queues a frame for the transmit thread while connected. True when it was
    // queued and some connected port admits the channel.
    bool Send(int Channel, const std::string& Frame);

    void AddReceiver(int Channel, TCalcElement* Element) { Kanal[Channel].AddReceiver(Element); }
    void AddSender(int Channel, TCalcElement* Element) { Kanal[Channel].AddSender(Element); }
    void ClearReceivers();
    void ClearSenders();
    void ResetChannels();
    // The run page's value reset: every Value 0; texts and lists stay.
    void ResetValues();

    // Run control, GUI thread.
    void Connect();
    void Disconnect();
    void StartRun();
    void StopRun();
    void SlowTick();
    void FastTick();
    void ShowState(TRunView::TState State);
    void ToggleAlive();
    bool IsConnecting() const { return Connecting; }

    std::array<TKanal, ChannelCount> Kanal;
    std::atomic<bool> Connected{false};
    TStringIntExtendBuffer SendQueue;
    std::unique_ptr<TTransmitThread> TransmitThread;
    // Held through every frame application and recomputation, because the
    // formula interpreter keeps its state in globals. Lock order: ReceiveLock,
    // SendLock, then the queue's own lock.
    std::recursive_mutex ReceiveLock;
    std::recursive_mutex SendLock;
    bool AliveToggle = false;

private:
    bool ApplyNumber(TKanal& Channel, std::string_view ValueText, bool Notify);
    bool ApplyText(TKanal& Channel, std::string_view ValueText, bool Notify);

    bool Connecting = false; // guards Connect against re-entry while it pumps events
    bool SendDropped = false; // guarded by SendLock
};

extern TTerminal* Terminal;

// The frames an instrument sends: "#" + channel + payload + ";", where the
// payload is "F" + a number (its separator, "," or ".", becomes the one the
// settings chose for sending) or "S" + a text.
std::string MakeFrame(int Channel, std::string_view Payload);
std::string NumberPayload(double Value);
std::string NumberPayload(std::string_view Number);
std::string TextPayload(std::string_view Text);
