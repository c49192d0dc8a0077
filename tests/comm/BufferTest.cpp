#include "uBuffer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

// Counts overflow calls the way the program's callbacks do: a flag-like
// counter and nothing else.
struct FullCounter {
    std::atomic<int> Calls{0};
    void Attach(TBufferBase& B)
    {
        B.OnFull = [this](TBufferBase&) { Calls.fetch_add(1, std::memory_order_relaxed); };
    }
};

template <class Buffer>
std::vector<std::string> ReadAll(Buffer& B)
{
    std::vector<std::string> Out;
    if (B.StartRead()) {
        std::string S;
        while (B.Read(S))
            Out.push_back(S);
    }
    return Out;
}

template <class Buffer>
void CheckOverflow(Buffer& B, int Adds, int Kept, int FullCalls)
{
    FullCounter Full;
    Full.Attach(B);
    for (int I = 0; I < Adds; ++I)
        B.Add(std::to_string(I));
    EXPECT_EQ(B.CountA(), Kept);
    EXPECT_EQ(Full.Calls.load(), FullCalls);
    std::vector<std::string> Got = ReadAll(B);
    ASSERT_EQ(static_cast<int>(Got.size()), Kept);
    for (int I = 0; I < Kept; ++I)
        EXPECT_EQ(Got[I], std::to_string(I)); // the first entries survive, in order
}

} // namespace

TEST(Buffer, FullHalvesDropNewEntriesAndReportEachDrop)
{
    struct Case {
        const char* What;
        bool Extend;
        int Capacity, MaxCount, Adds, Kept, FullCalls;
    };
    const std::vector<Case> Cases = {
        {"fixed, below capacity", false, 100, 0, 50, 50, 0},
        {"fixed, exactly full", false, 100, 0, 99, 99, 0},
        {"fixed, overflowing", false, 100, 0, 120, 99, 21},
        {"fixed, capacity 1 keeps nothing", false, 1, 0, 3, 0, 3},
        {"extend, limit 100", true, 15, 100, 110, 101, 9},
        {"extend, exactly at the limit", true, 15, 100, 101, 101, 0},
        {"extend, no limit", true, 15, 0, 1000, 1000, 0},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.What);
        if (C.Extend) {
            TStringExtendBuffer B(C.Capacity, C.MaxCount);
            CheckOverflow(B, C.Adds, C.Kept, C.FullCalls);
        } else {
            TStringBuffer B(C.Capacity);
            CheckOverflow(B, C.Adds, C.Kept, C.FullCalls);
        }
    }
}

TEST(Buffer, ExtendHalvesGrowByCapacityAndShrinkAtTheSwap)
{
    TStringIntExtendBuffer B(15, 100);
    for (int I = 0; I < 101; ++I)
        B.Add("#1F" + std::to_string(I) + ";", I);
    EXPECT_EQ(B.SizeA(), 105); // 15, 30, ... 105
    EXPECT_EQ(B.SizeB(), 15);

    ASSERT_TRUE(B.StartRead());
    std::string Frame;
    int Channel = -1, N = 0;
    while (B.Read(Frame, Channel)) {
        EXPECT_EQ(Channel, N);
        EXPECT_EQ(Frame, "#1F" + std::to_string(N) + ";");
        ++N;
    }
    EXPECT_EQ(N, 101);
    EXPECT_EQ(B.CountA(), 0);

    B.Add("x", 1);
    ASSERT_TRUE(B.StartRead()); // half A becomes the write half again
    EXPECT_EQ(B.SizeA(), 15);
    while (B.Read(Frame, Channel)) {
    }
    B.Clear();
    EXPECT_EQ(B.SizeA(), 15);
    EXPECT_EQ(B.SizeB(), 15);
}

TEST(Buffer, StartReadOnAnEmptyBufferDoesNotSwap)
{
    TCharBuffer B(10);
    EXPECT_FALSE(B.StartRead());
    EXPECT_TRUE(B.WriteToA());
    B.Add('a');
    EXPECT_TRUE(B.StartRead());
    EXPECT_FALSE(B.WriteToA());
    char C = 0;
    EXPECT_TRUE(B.Read(C));
    EXPECT_EQ(C, 'a');
    EXPECT_FALSE(B.Read(C));
    EXPECT_FALSE(B.StartRead());
    EXPECT_FALSE(B.WriteToA());
}

TEST(Buffer, EntriesAddedDuringAReadComeInTheNextCycleInOrder)
{
    TStringBoolBuffer B(100);
    B.Add("#1F1;", true);
    B.Add("#2F2;", false);
    ASSERT_TRUE(B.StartRead());
    std::string S;
    bool Taken = false;
    ASSERT_TRUE(B.Read(S, Taken));
    EXPECT_EQ(S, "#1F1;");
    EXPECT_TRUE(Taken);
    B.Add("#3F3;", true); // lands in the other half
    B.Add("#4F4;", false);
    ASSERT_TRUE(B.Read(S, Taken));
    EXPECT_EQ(S, "#2F2;");
    EXPECT_FALSE(Taken);
    EXPECT_FALSE(B.Read(S, Taken));

    std::vector<std::string> Next;
    ASSERT_TRUE(B.StartRead());
    while (B.Read(S, Taken))
        Next.push_back(S);
    EXPECT_EQ(Next, (std::vector<std::string>{"#3F3;", "#4F4;"}));
}

TEST(Buffer, ClearEmptiesBothHalves)
{
    TStringBuffer B(10);
    B.Add("a");
    ASSERT_TRUE(B.StartRead());
    B.Add("b");
    B.Clear();
    EXPECT_EQ(B.CountA(), 0);
    EXPECT_EQ(B.CountB(), 0);
    std::string S;
    EXPECT_FALSE(B.Read(S));
    EXPECT_FALSE(B.StartRead());
}

TEST(Buffer, ArrayRowsAndColumns)
{
    TRealArrayBuffer B(10);
    EXPECT_EQ(B.Columns(), 2);
    B.Add({1.5, 2.5});
    B.Add({3.0}); // missing values are 0
    B.Add({4.0, 5.0, 6.0}); // extra values are ignored
    B.SetColumns(2); // unchanged: keeps the rows
    ASSERT_TRUE(B.StartRead());
    std::vector<double> Row;
    std::vector<std::vector<double>> Rows;
    while (B.Read(Row))
        Rows.push_back(Row);
    EXPECT_EQ(Rows, (std::vector<std::vector<double>>{{1.5, 2.5}, {3.0, 0.0}, {4.0, 5.0}}));

    TDoubleArrayBuffer D(10);
    D.Add({1, 2});
    D.SetColumns(3); // a new width empties the buffer
    EXPECT_FALSE(D.StartRead());
    D.Add({7, 8, 9});
    ASSERT_TRUE(D.StartRead());
    ASSERT_TRUE(D.Read(Row));
    EXPECT_EQ(Row, (std::vector<double>{7, 8, 9}));
}

// Rows dropped while the reader is in the middle of its half: that half
// reads to its end, and the rows written after the drop have the whole of
// the other half, as after a read.
TEST(Buffer, DroppedRowsFreeTheirRoomAndLeaveTheHalfBeingRead)
{
    TRealArrayBuffer B(4); // three rows a half
    FullCounter Full;
    Full.Attach(B);
    B.Add({1});
    B.Add({2});
    ASSERT_TRUE(B.StartRead());
    std::vector<double> Row;
    ASSERT_TRUE(B.Read(Row));
    for (double X : {3, 4, 5, 6}) // the half is full at 5
        B.Add({X});
    EXPECT_EQ(Full.Calls.load(), 1);
    B.DropWritten();
    for (double X : {7, 8, 9})
        B.Add({X});
    EXPECT_EQ(Full.Calls.load(), 1);
    std::vector<double> Firsts;
    do {
        Firsts.push_back(Row[0]);
    } while (B.Read(Row));
    ASSERT_TRUE(B.StartRead());
    while (B.Read(Row))
        Firsts.push_back(Row[0]);
    EXPECT_EQ(Firsts, (std::vector<double>{1, 2, 7, 8, 9}));
}

TEST(Buffer, RecorderRowsHoldTextAndNumberCells)
{
    TKombiArrayExtendBuffer B(10, 100, 3);
    B.BeginRow();
    B.SetNumber(0, 1.25);
    B.SetText(1, "on");
    B.SetNumber(2, 7);
    B.SetText(3, "ignored");
    B.EndRow();
    B.BeginRow();
    B.SetText(0, "x"); // columns 1 and 2 not written in this row
    B.EndRow();

    ASSERT_TRUE(B.StartRead());
    ASSERT_TRUE(B.Next());
    EXPECT_TRUE(B.IsNumber(0));
    EXPECT_DOUBLE_EQ(B.GetNumber(0), 1.25);
    EXPECT_FALSE(B.IsNumber(1));
    EXPECT_EQ(B.GetText(1), "on");
    EXPECT_DOUBLE_EQ(B.GetNumber(2), 7);
    EXPECT_EQ(B.GetText(3), "");
    ASSERT_TRUE(B.Next());
    EXPECT_FALSE(B.IsNumber(0));
    EXPECT_EQ(B.GetText(0), "x");
    EXPECT_EQ(B.GetText(1), ""); // a fresh slot: nothing written there yet
    EXPECT_FALSE(B.Next());

    // The slot of the first row is reused after two swaps and keeps its old cells.
    B.BeginRow();
    B.EndRow();
    ASSERT_TRUE(B.StartRead());
    while (B.Next()) {
    }
    B.BeginRow();
    B.SetText(0, "y");
    B.EndRow();
    ASSERT_TRUE(B.StartRead());
    ASSERT_TRUE(B.Next());
    EXPECT_EQ(B.GetText(0), "y");
    EXPECT_EQ(B.GetText(1), "on");
    EXPECT_DOUBLE_EQ(B.GetNumber(2), 7);

    B.SetColumns(3);
    B.SetColumns(1);
    EXPECT_EQ(B.Columns(), 1);
    EXPECT_FALSE(B.StartRead());
}

// The recorder's rows are bounded by the memory they take, not by their
// count: a row that would pass the bound is dropped and reported, and the half
// emptied by a read takes rows again.
TEST(Buffer, RecorderRowsBeyondTheMemoryBoundAreDroppedAndReported)
{
    TKombiArrayExtendBuffer B(4, 0, 2);
    FullCounter Full;
    Full.Attach(B);
    auto AddRow = [&](const std::string& Text) {
        B.BeginRow();
        B.SetNumber(0, 1);
        B.SetText(1, Text);
        B.EndRow();
    };
    AddRow("");
    EXPECT_EQ(B.CountA(), 1);
    const std::size_t RowBytes = sizeof(std::vector<TKombiCell>) + 2 * sizeof(TKombiCell);
    B.SetMaxBytes(10 * RowBytes + 100);
    for (int I = 0; I < 8; ++I)
        AddRow("");
    AddRow(std::string(101, 'x')); // its text passes the bound
    AddRow(std::string(100, 'x'));
    AddRow("");
    EXPECT_EQ(B.CountA(), 10);
    EXPECT_EQ(Full.Calls.load(), 2);
    B.BeginRow();
    EXPECT_EQ(B.Queued(), 10);
    B.DropRow();
    EXPECT_EQ(Full.Calls.load(), 3);

    ASSERT_TRUE(B.StartRead());
    int Read = 0;
    while (B.Next())
        ++Read;
    EXPECT_EQ(Read, 10);
    for (int I = 0; I < 10; ++I)
        AddRow("");
    EXPECT_EQ(B.CountB(), 10);
    ASSERT_TRUE(B.StartRead()); // the half read before takes rows again
    for (int I = 0; I < 10; ++I)
        AddRow("");
    EXPECT_EQ(B.CountA(), 10);
    EXPECT_EQ(Full.Calls.load(), 3);
}

TEST(Buffer, ConcurrentWritersLoseNothingButWhatTheyAreToldAbout)
{
    // Four writers against one reader; with a limit, every entry is either read
    // or reported through OnFull, and each writer's entries keep their order.
    for (int MaxCount : {0, 20}) {
        SCOPED_TRACE(MaxCount);
        constexpr int Writers = 4, PerWriter = 5000;
        TStringIntExtendBuffer B(15, MaxCount);
        FullCounter Full;
        Full.Attach(B);
        std::atomic<int> Done{0};
        std::vector<std::thread> Threads;
        for (int W = 0; W < Writers; ++W)
            Threads.emplace_back([&, W] {
                for (int I = 0; I < PerWriter; ++I)
                    B.Add(std::to_string(I), W);
                Done.fetch_add(1);
            });
        std::vector<int> LastSeen(Writers, -1);
        int Received = 0;
        bool InOrder = true;
        auto Drain = [&] {
            if (!B.StartRead())
                return;
            std::string S;
            int W = 0;
            while (B.Read(S, W)) {
                int I = std::stoi(S);
                InOrder = InOrder && I > LastSeen[W];
                LastSeen[W] = I;
                ++Received;
            }
        };
        while (Done.load() < Writers)
            Drain();
        for (auto& T : Threads)
            T.join();
        Drain();
        Drain();
        EXPECT_TRUE(InOrder);
        EXPECT_EQ(Received + Full.Calls.load(), Writers * PerWriter);
        if (MaxCount == 0) {
            EXPECT_EQ(Full.Calls.load(), 0);
        }
    }
}
