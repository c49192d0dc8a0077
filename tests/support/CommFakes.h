/*
 * Recording fakes for each hook the communication core calls: console, terminal, notifications,
 * run view, instruments and port rows. Beside them are a port kind the test controls and a formula
 * element that counts its runs. HubFixture puts the fakes into CommHooks and makes Hub the global
 * Terminal. Its destructor disconnects the hub, frees every port, clears Terminal and resets the
 * hooks, in that order. The notification and calculation counts are atomics, and the terminal's
 * and port's lists are guarded by a mutex, so another thread can write them while the test reads.
 */
#pragma once
// Recording stand-ins for what the communication core needs of the GUI and
// the instruments, a port kind driven by the test, and a bounded poll.

#include "PollUntil.h"
#include "uCommHooks.h"
#include "uPMPorts.h"
#include "uTerminal.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

struct TRecordingCons : TConsSink {
    // AddText keeps the text only while Taking is set and returns that flag, so clearing it makes
    // the console refuse text.
    bool Taking = true;
    std::vector<std::string> Texts;
    int Starts = 0, Stops = 0, Flushes = 0;
    bool Active = false, Recording = false;
    bool AddText(std::string_view Text) override
    {
        if (Taking)
            Texts.emplace_back(Text);
        return Taking;
    }
    void Start() override { ++Starts; }
    void Stop() override { ++Stops; }
    void Flush() override { ++Flushes; }
    bool IsActive() const override { return Active; }
    bool IsRecording() const override { return Recording; }
};

struct TRecordingTerm : TTermSink {
    std::mutex Lock;
    std::string Chars;
    std::vector<std::pair<std::string, bool>> Received;
    std::vector<std::string> Sent;
    int StatusUpdates = 0, Flushes = 0;
    bool Active = false;
    void AddChar(unsigned char C) override
    {
        // The terminal's lists are written under Lock, so a test must take Lock too before it
        // reads them while a port is running.
        std::lock_guard L(Lock);
        Chars += static_cast<char>(C);
    }
    // Taken records whether the core accepted the frame, so a test can tell accepted frames from
    // rejected ones in the order they came.
    void AddReceived(const std::string& Frame, bool Taken) override
    {
        std::lock_guard L(Lock);
        Received.emplace_back(Frame, Taken);
    }
    void AddSent(const std::string& Frame) override
    {
        std::lock_guard L(Lock);
        Sent.push_back(Frame);
    }
    void UpdateStatus() override { ++StatusUpdates; }
    void Flush() override { ++Flushes; }
    bool IsActive() const override { return Active; }
};

struct TRecordingNotify : TNotifySink {
    std::atomic<int> SendLoss{0}, RecvLoss{0}, RecordLoss{0}, ConnLost{0}, Drops{0}, PutOuts{0}, Shows{0};
    void SetSendLoss() override { ++SendLoss; }
    void SetRecvLoss() override { ++RecvLoss; }
    void SetRecordLoss() override { ++RecordLoss; }
    void SetConnLost() override { ++ConnLost; }
    void DropRaised() override { ++Drops; }
    void PutOut() override { ++PutOuts; }
    void Show() override { ++Shows; }
};

struct TRecordingView : TRunView {
    std::vector<TState> States;
    std::vector<bool> Alive;
    int InterfacePageSelections = 0;
    std::vector<std::string> NoTransmitThreadReasons;
    bool SlowTimer = false, FastTimer = false;
    std::function<void()> OnProcessMessages;
    // Each call is appended, so a test checks the sequence of states and alive flashes, not just
    // the last one.
    void ShowState(TState State) override { States.push_back(State); }
    void ShowAlive(bool White) override { Alive.push_back(White); }
    void SelectInterfacePage() override { ++InterfacePageSelections; }
    void ShowNoTransmitThread(const std::string& Reason) override { NoTransmitThreadReasons.push_back(Reason); }
    // OnProcessMessages lets a test act at the moment the core yields to the GUI loop; unset, the
    // call does nothing.
    void ProcessMessages() override
    {
        if (OnProcessMessages)
            OnProcessMessages();
    }
    void SetSlowTimer(bool Enabled) override { SlowTimer = Enabled; }
    void SetFastTimer(bool Enabled) override { FastTimer = Enabled; }
};

struct TRecordingElements : TElementControl {
    int HideCompileStates = 0, Refreshes = 0, Starts = 0, Stops = 0;
    std::function<void()> OnStart;
    void HideCompileStateAll() override { ++HideCompileStates; }
    void RefreshAll() override { ++Refreshes; }
    // The count is raised before OnStart runs, so the action already sees this start counted.
    void StartAll() override
    {
        ++Starts;
        if (OnStart)
            OnStart();
    }
    void StopAll() override { ++Stops; }
};

struct TRecordingRow : TPortRowView {
    std::vector<bool> Indicators; // true green, false red
    std::vector<TPortFault::TKind> Faults; // what each red one said
    std::string Reason;                    // the system's reason of the last red one
    bool IndicatorVisible = false;
    bool ControlsEnabled = true;
    // When set, the destructor sets the pointed-to flag, so a test can see that a port freed its
    // row.
    bool* FreedFlag = nullptr;
    ~TRecordingRow() override
    {
        if (FreedFlag)
            *FreedFlag = true;
    }
    void ShowIndicator(bool Connected, const TPortFault& Fault) override
    {
        Indicators.push_back(Connected);
        // Faults and Reason change only on a red indicator; a green one leaves the last fault in
        // place.
        if (!Connected) {
            Faults.push_back(Fault.Kind);
            Reason = Fault.Reason;
        }
        IndicatorVisible = true;
    }
    void HideIndicator() override { IndicatorVisible = false; }
    void SetControlsEnabled(bool Enabled) override { ControlsEnabled = Enabled; }
};

// A port kind whose device is the test: it connects when told to, records
// what it is sent and can be made to fail during a run.
class TFakePort : public TPMPort {
public:
    // Row() casts PortBox to TRecordingRow, which is right only when the hook that makes rows
    // builds that type, as HubFixture's does.
    explicit TFakePort(bool Connects = true) : ConnectSucceeds(Connects) { CreatePortBox(); }

    void Connect() override
    {
        ++Connects;
        // Connected is set before the base Connect runs, so the base sees whether this connection
        // succeeded.
        Connected = ConnectSucceeds;
        TPMPort::Connect();
    }
    void Disconnect() override
    {
        ++Disconnects;
        // The base Disconnect is not called, and the port is just marked as no longer connected.
        Connected = false;
    }
    void Start() override
    {
        ++Starts;
        if (OnStart)
            OnStart();
    }
    // A test sets Failed during a run to make the port report a failure the next time it is
    // checked.
    bool CheckFailed() override { return Failed; }
    void Send(const std::string& Frame) override
    {
        std::lock_guard L(Lock);
        SentFrames.push_back(Frame);
    }
    std::string GetDescription() const override { return "fake"; }

    std::vector<std::string> Sent()
    {
        std::lock_guard L(Lock);
        return SentFrames;
    }
    TRecordingRow* Row() { return static_cast<TRecordingRow*>(PortBox.get()); }

    using TPMPort::ApplyFrame;
    using TPMPort::ReceiveBytes;

    bool ConnectSucceeds;
    bool Failed = false;
    int Connects = 0, Disconnects = 0, Starts = 0;
    // What the device does as the port starts reading.
    std::function<void()> OnStart;

private:
    std::mutex Lock;
    std::vector<std::string> SentFrames;
};

// Counts its recomputations; optionally throws or runs an action inside them.
class TCountingElement : public TCalcElement {
public:
    // Action runs before the Throws check, so it still runs when the calculation then throws.
    void Calculate() override
    {
        ++Calculations;
        if (Action)
            Action();
        if (Throws)
            throw std::runtime_error("broken formula");
    }
    // CalculateStr counts separately and never runs Action; only Throws affects it.
    void CalculateStr() override
    {
        ++TextCalculations;
        if (Throws)
            throw std::runtime_error("broken formula");
    }
    std::atomic<int> Calculations{0}, TextCalculations{0};
    bool Throws = false;
    std::function<void()> Action;
};

// A hub with recording hooks installed, torn down cleanly after each test.
class HubFixture {
public:
    HubFixture()
    {
        CommHooks.Cons = &Cons;
        CommHooks.Term = &Term;
        CommHooks.Notify = &Notify;
        CommHooks.View = &View;
        CommHooks.Elements = &Elements;
        // Each port row the core makes is a fresh TRecordingRow, which is what TFakePort::Row
        // relies on.
        CommHooks.MakePortRow = [](TPMPort&) { return std::make_unique<TRecordingRow>(); };
        // Hub is declared last, so it is built after the sinks it reports to and destroyed before
        // them.
        Terminal = &Hub;
    }
    ~HubFixture()
    {
        // The hub is disconnected before the ports are freed, and the hooks are reset last, so the
        // teardown still reaches the recording sinks.
        Hub.Disconnect();
        TPMPort::FreeAllPorts();
        Terminal = nullptr;
        ResetCommHooks();
    }

    TRecordingCons Cons;
    TRecordingTerm Term;
    TRecordingNotify Notify;
    TRecordingView View;
    TRecordingElements Elements;
    TTerminal Hub;
};
