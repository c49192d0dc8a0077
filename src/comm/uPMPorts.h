#pragma once
// `TPMPort`: the base of every port kind (serial, UDP, URL). It owns the
// enabled/connected state, the terminal echo choice, the channel filter and the
// class procedures that act on all ports of `PortList` at once.

#include "uBuffer.h"
#include "uCommHooks.h"
#include "uPortThread.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TFrameAssembler;

// A port's own queue of frames to send, for a port whose sending may wait (a
// request, a line that takes nothing for a while): that wait then holds up
// only this port. At most 99 frames wait per half; each further one is lost
// and shown as send loss.
class TPortSendQueue : public TStringBuffer {
public:
    TPortSendQueue();
    // One step of the port's sending thread: with nothing queued it waits up
    // to Idle (cut short by a wake of Thread); else it hands every queued
    // frame to Send in order, dropping those after a stop request. True when
    // frames were queued.
    bool WorkOff(TPortThread& Thread, std::chrono::milliseconds Idle,
                 const std::function<void(const std::string&)>& Send);
};

class TPMPort {
public:
    // Channels below this pass every filter: the broadcast channels.
    static constexpr int FirstFilteredChannel = 50;

    TPMPort();
    // A port is freed only while disconnected: a port kind's destructor
    // disconnects first, since the base cannot reach the kind's Disconnect.
    virtual ~TPMPort();
    TPMPort(const TPMPort&) = delete;
    TPMPort& operator=(const TPMPort&) = delete;

    // Every override forgets the last Fault, opens its device, sets Connected
    // on success or Fault on failure, and calls this common tail last: it
    // releases a failed attempt and shows the result.
    virtual void Connect();
    // Must stop and join the receive thread before the device is released,
    // and must exclude a Send running on the transmit thread.
    virtual void Disconnect() {}
    // Starts the receive (or request) thread of a connected port.
    virtual void Start() {}
    // True when the device failed during the run (only a serial line can).
    virtual bool CheckFailed() { return false; }
    // True when the port's requests of the run began or ceased to fail since
    // the last look; Now then says why they fail, or nothing when one
    // succeeded again. The port stays connected either way.
    virtual bool RequestsChanged(TPortFault& Now) { (void)Now; return false; }
    // Transmit thread: writes one frame; does nothing when not connected.
    virtual void Send(const std::string& Frame) { (void)Frame; }
    virtual std::string GetDescription() const { return {}; }

    // The channel filter rule, the same for received and sent frames.
    bool AdmitsChannel(int Channel) const
    {
        return Channel < FirstFilteredChannel || !FilterActive.load(std::memory_order_relaxed) ||
               (FilterLow.load(std::memory_order_relaxed) <= Channel &&
                Channel <= FilterHigh.load(std::memory_order_relaxed));
    }

    // A filter bound, typed or read from a file, names a channel from 1 to 999:
    // anything beyond is pulled to the nearer end.
    static constexpr int LowestFilterBound = 1;
    static constexpr int HighestFilterBound = 999;
    static int FilterBound(int Channel) { return std::clamp(Channel, LowestFilterBound, HighestFilterBound); }
    void SetFilterLow(int Channel) { FilterLow = FilterBound(Channel); }
    void SetFilterHigh(int Channel) { FilterHigh = FilterBound(Channel); }

    void SetDisabled(bool Value);
    // The lamp on the port's row; a red one with the reason in Fault.
    void ShowIndicator(bool IsConnected);
    void HideIndicator();

    // Received control characters (below 32) are dropped, except a carriage
    // return, and a line feed whose preceding stored character is no carriage
    // return.
    static bool IsDroppedControlChar(char C, char Prev)
    {
        if (C == '\r')
            return false;
        if (C == '\n')
            return Prev == '\r';
        return true;
    }

    // Class procedures over PortList, in list order; GUI thread unless noted.
    static void ConnectAll();
    static void DisconnectAll();
    static void StartAll();
    // Shows on each connected port's row how its requests fare, then
    // disconnects the ports that failed; true when any failed.
    static bool CheckAll();
    static bool AnyPortConnected();
    static void ResetIndicators();
    // A port that failed keeps its red lamp and its reason through the run, so
    // that what gave way can be found on the ports page; the others' go out.
    static void HideConnectedIndicators();
    static void TestConnections();
    static void SelectTerminalPort(int N);
    static void FreeAllPorts();
    // Transmit thread: hands a queued frame to every connected port admitting it.
    static void SendFrame(int Channel, const std::string& Frame);
    // Any thread: whether some connected port would carry the channel.
    static bool ChannelAdmitted(int Channel);

    // GUI thread only; the save-set key "disabled".
    bool Disabled = false;
    // Read by the receive and transmit threads, hence atomic.
    std::atomic<bool> Connected{false};
    std::atomic<bool> TerminalPort{false};
    std::atomic<bool> FilterActive{false};
    std::atomic<int> FilterLow{50};
    std::atomic<int> FilterHigh{999};
    std::unique_ptr<TPortRowView> PortBox;
    // Why the last connect failed, or why the port failed during the run, or
    // why its requests fail; GUI thread only.
    TPortFault Fault;

protected:
    // Notes why the connect under way fails; false, so that a chain of steps
    // ends with it.
    bool Fail(TPortFault::TKind Kind, std::string Reason = {});
    // False, with the system's reason noted, when the system made no thread.
    bool Made(const TThreadMade& Thread);
    // Port kinds call this at the end of their constructor, once the port can
    // describe itself.
    void CreatePortBox();
    // Receive threads: feed received bytes through the frame assembler to the
    // hub, echoing them and the frames to the terminal page for the terminal port.
    void ReceiveBytes(TFrameAssembler& Assembler, std::string_view Bytes);
    // Applies one completed frame at the hub; returns the hub's Ok.
    bool ApplyFrame(std::string_view Frame, bool Notify);
};

// All ports in creation order, which is also the order of connecting, sending
// and saving. A port adds itself on construction and removes itself when freed;
// the list changes only while no run is connected.
extern std::vector<TPMPort*> PortList;
// The result of the last TPMPort::ConnectAll.
extern bool AnyConnected;
// Set while TPMPort::TestConnections runs.
extern std::atomic<bool> Testing;
