// Record files written in whole lines: what a full disk leaves of a write, how
// writing goes on once there is room again, the head every record begins
// with, and a file taken away while it is written.

#include "FileSizeLimit.h"
#include "RecordingDialogs.h"
#include "uFileConsent.h"
#include "uFileLoader.h"
#include "uLineFile.h"
#include "uSettingLoader.h"
#include "ProjectFolder.h"

#include <QDir>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <functional>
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

// Record files lie in the project folder, a temporary one: a file outside it
// that is there is written only when the user allowed it.
class LineFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseProjectFolder(dir.path().toStdString() + "/");
        TLineFile::ForgetWritten();
    }
    void TearDown() override { TCurrentProject::Reset(); }

    QTemporaryDir dir;
};

TEST_F(LineFile, AWriteTheDiskCutsShortKeepsItsWholeLines)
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
TEST_F(LineFile, WritingGoesOnOnceThereIsRoomAgain)
{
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

// The head stands before every other line of the record: a head the disk had
// no room for waits, and the lines written meanwhile are not written, so none
// stands above it once there is room.
TEST_F(LineFile, TheHeadWaitsForRoomAndStandsFirst)
{
    const std::string path = dir.filePath("rec.dat").toStdString();
    std::ofstream(path, std::ios::binary) << "old\n";
    TLineFile file;
    auto head = [](bool empty) { return std::string(empty ? "" : "\n") + "--- head ---\n"; };
    {
        TFileSizeLimit full(5); // room for the empty line only
        ASSERT_TRUE(file.Open(path, TFileOpen::Append, head));
        EXPECT_TRUE(file.HeadDue());
        EXPECT_EQ(file.Write("1 a\n"), 0u);
    }
    EXPECT_EQ(Content(path), "old\n\n");
    EXPECT_EQ(file.Write("2 b\n"), 4u);
    EXPECT_FALSE(file.HeadDue());
    EXPECT_EQ(Content(path), "old\n\n--- head ---\n2 b\n");

    ASSERT_TRUE(file.Open(path, TFileOpen::Create, head));
    EXPECT_FALSE(file.HeadDue());
    EXPECT_EQ(Content(path), "--- head ---\n") << "an emptied file has nothing to part from";
}

// A record file removed or renamed while it is written: the lines that follow
// go to a file at its path, under a head of their own, and a file that stands
// there by then is appended to. Where the file cannot be made (its folder is
// gone, or the name leads out of the project folder through a link nobody
// allowed), nothing is written until it can.
TEST_F(LineFile, AFileRemovedOrRenamedIsMadeAnewAtItsPath)
{
    QTemporaryDir other;
    const std::string folder = dir.filePath("rec").toStdString();
    const std::string path = folder + "/rec.dat", moved = dir.filePath("moved.dat").toStdString();
    const std::string outside = other.filePath("out.dat").toStdString();
    struct TCase {
        const char *what;
        std::function<void()> act;
        std::size_t kept; // of the line written after it
        std::string after; // at the path
    };
    const TCase cases[] = {
        {"removed", [&] { std::filesystem::remove(path); }, 2, "H empty\n2\n"},
        {"renamed", [&] { std::filesystem::rename(path, moved); }, 2, "H empty\n2\n"},
        {"replaced by another file",
         [&] {
             std::filesystem::remove(path);
             std::ofstream(path) << "other\n";
         },
         2, "other\nH\n2\n"},
        {"its folder removed", [&] { std::filesystem::remove_all(folder); }, 0, ""},
        {"replaced by a link out of the project folder",
         [&] {
             std::filesystem::remove(path);
             std::ofstream(outside) << "outside\n";
             std::filesystem::create_symlink(outside, path);
         },
         0, "outside\n"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::create_directories(folder);
        std::filesystem::remove(path);
        TLineFile file;
        ASSERT_TRUE(file.Open(path, TFileOpen::Create, [](bool empty) { return empty ? "H empty\n" : "H\n"; }));
        EXPECT_EQ(file.Write("1\n"), 2u);
        c.act();
        EXPECT_EQ(file.Write("2\n"), c.kept);
        EXPECT_EQ(Content(path), c.after);
        EXPECT_EQ(file.Write("3\n"), c.kept) << "the file stays where it is now";
    }
    EXPECT_EQ(Content(moved), "H empty\n1\n") << "the renamed file keeps what it had";
    EXPECT_EQ(Content(outside), "outside\n");

    // Once the folder is back, the record goes on there.
    TLineFile file;
    std::filesystem::create_directories(folder);
    std::filesystem::remove(path);
    ASSERT_TRUE(file.Open(path, TFileOpen::Create, [](bool) { return "H\n"; }));
    std::filesystem::remove_all(folder);
    EXPECT_EQ(file.Write("1\n"), 0u);
    std::filesystem::create_directories(folder);
    EXPECT_EQ(file.Write("2\n"), 2u);
    EXPECT_EQ(Content(path), "H\n2\n");
}

// A file that cannot be opened says why: in the user's language where the
// program refused it, as the system says it where the system did. A file
// opened after one that failed says nothing.
TEST_F(LineFile, AFileThatCannotBeOpenedSaysWhy)
{
    QTemporaryDir other;
    const std::string outside = other.filePath("kept.dat").toStdString();
    std::ofstream(outside) << "keep\n";
    std::ofstream(dir.filePath("plain").toStdString()) << "a file\n";
    std::filesystem::create_directory(dir.filePath("folder").toStdString());
    TFileConsent::Clear();
    struct TCase {
        std::string path;
        QString why;
    };
    const TCase cases[] = {
        {"", ulinefile::slinefilerefused.Text()},
        {outside, ulinefile::slinefilenotallowed.Text()},
        {dir.filePath("folder").toStdString(), ulinefile::slinefilenotregular.Text()},
        {dir.filePath("missing/rec.dat").toStdString(), qt_error_string(ENOENT)},
        {dir.filePath("plain/rec.dat").toStdString(), qt_error_string(ENOTDIR)},
        {dir.filePath("rec.dat").toStdString(), QString()},
    };
    TLineFile file;
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(file.Open(c.path, TFileOpen::Create), c.why.isEmpty());
        EXPECT_EQ(file.Failure().Text(), c.why);
    }
    EXPECT_EQ(Content(outside), "keep\n");
}

// Two records never write one file: the file one record writes is refused to
// every other, under whatever name leads to it (the same name, one spelled
// otherwise, a link to it, a linked folder, a second hard link), also while
// the file is away and to be made anew at its place, without emptying it and
// with the reason. Once the first record is closed the file is free again.
TEST_F(LineFile, AFileAnotherRecordWritesIsRefusedWhateverTheName)
{
    const std::string path = dir.filePath("rec.dat").toStdString();
    const std::string hard = dir.filePath("hard.dat").toStdString();
    std::filesystem::create_directory(dir.filePath("sub").toStdString());
    std::filesystem::create_symlink(path, dir.filePath("link.dat").toStdString());
    std::filesystem::create_directory_symlink(dir.path().toStdString(), dir.filePath("sub/up").toStdString());
    struct TCase {
        const char *what;
        std::string second;
        std::function<void()> between;
        std::string written; // by the first
    };
    const TCase cases[] = {
        {"the same name", path, [] {}, "old\nH\n1\n3\n"},
        {"spelled otherwise", dir.filePath("sub/../rec.dat").toStdString(), [] {}, "old\nH\n1\n3\n"},
        {"a link to it", dir.filePath("link.dat").toStdString(), [] {}, "old\nH\n1\n3\n"},
        {"through a linked folder", dir.filePath("sub/up/rec.dat").toStdString(), [] {}, "old\nH\n1\n3\n"},
        {"a second hard link", hard, [] {}, "old\nH\n1\n3\n"},
        {"its file removed", path, [&] { std::filesystem::remove(path); }, "H\n3\n"},
    };
    auto head = [](bool) { return std::string("H\n"); };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(hard);
        std::ofstream(path, std::ios::trunc) << "old\n";
        std::filesystem::create_hard_link(path, hard);
        TLineFile first, second;
        ASSERT_TRUE(first.Open(path, TFileOpen::Append, head));
        EXPECT_EQ(first.Write("1\n"), 2u);
        c.between();
        EXPECT_FALSE(second.Open(c.second, TFileOpen::Create, head));
        EXPECT_EQ(second.Failure().Text(), ulinefile::slinefileinuse.Text());
        EXPECT_EQ(second.Write("2\n"), 0u);
        EXPECT_EQ(first.Write("3\n"), 2u);
        EXPECT_EQ(Content(path), c.written) << "neither emptied nor written by the second";
        EXPECT_TRUE(first.Close());
        EXPECT_TRUE(second.Open(c.second, TFileOpen::Create, head)) << "free once the first is closed";
        EXPECT_TRUE(second.Failure().IsEmpty());
    }
}

// A write that fails keeps the system's reason, which a record shows with the
// lines its queue lost before they reached the file.
TEST_F(LineFile, AWriteThatFailsSaysWhy)
{
    const std::string path = dir.filePath("rec.dat").toStdString();
    TLineFile file;
    ASSERT_TRUE(file.Open(path, TFileOpen::Create));
    EXPECT_TRUE(file.LossReason(false).IsEmpty());
    EXPECT_EQ(file.LossReason(true).Text(), ulinefile::slinefilequeuefull.Text());
    {
        TFileSizeLimit full(2);
        EXPECT_EQ(file.Write("1\n2\n"), 2u);
    }
    EXPECT_EQ(file.Failure().Text(), qt_error_string(EFBIG));
    EXPECT_EQ(file.LossReason(true).Text(), qt_error_string(EFBIG) + u'\n' + ulinefile::slinefilequeuefull.Text());
    ASSERT_TRUE(file.Open(path, TFileOpen::Append));
    EXPECT_TRUE(file.Failure().IsEmpty()) << "a file opened anew has failed in nothing yet";
}

// A record starts a file anew, emptying it, only where no other record wrote
// it since the program started: the file another record wrote is appended to,
// whatever name leads there (the same name, a link, a second hard link), and
// once two records wrote it, neither empties it. A file only the record itself
// wrote, as after its values were cleared, is started anew.
TEST_F(LineFile, AFileAnotherRecordWroteIsAppendedToNeverStartedAnew)
{
    auto head = [](bool empty) { return std::string(empty ? "" : "\n") + "H\n"; };
    auto write = [&](TLineFile &record, const std::string &path, const std::string &line) {
        ASSERT_TRUE(record.Open(path, TFileOpen::Create, head));
        EXPECT_EQ(record.Write(line), line.size());
        EXPECT_TRUE(record.Close());
    };
    using TLink = std::function<void(const std::string &file, const std::string &other)>;
    struct TCase {
        const char *what;
        std::string file, other; // the first record's name, and the second's
        TLink link;
    };
    const TCase cases[] = {
        {"the same name", "a.dat", "a.dat", [](auto &, auto &) {}},
        {"a link", "b.dat", "b-link.dat", [](auto &file, auto &other) { std::filesystem::create_symlink(file, other); }},
        {"a second hard link", "c.dat", "c-hard.dat",
         [](auto &file, auto &other) { std::filesystem::create_hard_link(file, other); }},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = dir.filePath(QString::fromStdString(c.file)).toStdString();
        const std::string other = dir.filePath(QString::fromStdString(c.other)).toStdString();
        std::ofstream(file) << "yesterday\n";
        c.link(file, other);
        TLineFile first, second;
        write(first, file, "1\n");
        EXPECT_EQ(Content(file), "H\n1\n") << "no record wrote it yet";
        write(second, other, "2\n");
        EXPECT_EQ(Content(file), "H\n1\n\nH\n2\n");
        write(first, file, "3\n");
        EXPECT_EQ(Content(file), "H\n1\n\nH\n2\n\nH\n3\n") << "both wrote it";
    }
    TLineFile alone;
    const std::string own = dir.filePath("own.dat").toStdString();
    write(alone, own, "1\n");
    write(alone, own, "2\n");
    EXPECT_EQ(Content(own), "H\n2\n");
}

// The project's own file and the settings file are never a record's file,
// under any name: they are refused as they are, with the reason, and not
// asked about before a run.
TEST_F(LineFile, TheProjectFileAndTheSettingsFileAreNeverARecordsFile)
{
    QTemporaryDir work;
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(work.path()));
    const std::string project = dir.filePath("p.pelm").toStdString();
    const std::string settings = QDir(work.path()).filePath(TSettingLoad::FileName).toStdString();
    std::ofstream(project) << "PMGENERAL\n";
    std::ofstream(settings) << "PMGLOBALGENERAL\n";
    TCurrentProject::ReadFrom(project, false);
    std::filesystem::create_symlink(project, dir.filePath("p-link").toStdString());
    std::filesystem::create_hard_link(project, dir.filePath("p-hard").toStdString());
    struct TCase {
        std::string name;
        QString why;
    } cases[] = {
        {project, ulinefile::slinefileproject.Text()},
        {dir.filePath("p-link").toStdString(), ulinefile::slinefileproject.Text()},
        {dir.filePath("p-hard").toStdString(), ulinefile::slinefileproject.Text()},
        {TSettingLoad::FileName, ulinefile::slinefilesettings.Text()},
        {settings, ulinefile::slinefilesettings.Text()},
    };
    TRecordingDialogs answers;
    answers.ConfirmAnswer = true;
    TPropertyEditor::SetDialogs(&answers);
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        TLineFile record;
        for (TFileOpen how : {TFileOpen::Create, TFileOpen::Append}) {
            record.Settle(c.name, how);
            EXPECT_FALSE(record.Open(c.name, how));
            EXPECT_EQ(record.Failure().Text(), c.why);
        }
    }
    TPropertyEditor::SetDialogs(nullptr);
    EXPECT_TRUE(answers.Questions.isEmpty()) << answers.Questions.join(u'|').toStdString();
    EXPECT_EQ(Content(project), "PMGENERAL\n");
    EXPECT_EQ(Content(settings), "PMGLOBALGENERAL\n");
    QDir::setCurrent(before);
}
