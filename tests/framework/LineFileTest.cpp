// Record files written in whole lines: what a full disk leaves of a write, and
// how writing goes on once there is room again.

#include "FileSizeLimit.h"
#include "uLineFile.h"

#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>

namespace {

std::string Content(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

} // namespace

TEST(LineFile, AWriteTheDiskCutsShortKeepsItsWholeLines)
{
    struct TCase {
        const char *what;
        std::string before;
        TFileOpen how;
        std::string text;
        std::optional<rlim_t> room; // the size the file may grow to
        std::size_t kept;
        std::string after;
    };
    const TCase cases[] = {
        {"room for all", "old\n", TFileOpen::Create, "a\nbb\n", std::nullopt, 5, "a\nbb\n"},
        {"cut inside the second line", "", TFileOpen::Create, "a\nbb\n", 3, 2, "a\n"},
        {"cut inside the first line", "", TFileOpen::Create, "a\nbb\n", 1, 0, ""},
        {"cut right after a line end", "", TFileOpen::Create, "a\nbb\n", 2, 2, "a\n"},
        {"appended", "x\n", TFileOpen::Append, "a\n", std::nullopt, 2, "x\na\n"},
        {"appended, cut", "x\n", TFileOpen::Append, "a\nbb\n", 5, 2, "x\na\n"},
        {"appended after a cut line", "x", TFileOpen::Append, "a\n", std::nullopt, 2, "x\na\n"},
        {"no room to end the cut line", "x", TFileOpen::Append, "a\n", 1, 0, "x"},
        {"room to end the cut line only", "x", TFileOpen::Append, "a\n", 2, 0, "x\n"},
    };
    QTemporaryDir dir;
    const std::string path = dir.filePath("rec.dat").toStdString();
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.before;
        TLineFile file;
        ASSERT_TRUE(file.Open(path, c.how));
        std::size_t kept;
        if (c.room) {
            TFileSizeLimit full(*c.room);
            kept = file.Write(c.text);
        } else {
            kept = file.Write(c.text);
        }
        EXPECT_EQ(kept, c.kept);
        EXPECT_EQ(Content(path), c.after);
        EXPECT_TRUE(file.Close());
    }
}

// The file stays open through a full disk: the next write once there is room
// starts on a line of its own, in a file made anew or appended to.
TEST(LineFile, WritingGoesOnOnceThereIsRoomAgain)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("rec.dat").toStdString();
    for (TFileOpen how : {TFileOpen::Create, TFileOpen::Append}) {
        SCOPED_TRACE(int(how));
        std::ofstream(path, std::ios::binary | std::ios::trunc) << "head\n";
        TLineFile file;
        ASSERT_TRUE(file.Open(path, how));
        const std::string start = how == TFileOpen::Create ? "" : "head\n";
        {
            TFileSizeLimit full(start.size() + 4);
            EXPECT_EQ(file.Write("1 a\n2 b\n"), 4u);
            EXPECT_EQ(file.Write("3 c\n"), 0u);
        }
        EXPECT_EQ(file.Write("3 c\n"), 4u);
        EXPECT_EQ(Content(path), start + "1 a\n3 c\n");
    }
}
