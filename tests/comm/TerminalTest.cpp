/*
 * Checks the hub that turns channel frames into channel state and back. MakeFrame, NumberPayload
 * and TextPayload build outgoing frames. ParseMessage takes one incoming frame
 * "#<channel><F|S><payload>;", stores it in Kanal and recomputes that channel's receivers, or
 * hands channel 0 to the console. Send queues outgoing frames, which DrainQueue reads back. Every
 * test builds its own HubFixture, so no state passes between tests; the fixture's console and
 * notifier record what reaches them.
 */
#include "CommFakes.h"
#include "uConvert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <thread>

namespace {

struct TFrameCase {
    const char* Msg;
    // Third argument of ParseMessage; with false the value is still stored but no receiver runs
    // and the call answers false, as "#3F1;" shows (value 1, 0 calls).
    bool Notify;
    bool Ok;
    int Channel;                      // channel whose state is checked, -1 none
    std::optional<double> Value;      // expected Value afterwards
    std::optional<std::string> Text;  // expected Text afterwards
    int Calls;                        // recomputations of the receiver
};

// Preset into every channel so a row can tell a dropped frame (still 99) from one that was
// applied.
constexpr double Untouched = 99;

} // namespace

// A sent number carries the separator the settings chose, whichever one its
// text came with; a text passes as it is.
TEST(TerminalFrames, NumbersGoOutWithTheSettingsSeparator)
{
    // Restored after the loop; EXPECT failures do not leave the loop, so the setting is never left
    // changed for later tests.
    const char Old = SettingsDecSep();
    for (char Sep : {',', '.'}) {
        SetSettingsDecSep(Sep);
        const std::string S(1, Sep);
        // With ',' the number 1.5 becomes "F1,5" and is framed as "#12F1,5;".
        EXPECT_EQ(MakeFrame(12, NumberPayload(1.5)), "#12F1" + S + "5;");
        EXPECT_EQ(NumberPayload("-0,25"), "F-0" + S + "25");
        // Only the separator changes; the exponent stays as written, so with ',' the text
        // "2.5E+20" gives "F2,5E+20".
        EXPECT_EQ(NumberPayload("2.5E+20"), "F2" + S + "5E+20");
        // A text payload is "S" plus the text unchanged, separators included.
        EXPECT_EQ(MakeFrame(0, TextPayload("a.b,c")), "#0Sa.b,c;");
    }
    SetSettingsDecSep(Old);
}

// Every row runs on a fresh hub whose channels 1, 3, 7, 12 and 25 have one
// receiver and hold the value 99 and the text "old"; channel 5 has none.
TEST(TerminalParse, AppliesWellFormedFramesAndDropsTheRest)
{
    // Accepted: both separators, exponents, leading zeros ("#007" is channel 7) and an empty text.
    // "#5F2;" stores 2, but with no receiver the frame is not counted as taken. An empty or
    // malformed number, an unknown type letter, or a missing '#' or ';' leaves value and text as
    // they were. A bad channel number changes no channel.
    const std::vector<TFrameCase> Cases = {
        {"#1F10;", true, true, 1, 10, {}, 1},
        {"#1F3,5;", true, true, 1, 3.5, {}, 1},
        {"#1F3.5;", true, true, 1, 3.5, {}, 1},
        {"#12F-0,25;", true, true, 12, -0.25, {}, 1},
        {"#1F1e3;", true, true, 1, 1000, {}, 1},
        {"#007F1;", true, true, 7, 1, {}, 1},
        {"#25STest;", true, true, 25, Untouched, "Test", 1},
        {"#1S;", true, true, 1, Untouched, "", 1},
        {"#5F2;", true, false, 5, 2, {}, 0},
        {"#3F1;", false, false, 3, 1, {}, 0},
        {"#3SQuiet;", false, false, 3, Untouched, "Quiet", 0},
        {"#1F;", true, false, 1, Untouched, "old", 0},
        {"#1Fabc;", true, false, 1, Untouched, {}, 0},
        {"#1F1,2,3;", true, false, 1, Untouched, {}, 0},
        {"#1F 5;", true, false, 1, Untouched, {}, 0},
        {"#1000F1;", true, false, -1, {}, {}, 0},
        {"#-5F1;", true, false, -1, {}, {}, 0},
        {"#-F1;", true, false, -1, {}, {}, 0},
        {"#AF1;", true, false, -1, {}, {}, 0},
        {"#1X5;", true, false, 1, Untouched, "old", 0},
        {"1F1;", true, false, 1, Untouched, {}, 0},
        {"#1F1", true, false, 1, Untouched, {}, 0},
        {"#;", true, false, -1, {}, {}, 0},
        {"", true, false, -1, {}, {}, 0},
    };
    for (const TFrameCase& C : Cases) {
        HubFixture F;
        TCountingElement R;
        for (int Ch : {1, 3, 7, 12, 25})
            F.Hub.AddReceiver(Ch, &R);
        // Channels 0 and 5 are preset as well, so a frame for them would also show.
        for (TKanal& K : F.Hub.Kanal) {
            K.Value = Untouched;
            K.Text = "old";
        }
        EXPECT_EQ(F.Hub.ParseMessage(C.Msg, nullptr, C.Notify), C.Ok) << C.Msg;
        // Number and text frames are counted apart, so the sum is the one count each row states.
        EXPECT_EQ(R.Calculations + R.TextCalculations, C.Calls) << C.Msg;
        if (C.Channel >= 0 && C.Value) {
            EXPECT_DOUBLE_EQ(F.Hub.Kanal[C.Channel].Value, *C.Value) << C.Msg;
        }
        if (C.Channel >= 0 && C.Text) {
            EXPECT_EQ(F.Hub.Kanal[C.Channel].Text, *C.Text) << C.Msg;
        }
        // No row reaches the console: the table holds no valid channel-0 frame.
        EXPECT_TRUE(F.Cons.Texts.empty()) << C.Msg;
    }
}

// The console gets the frame without "#0" and ';', even when notification is off; ParseMessage
// answers with the console's Taking.
TEST(TerminalParse, ChannelZeroGoesToTheConsoleWhoseAnswerIsOk)
{
    HubFixture F;
    EXPECT_TRUE(F.Hub.ParseMessage("#0SHello;", nullptr, true));
    EXPECT_TRUE(F.Hub.ParseMessage("#0F2;", nullptr, false));
    EXPECT_EQ(F.Cons.Texts, (std::vector<std::string>{"SHello", "F2"}));
    F.Cons.Taking = false;
    EXPECT_FALSE(F.Hub.ParseMessage("#0SLost;", nullptr, true));
    // A frame for the console never touches channel 0's own value.
    EXPECT_DOUBLE_EQ(F.Hub.Kanal[0].Value, 0);
}

// With the filter at 100..199, channel 150 passes, 250 and 99 are dropped, and 49 passes because
// it is below 50. Without a port (nullptr) 250 passes too, and channel 0 always reaches the
// console.
TEST(TerminalParse, PortFilterDropsOnlyChannelsFromFiftyOutsideItsRange)
{
    struct TCase {
        const char* Msg;
        bool ViaPort;
        bool Applied;
    };
    const std::vector<TCase> Cases = {
        {"#150F1;", true, true},  {"#250F1;", true, false}, {"#49F1;", true, true},
        {"#100F1;", true, true},  {"#199F1;", true, true},  {"#99F1;", true, false},
        {"#250F1;", false, true}, {"#0STest;", true, true},
    };
    for (const TCase& C : Cases) {
        HubFixture F;
        TFakePort Port;
        Port.FilterActive = true;
        Port.FilterLow = 100;
        Port.FilterHigh = 199;
        TCountingElement R;
        for (int Ch = 1; Ch < TTerminal::ChannelCount; ++Ch)
            F.Hub.AddReceiver(Ch, &R);
        const bool Ok = F.Hub.ParseMessage(C.Msg, C.ViaPort ? &Port : nullptr, true);
        EXPECT_EQ(Ok, C.Applied) << C.Msg;
        // An accepted frame leads to exactly one receiver run or one console text, and a dropped
        // one to none.
        EXPECT_EQ(R.Calculations + static_cast<int>(F.Cons.Texts.size()), C.Applied ? 1 : 0) << C.Msg;
    }
}

// The throwing receiver does not keep the good one from running or the value from being stored,
// and the frame still counts as taken.
TEST(TerminalParse, ThrowingRecomputationReleasesTheLockAndSparesTheOthers)
{
    HubFixture F;
    TCountingElement Broken, Good;
    Broken.Throws = true;
    F.Hub.AddReceiver(1, &Broken);
    F.Hub.AddReceiver(1, &Good);
    EXPECT_TRUE(F.Hub.ParseMessage("#1F4;", nullptr, true));
    EXPECT_EQ(Good.Calculations, 1);
    EXPECT_DOUBLE_EQ(F.Hub.Kanal[1].Value, 4);

    bool OtherThreadGotLock = false;
    // The probe runs on another thread, so a lock this thread still held would make try_lock fail.
    std::thread([&] {
        OtherThreadGotLock = F.Hub.ReceiveLock.try_lock();
        if (OtherThreadGotLock)
            F.Hub.ReceiveLock.unlock();
    }).join();
    EXPECT_TRUE(OtherThreadGotLock);

    F.Hub.Kanal[1].Receivers.Clear();
    F.Hub.AddReceiver(1, &Broken);
    // With only the throwing receiver registered, no call succeeds and the frame is reported as
    // not taken.
    EXPECT_FALSE(F.Hub.ParseMessage("#1SText;", nullptr, true)); // only a failed call: not taken
    // Recalculate still reaches the receiver after its failures.
    F.Hub.Recalculate(&Broken);
    EXPECT_EQ(Broken.Calculations, 2);
}

// Frames from several threads never overlap their recomputations, because the
// interpreter behind them keeps its state in globals.
TEST(TerminalParse, ConcurrentFramesAreSerialisedOnTheReceiveLock)
{
    HubFixture F;
    std::atomic<int> Inside{0};
    std::atomic<bool> Overlap{false};
    TCountingElement R;
    // Inside goes above 1 only if two runs overlap; the yield widens the window in which an
    // overlap could show.
    R.Action = [&] {
        if (++Inside > 1)
            Overlap = true;
        std::this_thread::yield();
        --Inside;
    };
    F.Hub.AddReceiver(1, &R);
    std::vector<std::thread> Threads;
    for (int T = 0; T < 4; ++T)
        Threads.emplace_back([&] {
            for (int I = 0; I < 2000; ++I)
                F.Hub.ParseMessage("#1F1;", nullptr, true);
        });
    // Direct recomputations compete with the four parsing threads and are expected to wait on the
    // same lock.
    for (int I = 0; I < 2000; ++I)
        F.Hub.Recalculate(&R);
    for (std::thread& T : Threads)
        T.join();
    EXPECT_FALSE(Overlap);
    // 4 threads × 2000 frames, plus 2000 direct calls, make 10000.
    EXPECT_EQ(R.Calculations, 10000);
}

TEST(TerminalChannels, RegistrationKeepsEachInstrumentOncePerList)
{
    HubFixture F;
    TCountingElement A, B;
    F.Hub.AddReceiver(7, &A);
    F.Hub.AddReceiver(7, &B);
    // Registering the same instrument again leaves a single entry, and the order of first
    // registration is kept.
    F.Hub.AddReceiver(7, &A);
    F.Hub.AddSender(7, &A);
    F.Hub.AddSender(7, &A);
    EXPECT_EQ(F.Hub.Kanal[7].Receivers.Items(), (std::vector<TCalcElement*>{&A, &B}));
    EXPECT_EQ(F.Hub.Kanal[7].Senders.Items(), (std::vector<TCalcElement*>{&A}));
    // Clearing receivers leaves the senders in place, and the reverse holds too.
    F.Hub.ClearReceivers();
    EXPECT_EQ(F.Hub.Kanal[7].Receivers.Count(), 0);
    EXPECT_EQ(F.Hub.Kanal[7].Senders.Count(), 1);
    F.Hub.ClearSenders();
    EXPECT_EQ(F.Hub.Kanal[7].Senders.Count(), 0);
}

TEST(TerminalChannels, ValueResetKeepsTextsAndRegistrations)
{
    HubFixture F;
    TCountingElement R;
    F.Hub.AddReceiver(3, &R);
    F.Hub.ParseMessage("#3F5;", nullptr, true);
    F.Hub.ParseMessage("#4SKeep;", nullptr, true);
    // Only values are zeroed; texts and registrations stay until ResetChannels.
    F.Hub.ResetValues();
    for (const TKanal& K : F.Hub.Kanal)
        EXPECT_EQ(K.Value, 0);
    EXPECT_EQ(F.Hub.Kanal[4].Text, "Keep");
    EXPECT_EQ(F.Hub.Kanal[3].Receivers.Count(), 1);
    F.Hub.ResetChannels();
    EXPECT_EQ(F.Hub.Kanal[3].Receivers.Count(), 0);
}

// Reads back everything queued since the last read.
std::vector<std::pair<std::string, int>> DrainQueue(TTerminal& Hub)
{
    std::vector<std::pair<std::string, int>> Out;
    std::string Frame;
    int Channel = 0;
    // Read is only valid after StartRead succeeds; if StartRead fails, the result is empty.
    if (Hub.SendQueue.StartRead())
        while (Hub.SendQueue.Read(Frame, Channel))
            Out.emplace_back(Frame, Channel);
    return Out;
}

TEST(TerminalSend, QueuesOnlyWhileConnectedAndAnswersWhetherAPortCarriesIt)
{
    HubFixture F;
    TFakePort Port;
    Port.Connected = true;
    Port.FilterActive = true;
    Port.FilterLow = 100;
    Port.FilterHigh = 199;

    // While the hub is not connected, Send refuses and queues nothing.
    EXPECT_FALSE(F.Hub.Send(10, "#10F1;"));
    EXPECT_TRUE(DrainQueue(F.Hub).empty());

    F.Hub.Connected = true; // a run without its threads: the queue is read here
    EXPECT_TRUE(F.Hub.Send(10, "#10F1;"));
    EXPECT_TRUE(F.Hub.Send(150, "#150F1;"));
    // Channel 60 lies outside the filter, so Send answers false, yet the frame is still queued, as
    // the drain shows.
    EXPECT_FALSE(F.Hub.Send(60, "#60F1;"));
    // Text that is not a frame is queued under the channel given.
    EXPECT_TRUE(F.Hub.Send(1, "raw text"));
    EXPECT_EQ(DrainQueue(F.Hub), (std::vector<std::pair<std::string, int>>{
                                     {"#10F1;", 10}, {"#150F1;", 150}, {"#60F1;", 60}, {"raw text", 1}}));
    Port.Connected = false;
    // Once no port is connected, Send answers false.
    EXPECT_FALSE(F.Hub.Send(10, "#10F1;"));
    F.Hub.Connected = false;
}

// Connected as far as sending is concerned, without run threads: the test
// reads the queue itself.
struct TSendingHub : HubFixture {
    TSendingHub()
    {
        Port.Connected = true;
        Hub.Connected = true;
    }
    ~TSendingHub() { Hub.Connected = false; }
    TFakePort Port;
};

// The queue holds 101 frames between two transmit cycles; a frame dropped
// beyond that is reported as not sent and lights the send-loss warning.
TEST(TerminalSend, FullQueueDropsTheFrameAndSaysSo)
{
    TSendingHub F;
    // 101 frames fill the queue exactly.
    for (int I = 1; I <= 101; ++I)
        ASSERT_TRUE(F.Hub.Send(1, "#1F" + std::to_string(I) + ";")) << I;
    EXPECT_EQ(F.Notify.SendLoss, 0);
    EXPECT_FALSE(F.Hub.Send(1, "#1F102;"));
    EXPECT_EQ(F.Notify.SendLoss, 1);
    const auto Queued = DrainQueue(F.Hub);
    ASSERT_EQ(Queued.size(), 101u);
    // The rejected 102nd frame is the one lost; the frames already queued stay.
    EXPECT_EQ(Queued.back().first, "#1F101;");
    // Draining frees the queue, so sending works again.
    EXPECT_TRUE(F.Hub.Send(1, "#1F1;"));
}

// The value forwarder sends from inside a recomputation: ReceiveLock is held
// when SendLock is taken, which the lock order allows.
TEST(TerminalSend, SendingFromARecomputationDoesNotDeadlock)
{
    TSendingHub F;
    TCountingElement Forwarder;
    Forwarder.Action = [&] { F.Hub.Send(2, "#2F" + std::to_string(F.Hub.Kanal[1].Value) + ";"); };
    F.Hub.AddReceiver(1, &Forwarder);
    std::thread([&] { F.Hub.ParseMessage("#1F8;", nullptr, true); }).join();
    EXPECT_EQ(DrainQueue(F.Hub).size(), 1u);
}
