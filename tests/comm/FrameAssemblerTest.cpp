/*
 * Checks how TFrameAssembler cuts frames out of characters fed one at a time through Push. When
 * Push returns true, Frame() and Notify() give the finished frame and whether it should notify. In
 * stream mode the state runs on across reads, so a '/' or a half frame carries into the next read.
 * In datagram mode, calling EndDatagram after each datagram drops any unfinished frame, and the
 * slash rule starts over. The cases also fix the length limit of 255 characters, the dropping of
 * control characters other than LF and CR, and CR LF collapsing to CR.
 */
#include "uFrameAssembler.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using TFrames = std::vector<std::pair<std::string, bool>>; // frame, notify

// Each chunk is one read (stream) or one datagram.
TFrames Assemble(TFrameAssembler::TMode Mode, const std::vector<std::string>& Chunks)
{
    // A fresh assembler per call keeps the cases from sharing state.
    TFrameAssembler A(Mode);
    TFrames Out;
    for (const std::string& Chunk : Chunks) {
        for (char C : Chunk)
            if (A.Push(C))
                Out.emplace_back(std::string(A.Frame()), A.Notify());
        if (Mode == TFrameAssembler::TMode::Datagram)
            A.EndDatagram();
    }
    return Out;
}

struct TCase {
    const char* Name;
    std::vector<std::string> Chunks;
    TFrames Expected;
};

// Long300 runs past the length limit. Body253 is a whole frame at exactly the limit. Full255 fills
// the limit with no ';', to show what happens to the characters that follow a full buffer.
const std::string Long300 = "#" + std::string(300, 'x');
const std::string Body253 = "#1S" + std::string(251, 'a') + ";"; // 255 characters
const std::string Full255 = "#1S" + std::string(252, 'y');         // 255 characters, no ";"

} // namespace

TEST(FrameAssembler, StreamCutsFramesAsTheLineRuleSays)
{
    const std::vector<TCase> Cases = {
        {"plain", {"#1F10;"}, {{"#1F10;", true}}},
        {"byte by byte", {"#", "1", "F", "1", "0", ";"}, {{"#1F10;", true}}},
        {"noise around", {"xx#1F10;yy#2F1;"}, {{"#1F10;", true}, {"#2F1;", true}}},
        {"slash makes it silent", {"/#3F1;"}, {{"#3F1;", false}}},
        {"slash across reads", {"/", "#3F1;"}, {{"#3F1;", false}}},
        {"slash two before is not", {"/x#3F1;"}, {{"#3F1;", true}}},
        {"hash restarts", {"#12F3#12F4;"}, {{"#12F4;", true}}},
        {"slash before restart", {"#12F3/#12F4;"}, {{"#12F4;", false}}},
        {"CR LF keeps CR", {"#1S\r\n;"}, {{"#1S\r;", true}}},
        {"lone LF stays", {"#1S\na;"}, {{"#1S\na;", true}}},
        {"TAB dropped", {"#5S\ta;"}, {{"#5Sa;", true}}},
        {"other controls dropped", {std::string("#5S\x01\x1f" "b;")}, {{"#5Sb;", true}}},
        {"255 characters pass", {Body253}, {{Body253, true}}},
        {"TAB does not count", {"#1S\t" + Body253.substr(3)}, {{Body253, true}}},
        {"256 characters dropped", {"#1S" + std::string(252, 'a') + ";"}, {}},
        {"overlong then next frame", {Long300 + "#1F1;"}, {{"#1F1;", true}}},
        {"full frame then a hash starts anew", {Full255 + "#2F5;"}, {{"#2F5;", true}}},
        {"full frame then a TAB is dropped too", {Full255 + "\t;#2F5;"}, {{"#2F5;", true}}},
        {"no hash no frame", {"1F1;"}, {}},
    };
    for (const TCase& C : Cases)
        EXPECT_EQ(Assemble(TFrameAssembler::TMode::Stream, C.Chunks), C.Expected) << C.Name;
}

TEST(FrameAssembler, DatagramFramesNeverSpanDatagrams)
{
    const std::vector<TCase> Cases = {
        {"two in one", {"#1F10;#25STest;"}, {{"#1F10;", true}, {"#25STest;", true}}},
        {"silent inside", {"/#3F1;"}, {{"#3F1;", false}}},
        {"datagram start never silent", {"/", "#3F1;"}, {{"#3F1;", true}}},
        {"split frame dropped", {"#1F", "10;"}, {}},
        {"overlong drops the rest", {Long300 + "#1F1;", "#2F2;"}, {{"#2F2;", true}}},
        {"hash restarts", {"#1F#2F2;"}, {{"#2F2;", true}}},
        {"255 characters pass", {Body253 + "#2F2;"}, {{Body253, true}, {"#2F2;", true}}},
        {"a hash after a full frame is dropped too", {Full255 + "#2F5;", "#3F3;"}, {{"#3F3;", true}}},
        {"a TAB after a full frame is dropped too", {Full255 + "\t#2F5;", "#3F3;"}, {{"#3F3;", true}}},
    };
    for (const TCase& C : Cases)
        EXPECT_EQ(Assemble(TFrameAssembler::TMode::Datagram, C.Chunks), C.Expected) << C.Name;
}

TEST(FrameAssembler, AbortNeverCompletesTheFrameUnderWay)
{
    TFrameAssembler A;
    for (char C : std::string("#1F12"))
        EXPECT_FALSE(A.Push(C));
    // Abort throws away "#1F12", so the following "3;" finishes nothing, and only the later
    // "#1F3;" comes out.
    A.Abort();
    std::vector<std::string> Frames;
    for (char C : std::string("3;#1F3;"))
        if (A.Push(C))
            Frames.emplace_back(A.Frame());
    EXPECT_EQ(Frames, std::vector<std::string>{"#1F3;"});
}
