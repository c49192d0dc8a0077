#include "uTerminal.h"

#include "uConvert.h"
#include "uPMPorts.h"
#include "uTrace.h"

#include <algorithm>
#include <chrono>
#include <exception>

TTerminal* Terminal = nullptr;

namespace {

// A faulty recomputation must neither kill the thread that applies frames nor
// keep the receive lock; the frame's other receivers still run.
template <class F>
bool CallSafely(F&& Recompute)
{
    try {
        Recompute();
        return true;
    } catch (const std::exception& E) {
        Trace(std::string("Recalculation failed: ") + E.what());
    } catch (...) {
        Trace("Recalculation failed");
    }
    return false;
}

bool Contains(const TPtrListOf<TCalcElement>& List, const TCalcElement* Element)
{
    return std::find(List.begin(), List.end(), Element) != List.end();
}

} // namespace

void TKanal::AddReceiver(TCalcElement* Element)
{
    if (!Contains(Receivers, Element))
        Receivers.Add(Element);
}

void TKanal::AddSender(TCalcElement* Element)
{
    if (!Contains(Senders, Element))
        Senders.Add(Element);
}

TTerminal::TTerminal() : SendQueue(15, 100)
{
    SendQueue.OnFull = [this](TBufferBase&) {
        SendDropped = true;
        CommHooks.Notify->SetSendLoss();
    };
}

TTerminal::~TTerminal()
{
    TransmitThread.reset();
}

// Positions count from 0 here: "#" at 0, the type letter at 2, 3 or 4, ";" last.
bool TTerminal::ParseMessage(std::string_view Msg, TPMPort* Port, bool Notify)
{
    std::lock_guard Lock(ReceiveLock);
    const std::size_t L = Msg.size();
    if (L < 2 || Msg.front() != '#' || Msg.back() != ';')
        return false;
    std::size_t Letter = 2;
    while (Letter <= 4 && Letter < L && Msg[Letter] != 'F' && Msg[Letter] != 'S')
        ++Letter;
    if (Letter > 4 || Letter >= L)
        return false;
    bool Ok = false;
    const int Channel = StrToIntCheck(Msg.substr(1, Letter - 1), Ok);
    if (!Ok || Channel < 0 || Channel >= ChannelCount)
        return false;
    if (Port && !Port->AdmitsChannel(Channel))
        return false;
    if (Channel == 0)
        return CommHooks.Cons->AddText(Msg.substr(Letter, L - 1 - Letter));
    const std::string_view ValueText = Msg.substr(Letter + 1, L - 2 - Letter);
    if (Msg[Letter] == 'F')
        return ApplyNumber(Kanal[Channel], ValueText, Notify);
    return ApplyText(Kanal[Channel], ValueText, Notify);
}

bool TTerminal::ApplyNumber(TKanal& Channel, std::string_view ValueText, bool Notify)
{
    bool Ok = false;
    const double Value = StrToRealCheck(ValueText, Ok);
    if (!Ok)
        return false;
    Channel.Value = Value;
    bool Taken = false;
    if (Notify)
        for (TCalcElement* Element : Channel.Receivers)
            Taken |= CallSafely([Element] { Element->Calculate(); });
    return Taken;
}

bool TTerminal::ApplyText(TKanal& Channel, std::string_view ValueText, bool Notify)
{
    Channel.Text.assign(ValueText);
    bool Taken = false;
    if (Notify)
        for (TCalcElement* Element : Channel.Receivers)
            Taken |= CallSafely([Element] { Element->CalculateStr(); });
    return Taken;
}

void TTerminal::Recalculate(TCalcElement* Element)
{
    std::lock_guard Lock(ReceiveLock);
    CallSafely([&] { Element->Calculate(); });
}

bool TTerminal::Send(int Channel, const std::string& Frame)
{
    if (!Connected)
        return false;
    std::lock_guard Lock(SendLock);
    SendDropped = false;
    SendQueue.Add(Frame, Channel);
    return !SendDropped && TPMPort::ChannelAdmitted(Channel);
}

void TTerminal::ClearReceivers()
{
    for (TKanal& K : Kanal)
        K.Receivers.Clear();
}

void TTerminal::ClearSenders()
{
    for (TKanal& K : Kanal)
        K.Senders.Clear();
}

void TTerminal::ResetChannels()
{
    std::lock_guard Lock(ReceiveLock);
    for (TKanal& K : Kanal) {
        K.Value = 0;
        K.Receivers.Clear();
    }
}

void TTerminal::ResetValues()
{
    std::lock_guard Lock(ReceiveLock);
    for (TKanal& K : Kanal)
        K.Value = 0;
}

// ---- Run control (GUI thread) ----

void TTerminal::Connect()
{
    // Re-entry through ProcessMessages below, or a connection test in progress,
    // must never start a second attempt or a second transmit thread.
    if (Connected || Connecting || Testing)
        return;
    Trace("Terminal.Connect");
    Connecting = true;
    // Questions come first: a dialog standing while frames arrive would hold
    // back their recording and everything else the GUI thread does for them.
    CommHooks.Cons->SettleFiles();
    CommHooks.Elements->SettleFilesAll();
    CommHooks.Notify->DropRaised();
    CommHooks.Elements->HideCompileStateAll();
    ShowState(TRunView::Connecting);
    CommHooks.View->ProcessMessages();
    SendQueue.Clear();
    TransmitThread = std::make_unique<TTransmitThread>(*this);
    // Without the transmit thread no frame could be sent: the run fails as
    // one whose ports all failed, and no port was tried.
    const TThreadMade CanSend = TransmitThread->Create();
    // The lamps of the runs and tests before go out; those this attempt lights
    // stay for the run.
    TPMPort::ResetIndicators();
    if (CanSend)
        TPMPort::ConnectAll();
    else
        CommHooks.Notify->SetConnLost();
    Connected = CanSend && AnyConnected;
    if (Connected) {
        // The labels of the runs before go out; those of ports that failed
        // now light at the first tick.
        CommHooks.Notify->PutOut();
        StartRun();
        ShowState(TRunView::Connected);
    } else {
        StopRun();
        ShowState(TRunView::Disconnected);
        CommHooks.View->SelectInterfacePage();
        if (!CanSend)
            CommHooks.View->ShowNoTransmitThread(CanSend.Refusal.message());
    }
    Connecting = false;
}

void TTerminal::Disconnect()
{
    if (!Connected)
        return;
    Trace("TTerminal.Disconnect");
    TPMPort::DisconnectAll();
    Connected = false;
    StopRun();
    ShowState(TRunView::Disconnected);
}

// The instruments start before any port reads: a device that sends the moment
// its port connects finds the recorders' files open, so every value of the run
// reaches them. What it sent meanwhile waits in the port's device or socket.
void TTerminal::StartRun()
{
    TPMPort::HideConnectedIndicators();
    CommHooks.Term->UpdateStatus();
    CommHooks.Cons->Start();
    TransmitThread->Start();
    CommHooks.Elements->StartAll();
    TPMPort::StartAll();
    CommHooks.View->SetSlowTimer(true);
    CommHooks.View->SetFastTimer(true);
}

void TTerminal::StopRun()
{
    CommHooks.Term->UpdateStatus();
    CommHooks.Cons->Stop();
    CommHooks.View->SetSlowTimer(false);
    SlowTick();
    CommHooks.View->SetFastTimer(false);
    FastTick();
    CommHooks.Elements->StopAll();
    TransmitThread.reset();
}

void TTerminal::SlowTick()
{
    CommHooks.Elements->RefreshAll();
    ToggleAlive();
    CommHooks.Notify->Show();
}

void TTerminal::FastTick()
{
    if (CommHooks.Term->IsActive())
        CommHooks.Term->Flush();
    if (CommHooks.Cons->IsActive() || CommHooks.Cons->IsRecording())
        CommHooks.Cons->Flush();
    if (TPMPort::CheckAll() && !TPMPort::AnyPortConnected())
        Disconnect();
}

void TTerminal::ShowState(TRunView::TState State)
{
    CommHooks.View->ShowState(State);
}

void TTerminal::ToggleAlive()
{
    AliveToggle = !AliveToggle;
    CommHooks.View->ShowAlive(AliveToggle);
}

// ---- Transmit thread ----

void TTransmitThread::Execute()
{
    using namespace std::chrono_literals;
    std::string Frame;
    int Channel = 0;
    while (Thread.Pause(10ms))
        // The whole half goes out before the stop request is looked at again.
        if (Hub.SendQueue.StartRead())
            while (Hub.SendQueue.Read(Frame, Channel))
                TPMPort::SendFrame(Channel, Frame);
}

// Built by appending: GCC 12 takes "literal" + a temporary string for an
// overlapping copy and warns.
std::string MakeFrame(int Channel, std::string_view Payload)
{
    std::string Frame(1, '#');
    Frame += std::to_string(Channel);
    Frame += Payload;
    Frame += ';';
    return Frame;
}

std::string NumberPayload(double Value)
{
    std::string Payload(1, 'F');
    Payload += FloatToStrDecSep(Value);
    return Payload;
}

std::string NumberPayload(std::string_view Number)
{
    std::string Payload(1, 'F');
    Payload += ToSettingsDecSep(Number);
    return Payload;
}

std::string TextPayload(std::string_view Text)
{
    std::string Payload(1, 'S');
    Payload += Text;
    return Payload;
}
