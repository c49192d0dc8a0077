// The real program recording a fast channel: every value a device sends in a
// burst far faster than the display refresh reaches the recorder's file, one
// numbered row each, in order; so do the values a device sends from the
// moment its port connects.

#include "ProgramRun.h"

#include <atomic>
#include <thread>

namespace {

using namespace std::chrono_literals;

class RecorderRun : public ProgramRun
{
protected:
    // Recorders of #3 into rec.dat, rec2.dat, ...
    int Recorders = 1;

    std::string ProjectText(int OwnPort, int PeerPort) override
    {
        std::string Text = UdpProjectHead(OwnPort, PeerPort) +
                           "PMSHEET\n"
                           "name \"Anlage\"\n" +
                           ProbeForwarder(10, 10);
        for (int I = 1; I <= Recorders; ++I)
            Text += "PMFILEREC\n"
                    "source \"#3\"\n"
                    "position x=10 y=" + std::to_string(60 + 45 * I) + "\n"
                    "file \"" + FileOf(I) + "\"\n";
        return Text;
    }
    static std::string FileOf(int Recorder)
    {
        return Recorder == 1 ? "rec.dat" : "rec" + std::to_string(Recorder) + ".dat";
    }
    std::vector<std::string> Rows(const std::string &File = "rec.dat") const
    {
        std::istringstream In(ReadFile(Dir / File));
        std::vector<std::string> Lines;
        for (std::string Line; std::getline(In, Line);)
            Lines.push_back(Line);
        return Lines;
    }
};

// Several recorders, so that starting them takes a while.
class RecorderRunStart : public RecorderRun
{
protected:
    RecorderRunStart() { Recorders = 12; }
};

// Once the port answers, the recorder has its file open: the burst's first
// value is the first row.
TEST_F(RecorderRun, EveryValueOfABurstIsRecorded)
{
    ASSERT_NO_FATAL_FAILURE(StartAndConnect());
    constexpr int Values = 20000, PerDatagram = 100;
    for (int First = 1; First <= Values; First += PerDatagram) {
        std::string Datagram;
        for (int I = First; I < First + PerDatagram; ++I)
            Datagram += "#3F" + std::to_string(I) + ";";
        // The probe's answer tells the datagram was taken, so the socket
        // buffer never overflows.
        Datagram += "#1F" + std::to_string(First) + ";";
        Peer.SendTo(OwnPort, Datagram);
        ASSERT_EQ(Next(), "#2F" + std::to_string(2 * First) + ";");
    }
    const std::string LastValue = std::to_string(Values);
    std::vector<std::string> Lines;
    const bool AllThere = WaitFor([&] {
        Lines = Rows();
        return !Lines.empty() && Lines.back().ends_with(LastValue);
    }, SlowCap(10s));
    ASSERT_TRUE(AllThere) << Lines.size() << " lines, the last \"" << (Lines.empty() ? "" : Lines.back()) << "\"";
    ASSERT_EQ(Lines.size(), std::size_t(Values + 1));
    int Wrong = 0;
    for (int I = 1; I <= Values; ++I)
        Wrong += Lines[std::size_t(I)] != std::to_string(I) + " " + std::to_string(I);
    EXPECT_EQ(Wrong, 0) << "first row \"" << Lines[1] << "\"";
}

// A device that sends from the moment its port connects, a value and a probe
// in each datagram: the first value the program answers is the first row of
// every recorder.
TEST_F(RecorderRunStart, TheValuesADeviceSendsAsTheRunStartsAreRecorded)
{
    StartProgram({"project.pelm", "-connect"});
    std::atomic<bool> Answered{false};
    std::thread Device([&] {
        for (int I = 1; !Answered && I < 10000000; ++I) {
            const std::string Value = std::to_string(I);
            Peer.SendTo(OwnPort, "#3F" + Value + ";#1F" + Value + ";");
            std::this_thread::sleep_for(50us);
        }
    });
    const std::optional<std::string> Answer = Peer.Receive(StartCap);
    Answered = true;
    Device.join();
    ASSERT_TRUE(Answer.has_value()) << "the program does not answer; " << HowItEnded();
    ASSERT_TRUE(Answer->starts_with("#2F") && Answer->ends_with(";")) << *Answer;
    const long FirstValue = std::stol(Answer->substr(3)) / 2;
    for (int I = 1; I <= Recorders; ++I) {
        std::vector<std::string> Lines;
        ASSERT_TRUE(WaitFor([&] {
            Lines = Rows(FileOf(I));
            return Lines.size() > 1;
        }, SlowCap(10s))) << FileOf(I) << " holds no row";
        EXPECT_EQ(Lines[1], "1 " + std::to_string(FirstValue)) << FileOf(I);
    }
}

} // namespace
