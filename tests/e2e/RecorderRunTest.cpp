// The real program recording a fast channel: every value a device sends in a
// burst far faster than the display refresh reaches the recorder's file, one
// numbered row each, in order.

#include "ProgramRun.h"

namespace {

using namespace std::chrono_literals;

class RecorderRun : public ProgramRun
{
protected:
    std::string ProjectText(int OwnPort, int PeerPort) override
    {
        return UdpProjectHead(OwnPort, PeerPort) +
               "PMSHEET\n"
               "name \"Anlage\"\n" +
               ProbeForwarder(10, 10) +
               "PMFILEREC\n"
               "source \"#3\"\n"
               "position x=10 y=100\n"
               "file \"rec.dat\"\n";
    }
    std::vector<std::string> Rows() const
    {
        std::istringstream In(ReadFile(Dir / "rec.dat"));
        std::vector<std::string> Lines;
        for (std::string Line; std::getline(In, Line);)
            Lines.push_back(Line);
        return Lines;
    }
};

TEST_F(RecorderRun, EveryValueOfABurstIsRecorded)
{
    ASSERT_NO_FATAL_FAILURE(StartAndConnect());
    // The recorder opens its file as the run starts, which may end a moment
    // after the port answers: a first value is sent until a row shows it.
    ASSERT_TRUE(WaitFor([&] {
        Peer.SendTo(OwnPort, "#3F0;");
        return Rows().size() > 1;
    }, SlowCap(10s))) << "the recorder wrote no row";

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
    ASSERT_GE(Lines.size(), std::size_t(Values + 2));
    // Rows are numbered on from the first values sent until one was recorded.
    const std::size_t First = Lines.size() - Values;
    const long Number = std::stol(Lines[First]);
    int Wrong = 0;
    for (int I = 0; I < Values; ++I)
        Wrong += Lines[First + std::size_t(I)] != std::to_string(Number + I) + " " + std::to_string(I + 1);
    EXPECT_EQ(Wrong, 0) << "first row \"" << Lines[First] << "\"";
}

} // namespace
