// Project files: order of the sets, reading rules across blocks, round trips
// of sheets and instruments, atomic saving and the progress of both.

#include "EmptyProject.h"
#include "FileSizeLimit.h"
#include "PipeRescue.h"
#include "PlainInstrument.h"
#include "QtPrint.h"
#include "SheetFixture.h"
#include "uComPort.h"
#include "uCurrentProject.h"
#include "uFileLoader.h"
#include "uGraphicTools.h"
#include "uPortLoadSets.h"
#include "uURLPort.h"
#include "uUDPPort.h"
#include "uSettings.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Records what the loader and saver show.
class TProgressProbe : public TLoadSaveProgress {
public:
    void Open(const QString &T) override { Log.push_back("open " + T.toStdString()); }
    void SetMax(int N) override
    {
        Max = std::max(1, N);
        Step = 1;
        StepIt();
    }
    void StepIt() override
    {
        SetPosition(Step * 100 / Max + 1);
        ++Step;
    }
    void SetPosition(int P) override { Positions.push_back(std::clamp(P, 0, 100)); }
    void Finish() override { Log.push_back("finish"); }
    void Close() override { Log.push_back("close"); }

    std::vector<std::string> Log;
    std::vector<int> Positions;
    int Max = 1, Step = 1;
};

std::map<int, std::string> TabCaptions;

} // namespace

class ProjectFile : public SheetFixture {
protected:
    void SetUp() override
    {
        SheetFixture::SetUp();
        TSheet::BuildLoadSet();
        TProjectGeneralSettings::Init();
        RegisterPortLoaders();
        TPlainInstrument::LoadSet();
        TabCaptions.clear();
        TSheet::GetTabCaption = [](int I) { return TabCaptions[I]; };
        TSheet::SetTabCaption = [](int I, const std::string &S) { TabCaptions[I] = S; };
        ASSERT_TRUE(Dir.isValid());
        File = Path("p.pelm");
        TFileLoad::Init();
    }
    void TearDown() override
    {
        TFileLoad::Progress = nullptr;
        TSheet::GetTabCaption = nullptr;
        TSheet::SetTabCaption = nullptr;
        TCurrentProject::Reset();
        TPMPort::FreeAllPorts();
        SheetFixture::TearDown();
    }

    // The project file the test saves and loads.
    std::string File;

    std::string Path(const char *Name) const { return QDir(Dir.path()).filePath(Name).toStdString(); }

    static std::string FileText(const std::string &Name)
    {
        QFile F(QString::fromStdString(Name));
        if (!F.open(QIODevice::ReadOnly))
            return "<unreadable>";
        return F.readAll().toStdString();
    }
    static void WriteFile(const std::string &Name, const std::string &Text)
    {
        QFile F(QString::fromStdString(Name));
        ASSERT_TRUE(F.open(QIODevice::WriteOnly));
        F.write(Text.data(), qint64(Text.size()));
    }

    // What a new project leaves before a load.
    void NewProject()
    {
        EmptyProject();
        TabCaptions.clear();
    }

    std::string Save()
    {
        bool Ok = false;
        TFileLoad::SaveProject(File, Ok);
        EXPECT_TRUE(Ok);
        return FileText(File);
    }
    bool Load()
    {
        NewProject();
        bool Ok = false;
        TFileLoad::LoadProject(File, Ok);
        return Ok;
    }

    TPlainInstrument *Add(const char *Denom, int X, int Y)
    {
        auto *E = static_cast<TPlainInstrument *>(TPlainInstrument::ElemCreate());
        std::string D = Denom;
        E->SetDenom(D);
        E->SetPosX(X);
        E->SetPosY(Y);
        return E;
    }

    QTemporaryDir Dir;
};

namespace {

const char *EmptyProjectHead = "PMGENERAL\nversion \"V1.1\"\n";

} // namespace

TEST_F(ProjectFile, EmptyProjectIsGeneralBlockThenOneSheet)
{
    const std::string Text = Save();
    ASSERT_EQ(Text.rfind(EmptyProjectHead, 0), 0u) << Text;
    const std::size_t Sheet = Text.find("\nPMSHEET\n");
    ASSERT_NE(Sheet, std::string::npos);
    EXPECT_EQ(Text.find("\nPM", Sheet + 1), std::string::npos) << Text;
    EXPECT_NE(Text.find("\npicMode fixWidth\n"), std::string::npos);
    EXPECT_NE(Text.find("\nname \"\"\n"), std::string::npos);
}

TEST_F(ProjectFile, SheetsAndInstrumentsRoundTripIdentically)
{
    TabCaptions[0] = "Main";
    Add("first", 10, 20);
    auto *Second = Add("second", -30, 5);
    std::string Src = "#1+2";
    Second->SetSource(Src);
    TColor C = 0x00FF8040;
    Second->SetFrameColor(C);
    ActiveSheet = TSheet::SheetNew();
    TabCaptions[1] = "Zweite \"Seite\"";
    TColor Bck = 0x123456;
    ActiveSheet->Bckgnd->SetBckColor(Bck);
    Add("third", 0, 0);
    const std::string Text = Save();

    ASSERT_TRUE(Load());
    ASSERT_EQ(SheetList.size(), 2u);
    ASSERT_EQ(SheetList[0]->ElementList.size(), 2u);
    ASSERT_EQ(SheetList[1]->ElementList.size(), 1u);
    EXPECT_EQ(SheetList[0]->ElementList[1]->GetSourceText(), "#1+2");
    EXPECT_EQ(SheetList[0]->ElementList[1]->x(), -30);
    EXPECT_EQ(SheetList[1]->ElementList[0]->GetDenomText(), "third");
    EXPECT_EQ(SheetList[1]->Bckgnd->BckColor, 0x123456u);
    EXPECT_EQ(TabCaptions[1], "Zweite \"Seite\"");
    EXPECT_EQ(Save(), Text);
}

TEST_F(ProjectFile, ReadingSkipsWhatBelongsToNoKnownSet)
{
    WriteFile(File, "denom \"stray\"\n"
                               "\n"
                               "PMSHEET with extra text\n"
                               "\n"
                               "bckColor $00000001\n"
                               "PXUNKNOWN\n"
                               "denom \"lost\"\n"
                               "PMTESTINSTR\n"
                               "\n"
                               "denom \"kept\"\n"
                               "PMTESTINSTR\n"
                               "PMSHEET\n"
                               "PMTESTINSTR\n"
                               "position x=-4 y=-6\n"
                               "\n");
    ASSERT_TRUE(Load());
    ASSERT_EQ(SheetList.size(), 2u);
    EXPECT_EQ(SheetList[0]->Bckgnd->BckColor, 1u);
    ASSERT_EQ(SheetList[0]->ElementList.size(), 2u);
    EXPECT_EQ(SheetList[0]->ElementList[0]->GetDenomText(), "kept");
    EXPECT_EQ(SheetList[0]->ElementList[1]->GetDenomText(), "") << "a block without keys keeps the defaults";
    ASSERT_EQ(SheetList[1]->ElementList.size(), 1u);
    EXPECT_EQ(SheetList[1]->ElementList[0]->pos(), QPoint(-4, -6));
}

TEST_F(ProjectFile, GeneralBlockAppliesToTheOneInstance)
{
    TConsoleSettingsStore Console;
    TProjectGeneralSettings::GetInstance()->BindConsole(&Console);
    Console.SetActive(true);
    Console.SetRecActive(true);
    Console.SetRecFile("/var/tmp/outside.txt");
    Console.SetBackColor(0x00A0B0C0);
    TPMElement::CompileState = true;
    Save();

    Console.SetActive(false);
    Console.SetRecActive(false);
    Console.SetRecFile("x");
    Console.SetBackColor(0);
    TPMElement::CompileState = false;
    bool Shown = false;
    TProjectGeneralSettings::OnCompileState = [&](bool B) { Shown = B; };
    ASSERT_TRUE(Load());
    TProjectGeneralSettings::OnCompileState = nullptr;
    TProjectGeneralSettings::GetInstance()->BindConsole(nullptr);
    EXPECT_TRUE(Console.Active());
    EXPECT_TRUE(Console.RecActive());
    EXPECT_EQ(Console.RecFile(), "/var/tmp/outside.txt");
    EXPECT_EQ(Console.BackColor(), 0x00A0B0C0u);
    EXPECT_TRUE(TPMElement::CompileState);
    EXPECT_TRUE(Shown);
}

TEST_F(ProjectFile, FailedSaveReportsAndKeepsTheOldFile)
{
    Add("one", 1, 1);
    const std::string Old = Save();
    Add("two", 2, 2);
    TProgressProbe Progress;
    TFileLoad::Progress = &Progress;
    bool Ok = true;
    File = Path("missing-folder/p.pelm");
    TFileLoad::SaveProject(File, Ok);
    EXPECT_FALSE(Ok);
    EXPECT_TRUE(Progress.Log.empty()) << "no progress form for a file that cannot be written";
    EXPECT_FALSE(ProjectSaving);

    // The longest name a folder entry takes: the file exists, but no
    // temporary file can be made beside it, even by root.
    const std::string Long = Dir.path().toStdString() + "/" + std::string(250, 'a') + ".pelm";
    WriteFile(Long, Old);
    File = Long;
    Ok = true;
    TFileLoad::SaveProject(File, Ok);
    EXPECT_FALSE(Ok);
    EXPECT_EQ(FileText(Long), Old);
}

// A full disk: the write fails after the file was opened, be the text short
// (the end of it waits in a buffer until the file is closed) or long. The
// reason is kept for the message, and the file saved before stays as it was.
TEST_F(ProjectFile, AFailedWriteKeepsItsReasonAndTheOldFile)
{
    Add("one", 1, 1);
    const std::string Old = Save();
    EXPECT_TRUE(TFileLoad::SaveWriteError.isEmpty());
    bool Ok = true;
    for (int More : {2, 1000}) {
        for (int I = 0; I < More; ++I)
            Add("more", I, I);
        {
            TFileSizeLimit Full(Old.size() + 20);
            TFileLoad::SaveProject(File, Ok);
        }
        EXPECT_FALSE(Ok) << More;
        EXPECT_EQ(TFileLoad::SaveWriteError, QString::fromLocal8Bit(strerror(EFBIG))) << More;
        EXPECT_EQ(FileText(File), Old) << More;
    }
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files).size(), 1) << "no temporary file left behind";

    Save();
    EXPECT_TRUE(TFileLoad::SaveWriteError.isEmpty()) << "a save that succeeds has no reason left";
    EXPECT_TRUE(TFileLoad::SaveOpenError.isEmpty());
    File = Path("missing-folder/p.pelm");
    TFileLoad::SaveProject(File, Ok);
    EXPECT_FALSE(Ok);
    EXPECT_TRUE(TFileLoad::SaveWriteError.isEmpty()) << "the file was never opened";
    EXPECT_FALSE(TFileLoad::SaveOpenError.isEmpty()) << "why it could not be opened";
}

// A project file of more than the limit is refused before a byte is read; one
// of the limit's size is read to its end.
TEST_F(ProjectFile, AFileOverTheSizeLimitIsRefusedUnread)
{
    const std::string Text = std::string(EmptyProjectHead) + "PMSHEET\nPMTESTINSTR\ndenom \"last\"\n";
    WriteFile(File, std::string(TFileLoad::MaxProjectBytes - Text.size(), '\n') + Text);
    ASSERT_TRUE(Load());
    ASSERT_EQ(SheetList[0]->ElementList.size(), 1u);
    EXPECT_EQ(SheetList[0]->ElementList[0]->GetDenomText(), "last");

    WriteFile(File, Text);
    ASSERT_TRUE(QFile::resize(QString::fromStdString(File), TFileLoad::MaxProjectBytes + 1));
    TProgressProbe Progress;
    TFileLoad::Progress = &Progress;
    EXPECT_FALSE(Load());
    EXPECT_EQ(TFileLoad::LoadFailure, "größer als 16 MiB");
    EXPECT_TRUE(SheetList[0]->ElementList.empty()) << "nothing of it is read";
    EXPECT_EQ(Progress.Log.back(), "close");
    EXPECT_FALSE(ProjectLoading);
}

// A load that fails says why, closes the progress form and reads nothing. A
// file with something in it but no set is no project: taken for an empty
// one, the next save would destroy it. An empty file, or one whose first set
// comes after lines of something else, is read.
TEST_F(ProjectFile, AFileThatIsNoProjectFailsAndSaysWhy)
{
    WriteFile(Path("text.txt"), "some text\n");
    ASSERT_TRUE(QDir(Dir.path()).mkdir("folder.pelm"));
    QByteArray Png;
    QBuffer PngFile(&Png);
    ASSERT_TRUE(PngFile.open(QIODevice::WriteOnly) && QImage(4, 4, QImage::Format_RGB32).save(&PngFile, "PNG"));
    const struct {
        const char *name;
        std::optional<std::string> text; // written when there is one
        const char *failure; // empty when the file is read
    } Cases[] = {
        {"nothing-here.pelm", std::nullopt, "nicht vorhanden"},
        {"   ", std::nullopt, "nicht vorhanden"},
        {"folder.pelm", std::nullopt, "keine gewöhnliche Datei"},
        {"text.txt/p.pelm", std::nullopt, "nicht lesbar (%1)"},
        {"photo.pelm", Png.toStdString(), "kein Pelmora-Projekt"},
        {"settings.pelm", "PMGLOBALGENERAL\nlastProjectFile \"photo.pelm\"\n", "kein Pelmora-Projekt"},
        {"blank.pelm", "\n", "kein Pelmora-Projekt"},
        {"empty.pelm", "", ""},
        {"late.pelm", "a line of something else\nPMSHEET\nPMTESTINSTR\ndenom \"late\"\n", ""},
    };
    for (const auto &C : Cases) {
        SCOPED_TRACE(C.name);
        const std::string Name = C.name[0] == ' ' ? C.name : Path(C.name);
        if (C.text)
            WriteFile(Name, *C.text);
        TProgressProbe Progress;
        TFileLoad::Progress = &Progress;
        File = Name;
        EXPECT_EQ(Load(), !*C.failure);
        TFileLoad::Progress = nullptr;
        EXPECT_EQ(TFileLoad::LoadFailure,
                  QString::fromUtf8(C.failure).replace("%1", Isolated(QString::fromLocal8Bit(strerror(ENOTDIR)))));
        EXPECT_EQ(Progress.Log.back(), *C.failure ? "close" : "finish");
        EXPECT_FALSE(ProjectLoading);
        EXPECT_EQ(SheetList[0]->ElementList.size(), std::size_t(Name.ends_with("late.pelm")));
        if (C.text) {
            EXPECT_TRUE(FileText(Name) == *C.text) << "the file was changed";
        }
    }
}

// A named pipe never holds a load or a save. As the project file it is a file
// that cannot be read or written (and stays a pipe); as a sheet's background,
// a picture that cannot be read, and the project loads to its end.
TEST_F(ProjectFile, NamedPipesNeverHoldALoadOrASave)
{
    const std::string Pipe = Path("p.pipe");
    ASSERT_EQ(::mkfifo(Pipe.c_str(), 0600), 0);
    File = Pipe;
    bool Ok = true;
    EXPECT_TRUE(ReturnsWithoutPeer(Pipe, [&] { Ok = Load(); }));
    EXPECT_FALSE(Ok);
    Ok = true;
    EXPECT_TRUE(ReturnsWithoutPeer(Pipe, [&] { TFileLoad::SaveProject(File, Ok); }));
    EXPECT_FALSE(Ok);
    EXPECT_EQ(TFileLoad::SaveOpenError, "keine gewöhnliche Datei");
    EXPECT_FALSE(ProjectSaving);
    EXPECT_TRUE(QFileInfo(QString::fromStdString(Pipe)).exists());
    EXPECT_FALSE(QFileInfo(QString::fromStdString(Pipe)).isFile()) << "the pipe was replaced";

    File = Path("p.pelm");
    WriteFile(File, std::string(EmptyProjectHead) + "PMSHEET\npicFile \"" + Pipe +
                                   "\"\nPMTESTINSTR\ndenom \"after\"\n");
    Ok = false;
    EXPECT_TRUE(ReturnsWithoutPeer(Pipe, [&] { Ok = Load(); }));
    EXPECT_TRUE(Ok);
    EXPECT_TRUE(SheetList[0]->Bckgnd->Picture.isNull());
    ASSERT_EQ(SheetList[0]->ElementList.size(), 1u);
    EXPECT_EQ(SheetList[0]->ElementList[0]->GetDenomText(), "after");
}

// A file that ends inside a line may be cut short: it is read as far as it
// goes and reported with the number of instruments read, sets the program does
// not know counting for none. Every file the program writes ends with a line
// end, whatever its last value holds, and is read without a word; sets the
// program does not know are skipped without one.
TEST_F(ProjectFile, OnlyAFileEndingInsideALineIsReportedAsCutShort)
{
    std::vector<QString> Reported;
    TFileLoad::ReportError = [&](const QString &Text) { Reported.push_back(Text); };
    const struct {
        const char *Shape;
        std::function<void()> Make; // writes File
        const char *Instruments;    // reported when not empty
    } Cases[] = {
        {"an empty project saved", [&] { Save(); }, ""},
        {"instruments saved, the last text ending in blanks and a tab",
         [&] {
             Add("first", 1, 1);
             Add("\"quoted\"", 2, 2);
             Add("last \t ", 3, 3);
             Save();
         },
         ""},
        {"sets of no known name", [&] { WriteFile(File, "PMNOSUCHSET\nkey 1\nPMSHEET\nPMOTHER\nkey 2\n"); }, ""},
        {"line ends of carriage return and line feed",
         [&] { WriteFile(File, std::string(EmptyProjectHead) + "PMSHEET\r\nPMTESTINSTR\r\ndenom \"a\"\r\n"); }, ""},
        {"cut in a key line",
         [&] {
             WriteFile(File, std::string(EmptyProjectHead) + "PMSHEET\nPMTESTINSTR\ndenom \"a\"\nPMTESTINSTR\nden");
         },
         "2"},
        {"cut in a header", [&] { WriteFile(File, std::string(EmptyProjectHead) + "PMSHEET\nPMTESTINSTR\nPMTEST"); }, "1"},
        {"cut in a set of no known name", [&] { WriteFile(File, "PMSHEET\nPMNOSUCHSET\nke"); }, "0"},
        {"cut in a carriage return and line feed",
         [&] { WriteFile(File, std::string(EmptyProjectHead) + "PMSHEET\nPMTESTINSTR\r"); }, "1"},
    };
    for (const auto &C : Cases) {
        SCOPED_TRACE(C.Shape);
        NewProject();
        Reported.clear();
        C.Make();
        ASSERT_TRUE(Load());
        const std::vector<QString> Expected =
            *C.Instruments ? std::vector<QString>{QStringLiteral("Die Datei \"%1\" endet mitten in einer Zeile und ist "
                                                                 "vielleicht abgeschnitten. Gelesene Instrumente: %2.")
                                                      .arg(Isolated(QString::fromStdString(File)), QLatin1String(C.Instruments))}
                           : std::vector<QString>{};
        EXPECT_EQ(Reported, Expected);
        EXPECT_EQ(TCurrentProject::CutShort(), *C.Instruments != 0);
    }
    TFileLoad::ReportError = nullptr;
}

TEST_F(ProjectFile, ProgressCountsPortsAndInstruments)
{
    for (int I = 0; I < 3; ++I)
        Add("e", I, I);
    TProgressProbe Progress;
    TFileLoad::Progress = &Progress;
    Save();
    // Four steps: 26, 51, 76, then 101 clamped; each instrument steps once more.
    const std::vector<int> Saved(Progress.Positions.begin(), Progress.Positions.begin() + 4);
    EXPECT_EQ(Saved, (std::vector<int>{26, 51, 76, 100}));
    EXPECT_EQ(Progress.Positions.back(), 100);
    EXPECT_EQ(Progress.Log, (std::vector<std::string>{"open Speichert Datei", "finish"}));

    Progress = TProgressProbe();
    ASSERT_TRUE(Load());
    EXPECT_EQ(Progress.Positions.front(), 5);
    EXPECT_EQ(Progress.Positions.back(), 100);
    EXPECT_TRUE(std::is_sorted(Progress.Positions.begin(), Progress.Positions.end()));
}

// A new port's device is found on this system; a saved one is taken as it stands.
TEST_F(ProjectFile, ASavedSerialDeviceIsKeptAsItIs)
{
    WriteFile(File, std::string(EmptyProjectHead) + "PMCOMPORT\nport \"COM5\"\n");
    ASSERT_TRUE(Load());
    ASSERT_EQ(PortList.size(), 1u);
    auto *C = dynamic_cast<TComPort *>(PortList[0]);
    ASSERT_NE(C, nullptr);
    EXPECT_EQ(C->GetPort(), "COM5");
}

// A project's parity letter reads in either case and is written back as the
// port's one upper-case letter: "e" was ignored, the port kept N.
TEST_F(ProjectFile, AParityInLowerCaseIsTakenAndWrittenInUpperCase)
{
    WriteFile(File, std::string(EmptyProjectHead) + "PMCOMPORT\nport \"COM5\"\nparity \"e\"\n");
    ASSERT_TRUE(Load());
    ASSERT_EQ(PortList.size(), 1u);
    auto *C = dynamic_cast<TComPort *>(PortList[0]);
    ASSERT_NE(C, nullptr);
    EXPECT_EQ(C->GetParity(), 'E');
    EXPECT_NE(Save().find("\nparity \"E\"\n"), std::string::npos);
}

// A filter bound beyond the channels, also one beyond the integer range, is
// pulled to the nearer of 1 and 999, as the ports page pulls a typed one; the
// port kinds share the rule.
TEST_F(ProjectFile, FilterBoundsFromAFileKeepToTheChannels)
{
    struct Case {
        const char *Set, *Bounds;
        int Low, High;
    } Cases[] = {
        {"PMURLPORT", "x=99999999999 y=999", 999, 999},
        {"PMUDPPORT", "x=100 y=2147483648", 100, 999},
        {"PMCOMPORT", "x=-99999999999 y=60", 1, 60},
        {"PMCOMPORT", "x=0 y=1000", 1, 999},
        {"PMUDPPORT", "x=60 y=70", 60, 70},
    };
    for (const Case &C : Cases) {
        WriteFile(File, std::string(EmptyProjectHead) + C.Set + "\nfilterActive true\nfilterBounds " +
                                       C.Bounds + "\n");
        ASSERT_TRUE(Load());
        ASSERT_EQ(PortList.size(), 1u);
        EXPECT_EQ(PortList[0]->FilterLow, C.Low) << C.Set << " " << C.Bounds;
        EXPECT_EQ(PortList[0]->FilterHigh, C.High) << C.Set << " " << C.Bounds;
    }
}

TEST_F(ProjectFile, ALoadOrSaveUnderWayRefusesAnother)
{
    ProjectLoading = true;
    bool Ok = true;
    TFileLoad::SaveProject(File, Ok);
    EXPECT_TRUE(Ok) << "returns at once without touching Ok";
    EXPECT_EQ(FileText(File), "<unreadable>");
    ProjectLoading = false;
}

TEST_F(ProjectFile, PortsOfEveryKindRoundTripInListOrder)
{
    auto *Url = TURLPort::NewPort();
    Url->SetUrl("http://127.0.0.1:8080/pm");
    Url->SetTimeout(1500);
    Url->SetPassword("se\"cret");
    auto *Com = TComPort::NewPort();
    Com->SetPort("/dev/ttyUSB1");
    Com->SetBaudrate(9600);
    Com->SetParityText("E");
    Com->SetDisabled(true);
    Com->FilterActive = true;
    Com->FilterLow = 60;
    Com->FilterHigh = 70;
    auto *Udp = TUDPPort::NewPort();
    Udp->SetClientPort("15006");
    const std::string Text = Save();
    EXPECT_LT(Text.find("\nPMURLPORT\n"), Text.find("\nPMCOMPORT\n"));
    EXPECT_LT(Text.find("\nPMCOMPORT\n"), Text.find("\nPMUDPPORT\n"));
    EXPECT_NE(Text.find("\nparity \"E\"\n"), std::string::npos);
    EXPECT_NE(Text.find("\nfilterBounds x=60 y=70\n"), std::string::npos);

    ASSERT_TRUE(Load());
    ASSERT_EQ(PortList.size(), 3u);
    auto *U = dynamic_cast<TURLPort *>(PortList[0]);
    auto *C = dynamic_cast<TComPort *>(PortList[1]);
    auto *D = dynamic_cast<TUDPPort *>(PortList[2]);
    ASSERT_TRUE(U && C && D);
    EXPECT_EQ(U->GetUrl(), "http://127.0.0.1:8080/pm");
    EXPECT_EQ(U->GetTimeout(), 1500);
    EXPECT_EQ(U->GetPassword(), "se\"cret");
    EXPECT_EQ(C->GetPort(), "/dev/ttyUSB1");
    EXPECT_EQ(C->GetBaudrate(), 9600);
    EXPECT_EQ(C->GetParity(), 'E');
    EXPECT_TRUE(C->Disabled);
    EXPECT_TRUE(C->FilterActive);
    EXPECT_EQ(C->FilterHigh, 70);
    EXPECT_EQ(D->GetClientPort(), "15006");
    EXPECT_EQ(Save(), Text);
}
