// Where a file named for writing lands, links followed, and whether writing it
// is asked about: for every shape of link, the place foretold is the place the
// system really makes the file, and the question comes exactly when that lies
// outside the project folder.

#include "uFileConsent.h"
#include "uFileLoader.h"
#include "uLineFile.h"
#include "uPropertyEditor.h"
#include "ProjectFolder.h"

#include <QDir>
#include <QTemporaryDir>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

// The file the system makes or opens for writing at Path, as the kernel names
// the opened file; empty when it makes none.
std::string WhereTheSystemWrites(const std::string &Path)
{
    const int Fd = ::open(Path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
    if (Fd < 0)
        return std::string();
    char Place[PATH_MAX] = {};
    const ssize_t Length = ::readlink(("/proc/self/fd/" + std::to_string(Fd)).c_str(), Place, sizeof Place - 1);
    ::close(Fd);
    return Length > 0 ? std::string(Place, std::size_t(Length)) : std::string();
}

} // namespace

class FileConsent : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Root.isValid());
        // The temporary folder may itself lie behind a link.
        Top = QDir(Root.path()).canonicalPath().toStdString();
        Project = Top + "/P";
        Outside = Top + "/P-outside";
        for (const std::string &folder : {Project, Project + "/deep", Project + "/real2", Project + "/sub",
                                           Outside, Outside + "/inner"})
            ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder))) << folder;
        std::ofstream(Outside + "/kept.dat") << "keep\n";
        std::ofstream(Project + "/plain.txt") << "a file\n";
        TCurrentProject::Reset();
        TFileConsent::Clear();
    }
    void TearDown() override
    {
        TCurrentProject::Reset();
        TFileConsent::Clear();
        TPropertyEditor::SetDialogs(nullptr);
    }
    // A link at Name in the project folder holding Text.
    void Link(const std::string &Name, const std::string &Text)
    {
        ASSERT_EQ(::symlink(Text.c_str(), (Project + "/" + Name).c_str()), 0) << Name;
    }
    void LayLinks();
    bool InProject(const std::string &Place) const { return Place.rfind(Project + "/", 0) == 0; }

    QTemporaryDir Root;
    std::string Top, Project, Outside;
};

// Every shape of link, each with names of its own, laid in the project folder.
void FileConsent::LayLinks()
{
    // Relative and absolute final links, dangling: the file is made where they lead.
    Link("rel.dat", "../P-outside/rel.dat");
    Link("abs.dat", Top + "/P-outside/abs.dat");
    Link("inner.dat", "sub/inner.dat");
    // A chain of links, the last one dangling out of the folder.
    Link("chain1.dat", "chain2.dat");
    Link("chain2.dat", "sub/../chain3.dat");
    Link("chain3.dat", "../P-outside/chain.dat");
    // A link to a file that is there.
    Link("kept.dat", "../P-outside/kept.dat");
    // A linked folder whose target holds "..": the link in it that leads on
    // starts from where it really lies, two folders below the top.
    Link("deep/sub3", "../real2");
    Link("real2/r.dat", "../../P-outside/made.dat");
    Link("deep/up", "../../P-outside/inner");
    Link("deep/stay", "../sub");
    // Links whose target does not lead anywhere a file can be made.
    Link("nowhere.dat", "../no-such-folder/x.dat");
    Link("loop1", "loop2");
    Link("loop2", "loop1");
    Link("self", "self");
    Link("here", ".");
}

namespace {

struct TLinkCase {
    std::string Name; // in the project folder
    std::string Lands; // where the system makes the file: in P/, in P-outside/, or "" for nowhere
};

const TLinkCase LinkCases[] = {
    {"new.dat", "P/new.dat"},
    {"rel.dat", "P-outside/rel.dat"},
    {"abs.dat", "P-outside/abs.dat"},
    {"inner.dat", "P/sub/inner.dat"},
    {"chain1.dat", "P-outside/chain.dat"},
    {"kept.dat", "P-outside/kept.dat"},
    {"deep/sub3/r.dat", "P-outside/made.dat"},
    {"deep/sub3/new.dat", "P/real2/new.dat"},
    // ".." after a linked folder leaves the folder the link leads to.
    {"deep/sub3/../back.dat", "P/back.dat"},
    {"deep/up/f.dat", "P-outside/inner/f.dat"},
    {"deep/up/../g.dat", "P-outside/g.dat"},
    {"deep/stay/../h.dat", "P/h.dat"},
    {"here/here/dot.dat", "P/dot.dat"},
    {"nowhere.dat", ""},
    {"no-such-folder/x.dat", ""},
    {"plain.txt/x.dat", ""},
    {"loop1", ""},
    {"loop1/x.dat", ""},
    {"self", ""},
};

} // namespace

// The names written as the recorder writes them (the project folder's path
// before them), and as a project without a file names them (relative to the
// working folder). A project without a file has no folder: only a file made
// where its name spells it is not asked about, and only before it is there.
TEST_F(FileConsent, ThePlaceOfANewFileIsWhereTheSystemMakesIt)
{
    LayLinks();
    const QString oldCurrent = QDir::currentPath();
    for (bool relative : {false, true}) {
        SCOPED_TRACE(relative ? "relative names" : "full names");
        if (relative) {
            UseProjectFolder("");
            ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(Project)));
        } else {
            UseProjectFolder(Project + "/");
        }
        for (const TLinkCase &c : LinkCases) {
            SCOPED_TRACE(c.Name);
            const std::string path = relative ? c.Name : Project + "/" + c.Name;
            const std::string foretold = TFileConsent::PlaceOfNewFile(path);
            const bool mayWrite = TFileConsent::MayWrite(path);
            const std::string made = WhereTheSystemWrites(path);
            EXPECT_EQ(made, c.Lands.empty() ? std::string() : Top + "/" + c.Lands);
            EXPECT_EQ(foretold, made);
            const bool spelled = made == QDir::cleanPath(QString::fromStdString(Project + "/" + c.Name)).toStdString();
            EXPECT_EQ(mayWrite, made.empty() || (relative ? spelled : InProject(made)))
                << "asked exactly when made outside";
            EXPECT_EQ(TFileConsent::MayWrite(path), made.empty() || (!relative && InProject(made)))
                << "once the file is there";
            if (!made.empty() && c.Name != "kept.dat")
                ::unlink(made.c_str());
        }
    }
    ASSERT_TRUE(QDir::setCurrent(oldCurrent));
}

namespace {

// Answers every question with Yes and counts them.
class TAnswers : public TEEDialogs {
public:
    bool ChooseColor(TColor &) override { return false; }
    bool ChooseFont(TFont &) override { return false; }
    bool ChooseFile(TEEFileDialog &, QString &) override { return false; }
    void Message(const QString &) override {}
    bool Confirm(const QString &) override
    {
        ++Questions;
        return Yes;
    }
    bool Yes = false;
    int Questions = 0;
};

} // namespace

// A yes holds for the file the question named: another file moved to its
// place is asked about again, and the file approved is not, once it is back.
// A place approved while nothing stood there holds for the file the program
// makes there, not for one that someone else puts there, before or after.
TEST_F(FileConsent, AYesHoldsForTheFileNotForAnotherInItsPlace)
{
    UseProjectFolder(Project + "/");
    TAnswers answers;
    TPropertyEditor::SetDialogs(&answers);
    Link("l", "../P-outside/kept.dat");
    Link("n", "../P-outside/new.dat");
    const std::string kept = Outside + "/kept.dat", away = Outside + "/away.dat", made = Outside + "/new.dat";
    const std::string l = Project + "/l", n = Project + "/n";
    // Made beside and moved in, as a program that saves a file often does.
    auto putOther = [](const std::string &place) {
        std::ofstream(place + ".new") << "another file\n";
        std::filesystem::rename(place + ".new", place);
    };

    answers.Yes = true;
    EXPECT_TRUE(TFileConsent::Settle(l, false));
    EXPECT_EQ(answers.Questions, 1);
    EXPECT_TRUE(TFileConsent::MayWrite(l));
    std::filesystem::rename(kept, away);
    putOther(kept);
    EXPECT_FALSE(TFileConsent::MayWrite(l)) << "another file in its place";
    answers.Yes = false;
    EXPECT_FALSE(TFileConsent::Settle(l, true));
    EXPECT_EQ(answers.Questions, 2);
    std::filesystem::rename(away, kept);
    EXPECT_TRUE(TFileConsent::MayWrite(l)) << "the file approved is back";

    answers.Yes = true;
    EXPECT_TRUE(TFileConsent::Settle(n, false));
    EXPECT_EQ(answers.Questions, 3);
    putOther(made);
    EXPECT_FALSE(TFileConsent::MayWrite(n)) << "made by someone else before the program made it";
    std::filesystem::remove(made);
    EXPECT_TRUE(TFileConsent::MayWrite(n)) << "nothing there: a file made costs nothing";
    TLineFile file;
    ASSERT_TRUE(file.Open(n, TFileOpen::Create));
    EXPECT_EQ(file.Write("1\n"), 2u);
    EXPECT_TRUE(file.Close());
    EXPECT_TRUE(TFileConsent::MayWrite(n)) << "the file the program made there";
    putOther(made);
    EXPECT_FALSE(TFileConsent::MayWrite(n)) << "another file in its place";
}
