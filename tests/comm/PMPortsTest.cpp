/*
 * Drives the port list through HubFixture and TFakePort, whose ports join PortList when made. Each
 * test checks what connects and checks do to a port's Connected flag, its row's indicators and
 * faults, and the lost-connection count. It also checks which frames reach ports and the terminal,
 * and how received bytes become hub channel values.
 */
#include "CommFakes.h"
#include "uFrameAssembler.h"

#include <gtest/gtest.h>

TEST(PortFilter, AdmitsBroadcastChannelsAndItsRange)
{
    struct TCase {
        bool Active;
        int Low, High, Channel;
        bool Admitted;
    };
    // An inactive filter admits everything. An active one admits Low..High inclusive, plus
    // channels below 50 as broadcast: with 100..199, 49 and 0 pass but 50 and 99 do not. A
    // reversed range such as 200..100 admits nothing above 49.
    const std::vector<TCase> Cases = {
        {false, 100, 199, 500, true}, {true, 100, 199, 150, true}, {true, 100, 199, 100, true},
        {true, 100, 199, 199, true},  {true, 100, 199, 200, false}, {true, 100, 199, 99, false},
        {true, 100, 199, 49, true},   {true, 100, 199, 0, true},    {true, 100, 199, 50, false},
        {true, 200, 100, 150, false}, {true, 50, 999, 50, true},
    };
    HubFixture F;
    TFakePort Port;
    for (const TCase& C : Cases) {
        Port.FilterActive = C.Active;
        Port.FilterLow = C.Low;
        Port.FilterHigh = C.High;
        EXPECT_EQ(Port.AdmitsChannel(C.Channel), C.Admitted)
            << C.Active << " " << C.Low << ".." << C.High << " channel " << C.Channel;
    }
}

TEST(PortList, PortsJoinInCreationOrderAndLeaveWhenFreed)
{
    HubFixture F;
    auto* A = new TFakePort;
    auto* B = new TFakePort;
    EXPECT_EQ(PortList, (std::vector<TPMPort*>{A, B}));
    // A new port defaults to an inactive 50..999 filter. Deleting it removes it from PortList and
    // frees its row.
    EXPECT_EQ(A->FilterLow, 50);
    EXPECT_EQ(A->FilterHigh, 999);
    EXPECT_FALSE(A->FilterActive);
    bool RowFreed = false;
    A->Row()->FreedFlag = &RowFreed;
    delete A;
    EXPECT_TRUE(RowFreed);
    EXPECT_EQ(PortList, (std::vector<TPMPort*>{B}));
    // PortList holds this one, and FreeAllPorts takes it out with B.
    new TFakePort;
    TPMPort::FreeAllPorts();
    EXPECT_TRUE(PortList.empty());
}

TEST(PortList, ChannelAdmittedAsksTheConnectedPorts)
{
    HubFixture F;
    // Only connected ports count. With filter 998..999, channel 10 passes as broadcast, 60 does
    // not, and 999 is in range.
    EXPECT_FALSE(TPMPort::ChannelAdmitted(10));
    TFakePort Port;
    Port.FilterActive = true;
    Port.FilterLow = 998;
    Port.FilterHigh = 999;
    EXPECT_FALSE(TPMPort::ChannelAdmitted(10));
    Port.Connected = true;
    EXPECT_TRUE(TPMPort::ChannelAdmitted(10));
    EXPECT_FALSE(TPMPort::ChannelAdmitted(60));
    EXPECT_TRUE(TPMPort::ChannelAdmitted(999));
}

TEST(PortList, ConnectAllWithoutEnabledPortsCountsAsConnected)
{
    HubFixture F;
    // Even with no enabled port ConnectAll sets AnyConnected. A disabled port gets no connect
    // attempt and raises no lost-connection notice.
    AnyConnected = false;
    TPMPort::ConnectAll();
    EXPECT_TRUE(AnyConnected);

    TFakePort Disabled(false);
    Disabled.SetDisabled(true);
    EXPECT_FALSE(Disabled.Row()->ControlsEnabled);
    TPMPort::ConnectAll();
    EXPECT_TRUE(AnyConnected);
    EXPECT_EQ(Disabled.Connects, 0);
    EXPECT_EQ(F.Notify.ConnLost, 0);
}

TEST(PortList, ConnectAllGoesOnWithThePortsThatConnect)
{
    HubFixture F;
    TFakePort Good, Bad(false);
    TPMPort::ConnectAll();
    EXPECT_TRUE(AnyConnected);
    EXPECT_TRUE(Good.Connected);
    EXPECT_FALSE(Bad.Connected);
    EXPECT_EQ(Bad.Disconnects, 1); // the failed attempt is released
    EXPECT_EQ(Good.Row()->Indicators, std::vector<bool>{true});
    EXPECT_EQ(Bad.Row()->Indicators, std::vector<bool>{false});
    EXPECT_EQ(F.Notify.ConnLost, 1);

    Good.ConnectSucceeds = false;
    TPMPort::DisconnectAll();
    TPMPort::ConnectAll();
    EXPECT_FALSE(AnyConnected);
    EXPECT_FALSE(TPMPort::AnyPortConnected());
    // One notice came from Bad in the first round and two more when both ports failed in the
    // second, giving 3.
    EXPECT_EQ(F.Notify.ConnLost, 3);
}

TEST(PortList, CheckAllDisconnectsFailedPorts)
{
    HubFixture F;
    TFakePort A, B;
    TPMPort::ConnectAll();
    // CheckAll is true only when it took a failed port down. B's indicator goes from true to false
    // and it records DeviceLost, while A stays connected.
    EXPECT_FALSE(TPMPort::CheckAll());
    B.Failed = true;
    EXPECT_TRUE(TPMPort::CheckAll());
    EXPECT_FALSE(B.Connected);
    EXPECT_TRUE(A.Connected);
    EXPECT_EQ(F.Notify.ConnLost, 1);
    EXPECT_EQ(B.Row()->Indicators, (std::vector<bool>{true, false}));
    EXPECT_EQ(B.Row()->Faults, std::vector<TPortFault::TKind>{TPortFault::TKind::DeviceLost});
    EXPECT_TRUE(TPMPort::AnyPortConnected());
    EXPECT_FALSE(TPMPort::CheckAll()); // a disconnected port is not asked again
}

TEST(PortList, SendFrameReachesConnectedPortsWhoseFilterAdmitsIt)
{
    HubFixture F;
    TFakePort Open, Ranged, Offline;
    Ranged.FilterActive = true;
    Ranged.FilterLow = 100;
    Ranged.FilterHigh = 199;
    Open.Connected = Ranged.Connected = true;
    // Ports count from one in creation order, so 2 is Ranged and the terminal sees what Ranged
    // admits. 150 is in its range, 250 is not, and 7 is broadcast. Offline is not connected and
    // gets nothing.
    TPMPort::SelectTerminalPort(2);
    for (auto [Channel, Frame] : std::vector<std::pair<int, std::string>>{
             {150, "#150F1;"}, {250, "#250F1;"}, {7, "#7F1;"}})
        TPMPort::SendFrame(Channel, Frame);
    EXPECT_EQ(Open.Sent(), (std::vector<std::string>{"#150F1;", "#250F1;", "#7F1;"}));
    EXPECT_EQ(Ranged.Sent(), (std::vector<std::string>{"#150F1;", "#7F1;"}));
    EXPECT_TRUE(Offline.Sent().empty());
    EXPECT_EQ(F.Term.Sent, (std::vector<std::string>{"#150F1;", "#7F1;"}));
}

TEST(PortList, SelectTerminalPortCountsFromOne)
{
    HubFixture F;
    TFakePort A, B, C;
    auto Chosen = [&] { return std::vector<bool>{A.TerminalPort, B.TerminalPort, C.TerminalPort}; };
    TPMPort::SelectTerminalPort(2);
    EXPECT_EQ(Chosen(), (std::vector<bool>{false, true, false}));
    TPMPort::SelectTerminalPort(0);
    EXPECT_EQ(Chosen(), (std::vector<bool>{false, false, false}));
    TPMPort::SelectTerminalPort(1);
    // 4 is past the three ports and clears the earlier choice of 1, as 0 does.
    TPMPort::SelectTerminalPort(4);
    EXPECT_EQ(Chosen(), (std::vector<bool>{false, false, false}));
}

TEST(PortList, TestConnectionsLeavesPortsDisconnectedWithTheirIndicators)
{
    HubFixture F;
    TFakePort Good, Bad(false);
    // Each port is connected to set its indicator and then left disconnected, with Testing false
    // afterwards.
    TPMPort::TestConnections();
    EXPECT_EQ(Good.Connects, 1);
    EXPECT_FALSE(Good.Connected);
    EXPECT_FALSE(Bad.Connected);
    EXPECT_EQ(Good.Row()->Indicators, std::vector<bool>{true});
    EXPECT_EQ(Bad.Row()->Indicators, std::vector<bool>{false});
    EXPECT_TRUE(Good.Row()->IndicatorVisible);
    EXPECT_FALSE(Testing);

    Bad.SetDisabled(true);
    F.Hub.Connect();
    ASSERT_TRUE(F.Hub.Connected);
    TPMPort::TestConnections();
    // While a run is connected, TestConnections makes no further connect.
    EXPECT_EQ(Good.Connects, 2); // only the run's connect
    F.Hub.Disconnect();
}

TEST(PortReceive, BytesBecomeFramesAtTheHubWithTerminalEcho)
{
    HubFixture F;
    TFakePort Port;
    TCountingElement R;
    F.Hub.AddReceiver(5, &R);
    Port.TerminalPort = true;
    TFrameAssembler A;
    // Bytes outside frames, "x" and "/", are echoed to the terminal but make no frame. The tab is
    // dropped, so "#5S\ta;" becomes "#5Sa;" with Text "a". Only channel 5, the one with a
    // receiver, is flagged true.
    Port.ReceiveBytes(A, "x#5S\ta;/#6F2;");
    EXPECT_EQ(F.Hub.Kanal[5].Text, "a");
    EXPECT_DOUBLE_EQ(F.Hub.Kanal[6].Value, 2);
    EXPECT_EQ(F.Term.Chars, "x#5S\ta;/#6F2;");
    EXPECT_EQ(F.Term.Received,
              (std::vector<std::pair<std::string, bool>>{{"#5Sa;", true}, {"#6F2;", false}}));

    Port.TerminalPort = false;
    Port.FilterActive = true; // 100..999: channel 60 is filtered, 40 is broadcast
    Port.FilterLow = 100;
    // With the filter at 100..999, channel 60 is dropped and stays 0, while 40 passes as
    // broadcast. No terminal port means Received stays at 2.
    Port.ReceiveBytes(A, "#60F1;#40F1;");
    EXPECT_DOUBLE_EQ(F.Hub.Kanal[60].Value, 0);
    EXPECT_DOUBLE_EQ(F.Hub.Kanal[40].Value, 1);
    EXPECT_EQ(F.Term.Received.size(), 2u);
}
