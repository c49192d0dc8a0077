// Opening the files a project names: only regular files, and never a wait.

#include "PipeRescue.h"
#include "uRegularFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

class RegularFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        Dir = fs::temp_directory_path() / ("pelmora-regular-" + std::to_string(::getpid()));
        fs::remove_all(Dir);
        fs::create_directories(Dir / "folder");
        Write("file", "old\n");
        ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0600), 0);
        fs::create_symlink(Dir / "file", Dir / "link");
        fs::create_symlink(Dir / "pipe", Dir / "pipelink");
        fs::create_symlink(Dir / "gone", Dir / "dangling");
    }
    void TearDown() override { fs::remove_all(Dir); }

    std::string Path(const std::string &name) const { return (Dir / name).string(); }
    void Write(const std::string &name, const std::string &text) { std::ofstream(Path(name)) << text; }
    std::string Read(const std::string &name) const
    {
        std::ifstream in(Path(name));
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }

    // Opens name as asked, writes "new\n" through what writing opened, closes.
    // Why it did not open goes to Error.
    bool OpenAndWrite(const std::string &name, TFileOpen how)
    {
        bool opened = false;
        const std::string path = name.front() == '/' ? name : Path(name);
        EXPECT_TRUE(ReturnsWithoutPeer(Path("pipe"), [&] {
            errno = EINVAL;
            const int fd = OpenRegularFile(path, how);
            Error = errno;
            opened = fd >= 0;
            if (opened && how != TFileOpen::Read) {
                EXPECT_EQ(::write(fd, "new\n", 4), 4);
            }
            if (opened)
                ::close(fd);
        })) << name << " waited for a peer";
        return opened;
    }

    fs::path Dir;
    int Error = 0;
};

// A name that does not open says why in errno: the system's reason, or 0 for
// something other than a regular file, which the system has no word for.
TEST_F(RegularFile, OnlyRegularFilesOpenAndNothingElseIsTouched)
{
    struct TCase {
        std::string name;
        TFileOpen how;
        bool opens;
        std::string after; // the text of name afterwards
        int error = 0;     // errno when it does not open
    };
    const TCase cases[] = {
        {"file", TFileOpen::Read, true, "old\n"},
        {"file", TFileOpen::Append, true, "old\nnew\n"},
        {"file", TFileOpen::Create, true, "new\n"},
        {"link", TFileOpen::Create, true, "new\n"}, // a link to a regular file is one
        {"missing", TFileOpen::Read, false, "", ENOENT},
        {"missing", TFileOpen::Create, true, "new\n"},
        {"missing", TFileOpen::Append, true, "new\n"},
        {"dangling", TFileOpen::Create, true, "new\n"},
        {"file/inside", TFileOpen::Read, false, "", ENOTDIR},
        {"file/inside", TFileOpen::Create, false, "", ENOTDIR},
        {"pipe", TFileOpen::Read, false, ""},
        {"pipe", TFileOpen::Create, false, ""},
        {"pipe", TFileOpen::Append, false, ""},
        {"pipelink", TFileOpen::Create, false, ""},
        {"folder", TFileOpen::Read, false, ""},
        {"folder", TFileOpen::Create, false, ""},
        {"/dev/null", TFileOpen::Read, false, ""},
        {"/dev/zero", TFileOpen::Append, false, ""},
        {"", TFileOpen::Create, false, ""},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name + " " + std::to_string(int(c.how)));
        Write("file", "old\n");
        fs::remove(Dir / "missing");
        fs::remove(Dir / "gone");
        EXPECT_EQ(OpenAndWrite(c.name, c.how), c.opens);
        if (!c.opens) {
            EXPECT_EQ(Error, c.error) << std::strerror(Error);
        }
        if (c.name.empty() || c.name.front() == '/' || c.name == "folder" || c.name.find("pipe") == 0)
            continue;
        EXPECT_EQ(Read(c.name), c.after);
    }
    EXPECT_EQ(fs::status(Dir / "pipe").type(), fs::file_type::fifo) << "the pipe stays a pipe";
}

// A pipe that a reader holds open would take what is written: it is refused
// all the same, and nothing reaches the reader.
TEST_F(RegularFile, APipeWithAPeerIsRefusedToo)
{
    const int reader = ::open(Path("pipe").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_FALSE(OpenAndWrite("pipe", TFileOpen::Append));
    char c;
    EXPECT_EQ(::read(reader, &c, 1), 0) << "something was written into the pipe";
    ::close(reader);
}

TEST_F(RegularFile, ANewFileMayTakeThePlaceOfARegularFileOrOfNothing)
{
    const struct {
        std::string name;
        bool may;
    } cases[] = {
        {"file", true}, {"link", true}, {"missing", true}, {"dangling", true},
        {"pipe", false}, {"pipelink", false}, {"folder", false}, {"/dev/null", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RegularOrAbsent(c.name.front() == '/' ? c.name : Path(c.name)), c.may) << c.name;
}

} // namespace
