// The file recorder: the rows it writes over runs, its file name, its save set.

#include "FileSizeLimit.h"
#include "PipeRescue.h"
#include "ProjectFolderFixture.h"
#include "SaveSetHelpers.h"
#include "UdpPeer.h"
#include "VisualOrder.h"
#include "uFileConsent.h"
#include "uFileLoader.h"
#include "uLineFile.h"
#include "uPMFileRec.h"
#include "uPropertyEditor.h"
#include "uRibbonButton.h"
#include "uCurrentProject.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <deque>
#include <fstream>
#include <regex>
#include <sstream>

using TRecLines = std::vector<std::string>;

// Answers the file dialog with the queued names and every question with Answer.
class TRecorderDialogs : public TEEDialogs {
public:
    bool ChooseColor(TColor &) override { return false; }
    bool ChooseFont(TFont &) override { return false; }
    bool ChooseFile(TEEFileDialog &, QString &fileName) override
    {
        if (Files.empty())
            return false;
        fileName = Files.front();
        Files.pop_front();
        return true;
    }
    void Message(const QString &) override {}
    bool Confirm(const QString &text) override
    {
        Questions << text;
        return Answer;
    }
    std::deque<QString> Files;
    QStringList Questions;
    bool Answer = false;
};

class FileRecorder : public ProjectFolderTest {
protected:
    // A test that answered the dialogs leaves none behind, also when it fails.
    void TearDown() override
    {
        TPropertyEditor::SetDialogs(nullptr);
        ProjectFolderTest::TearDown();
    }
    TPMFileRec *NewRecorder(const TRecLines &sources)
    {
        TPMFileRec *r = TPMFileRec::ElemCreate();
        int qty = int(sources.size());
        r->SetChannelQty(qty);
        std::string first = sources[0];
        r->SetSource(first);
        for (int i = 2; i <= qty; ++i) {
            std::string s = sources[std::size_t(i - 1)];
            r->SetColumnSource(i, s);
        }
        return r;
    }
    // A run's start as a connect makes it: the questions first, then the files.
    static void StartRun()
    {
        TPMElement::SettleFilesAll();
        TPMElement::StartAll();
    }
    // One run: compile, connect, start, the frames, a display refresh, stop.
    void RecordRun(const TRecLines &frames)
    {
        CompileAll();
        Connect();
        StartRun();
        for (const std::string &f : frames)
            Receive(f);
        TPMElement::RefreshAll();
        TPMElement::StopAll();
        EndRun();
    }
    // A file outside the project folder that holds "keep"; the dialogs answer the
    // questions, and no file is approved yet.
    std::string KeptFileOutside(TRecorderDialogs &dialogs)
    {
        const std::string kept = Other.path().toStdString() + "/kept.txt";
        std::ofstream(kept) << "keep\n";
        TPropertyEditor::SetDialogs(&dialogs);
        TFileConsent::Clear();
        return kept;
    }
    // The file's lines, each header line as "HEADER" once its form is checked; a
    // name without a folder lies in the project folder.
    TRecLines Recorded(const std::string &name = "record.dat")
    {
        std::ifstream in(name.front() == '/' ? name : InFolder(name), std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        EXPECT_EQ(all.str().find('\r'), std::string::npos);
        TRecLines lines;
        std::string line;
        static const std::regex header(R"(--- \d\d\.\d\d\.\d{4} \d\d:\d\d\.\d\d ---)");
        while (std::getline(all, line))
            lines.push_back(std::regex_match(line, header) ? "HEADER" : line);
        return lines;
    }

    QTemporaryDir Other;
};

TEST_F(FileRecorder, NewRecorderDefaults)
{
    TPMFileRec *r = TPMFileRec::ElemCreate();
    EXPECT_EQ(r->ElementType, 10);
    EXPECT_EQ(r->GetTypeName(), "PMFileRec");
    EXPECT_EQ(r->IOMode, IOModeMixed);
    EXPECT_EQ(r->size(), QSize(160, 40));
    EXPECT_TRUE(r->StartStop);
    EXPECT_TRUE(r->CyclicRefresh);
    EXPECT_EQ(r->FileName, "record.dat");
    EXPECT_EQ(r->FileLabel->text(), "record.dat");
    EXPECT_EQ(r->NameLabel->text(), "Rekorder");
    EXPECT_FALSE(r->IconImage->pixmap().isNull());
    EXPECT_EQ(r->ColumnElem[1], r);
    EXPECT_EQ(r->ColumnElem[2]->GetTypeName(), "PMFileRecCH2");
    EXPECT_EQ(r->ColumnElem[10]->GetTypeName(), "PMFileRecCH10");
    EXPECT_TRUE(r->ColumnElem[2]->Attached);
    EXPECT_FALSE(r->ColumnElem[2]->RegisterDeps); // one column in use
    std::string source = "#3";
    r->SetSource(source);
    EXPECT_EQ(r->NameLabel->text(), Iso("Rekorder") + "=" + Iso("#3"));
    bool off = false;
    r->SetShowDenom(off);
    EXPECT_EQ(r->NameLabel->text(), "=" + Iso("#3"));
    r->SetShowSource(off);
    EXPECT_EQ(r->NameLabel->text(), "");
}

// Runs append with numbering going on; a value reset makes the next run start
// the file afresh.
TEST_F(FileRecorder, RunsAppendUntilAValueResetEmptiesTheFile)
{
    TPMFileRec *r = NewRecorder({"#3"});
    RecordRun({"#3F12,5;", "#3F13;"});
    EXPECT_EQ(Recorded(), (TRecLines{"HEADER", "1 12.5", "2 13"}));
    RecordRun({"#3F-1E-7;"});
    EXPECT_EQ(Recorded(), (TRecLines{"HEADER", "1 12.5", "2 13", "HEADER", "3 -1E-07"}));
    r->Reset();
    RecordRun({"#3F7;", "#3Stext;"});
    EXPECT_EQ(Recorded(), (TRecLines{"HEADER", "1 7", "2 text"}));
    EXPECT_FALSE(r->FileOpen);
}

TEST_F(FileRecorder, LineFormsFollowTheOptions)
{
    struct TCase {
        bool ordinal, timestamp, csv;
        TRecLines sources, frames, lines; // "T" in a line stands for the time stamp
    };
    const TCase cases[] = {
        {false, false, false, {"#3"}, {"#3F1,25;", "#3F2;"}, {"HEADER", "1.25", "2"}},
        {true, false, false, {"#3", "", "#5"}, {"#5F7;", "#3F1;"}, {"HEADER", "1 1  7"}},
        {true, true, true, {"#3", "#4"}, {"#4Sabc;", "#3F12,5;"}, {"sep=;", "HEADER", "1;T;12.5;abc"}},
        {false, false, true, {"#3", "#4"}, {"#4Sx\"y;", "#3F1;", "#4Sa\rb;", "#3F2;"},
         {"sep=;", "HEADER", "1;\"x\"\"y\"", "2;a b"}},
        {true, false, false, {"#3+", "#4"}, {"#4F1;", "#3F1;"}, {"HEADER"}},
        {true, false, false, {"#3*2", "#4*2"}, {"#4F3;", "#3F2;"}, {"HEADER", "1 4 6"}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.sources[0] + " " + c.frames[0]);
        // Each recorder in a file of its own: one another recorder wrote is appended to.
        std::remove(InFolder("record.dat").c_str());
        TPMFileRec *r = NewRecorder(c.sources);
        bool ordinal = c.ordinal, timestamp = c.timestamp, csv = c.csv;
        r->SetOrdinal(ordinal);
        r->SetTimestamp(timestamp);
        r->SetCsvFile(csv);
        RecordRun(c.frames);
        TRecLines lines = Recorded();
        for (std::string &line : lines)
            line = std::regex_replace(line, std::regex(R"(^1;\d+\.\d\d;)"), "1;T;");
        EXPECT_EQ(lines, c.lines);
        delete r;
    }
}

// A bare name lies in the project folder; a file that cannot be opened
// records nothing and leaves the recorder closed.
TEST_F(FileRecorder, FileNamesResolveInTheProjectFolder)
{
    QDir(Dir.path()).mkdir("sub");
    struct TCase {
        std::string name, path;
        bool opens;
    };
    const TCase cases[] = {
        {"rec.txt", "rec.txt", true},
        {"sub/rec.txt", "sub/rec.txt", true},
        {"", "record.dat", true},
        {"missing/rec.txt", "missing/rec.txt", false},
        {"../rec.txt", "", false},
        {"sub/../../rec.txt", "", false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        TPMFileRec *r = NewRecorder({"#3"});
        std::string name = c.name;
        r->SetFileName(name);
        EXPECT_EQ(r->RecordPath(), c.path.empty() ? "" : TCurrentProject::Folder() + c.path);
        CompileAll();
        TPMElement::StartAll();
        EXPECT_EQ(r->FileOpen.load(), c.opens);
        Receive("#3F5;");
        TPMElement::StopAll();
        if (c.opens) {
            EXPECT_EQ(Recorded(c.path), (TRecLines{"HEADER", "1 5"}));
        }
        delete r;
    }
}

// A project file can name any file the user may write: one outside the project
// folder is emptied only when the user says yes, once; the caption shows its
// full path.
TEST_F(FileRecorder, AFileOutsideTheProjectFolderIsEmptiedOnlyWhenConfirmed)
{
    QTemporaryDir other;
    QDir(other.path()).mkdir("sub");
    const std::string kept = other.path().toStdString() + "/kept.txt";
    std::ofstream(kept) << "keep\n";
    TRecorderDialogs dialogs;
    TPropertyEditor::SetDialogs(&dialogs);
    TFileConsent::Clear();
    TPMFileRec *r = NewRecorder({"#3"});
    std::string name = other.path().toStdString() + "/sub/../kept.txt";
    r->SetFileName(name);
    EXPECT_EQ(FullText(r->FileLabel).toStdString(), kept);
    CompileAll();

    TPMElement::StartAll(); // opening a file never asks
    EXPECT_TRUE(dialogs.Questions.isEmpty());
    EXPECT_FALSE(r->FileOpen);
    TPMElement::StopAll();
    StartRun();
    EXPECT_FALSE(r->FileOpen);
    ASSERT_EQ(dialogs.Questions.size(), 1);
    EXPECT_TRUE(dialogs.Questions[0].contains(QString::fromStdString(kept))) << dialogs.Questions[0].toStdString();
    TPMElement::StopAll();
    std::ifstream in(kept);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep\n");

    dialogs.Answer = true;
    StartRun();
    EXPECT_TRUE(r->FileOpen);
    Receive("#3F5;");
    TPMElement::StopAll();
    r->Reset();
    StartRun(); // emptied again, without a second question
    Receive("#3F6;");
    TPMElement::StopAll();
    EXPECT_EQ(dialogs.Questions.size(), 2);
    EXPECT_EQ(Recorded(kept), (TRecLines{"HEADER", "1 6"}));

    // A name in the project folder and a file not there yet are no question.
    for (std::string inside : {std::string("rec.txt"), other.path().toStdString() + "/new.txt"}) {
        std::ofstream(InFolder("rec.txt")) << "old\n";
        r->SetFileName(inside);
        r->Reset();
        StartRun();
        EXPECT_TRUE(r->FileOpen) << inside;
        TPMElement::StopAll();
    }
    EXPECT_EQ(dialogs.Questions.size(), 2);
}

// Later runs append; a name changed meanwhile to a file outside the project
// folder is not appended to either until the user says yes.
TEST_F(FileRecorder, ALaterRunAppendsToAFileOutsideTheProjectFolderOnlyWhenConfirmed)
{
    TRecorderDialogs dialogs;
    const std::string kept = KeptFileOutside(dialogs);
    TPMFileRec *r = NewRecorder({"#3"});
    RecordRun({"#3F1;"}); // record.dat in the project folder: the file is made
    std::string name = kept;
    r->SetFileName(name);

    StartRun(); // refused
    EXPECT_EQ(dialogs.Questions.size(), 1);
    EXPECT_TRUE(r->FileFailed);
    EXPECT_FALSE(r->FileOpen);
    TPMElement::StopAll();
    EXPECT_EQ(Recorded(kept), (TRecLines{"keep"}));

    dialogs.Answer = true;
    for (const char *frame : {"#3F2;", "#3F3;"}) { // the second run asks no more
        StartRun();
        EXPECT_TRUE(r->FileOpen);
        Receive(frame);
        TPMElement::StopAll();
    }
    EXPECT_EQ(dialogs.Questions.size(), 2);
    EXPECT_EQ(Recorded(kept), (TRecLines{"keep", "HEADER", "2 2", "HEADER", "3 3"}));
}

// A yes holds for the file the question named, not for the name: a link
// turned to another file outside the project folder is asked about again, and
// loading the project again ends every yes, so its first run does not write
// the file before the user is asked again.
TEST_F(FileRecorder, AYesHoldsForTheFileItNamedUntilAProjectIsLoaded)
{
    TRecorderDialogs dialogs;
    const std::string out = KeptFileOutside(dialogs);
    const std::string a = Other.path().toStdString() + "/a.dat", victim = Other.path().toStdString() + "/victim.dat";
    std::ofstream(a) << "a\n";
    std::ofstream(victim) << "precious\n";
    const std::string beside = "../" + QFileInfo(Other.path()).fileName().toStdString() + "/";
    auto linkTo = [&](const std::string &target) {
        ::unlink(InFolder("l").c_str());
        return ::symlink((beside + target).c_str(), InFolder("l").c_str()) == 0;
    };
    std::ofstream(InFolder("p.pelm")) << "PMFILEREC\nsource \"#3\"\nfile \"l\"\n";
    auto load = [&] {
        bool ok = false;
        TFileLoad::LoadProject(InFolder("p.pelm"), ok);
        EXPECT_TRUE(ok);
        const auto &elements = ActiveSheet->ElementList;
        const auto last = std::find_if(elements.rbegin(), elements.rend(),
                                       [](TPMElement *e) { return dynamic_cast<TPMFileRec *>(e); });
        return last == elements.rend() ? nullptr : static_cast<TPMFileRec *>(*last);
    };
    auto run = [&](TPMFileRec *r, const std::string &frame) {
        CompileAll();
        StartRun();
        const bool open = r->FileOpen;
        Receive(frame);
        TPMElement::StopAll();
        return open;
    };

    ASSERT_TRUE(linkTo("a.dat"));
    TPMFileRec *r = load();
    ASSERT_NE(r, nullptr);
    dialogs.Answer = true;
    EXPECT_TRUE(run(r, "#3F1;"));
    ASSERT_EQ(dialogs.Questions.size(), 1);
    EXPECT_TRUE(dialogs.Questions[0].contains(QString::fromStdString(a))) << dialogs.Questions[0].toStdString();
    EXPECT_EQ(Recorded(a), (TRecLines{"HEADER", "1 1"}));

    ASSERT_TRUE(linkTo("victim.dat"));
    dialogs.Answer = false;
    EXPECT_FALSE(run(r, "#3F2;"));
    ASSERT_EQ(dialogs.Questions.size(), 2) << "the name leads to another file now";
    EXPECT_TRUE(dialogs.Questions[1].contains(QString::fromStdString(victim))) << dialogs.Questions[1].toStdString();
    EXPECT_EQ(Recorded(victim), (TRecLines{"precious"}));

    dialogs.Answer = true; // appended to, as the question says
    EXPECT_TRUE(run(r, "#3F3;"));
    EXPECT_EQ(dialogs.Questions.size(), 3);
    EXPECT_EQ(Recorded(victim), (TRecLines{"precious", "HEADER", "2 3"}));

    delete r;
    r = load(); // the same project again: its first run is asked about anew
    ASSERT_NE(r, nullptr);
    dialogs.Answer = false;
    EXPECT_FALSE(run(r, "#3F4;"));
    EXPECT_EQ(dialogs.Questions.size(), 4);
    EXPECT_EQ(Recorded(victim), (TRecLines{"precious", "HEADER", "2 3"}));
    EXPECT_EQ(Recorded(out), (TRecLines{"keep"}));
}

// A name is resolved once, as the system resolves it: ".." after a linked
// folder leaves the folder the link leads to. The question names the file
// that would be written and the name as written, the caption the file
// written, and a yes writes there.
TEST_F(FileRecorder, ANameThroughALinkedFolderIsTheFileTheSystemWrites)
{
    TRecorderDialogs dialogs;
    KeptFileOutside(dialogs);
    const std::string out = Other.path().toStdString();
    ASSERT_TRUE(QDir(Other.path()).mkpath("sub"));
    ASSERT_EQ(::symlink((out + "/sub").c_str(), InFolder("lnk").c_str()), 0);
    TPMFileRec *r = NewRecorder({"#3"});
    std::string name = "lnk/../x1.dat";
    r->SetFileName(name);
    EXPECT_EQ(FullText(r->FileLabel).toStdString(), out + "/x1.dat");
    CompileAll();
    StartRun();
    EXPECT_FALSE(r->FileOpen);
    TPMElement::StopAll();
    ASSERT_EQ(dialogs.Questions.size(), 1);
    const QString question = dialogs.Questions[0];
    EXPECT_TRUE(question.contains(QString::fromStdString(InFolder("lnk/../x1.dat")))) << question.toStdString();
    EXPECT_TRUE(question.contains(QString::fromStdString(out + "/x1.dat"))) << question.toStdString();
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(InFolder("x1.dat"))));
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(out + "/x1.dat")));

    dialogs.Answer = true;
    RecordRun({"#3F1;"});
    EXPECT_EQ(Recorded(out + "/x1.dat"), (TRecLines{"HEADER", "1 1"}));
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(InFolder("x1.dat"))));
}

// What the user picks in the program's own save dialog, which asks before
// replacing a file, is written without a further question.
TEST_F(FileRecorder, ANamePickedInTheSaveDialogNeedsNoQuestion)
{
    QTemporaryDir other;
    const QString picked = other.path() + "/picked.txt";
    std::ofstream(picked.toStdString()) << "old\n";
    TRecorderDialogs dialogs;
    dialogs.Files = {picked};
    QWidget panel(RunSheet.get());
    panel.setGeometry(400, 0, EEPanelWidth, 600);
    TPropertyEditor::EEInit(&panel);
    TPropertyEditor::SetDialogs(&dialogs);
    TFileConsent::Clear();
    TPMFileRec::BuildListing();
    TPMFileRec *r = NewRecorder({"#3"});
    TPropertyEditor::Show(TPMFileRec::Listing, r);
    auto *row = dynamic_cast<TEEEDateiauswahl *>(TPMFileRec::Listing->Entries[19]);
    ASSERT_NE(row, nullptr);
    row->Button->Click();
    EXPECT_EQ(r->FileName, picked.toStdString());
    CompileAll();
    TPMElement::StartAll();
    EXPECT_TRUE(r->FileOpen);
    TPMElement::StopAll();
    EXPECT_TRUE(dialogs.Questions.isEmpty()) << dialogs.Questions.join(u'|').toStdString();
    TPropertyEditor::EEDone();
}

// A file that cannot be opened shows on the recorder until a run start opens
// one: its name turns red and its tooltip says why, in the user's language
// or as the system says it. The rows of such a run are lost to the recorder:
// they light its warning, and no receive loss, for every frame arrived.
TEST_F(FileRecorder, AFileThatCannotBeOpenedShowsOnTheRecorderWithTheReason)
{
    TRecorderDialogs dialogs; // says no
    const std::string kept = KeptFileOutside(dialogs);
    std::ofstream(InFolder("plain")) << "a file\n";
    ASSERT_TRUE(QDir(Dir.path()).mkdir("folder"));
    struct TCase {
        std::string name;
        QString why;
    };
    const TCase cases[] = {
        {"missing/rec.txt", qt_error_string(ENOENT)},
        {"plain/rec.txt", qt_error_string(ENOTDIR)},
        {"folder", ulinefile::slinefilenotregular.Text()},
        {"sub/../../rec.txt", ulinefile::slinefilerefused.Text()},
        {kept, ulinefile::slinefilenotallowed.Text()},
    };
    TPMFileRec *r = NewRecorder({"#3"});
    const TColor normal = TextColor(r->FileLabel);
    CompileAll();
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        std::string name = c.name;
        r->SetFileName(name);
        Hub->Notify.RecordLoss = 0;
        Connect();
        StartRun();
        EXPECT_FALSE(r->FileOpen);
        EXPECT_TRUE(r->FileFailed);
        EXPECT_EQ(TextColor(r->FileLabel), FailedFileColor);
        EXPECT_EQ(r->FileLabel->toolTip(), FullText(r->FileLabel) + u'\n' + c.why);
        for (int i = 0; i < 250; ++i)
            Receive("#3F" + std::to_string(i) + ";");
        TPMElement::RefreshAll();
        EXPECT_EQ(Hub->Notify.RecordLoss.load(), 250);
        EXPECT_EQ(Hub->Notify.RecvLoss.load(), 0);
        TPMElement::StopAll();
        EndRun();
        EXPECT_TRUE(r->FileFailed) << "still shown after the run";
        EXPECT_TRUE(r->FileLabel->toolTip().endsWith(c.why));
        Receive("#3F1;");
        EXPECT_EQ(Hub->Notify.RecordLoss.load(), 250) << "no run, nothing lost";
    }
    EXPECT_EQ(Recorded(kept), (TRecLines{"keep"}));

    std::string name = "rec.txt";
    r->SetFileName(name);
    EXPECT_FALSE(r->FileFailed) << "a new name starts afresh";
    EXPECT_EQ(TextColor(r->FileLabel), normal);
    EXPECT_TRUE(r->FileLabel->toolTip().isEmpty());
    RecordRun({"#3F1;"});
    EXPECT_FALSE(r->FileFailed);
    EXPECT_EQ(Recorded("rec.txt"), (TRecLines{"HEADER", "1 1"}));
}

// A recorder too low for two lines folds its file into the line that names the
// recorded channel: a file that cannot be opened then turns that line red, and
// its tooltip says why; at two lines' height the file's own line shows it again.
TEST_F(FileRecorder, AFileFoldedIntoTheChannelLineThatCannotBeOpenedShowsThere)
{
    TPMFileRec *r = NewRecorder({"#3"});
    const TColor normal = TextColor(r->FileLabel);
    std::string name = "missing/rec.txt";
    r->SetFileName(name);
    CompileAll();
    Connect();
    StartRun();
    ASSERT_TRUE(r->FileFailed);
    const QString why = qt_error_string(ENOENT);
    int height = 30;
    r->SetSizeY(height);
    EXPECT_TRUE(r->FileLabel->isHidden());
    EXPECT_TRUE(FullText(r->NameLabel).endsWith(" " + Iso("missing/rec.txt")));
    EXPECT_EQ(TextColor(r->NameLabel), FailedFileColor);
    EXPECT_EQ(r->NameLabel->toolTip(), FullText(r->NameLabel) + u'\n' + why);
    height = 40;
    r->SetSizeY(height);
    EXPECT_EQ(TextColor(r->NameLabel), normal);
    EXPECT_EQ(TextColor(r->FileLabel), FailedFileColor);
    EXPECT_EQ(r->FileLabel->toolTip(), FullText(r->FileLabel) + u'\n' + why);
    TPMElement::StopAll();
    EndRun();
}

// A name in the project folder that leads out of it through a link is asked
// about with the file it leads to: that file is what would be emptied, or
// made. A no leaves it as it was, or not there; a link that stays in the
// folder is no question.
TEST_F(FileRecorder, TheQuestionForALinkNamesTheFileItLeadsTo)
{
    TRecorderDialogs dialogs;
    const std::string kept = KeptFileOutside(dialogs);
    const std::string outside = Other.path().toStdString();
    ASSERT_EQ(::symlink(outside.c_str(), InFolder("out").c_str()), 0);
    // A linked folder: a link in it leads on from where it really lies, one
    // folder below the project folder, to the folder beside it.
    ASSERT_TRUE(QDir(Dir.path()).mkpath("deep") && QDir(Dir.path()).mkpath("real2"));
    ASSERT_EQ(::symlink("../real2", InFolder("deep/sub3").c_str()), 0);
    const std::string besideProject = "../../" + QFileInfo(Other.path()).fileName().toStdString();
    ASSERT_EQ(QFileInfo(Other.path()).dir(), QFileInfo(Dir.path()).dir()) << "the two folders lie side by side";
    struct TCase {
        std::string name, link, target; // the link (if any) is made at name, leading to target
        bool asked;
    };
    const TCase cases[] = {
        {"rec.txt", kept, kept, true},
        {"new.txt", outside + "/new.txt", outside + "/new.txt", true},
        {"out/made.txt", "", outside + "/made.txt", true},
        {"inner.txt", InFolder("inner-target.txt"), InFolder("inner-target.txt"), false},
        {"deep/sub3/r.dat", besideProject + "/made.dat", outside + "/made.dat", true},
    };
    TPMFileRec *r = NewRecorder({"#3"});
    CompileAll();
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.link.empty()) {
            ASSERT_EQ(::symlink(c.link.c_str(), InFolder(c.name).c_str()), 0);
        }
        const bool existed = QFileInfo::exists(QString::fromStdString(c.target));
        std::string name = c.name;
        r->SetFileName(name);
        r->Reset();
        dialogs.Questions.clear();
        StartRun();
        EXPECT_EQ(r->FileOpen.load(), !c.asked);
        TPMElement::StopAll();
        ASSERT_EQ(dialogs.Questions.size(), c.asked ? 1 : 0);
        if (!c.asked)
            continue;
        const QString question = dialogs.Questions[0];
        EXPECT_TRUE(question.contains(QString::fromStdString(InFolder(c.name)))) << question.toStdString();
        EXPECT_TRUE(question.contains(QString::fromStdString(c.target))) << question.toStdString();
        EXPECT_EQ(QFileInfo::exists(QString::fromStdString(c.target)), existed);
    }
    EXPECT_EQ(Recorded(kept), (TRecLines{"keep"}));

    dialogs.Answer = true; // the file is made where the link leads
    std::string name = "new.txt";
    r->SetFileName(name);
    RecordRun({"#3F1;"});
    EXPECT_EQ(Recorded(outside + "/new.txt"), (TRecLines{"HEADER", "1 1"}));
}

// A record file that is a named pipe, in the project folder (no question) or
// outside it, with a reader at its other end or none, is a file that cannot
// be opened: the run starts at once, nothing is asked, nothing reaches the
// pipe, and the recorder shows the failure.
TEST_F(FileRecorder, APipeAsRecordFileIsRefusedWithoutWaiting)
{
    TRecorderDialogs dialogs;
    dialogs.Answer = true;
    TPropertyEditor::SetDialogs(&dialogs);
    TFileConsent::Clear();
    TPMFileRec *r = NewRecorder({"#3"});
    CompileAll();
    for (const std::string &pipe : {InFolder("rec.pipe"), Other.path().toStdString() + "/rec.pipe"})
        for (bool reader : {false, true}) {
            SCOPED_TRACE(pipe + (reader ? " with a reader" : ""));
            ::unlink(pipe.c_str());
            ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
            const int peer = reader ? ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK) : -1;
            std::string name = pipe;
            r->SetFileName(name);
            r->Reset();
            Connect();
            EXPECT_TRUE(ReturnsWithoutPeer(pipe, [] { StartRun(); }));
            EXPECT_FALSE(r->FileOpen);
            EXPECT_TRUE(r->FileFailed);
            TPMElement::StopAll();
            EndRun();
            EXPECT_TRUE(dialogs.Questions.isEmpty()) << dialogs.Questions.join(u'|').toStdString();
            if (peer >= 0) {
                char c;
                EXPECT_EQ(::read(peer, &c, 1), 0) << "something was written into the pipe";
                ::close(peer);
            }
        }
}

TEST_F(FileRecorder, SaveSetHoldsTheColumnsInUse)
{
    TPMFileRec *r = NewRecorder({"#1", "#2", "#3 * 2"});
    std::string file = "out.csv";
    r->SetFileName(file);
    bool on = true, off = false;
    r->SetCsvFile(on);
    r->SetOrdinal(off);
    EXPECT_EQ(SavedText(r).substr(0, 10), "PMFILEREC\n");
    EXPECT_EQ(SavedKeys(r), (TRecLines{"disabled", "denom", "channelQty", "source", "source2", "source3",
                                       "showDenom", "showSource", "position", "size", "file", "ordinal",
                                       "timestamp", "csvfile", "hideInRun"}));
    EXPECT_NE(SavedText(r).find("\nsource3 \"#3 * 2\"\n"), std::string::npos);
    ExpectCopiesKeepEverySavedValue(r);
    auto *loaded = static_cast<TPMFileRec *>(LoadedCopy(r));
    EXPECT_EQ(loaded->ChannelQty, 3);
    EXPECT_TRUE(loaded->ColumnElem[3]->RegisterDeps);
    EXPECT_FALSE(loaded->ColumnElem[4]->RegisterDeps);
    int qty = 15;
    r->SetChannelQty(qty);
    EXPECT_EQ(r->ChannelQty, 10);
    qty = 0;
    r->SetChannelQty(qty);
    EXPECT_EQ(r->ChannelQty, 1);
    EXPECT_EQ(SavedKeys(r).size(), 13u);
}

TEST_F(FileRecorder, ListingShowsTheColumnRowsInUse)
{
    QWidget panel(RunSheet.get());
    panel.setGeometry(400, 0, EEPanelWidth, 600);
    TPropertyEditor::EEInit(&panel);
    TPMFileRec::BuildListing();
    ASSERT_EQ(TPMFileRec::Listing->Entries.size(), 30u);
    auto *column3 = dynamic_cast<TEEEEingang *>(TPMFileRec::Listing->Entries[7]);
    ASSERT_NE(column3, nullptr);
    EXPECT_EQ(column3->CaptionLabel->text(), "Eingang Spalte 3");
    TPMFileRec *r = NewRecorder({"#1", "#2", "#3"});
    int qty = 0;
    r->GetChannelQty(qty);
    EXPECT_FALSE(TPMFileRec::Listing->Entries[6]->isHidden());
    EXPECT_FALSE(column3->isHidden());
    EXPECT_TRUE(TPMFileRec::Listing->Entries[8]->isHidden());
    // The row edits the column it stands for.
    TPropertyEditor::CurrentElement = r;
    column3->Update(r);
    EXPECT_EQ(column3->Edit->text(), "#3");
    TPropertyEditor::EEDone();
}

// A burst through a real UDP port, far faster than the 400 ms refresh takes
// rows: every row reaches the file, numbered in order, and nothing is
// reported lost; writing after each datagram gives the same file as writing
// once at the end.
TEST_F(FileRecorder, EveryRowOfAFastChannelThroughARealUdpPortIsRecorded)
{
    constexpr int Frames = 20000, PerDatagram = 100;
    for (bool refreshEachDatagram : {false, true}) {
        SCOPED_TRACE(refreshEachDatagram ? "refreshed after each datagram" : "refreshed once");
        std::remove(InFolder("record.dat").c_str());
        TPMFileRec *r = NewRecorder({"#3"});
        TUdpPeer peer;
        int ownPort = 0;
        NewLoopbackPort(peer, ownPort);
        CompileAll();
        Hub->Hub.Connect();
        ASSERT_TRUE(Hub->Hub.Connected);
        StartRun();
        for (int first = 1; first <= Frames; first += PerDatagram) {
            std::string datagram;
            for (int i = first; i < first + PerDatagram; ++i)
                datagram += "#3F" + std::to_string(i) + ";";
            peer.SendTo(ownPort, datagram);
            const double last = first + PerDatagram - 1;
            ASSERT_TRUE(PollUntil([&] {
                std::lock_guard lock(Hub->Hub.ReceiveLock);
                return Hub->Hub.Kanal[3].Value == last;
            }));
            if (refreshEachDatagram)
                r->Refresh();
        }
        TPMElement::RefreshAll();
        TPMElement::StopAll();
        EndRun();
        const TRecLines lines = Recorded();
        ASSERT_EQ(lines.size(), std::size_t(Frames + 1));
        int wrong = 0;
        for (int i = 1; i <= Frames; ++i)
            wrong += lines[std::size_t(i)] != std::to_string(i) + " " + std::to_string(i);
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(Hub->Notify.RecordLoss.load(), 0);
        EXPECT_EQ(Hub->Notify.RecvLoss.load(), 0);
        EXPECT_FALSE(r->FileFailed);
        delete r;
    }
}

// Rows wait for the GUI thread at most MaxQueueMs: while it does not come,
// later rows are dropped, the recorder's own warning is raised and the
// recorder shows the loss; the file numbers the rows it holds, and rows are
// kept again once the GUI thread took the queue.
TEST_F(FileRecorder, RowsThatWaitTooLongForTheRefreshAreDroppedAndShown)
{
    std::uint32_t now = 5000;
    TVirtualTickcount64 clock([&] { return now; });
    TPMFileRec *r = NewRecorder({"#3"});
    r->Clock = &clock;
    CompileAll();
    Connect();
    StartRun();
    Receive("#3F1;");
    now += TPMFileRec::MaxQueueMs;
    Receive("#3F2;"); // waited exactly as long as allowed
    EXPECT_EQ(Hub->Notify.RecordLoss.load(), 0);
    now += 1;
    Receive("#3F3;");
    Receive("#3F4;");
    EXPECT_EQ(Hub->Notify.RecordLoss.load(), 2);
    EXPECT_EQ(Hub->Notify.RecvLoss.load(), 0);
    EXPECT_FALSE(r->FileFailed);
    r->Refresh();
    EXPECT_TRUE(r->FileFailed);
    EXPECT_EQ(TextColor(r->FileLabel), 0x0000FFu);
    EXPECT_EQ(r->FileLabel->toolTip(), FullText(r->FileLabel) + u'\n' + ulinefile::slinefilequeuefull.Text());
    Receive("#3F5;");
    TPMElement::StopAll();
    EndRun();
    r->Clock = &TickCounter;
    EXPECT_EQ(Recorded(), (TRecLines{"HEADER", "1 1", "2 2", "3 5"}));
}

// A full disk: the file keeps whole rows only, and the rows it had no room for
// are shown as lost; recording goes on once there is room, numbered after the
// last row in the file, and a later run's header starts on a line of its own,
// also after a row that something else cut short.
TEST_F(FileRecorder, AFullDiskKeepsWholeRowsAndRecordingGoesOnOnceThereIsRoom)
{
    TPMFileRec *r = NewRecorder({"#3"});
    const std::string path = InFolder("record.dat");
    auto fileSize = [&] { return rlim_t(QFileInfo(QString::fromStdString(path)).size()); };
    CompileAll();
    Connect();
    StartRun();
    Receive("#3F1;");
    Receive("#3F22;");
    Receive("#3F333;");
    {
        TFileSizeLimit full(fileSize() + 4 + 3); // "1 1\n" and a part of "2 22\n"
        r->Refresh();
    }
    EXPECT_TRUE(r->FileFailed);
    EXPECT_EQ(TextColor(r->FileLabel), 0x0000FFu);
    EXPECT_EQ(r->FileLabel->toolTip(), FullText(r->FileLabel) + u'\n' + qt_error_string(EFBIG))
        << "the tooltip gives the system's reason";
    EXPECT_EQ(Hub->Notify.RecordLoss.load(), 1) << "the loss lights the recorder's warning";
    EXPECT_EQ(Hub->Notify.RecvLoss.load(), 0) << "and no other";
    Receive("#3F4;");
    r->Refresh();
    TPMElement::StopAll();
    EXPECT_EQ(Recorded(), (TRecLines{"HEADER", "1 1", "2 4"}));

    std::ofstream(path, std::ios::app) << "3"; // as a crash leaves a row
    {
        TFileSizeLimit full(fileSize()); // not even room for the header
        StartRun();
        EXPECT_TRUE(r->FileOpen);
        EXPECT_TRUE(r->FileFailed);
        Receive("#3F5;");
        r->Refresh();
    }
    Receive("#3F6;");
    TPMElement::StopAll();
    EndRun();
    EXPECT_EQ(Recorded(), (TRecLines{"HEADER", "1 1", "2 4", "3", "HEADER", "3 6"}));
}

// A record file removed or renamed during a run: the rows that follow go to a
// file made anew at its path, which begins as a new file does ("sep=;" and a
// header), numbered on; where it cannot be made, the rows are lost and shown.
TEST_F(FileRecorder, AFileRemovedOrRenamedDuringARunIsMadeAnew)
{
    TPMFileRec *r = NewRecorder({"#3"});
    bool csv = true;
    r->SetCsvFile(csv);
    const std::string path = InFolder("record.dat"), moved = InFolder("moved.dat");
    CompileAll();
    Connect();
    StartRun();
    Receive("#3F1;");
    r->Refresh();
    QFile::rename(QString::fromStdString(path), QString::fromStdString(moved));
    Receive("#3F2;");
    r->Refresh();
    QFile::remove(QString::fromStdString(path));
    Receive("#3F3;");
    r->Refresh();
    EXPECT_FALSE(r->FileFailed);
    EXPECT_EQ(Recorded("moved.dat"), (TRecLines{"sep=;", "HEADER", "1;1"}));
    EXPECT_EQ(Recorded(), (TRecLines{"sep=;", "HEADER", "3;3"}));

    // A file name in a folder that went away: nothing to write into.
    TPMElement::StopAll();
    std::string name = "sub/record.dat";
    r->SetFileName(name);
    QDir(Dir.path()).mkdir(QStringLiteral("sub"));
    StartRun();
    EXPECT_FALSE(r->FileFailed);
    QDir(Dir.path() + QStringLiteral("/sub")).removeRecursively();
    Receive("#3F4;");
    r->Refresh();
    EXPECT_TRUE(r->FileFailed);
    EXPECT_EQ(Hub->Notify.RecordLoss.load(), 1);
    TPMElement::StopAll();
    EndRun();
}

// Two recorders whose names lead to one file (both with the default name, or
// the second through a link): the first keeps the file, the second takes
// nothing, turns red and says why, and its rows are lost and shown; the file
// holds the first one's header and rows only.
TEST_F(FileRecorder, OfTwoRecordersWithOneFileTheFirstKeepsIt)
{
    TPMFileRec *first = NewRecorder({"#3"});
    TPMFileRec *second = NewRecorder({"#4"});
    ASSERT_EQ(::symlink("record.dat", InFolder("l").c_str()), 0);
    CompileAll();
    for (std::string name : {"record.dat", "l"}) {
        SCOPED_TRACE(name);
        second->SetFileName(name);
        first->Reset();
        second->Reset();
        Hub->Notify.RecordLoss = 0;
        Connect();
        StartRun();
        EXPECT_TRUE(first->FileOpen);
        EXPECT_FALSE(second->FileOpen);
        EXPECT_TRUE(second->FileFailed);
        EXPECT_EQ(TextColor(second->FileLabel), FailedFileColor);
        EXPECT_EQ(second->FileLabel->toolTip(), FullText(second->FileLabel) + u'\n' + ulinefile::slinefileinuse.Text());
        EXPECT_FALSE(first->FileFailed);
        Receive("#3F1;");
        Receive("#4F2;");
        TPMElement::RefreshAll();
        TPMElement::StopAll();
        EndRun();
        EXPECT_EQ(Recorded(), (TRecLines{"HEADER", "1 1"}));
        EXPECT_EQ(Hub->Notify.RecordLoss.load(), 1) << "the second one's row";
    }
}

// A recorder refused its file at one run start that wins it at a later one
// (the first recorder was given a name of its own) appends to it: the rows the
// first one wrote stay. After the values are cleared, each recorder starts
// anew only a file no other recorder wrote: the second appends again, the
// first empties the file it alone wrote.
TEST_F(FileRecorder, ARecorderThatWinsAFileAnotherWroteAppendsToIt)
{
    TPMFileRec *first = NewRecorder({"#3"});
    TPMFileRec *second = NewRecorder({"#4"});
    RecordRun({"#3F1;", "#4F2;"});
    EXPECT_TRUE(second->FileFailed);
    std::string own = "one.dat";
    first->SetFileName(own);
    RecordRun({"#3F3;", "#4F4;"});
    EXPECT_FALSE(second->FileFailed);
    EXPECT_EQ(Recorded(), (TRecLines{"HEADER", "1 1", "HEADER", "1 4"}));
    EXPECT_EQ(Recorded(own), (TRecLines{"HEADER", "2 3"}));
    first->Reset();
    second->Reset();
    RecordRun({"#3F5;", "#4F6;"});
    EXPECT_EQ(Recorded(), (TRecLines{"HEADER", "1 1", "HEADER", "1 4", "HEADER", "1 6"}));
    EXPECT_EQ(Recorded(own), (TRecLines{"HEADER", "1 5"}));
}

// A recorder named like the project's own file is refused: the file stays as
// it is, and the recorder shows why, as for any file it cannot open.
TEST_F(FileRecorder, ARecorderNamedLikeTheProjectFileIsRefused)
{
    const std::string project = InFolder("t.pelm");
    std::ofstream(project) << "PMGENERAL\n";
    TCurrentProject::ReadFrom(project, false);
    TPMFileRec *r = NewRecorder({"#3"});
    std::string name = "t.pelm";
    r->SetFileName(name);
    RecordRun({"#3F1;"});
    EXPECT_TRUE(r->FileFailed);
    EXPECT_EQ(r->FileLabel->toolTip(), FullText(r->FileLabel) + u'\n' + ulinefile::slinefileproject.Text());
    EXPECT_EQ(Recorded(project), (TRecLines{"PMGENERAL"}));
}

// A yes holds for the file the question named, not for another file put in
// its place through the same link: appended to or, after the values were
// reset, emptied, the other file is asked about again, and a no leaves it as
// it was. The file approved is not asked about again until then.
TEST_F(FileRecorder, AYesHoldsForTheFileNotForAnotherPutInItsPlace)
{
    TRecorderDialogs dialogs;
    KeptFileOutside(dialogs);
    const std::string out = Other.path().toStdString();
    const std::string a = out + "/a.dat", moved = out + "/moved.dat";
    std::ofstream(a) << "a\n";
    ASSERT_EQ(::symlink(a.c_str(), InFolder("l").c_str()), 0);
    TPMFileRec *r = NewRecorder({"#3"});
    std::string name = "l";
    r->SetFileName(name);
    dialogs.Answer = true;
    RecordRun({"#3F1;"});
    RecordRun({"#3F2;"});
    EXPECT_EQ(dialogs.Questions.size(), 1);

    ASSERT_EQ(::rename(a.c_str(), moved.c_str()), 0);
    std::ofstream(a) << "another\n";
    dialogs.Answer = false;
    for (bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "after a reset" : "appending");
        if (reset)
            r->Reset();
        RecordRun({"#3F3;"});
        EXPECT_EQ(Recorded(a), (TRecLines{"another"}));
    }
    EXPECT_EQ(dialogs.Questions.size(), 3);
    EXPECT_EQ(Recorded(moved), (TRecLines{"HEADER", "1 1", "HEADER", "2 2"}));
}
