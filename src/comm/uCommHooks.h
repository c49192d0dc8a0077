#pragma once
// What the Qt-free communication core needs of the instruments and of the GUI.
// The framework and the shell implement these interfaces and install them in
// `CommHooks` at start-up; until then every hook is a silent no-op, so the core
// runs headless in tests and benchmarks.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

// An instrument as the channel hub sees it: recomputed when a number or a text
// arrives on a channel it reads. Always called with the hub's ReceiveLock held.
class TCalcElement {
public:
    virtual void Calculate() = 0;
    virtual void CalculateStr() = 0;

protected:
    ~TCalcElement() = default;
};

// The console page (`TCons`). AddText runs on receive threads under the
// ReceiveLock; the rest on the GUI thread.
class TConsSink {
public:
    virtual ~TConsSink() = default;
    // Text is the channel-0 frame from its type letter on; true when taken.
    virtual bool AddText(std::string_view Text) { (void)Text; return false; }
    // Asks, before any port connects, what Start will need to know of its file.
    virtual void SettleFiles() {}
    virtual void Start() {}
    virtual void Stop() {}
    virtual void Flush() {}
    virtual bool IsActive() const { return false; }
    virtual bool IsRecording() const { return false; }
};

// The terminal page (`TTerm`). AddChar, AddReceived and AddSent are called from
// receive threads and the transmit thread; the rest on the GUI thread.
class TTermSink {
public:
    virtual ~TTermSink() = default;
    virtual void AddChar(unsigned char C) { (void)C; }
    virtual void AddReceived(const std::string& Frame, bool Taken) { (void)Frame; (void)Taken; }
    virtual void AddSent(const std::string& Frame) { (void)Frame; }
    virtual void UpdateStatus() {}
    virtual void Flush() {}
    virtual bool IsActive() const { return false; }
};

// The warning flags (`TNotifyFlags`). The Set calls come from any thread and
// must only raise a flag; the rest run on the GUI thread.
class TNotifySink {
public:
    virtual ~TNotifySink() = default;
    virtual void SetSendLoss() {}
    virtual void SetRecvLoss() {}
    // A file recorder had to drop rows: its own warning, since every frame arrived.
    virtual void SetRecordLoss() {}
    virtual void SetConnLost() {}
    // Forgets the flags raised and not shown yet: what happened before a run
    // is no warning of it.
    virtual void DropRaised() {}
    // Puts out every lit label. Only a connect that succeeded does so by
    // itself: the label a failed connect lit is still lit when the user comes
    // back to the run page.
    virtual void PutOut() {}
    // Lights the label of every raised flag.
    virtual void Show() {}
};

// The run state display, the run timers and page selection of the main form;
// all calls on the GUI thread.
class TRunView {
public:
    enum TState { Disconnected = 0, Connecting = 1, Connected = 2 };
    virtual ~TRunView() = default;
    virtual void ShowState(TState State) { (void)State; }
    // Alive lamp colour: true white ($FFFFFF), false black ($000000).
    virtual void ShowAlive(bool White) { (void)White; }
    virtual void SelectInterfacePage() {}
    // The run did not start because the system made no thread to send with;
    // Reason is the system's. No port was tried, so no port's row can say it.
    virtual void ShowNoTransmitThread(const std::string& Reason) { (void)Reason; }
    // Lets the GUI handle pending events once (re-entrancy is guarded by the caller).
    virtual void ProcessMessages() {}
    virtual void SetSlowTimer(bool Enabled) { (void)Enabled; }
    virtual void SetFastTimer(bool Enabled) { (void)Enabled; }
};

// The class procedures over all instruments that a run needs (`TPMElement`);
// all calls on the GUI thread.
class TElementControl {
public:
    virtual ~TElementControl() = default;
    virtual void HideCompileStateAll() {}
    // Asks, before any port connects, what StartAll will need to know of files.
    virtual void SettleFilesAll() {}
    virtual void RefreshAll() {}
    virtual void StartAll() {}
    virtual void StopAll() {}
};

// Why a port is not connected: what failed, and the system's own words for
// it where the system gave some (strerror, gai_strerror, the HTTP library's
// text). The ports page says the rest in the user's language.
struct TPortFault {
    enum class TKind {
        None,
        NoThread,        // the system made no thread for the port
        NoUrl,           // a URL port without a URL
        DeviceNotOpened, // the serial device did not open
        LineNotSet,      // the serial device refused the line settings
        LocalAddress,    // the own address or port cannot be taken (no such name, port in use)
        RemoteAddress,   // the peer's address cannot be used (no such name)
        NoAnswer,        // the URL did not answer the probe
        DeviceLost,      // the serial device failed during the run
        RequestFailed,   // a request of the run got no answer (time-out, refused)
        ErrorStatus,     // a request of the run was answered with an error status (Reason: the status)
    };
    TKind Kind = TKind::None;
    std::string Reason;
};

// A port's row on the ports page (`TPortBox`); owned by its port, freed first
// by the port's destructor; GUI thread only.
class TPortRowView {
public:
    virtual ~TPortRowView() = default;
    // The lamp of the last connection attempt; a red one says why with Fault.
    virtual void ShowIndicator(bool Connected, const TPortFault& Fault) { (void)Connected; (void)Fault; }
    virtual void HideIndicator() {}
    virtual void SetControlsEnabled(bool Enabled) { (void)Enabled; }
};

class TPMPort;

// The installed implementations; never null. Set once at start-up, before any
// thread of the core runs.
struct TCommHooks {
    TConsSink* Cons;
    TTermSink* Term;
    TNotifySink* Notify;
    TRunView* View;
    TElementControl* Elements;
    // Makes the ports-page row of a new port; unset or null means no row.
    std::function<std::unique_ptr<TPortRowView>(TPMPort& Port)> MakePortRow;
};

extern TCommHooks CommHooks;

// Puts every hook back to its silent default (tests use it between cases).
void ResetCommHooks();
