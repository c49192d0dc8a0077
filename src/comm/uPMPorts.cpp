/*
 * Each port adds itself to PortList on construction and leaves it on destruction. The class
 * procedures walk that list to connect, start, check and send, and to set lamps. Received bytes
 * pass through a frame assembler to Terminal and are echoed for the terminal port. The view, the
 * notifications and the terminal page are reached only through CommHooks.
 */
#include "uPMPorts.h"

#include "uFrameAssembler.h"
#include "uTerminal.h"
#include "uTrace.h"

#include <algorithm>

std::vector<TPMPort*> PortList;
bool AnyConnected = false;
std::atomic<bool> Testing{false};

TPortSendQueue::TPortSendQueue() : TStringBuffer(100)
{
    OnFull = [](TBufferBase&) { CommHooks.Notify->SetSendLoss(); };
}

bool TPortSendQueue::WorkOff(TPortThread& Thread, std::chrono::milliseconds Idle,
                             const std::function<void(const std::string&)>& Send)
{
    if (!StartRead()) {
        // Pause's result is not used here; returning false tells the caller that nothing was
        // queued.
        Thread.Pause(Idle);
        return false;
    }
    // The half is read to its end, as every reader of a double buffer must.
    std::string Frame;
    while (Read(Frame))
        if (!Thread.Terminated())
            Send(Frame);
    return true;
}

TPMPort::TPMPort()
{
    PortList.push_back(this);
}

TPMPort::~TPMPort()
{
    PortBox.reset();
    std::erase(PortList, this);
}

void TPMPort::CreatePortBox()
{
    if (CommHooks.MakePortRow)
        PortBox = CommHooks.MakePortRow(*this);
}

void TPMPort::Connect()
{
    // An override that failed leaves Connected false, and Disconnect then releases what it opened.
    // During TestConnections the message queue is pumped, so each lamp appears as its port is
    // tried.
    if (!Connected)
        Disconnect();
    ShowIndicator(Connected);
    if (Testing)
        CommHooks.View->ProcessMessages();
}

void TPMPort::SetDisabled(bool Value)
{
    Disabled = Value;
    if (PortBox)
        PortBox->SetControlsEnabled(!Value);
}

bool TPMPort::Fail(TPortFault::TKind Kind, std::string Reason)
{
    Fault = {Kind, std::move(Reason)};
    return false;
}

bool TPMPort::Made(const TThreadMade& Thread)
{
    // A made thread yields true without touching Fault; otherwise Fail records NoThread with the
    // system's message and yields false.
    return Thread || Fail(TPortFault::TKind::NoThread, Thread.Refusal.message());
}

void TPMPort::ShowIndicator(bool IsConnected)
{
    if (PortBox)
        PortBox->ShowIndicator(IsConnected, IsConnected ? TPortFault{} : Fault);
}

void TPMPort::HideIndicator()
{
    if (PortBox)
        PortBox->HideIndicator();
}

bool TPMPort::ApplyFrame(std::string_view Frame, bool Notify)
{
    const bool Ok = Terminal->ParseMessage(Frame, this, Notify);
    if (TerminalPort)
        CommHooks.Term->AddReceived(std::string(Frame), Ok);
    return Ok;
}

void TPMPort::ReceiveBytes(TFrameAssembler& Assembler, std::string_view Bytes)
{
    // Read once per chunk, so either every byte of the chunk is echoed or none is.
    const bool Echo = TerminalPort;
    for (const char C : Bytes) {
        if (Echo)
            CommHooks.Term->AddChar(static_cast<unsigned char>(C));
        // Push is true when C completes a frame, which is applied before later bytes of the same
        // chunk are pushed.
        if (Assembler.Push(C))
            ApplyFrame(Assembler.Frame(), Assembler.Notify());
    }
}

void TPMPort::ConnectAll()
{
    Trace("TPMPort.ConnectAll");
    TraceValue("Ports:", std::to_string(PortList.size()));
    bool Some = false;
    bool Every = true;
    for (TPMPort* Port : PortList) {
        if (Port->Disabled)
            continue;
        Port->Connect();
        if (Port->Connected)
            Some = true;
        else {
            Every = false;
            CommHooks.Notify->SetConnLost();
        }
    }
    // Example: two enabled ports, neither connected, gives Some false and Every false, so
    // AnyConnected is false and all ports are disconnected. With no enabled port, Every stays
    // true.
    AnyConnected = Some || Every;
    if (!AnyConnected)
        DisconnectAll();
}

void TPMPort::DisconnectAll()
{
    Trace("TPMPort.DisconnectAll");
    for (TPMPort* Port : PortList)
        Port->Disconnect();
}

void TPMPort::StartAll()
{
    for (TPMPort* Port : PortList)
        if (!Port->Disabled && Port->Connected)
            Port->Start();
}

// Requests that begin to fail light the lost-connection warning, as a port
// that does not connect does; the row's red lamp says why until a request
// succeeds.
bool TPMPort::CheckAll()
{
    bool AnyFailed = false;
    for (TPMPort* Port : PortList) {
        if (!Port->Connected)
            continue;
        // Fault and the lamp change only when RequestsChanged reports a change.
        if (TPortFault Now; Port->RequestsChanged(Now)) {
            const bool Failing = Now.Kind != TPortFault::TKind::None;
            if (Failing)
                CommHooks.Notify->SetConnLost();
            Port->Fault = std::move(Now);
            Port->ShowIndicator(!Failing);
        }
        // A device failure comes after any request fault: the port is disconnected, Fault becomes
        // DeviceLost, and the lamp turns red.
        if (!Port->CheckFailed())
            continue;
        AnyFailed = true;
        CommHooks.Notify->SetConnLost();
        Port->Disconnect();
        Port->Fail(TPortFault::TKind::DeviceLost);
        Port->ShowIndicator(false);
    }
    return AnyFailed;
}

bool TPMPort::AnyPortConnected()
{
    return std::any_of(PortList.begin(), PortList.end(), [](TPMPort* P) { return P->Connected.load(); });
}

void TPMPort::ResetIndicators()
{
    for (TPMPort* Port : PortList)
        Port->HideIndicator();
}

void TPMPort::HideConnectedIndicators()
{
    for (TPMPort* Port : PortList)
        if (Port->Connected)
            Port->HideIndicator();
}

void TPMPort::TestConnections()
{
    // Does nothing while a test already runs or while Terminal is connected or connecting.
    if (Testing || (Terminal && (Terminal->Connected || Terminal->IsConnecting())))
        return;
    Testing = true;
    ResetIndicators();
    CommHooks.View->ProcessMessages();
    ConnectAll();
    DisconnectAll();
    Testing = false;
}

void TPMPort::SelectTerminalPort(int N)
{
    for (std::size_t I = 0; I < PortList.size(); ++I)
        PortList[I]->TerminalPort = static_cast<int>(I) + 1 == N;
}

void TPMPort::FreeAllPorts()
{
    // The destructor erases the port from PortList, and that is what ends this loop.
    while (!PortList.empty())
        delete PortList.back();
}

void TPMPort::SendFrame(int Channel, const std::string& Frame)
{
    for (TPMPort* Port : PortList) {
        if (!Port->Connected || !Port->AdmitsChannel(Channel))
            continue;
        Port->Send(Frame);
        if (Port->TerminalPort)
            CommHooks.Term->AddSent(Frame);
    }
}

bool TPMPort::ChannelAdmitted(int Channel)
{
    return std::any_of(PortList.begin(), PortList.end(),
                       [Channel](TPMPort* P) { return P->Connected && P->AdmitsChannel(Channel); });
}
