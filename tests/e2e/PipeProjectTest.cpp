// The real program with a project whose files are named pipes in its folder:
// the sheet background, the recorder's file and the console's record file.
// None of them is opened, the project loads to its end and the run connects.

#include "ProgramRun.h"

#include <sys/stat.h>

namespace {

class PipeProject : public ProgramRun
{
protected:
    std::string ProjectText(int OwnPort, int PeerPort) override
    {
        return UdpProjectHead(OwnPort, PeerPort) +
               "PMGENERAL\n"
               "consoleRecActive true\n"
               "consoleRecFile \"console.pipe\"\n"
               "PMSHEET\n"
               "picFile \"background.pipe\"\n" +
               ProbeForwarder(10, 10) +
               "PMFILEREC\n"
               "source \"#1\"\n"
               "position x=10 y=100\n"
               "file \"record.pipe\"\n";
    }
};

TEST_F(PipeProject, LoadsToTheEndAndConnects)
{
    const char *const Pipes[] = {"console.pipe", "background.pipe", "record.pipe"};
    for (const char *Name : Pipes)
        ASSERT_EQ(::mkfifo((Dir / Name).c_str(), 0600), 0) << Name;
    ASSERT_NO_FATAL_FAILURE(StartAndConnect());
    Peer.SendTo(OwnPort, "#1F4;");
    EXPECT_EQ(Next(), "#2F8;");
    for (const char *Name : Pipes)
        EXPECT_TRUE(std::filesystem::is_fifo(Dir / Name)) << Name << " was replaced";
}

} // namespace
