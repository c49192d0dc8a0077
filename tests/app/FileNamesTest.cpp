// File names between their stored and full forms, and the window title.

#include "ProjectFolder.h"
#include "VisualOrder.h"
#include "uFileHandling.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The project shown was read from a file in Folder, or from File.
struct ProjectFolder {
    explicit ProjectFolder(const char *Folder) { UseProjectFolder(Folder); }
    explicit ProjectFolder(const std::string &File)
    {
        TCurrentProject::Reset();
        TCurrentProject::ReadFrom(File, false);
    }
    ~ProjectFolder() { TCurrentProject::Reset(); }
};

} // namespace

TEST(FileNames, ExtractPathKeepsEveryFolder)
{
    const struct {
        const char *Name, *Path;
    } Cases[] = {
        {"/home/u/p.pelm", "/home/u/"}, {"p.pelm", ""},
        {"proj.v2/", "proj.v2/"},       {"/home/u/.hidden/p.pelm", "/home/u/.hidden/"},
        {"/data/log", "/data/"},        {"", ""},
        // Only "/" separates folders: a backslash is part of a name.
        {"c:\\a\\b.pelm", ""},          {"/p/back\\slash.pelm", "/p/"},
    };
    for (const auto &C : Cases)
        EXPECT_EQ(TFileHandling::ExtractPath(C.Name), C.Path) << C.Name;
}

TEST(FileNames, RelativeAndAbsoluteAgainstTheProjectFolder)
{
    ProjectFolder P("/home/u/proj/");
    const struct {
        const char *Full, *Stored;
    } Cases[] = {
        {"/home/u/proj/a.pelm", "a.pelm"},
        {"/home/u/other/a.pelm", "/home/u/other/a.pelm"},
        {"/home/u/proj/sub/a.txt", "/home/u/proj/sub/a.txt"},
    };
    for (const auto &C : Cases) {
        EXPECT_EQ(TFileHandling::MakeRelative(C.Full), C.Stored) << C.Full;
        EXPECT_EQ(TFileHandling::MakeAbsolute(C.Stored), C.Full) << C.Stored;
    }
    EXPECT_EQ(TFileHandling::MakeAbsolute(""), "");
}

// The project's folder is its file's: the title never shows a folder, nor
// takes a point in one for the extension's.
TEST(FileNames, CaptionNamesTheProjectCutTo32Characters)
{
    const std::string Name43(43, 'n');
    const struct {
        std::string File;
        bool Named;
        const char *Caption;
    } Cases[] = {
        {"/p/x.pelm", false, "Pelmora"},
        {"/p/plant.pelm", true, "plant - Pelmora"},
        {"/p/" + Name43 + ".pelm", true, "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn - Pelmora"},
        {"/q/a.pelm", true, "a - Pelmora"},
        {"/p/noext", true, "noext - Pelmora"},
        {"/q.v2/a", true, "a - Pelmora"},
        {"/p/back\\slash.pelm", true, "back\\slash - Pelmora"},
        // A character beyond the basic plane counts two; one that does not fit whole goes whole.
        {"/p/" + std::string(31, 'n') + "\xF0\x9F\x98\x80.pelm", true, "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn - Pelmora"},
        {"/p/" + std::string(30, 'n') + "\xF0\x9F\x98\x80.pelm", true,
         "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnn\xF0\x9F\x98\x80 - Pelmora"},
        // A name that could turn the program's name around is isolated.
        {"/p/\u202EPumpe.pelm", true, "\u2068\u202EPumpe\u2069 - Pelmora"},
        {"/p/\u05E9\u05DC\u05D5\u05DD 2.pelm", true, "\u2068\u05E9\u05DC\u05D5\u05DD 2\u2069 - Pelmora"},
        {"/p/a\u2069\u202Eb.pelm", true, "\u2068a\u202Eb\u2069 - Pelmora"},
    };
    for (const auto &C : Cases) {
        ProjectFolder P(C.File);
        const QString Caption = TFileHandling::CaptionText(C.Named);
        EXPECT_EQ(Caption.toStdString(), C.Caption) << C.File;
        const qsizetype Own = Caption.lastIndexOf(QStringLiteral(" - "));
        EXPECT_TRUE(!C.Named || ReadsInOrder(Caption, Own, Caption.size())) << C.File;
    }
}

// However the project's file was named, relative to the working folder of
// the moment, with "." or "..", or through a linked folder, its folder is
// full, as the system found it: a file chosen in it later is stored by its
// bare name, so a copy of the project elsewhere writes its own files.
TEST(FileNames, AProjectNamedRelativeToTheWorkingFolderHasAFullFolder)
{
    QTemporaryDir Top;
    const QString Real = QDir(Top.path()).canonicalPath();
    ASSERT_TRUE(QDir(Real).mkpath(QStringLiteral("sub/deeper")));
    ASSERT_TRUE(QFile::link(Real + QStringLiteral("/sub/deeper"), Real + QStringLiteral("/lnk")));
    const QString Before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(Real));
    const std::string Sub = Real.toStdString() + "/sub/";
    const struct {
        const char *Name;
        std::string Folder;
    } Cases[] = {
        {"sub/p.pelm", Sub},
        {"./sub/p.pelm", Sub},
        {"sub/deeper/../p.pelm", Sub},
        {"lnk/../p.pelm", Sub}, // ".." leaves the folder the link leads to
        {"p.pelm", Real.toStdString() + "/"},
    };
    for (const auto &C : Cases) {
        ProjectFolder P{std::string(C.Name)};
        EXPECT_EQ(TCurrentProject::Folder(), C.Folder) << C.Name;
        EXPECT_EQ(TCurrentProject::File(), C.Folder + "p.pelm") << C.Name;
        EXPECT_EQ(TFileHandling::MakeRelative(C.Folder + "rec.dat"), "rec.dat") << C.Name;
    }
    QDir::setCurrent(Before);
}

TEST(FileNames, RecordFileOutsideTheFolderShowsItsFullPath)
{
    EXPECT_EQ(TFileHandling::ShownFileName("ConsoleLog.txt"), "ConsoleLog.txt");
    EXPECT_EQ(TFileHandling::ShownFileName("/var/log/c.txt"), "/var/log/c.txt");
    EXPECT_TRUE(TFileHandling::ShownFileName("logs/c.txt").startsWith('/'));
}
