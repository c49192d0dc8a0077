#include "CommFakes.h"

#include <gtest/gtest.h>

using TStates = std::vector<TRunView::TState>;

// Ports made with new belong to PortList; the fixture frees them after the
// run is disconnected.
TEST(RunControl, ConnectWithoutPortsStartsARun)
{
    HubFixture F;
    F.Hub.Connect();
    EXPECT_TRUE(F.Hub.Connected);
    EXPECT_EQ(F.View.States, (TStates{TRunView::Connecting, TRunView::Connected}));
    EXPECT_TRUE(F.View.SlowTimer && F.View.FastTimer);
    EXPECT_EQ(F.Notify.Drops, 1);
    EXPECT_EQ(F.Notify.PutOuts, 1);
    EXPECT_EQ(F.Elements.HideCompileStates, 1);
    EXPECT_EQ(F.Elements.Starts, 1);
    EXPECT_EQ(F.Cons.Starts, 1);
    EXPECT_FALSE(F.Hub.Send(5, "#5F1;")); // no port carries anything

    F.Hub.Connect(); // connected: nothing happens
    EXPECT_EQ(F.View.States.size(), 2u);

    F.Hub.Disconnect();
    EXPECT_FALSE(F.Hub.Connected);
    EXPECT_EQ(F.View.States.back(), TRunView::Disconnected);
    EXPECT_FALSE(F.View.SlowTimer || F.View.FastTimer);
    EXPECT_EQ(F.Elements.Refreshes, 1); // each tick handler ran once more
    EXPECT_EQ(F.Notify.Shows, 1);
    EXPECT_EQ(F.Elements.Stops, 1);
    EXPECT_EQ(F.Cons.Stops, 1);
    EXPECT_EQ(F.Hub.TransmitThread, nullptr);

    F.Hub.Disconnect(); // disconnected: nothing happens
    EXPECT_EQ(F.View.States.size(), 3u);
}

TEST(RunControl, ConnectWithOnlyFailingPortsShowsTheInterfacePage)
{
    HubFixture F;
    auto* Bad = new TFakePort(false);
    F.Hub.Connect();
    EXPECT_FALSE(F.Hub.Connected);
    EXPECT_EQ(F.View.States, (TStates{TRunView::Connecting, TRunView::Disconnected}));
    EXPECT_EQ(F.View.InterfacePageSelections, 1);
    EXPECT_EQ(F.Notify.ConnLost, 1);
    EXPECT_EQ(F.Notify.Shows, 1); // the warning is shown at once
    EXPECT_EQ(F.Notify.PutOuts, 0) << "the warnings of a failed connect stay lit";
    EXPECT_EQ(Bad->Starts, 0);
    EXPECT_EQ(F.Hub.TransmitThread, nullptr);
    EXPECT_FALSE(F.View.SlowTimer || F.View.FastTimer);
}

TEST(RunControl, ConnectGoesOnWithThePortThatConnects)
{
    HubFixture F;
    auto* Bad = new TFakePort(false);
    auto* Good = new TFakePort;
    F.Hub.Connect();
    EXPECT_TRUE(F.Hub.Connected);
    EXPECT_EQ(Good->Starts, 1);
    EXPECT_EQ(Bad->Starts, 0);
    EXPECT_EQ(F.Notify.ConnLost, 1);
    EXPECT_FALSE(Good->Row()->IndicatorVisible); // run start hides the lamps of the ports that connected
    EXPECT_TRUE(Bad->Row()->IndicatorVisible) << "the port that failed keeps its red lamp through the run";
    EXPECT_EQ(Bad->Row()->Indicators, std::vector<bool>{false});
    F.Hub.Disconnect();
    EXPECT_TRUE(Bad->Row()->IndicatorVisible) << "and after it, until the next run starts";
    Bad->ConnectSucceeds = true;
    F.Hub.Connect();
    EXPECT_FALSE(Bad->Row()->IndicatorVisible) << "a port that connects at the next run says nothing of before";
}

// A device may send the moment its port connects, and the port hands on
// what it sent as soon as it reads: the instruments are started by then, so
// a recorder has its file open for the run's first value.
TEST(RunControl, InstrumentsStartBeforeAnyPortReads)
{
    HubFixture F;
    auto* Port = new TFakePort;
    TCountingElement Receiver;
    F.Hub.AddReceiver(3, &Receiver);
    Port->OnStart = [&] { Port->ApplyFrame("#3F1;", true); };
    int ValuesAtInstrumentStart = -1;
    F.Elements.OnStart = [&] { ValuesAtInstrumentStart = Receiver.Calculations; };
    F.Hub.Connect();
    ASSERT_TRUE(F.Hub.Connected);
    EXPECT_EQ(ValuesAtInstrumentStart, 0);
    EXPECT_EQ(Receiver.Calculations, 1);
}

// Connect lets the GUI handle events while it connects; a second Connect or a
// connection test arriving then must not start a second attempt.
TEST(RunControl, ConnectIgnoresReentry)
{
    HubFixture F;
    auto* Port = new TFakePort;
    int Reentries = 0;
    F.View.OnProcessMessages = [&] {
        ++Reentries;
        F.Hub.Connect();
        TPMPort::TestConnections();
    };
    F.Hub.Connect();
    EXPECT_EQ(Reentries, 1);
    EXPECT_EQ(Port->Connects, 1);
    EXPECT_EQ(Port->Starts, 1);
    EXPECT_EQ(F.View.States, (TStates{TRunView::Connecting, TRunView::Connected}));
    EXPECT_FALSE(F.Hub.IsConnecting());
}

TEST(RunControl, TransmitThreadDeliversQueuedFramesInOrderThroughTheFilters)
{
    HubFixture F;
    auto* Open = new TFakePort;
    auto* Ranged = new TFakePort;
    Ranged->FilterActive = true;
    Ranged->FilterLow = 100;
    Ranged->FilterHigh = 199;
    F.Hub.Connect();
    ASSERT_TRUE(F.Hub.Connected);
    std::vector<std::string> ToOpen, ToRanged;
    for (int I = 0; I < 300; ++I) {
        const int Channel = 40 + I % 200;
        const std::string Frame = MakeFrame(Channel, NumberPayload(std::to_string(I)));
        const bool Admitted = F.Hub.Send(Channel, Frame);
        ToOpen.push_back(Frame);
        if (Ranged->AdmitsChannel(Channel))
            ToRanged.push_back(Frame);
        ASSERT_TRUE(Admitted);
        if (I % 50 == 49) { // stay below the queue's limit between two cycles
            ASSERT_TRUE(PollUntil([&] { return Open->Sent().size() == ToOpen.size(); }));
        }
    }
    EXPECT_TRUE(PollUntil([&] { return Open->Sent().size() == ToOpen.size(); }));
    EXPECT_EQ(Open->Sent(), ToOpen);
    EXPECT_EQ(Ranged->Sent(), ToRanged);
    EXPECT_EQ(F.Notify.SendLoss, 0);
}

TEST(RunControl, FramesLeftInTheQueueAreNotSentByTheNextRun)
{
    HubFixture F;
    auto* Port = new TFakePort;
    F.Hub.Connected = true; // frames queued while no transmit thread runs
    F.Hub.Send(1, "#1F1;");
    F.Hub.Connected = false;
    F.Hub.Connect();
    F.Hub.Send(2, "#2F2;");
    ASSERT_TRUE(PollUntil([&] { return !Port->Sent().empty(); }));
    EXPECT_EQ(Port->Sent(), std::vector<std::string>{"#2F2;"});
}

TEST(RunControl, FastTickEndsTheRunWhenTheLastPortFails)
{
    HubFixture F;
    auto* A = new TFakePort;
    auto* B = new TFakePort;
    F.Cons.Active = true;
    F.Term.Active = true;
    F.Hub.Connect();
    F.Hub.FastTick();
    EXPECT_EQ(F.Cons.Flushes, 1);
    EXPECT_EQ(F.Term.Flushes, 1);

    A->Failed = true;
    F.Hub.FastTick();
    EXPECT_TRUE(F.Hub.Connected); // B carries the run on
    EXPECT_FALSE(A->Connected);
    EXPECT_EQ(F.Notify.ConnLost, 1);

    B->Failed = true;
    F.Hub.FastTick();
    EXPECT_FALSE(F.Hub.Connected);
    EXPECT_EQ(F.Notify.ConnLost, 2);
    EXPECT_EQ(F.View.States.back(), TRunView::Disconnected);
}

TEST(RunControl, SlowTickRefreshesBlinksAndShowsWarnings)
{
    HubFixture F;
    F.Hub.SlowTick();
    F.Hub.SlowTick();
    F.Hub.SlowTick();
    EXPECT_EQ(F.View.Alive, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(F.Elements.Refreshes, 3);
    EXPECT_EQ(F.Notify.Shows, 3);
}
