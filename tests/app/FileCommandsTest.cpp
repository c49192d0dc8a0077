// The file commands of the running shell: new, open, save as and save through
// their real dialogs, the command line's project, and the window title.

#include "FileSizeLimit.h"
#include "LockedFolder.h"
#include "RecordingDialogs.h"
#include "ProjectFolder.h"
#include "QtPrint.h"
#include "ShellFixture.h"
#include "uCmdArgs.h"
#include "uEditMode.h"
#include "uFileConsent.h"
#include "uFileHandling.h"
#include "uFileLoader.h"
#include "uGlobalSettings.h"
#include "uGraphicTools.h"
#include "uHubLink.h"
#include "uPMFileRec.h"
#include "uPropertyEditor.h"
#include "uSettingLoader.h"
#include "uInit.h"
#include "uLoadSaveForm.h"
#include "uMain.h"
#include "uPMControls.h"
#include "uPMPorts.h"
#include "uRunSheet.h"
#include "uShellHooks.h"
#include "uSheet.h"
#include "uTabBar.h"
#include "uTerminal.h"
#include "uUDPPort.h"
#include "EmbeddedModalForm.h"
#include "uAbout.h"

#include <QFile>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Cancels the dialog each time it waits for an answer, however often it
// opens, and counts the times.
class TDialogCanceller : public QObject
{
public:
    explicit TDialogCanceller(QDialog *dialog) : FDialog(dialog) { dialog->installEventFilter(this); }
    ~TDialogCanceller() override { FDialog->removeEventFilter(this); }
    int Shown = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            ++Shown;
            QTimer::singleShot(0, FDialog, [dialog = FDialog] { dialog->reject(); });
        }
        return false;
    }

private:
    QDialog *FDialog;
};

} // namespace

struct FileCommands : TShellTest
{
    std::vector<QString> errors;
    const std::function<void(const QString &)> messageBox = TFileHandling::ShowError;

    // Messages of the start are caught as well; StartFiles writes into the
    // working folder what the start finds there.
    void SetUp() override
    {
        TFileHandling::ShowError = [this](const QString &text) { errors.push_back(text); };
        StartFiles();
        TShellTest::SetUp();
    }
    virtual void StartFiles() {}
    // A file of the working folder that begins with text and holds size bytes.
    void WriteFile(const char *name, const QByteArray &text, qint64 size)
    {
        QFile file(folder.File(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        ASSERT_TRUE(file.resize(std::max(size, qint64(text.size()))));
    }
    void TearDown() override
    {
        TShellTest::TearDown();
        TFileHandling::ShowError = messageBox;
        TCurrentProject::Reset();
    }

    // The dialog is answered, as a user would, once it waits: a typed name
    // is accepted, an empty one cancels.
    static void AnswerDialog(QFileDialog *dialog, const QString &typed)
    {
        QTimer::singleShot(0, dialog, [dialog, typed] {
            if (typed.isEmpty()) {
                dialog->reject();
                return;
            }
            // A name field with the keyboard keeps its text: the name typed before.
            if (QWidget *focus = dialog->focusWidget())
                focus->clearFocus();
            dialog->selectFile(typed);
            static_cast<QDialog *>(dialog)->accept(); // as the dialog's own button does
        });
    }

    // Two sheets, a UDP port and an instrument on each sheet.
    static void BuildProject()
    {
        TUDPPort::NewPort();
        Hooks().CreateInstrument("TPMButton");
        TSheet::SheetNew();
        Hooks().CreateInstrument("TPMNumericDisp");
        TSheet::SheetChange(0);
    }

    static std::string Std(const QString &s) { return s.toStdString(); }

    // Saves as the save button does; whether that asked for a name (the
    // dialog is cancelled).
    static bool SaveAsksForAName()
    {
        TDialogCanceller cancel(FileHandling->SaveDialog);
        Call(Hooks().Save);
        return cancel.Shown > 0;
    }

    // The settings file as the program writes it when it closes.
    QByteArray SettingsWritten()
    {
        TSettingLoad::SaveSettings();
        QFile settings(folder.File("pelmora.settings"));
        return settings.open(QIODevice::ReadOnly) ? settings.readAll() : QByteArray();
    }
    // The instruments of the project, without the parts of others.
    static int Instruments()
    {
        int n = 0;
        for (TSheet *sheet : SheetList)
            n += int(std::count_if(sheet->ElementList.begin(), sheet->ElementList.end(),
                                   [](const TPMElement *e) { return !e->Attached; }));
        return n;
    }
    // The bytes of a file, or a mark that it cannot be read.
    static QByteArray Bytes(const QString &name)
    {
        QFile file(name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }
};

TEST_F(FileCommands, SaveAsNewAndOpenBringTheProjectBack)
{
    BuildProject();
    ASSERT_EQ(TSheet::ElementCountAll(), 2);

    AnswerDialog(FileHandling->SaveDialog, folder.File("plant")); // typed without extension
    Call(Hooks().SaveAs);
    const QString saved = folder.File("plant.pelm");
    ASSERT_TRUE(QFile::exists(saved));
    EXPECT_EQ(TCurrentProject::File(), Std(saved));
    EXPECT_EQ(TCurrentProject::Folder(), Std(folder.dir.path() + "/"));
    EXPECT_EQ(MainForm->windowTitle(), QStringLiteral("plant - Pelmora"));

    Call(Hooks().NewProject);
    EXPECT_EQ(SheetList.size(), 1u);
    EXPECT_EQ(TSheet::ElementCountAll(), 0);
    EXPECT_TRUE(PortList.empty());
    EXPECT_TRUE(TCurrentProject::File().empty());
    EXPECT_EQ(MainForm->windowTitle(), QStringLiteral("Pelmora"));
    EXPECT_EQ(TabBar->TabIndex(), 1);

    TabBar->SetTabIndex(0);
    AnswerDialog(FileHandling->OpenDialog, saved);
    Call(Hooks().Open);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(SheetList.size(), 2u);
    EXPECT_EQ(TSheet::ElementCountAll(), 2);
    EXPECT_EQ(PortList.size(), 1u);
    EXPECT_EQ(ActiveSheet, SheetList.front());
    EXPECT_EQ(TabBar->TabIndex(), 1) << "the edit page after opening";
    EXPECT_EQ(MainForm->windowTitle(), QStringLiteral("plant - Pelmora"));
    EXPECT_EQ(FormLoadSave->Title(), QStringLiteral("Lädt Datei"));
    EXPECT_FALSE(EmbeddedFormManager->isVisible()) << "the progress form closes after the load";
}

// A yes to writing a file outside the project folder was given for the
// project shown; a new one asks again.
TEST_F(FileCommands, ANewProjectForgetsWhichFilesTheUserAllowed)
{
    UseProjectFolder(Std(folder.dir.path() + "/"));
    QTemporaryDir elsewhere;
    const std::string outside = Std(elsewhere.filePath("kept.dat"));
    QFile file(QString::fromStdString(outside));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ASSERT_FALSE(TFileConsent::MayWrite(outside));
    TFileConsent::Approve(outside);
    ASSERT_TRUE(TFileConsent::MayWrite(outside));
    Call(Hooks().NewProject);
    EXPECT_FALSE(TFileConsent::MayWrite(outside));
}

TEST_F(FileCommands, CancelledDialogsChangeNothing)
{
    BuildProject();
    TCurrentProject::ReadFrom(Std(folder.File("kept.pelm")), false);
    AnswerDialog(FileHandling->OpenDialog, QString());
    Call(Hooks().Open);
    EXPECT_EQ(TSheet::ElementCountAll(), 2);
    EXPECT_EQ(TCurrentProject::File(), Std(folder.File("kept.pelm")));

    TCurrentProject::Discard();
    AnswerDialog(FileHandling->SaveDialog, QString());
    Call(Hooks().Save); // a new project asks for a name first
    EXPECT_TRUE(TCurrentProject::File().empty());
    EXPECT_TRUE(QDir(folder.dir.path()).entryList({"*.pelm"}).isEmpty());
    EXPECT_TRUE(errors.empty());
}

// The message names the file and says why it could not be opened, in the
// words the system gives.
TEST_F(FileCommands, AFailedSaveIsReported)
{
    const QString name = folder.File("missing-folder/plant.pelm");
    TCurrentProject::ReadFrom(Std(name), false);
    Call(Hooks().Save);
    ASSERT_EQ(errors.size(), 1u);
    QFile probe(name);
    ASSERT_FALSE(probe.open(QIODevice::WriteOnly));
    EXPECT_EQ(errors[0], QStringLiteral("Fehler beim Speichern der Datei \"%1\": Sie kann nicht geöffnet werden (%2).")
                             .arg(Isolated(name), Isolated(probe.errorString())));
}

// A full disk: the message says that writing failed and why, not that the
// file could not be opened, and the project saved before stays as it was.
TEST_F(FileCommands, AFullDiskOnSaveSaysWhatFailed)
{
    AnswerDialog(FileHandling->SaveDialog, folder.File("plant.pelm"));
    Call(Hooks().SaveAs);
    const QString saved = folder.File("plant.pelm");
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    for (int i = 0; i < 50; ++i)
        Hooks().CreateInstrument("TPMNumericDisp");
    {
        TFileSizeLimit full(rlim_t(before.size()) + 100);
        Call(Hooks().Save);
    }
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], QStringLiteral("Fehler beim Speichern der Datei \"%1\": Sie konnte nicht geschrieben werden "
                                        "(%2). Eine vorhandene Datei bleibt unverändert.")
                             .arg(Isolated(saved), Isolated(QString::fromLocal8Bit(strerror(EFBIG)))));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    EXPECT_EQ(TCurrentProject::File(), Std(saved)) << "the name stays for the next try";
}

// A "Save as" into a folder where no file can be made, by root neither: the
// message names the file and gives the system's reason, and nothing else
// changes. A new project keeps no name, so the next save asks for one; a
// named project keeps its own, so the next save writes its file; the title
// and the settings (the last project and its folder) stay as they were.
TEST_F(FileCommands, AFailedSaveAsNamesFileAndReasonAndChangesNothingElse)
{
    TLockedFolder locked;
    if (!locked.Ready())
        GTEST_SKIP() << "no folder can be locked here: neither made immutable nor covered by a read-only mount";
    const QString plant = folder.File("plant.pelm"), target = locked.File("x.pelm");
    for (const bool named : {false, true}) {
        SCOPED_TRACE(named ? "a named project" : "a new project");
        Call(Hooks().NewProject);
        Hooks().CreateInstrument("TPMNumericDisp");
        if (named) {
            AnswerDialog(FileHandling->SaveDialog, plant);
            Call(Hooks().SaveAs);
            ASSERT_EQ(MainForm->windowTitle(), QStringLiteral("plant - Pelmora"));
        }
        const QString title = MainForm->windowTitle();
        const QByteArray settings = SettingsWritten(), before = Bytes(plant);
        errors.clear();
        AnswerDialog(FileHandling->SaveDialog, target);
        Call(Hooks().SaveAs);
        EXPECT_EQ(errors, std::vector<QString>{QStringLiteral("Fehler beim Speichern der Datei \"%1\": Sie kann nicht "
                                                              "geöffnet werden (%2).")
                                                   .arg(Isolated(target), Isolated(locked.WhyNoFile()))});
        EXPECT_EQ(MainForm->windowTitle(), title);
        EXPECT_EQ(SettingsWritten(), settings);
        if (named) {
            Hooks().CreateInstrument("TPMNumericDisp");
            Call(Hooks().Save);
            EXPECT_NE(Bytes(plant), before) << "Ctrl+S writes the project's own file";
        } else {
            EXPECT_TRUE(SaveAsksForAName());
        }
    }
    EXPECT_FALSE(QFile::exists(target));
}

// A project file that ends inside a line was cut short, as a copy that broke
// off is: it opens as far as it can be read, a message says so and how many
// instruments were read, and its first save asks before it writes over it. A
// file the program wrote ends with a line end and opens without a word.
TEST_F(FileCommands, AProjectCutShortOpensAsFarAsReadAndItsFirstSaveAsks)
{
    TUDPPort::NewPort();
    for (int i = 0; i < 20; ++i)
        Hooks().CreateInstrument("TPMInOut");
    const QString whole = folder.File("whole.pelm"), cut = folder.File("cut.pelm");
    AnswerDialog(FileHandling->SaveDialog, whole);
    Call(Hooks().SaveAs);
    const QByteArray text = Bytes(whole);
    TRecordingDialogs dialogs;
    TPropertyEditor::SetDialogs(&dialogs);
    AnswerDialog(FileHandling->OpenDialog, whole);
    Call(Hooks().Open);
    EXPECT_EQ(Instruments(), 20);
    Call(Hooks().Save);
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(dialogs.Questions.isEmpty());

    const QString question = QStringLiteral("Die Datei \"%1\" endete beim Öffnen mitten in einer Zeile und ist "
                                            "vielleicht abgeschnitten. Das Projekt, wie es gelesen wurde, darüber "
                                            "speichern?").arg(Isolated(cut));
    for (const qsizetype size : {text.size() / 2, qsizetype(243)}) {
        SCOPED_TRACE(size);
        ASSERT_NE(text[size - 1], '\n');
        WriteFile("cut.pelm", text.left(size), size);
        errors.clear();
        dialogs.Questions.clear();
        AnswerDialog(FileHandling->OpenDialog, cut);
        Call(Hooks().Open);
        EXPECT_LT(Instruments(), 20);
        EXPECT_EQ(errors, std::vector<QString>{QStringLiteral("Die Datei \"%1\" endet mitten in einer Zeile und ist "
                                                              "vielleicht abgeschnitten. Gelesene Instrumente: %2.")
                                                   .arg(Isolated(cut), QString::number(Instruments()))});
        EXPECT_EQ(MainForm->windowTitle(), QStringLiteral("cut - Pelmora"));
        dialogs.ConfirmAnswer = false;
        Call(Hooks().Save);
        EXPECT_EQ(dialogs.Questions, QStringList{question});
        EXPECT_EQ(Bytes(cut), text.left(size)) << "a no keeps the file";
        dialogs.ConfirmAnswer = true;
        Call(Hooks().Save);
        EXPECT_EQ(dialogs.Questions.size(), 2);
        EXPECT_TRUE(Bytes(cut).endsWith('\n'));
        Call(Hooks().Save);
        EXPECT_EQ(dialogs.Questions.size(), 2) << "the file is whole now";
    }
    EXPECT_EQ(errors.size(), 1u);
    TPropertyEditor::SetDialogs(nullptr);
}

TEST_F(FileCommands, CommandLineLoadsABareNameFromTheWorkingFolder)
{
    BuildProject();
    AnswerDialog(FileHandling->SaveDialog, folder.File("plant.pelm"));
    Call(Hooks().SaveAs);
    Call(Hooks().NewProject);
    UseProjectFolder("");

    EvaluateCmdLine({"plant.pelm", "-runmode"});
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(TSheet::ElementCountAll(), 2);
    EXPECT_EQ(TCurrentProject::File(), Std(QDir::currentPath() + "/plant.pelm"));
    EXPECT_EQ(TCurrentProject::Folder(), Std(QDir::currentPath() + "/"));
    EXPECT_EQ(MainForm->windowTitle(), QStringLiteral("plant - Pelmora"));
    EXPECT_EQ(TabBar->TabIndex(), 0) << "-runmode shows the run page";
}

// A project named on the command line relative to the working folder, with a
// folder part, has its folder in full: a file chosen in it is stored by its
// bare name, so the project copied elsewhere writes its own files.
TEST_F(FileCommands, CommandLineProjectInASubfolderHasItsFolderInFull)
{
    BuildProject();
    ASSERT_TRUE(QDir(folder.dir.path()).mkdir(QStringLiteral("sub")));
    AnswerDialog(FileHandling->SaveDialog, folder.File("sub/plant.pelm"));
    Call(Hooks().SaveAs);
    Call(Hooks().NewProject);

    EvaluateCmdLine({"sub/plant.pelm"});
    EXPECT_TRUE(errors.empty());
    const std::string sub = Std(QDir(folder.dir.path()).canonicalPath()) + "/sub/";
    EXPECT_EQ(TCurrentProject::Folder(), sub);
    EXPECT_EQ(TFileHandling::MakeRelative(sub + "rec.dat"), "rec.dat");
    EXPECT_EQ(MainForm->windowTitle(), QStringLiteral("plant - Pelmora"));
}

// A parameter that is no option and names no project is said, not passed over.
TEST_F(FileCommands, CommandLineSaysWhichParametersItDidNotOpen)
{
    EvaluateCmdLine({"-runmode", "notes.txt"});
    EXPECT_EQ(errors, std::vector<QString>{ucmdargs::scmdnoproject.Text().arg(Isolated(QStringLiteral("notes.txt")))});
    EXPECT_EQ(TabBar->TabIndex(), 0);
}

// A project without a file has no folder. After "New" the records of the
// project shown lie in the working folder, not in the last project's folder,
// and one that would write a file that is there asks first: the last
// project's record file stays as it was, and the one in the working folder is
// written only after a yes.
TEST_F(FileCommands, ANewProjectRecordsInTheWorkingFolderAndAsksBeforeAFileThere)
{
    QTemporaryDir last;
    const QString project = QDir(last.path()).filePath(QStringLiteral("A.pelm"));
    const QString lastRecord = QDir(last.path()).filePath(QStringLiteral("record.dat"));
    for (const auto &[name, text] : {std::pair{project, QByteArray("PMGENERAL\nversion \"V1.1\"\nPMSHEET\n")},
                                     std::pair{lastRecord, QByteArray("yesterday\n")}}) {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    WriteFile("record.dat", "here\n", 0);
    ASSERT_TRUE(FileHandling->OpenNamed(Std(project)));
    Call(Hooks().NewProject);
    EXPECT_EQ(TCurrentProject::Folder(), "");
    EXPECT_EQ(TCurrentProject::DialogFolder(), Std(QDir(last.path()).canonicalPath()) + "/");

    TRecordingDialogs dialogs;
    TPropertyEditor::SetDialogs(&dialogs);
    TPMFileRec *rec = TPMFileRec::ElemCreate();
    HubConnect();
    EXPECT_FALSE(rec->FileOpen);
    ASSERT_EQ(dialogs.Questions.size(), 1);
    EXPECT_TRUE(dialogs.Questions[0].contains(QFileInfo(folder.File("record.dat")).canonicalFilePath()))
        << dialogs.Questions[0].toStdString();
    HubDisconnect();
    EXPECT_EQ(Bytes(folder.File("record.dat")), "here\n");
    dialogs.ConfirmAnswer = true;
    HubConnect();
    EXPECT_TRUE(rec->FileOpen);
    HubDisconnect();
    TPropertyEditor::SetDialogs(nullptr);
    EXPECT_FALSE(Bytes(folder.File("record.dat")).contains("here"));
    EXPECT_EQ(Bytes(lastRecord), "yesterday\n");
}

// The unreadable file's name is forgotten, so Save asks for a new name instead
// of overwriting it with an empty project.
TEST_F(FileCommands, AnUnreadableProjectIsReportedAndItsNameForgotten)
{
    BuildProject();
    EvaluateCmdLine({"absent.pelm"});
    const QString full = QDir::currentPath() + "/absent.pelm";
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], QStringLiteral("Fehler beim Öffnen der Datei \"%1\": nicht vorhanden").arg(Isolated(full)));
    EXPECT_EQ(TSheet::ElementCountAll(), 0);
    EXPECT_EQ(TabBar->TabIndex(), 1);
    EXPECT_TRUE(TCurrentProject::File().empty());
    EXPECT_EQ(MainForm->windowTitle(), QStringLiteral("Pelmora"));
    EXPECT_TRUE(SaveAsksForAName());
    EXPECT_FALSE(QFile::exists(full));
}

// A file that is no project (a picture under a project's name) is refused on
// both open paths with its name and why; its name is forgotten, so that a save
// asks for one and the file stays as it was. An empty file loses nothing: it
// opens as a new project of its name.
TEST_F(FileCommands, AFileThatIsNoProjectIsRefusedOnBothOpenPaths)
{
    const QString picture = folder.File("panel.pelm"), empty = folder.File("empty.pelm");
    QImage red(4, 4, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(picture, "PNG"));
    QFile file(picture);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();
    WriteFile("empty.pelm", {}, 0);
    const struct {
        const char *path;
        std::function<void(const QString &)> open;
    } paths[] = {
        {"the command line", [](const QString &name) { EvaluateCmdLine({name}); }},
        {"the open button",
         [](const QString &name) {
             AnswerDialog(FileHandling->OpenDialog, name);
             Call(Hooks().Open);
         }},
    };
    for (const auto &p : paths) {
        BuildProject();
        errors.clear();
        p.open(picture);
        EXPECT_EQ(errors, std::vector<QString>{QStringLiteral("Fehler beim Öffnen der Datei \"%1\": kein "
                                                              "Pelmora-Projekt").arg(Isolated(picture))})
            << p.path;
        EXPECT_EQ(TSheet::ElementCountAll(), 0) << p.path;
        EXPECT_TRUE(TCurrentProject::File().empty()) << p.path;
        EXPECT_EQ(MainForm->windowTitle(), QStringLiteral("Pelmora")) << p.path;
        EXPECT_TRUE(SaveAsksForAName()) << p.path;
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), bytes) << p.path;
        file.close();

        p.open(empty);
        EXPECT_EQ(errors.size(), 1u) << p.path;
        EXPECT_EQ(TCurrentProject::File(), Std(empty)) << p.path;
        EXPECT_EQ(MainForm->windowTitle(), QStringLiteral("empty - Pelmora")) << p.path;
    }
}

TEST_F(FileCommands, WindowModesFromTheRibbonAndTheirBars)
{
    Call(Hooks().EnterFullWindow);
    EXPECT_EQ(WindowMode.Mode, 1);
    EXPECT_FALSE(MainForm->Menue->isVisible());
    EXPECT_TRUE(MainForm->FullWindowMenu->isVisible());
    Call(Hooks().EnterFullScreen); // no direct change between the two
    EXPECT_EQ(WindowMode.Mode, 1);
    Call(Hooks().LeaveFullWindow);
    EXPECT_EQ(WindowMode.Mode, 0);
    EXPECT_TRUE(MainForm->Menue->isVisible());
    EXPECT_FALSE(MainForm->FullWindowMenu->isVisible());
}

// The project's compile-state option reaches the ribbon's box when the project is
// opened, so the next save keeps it.
TEST_F(FileCommands, AProjectWithoutCompileStatesOpensUntickedAndSavesSoAgain)
{
    const QString name = folder.File("quiet.pelm");
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("PMGENERAL\nversion \"V1.1\"\nshowCompileState false\n");
    file.close();
    ASSERT_TRUE(MainForm->CheckBoxCompileState->isChecked());
    auto keyTarget = [] {
        QWidget *focus = QApplication::focusWidget();
        return focus ? focus : static_cast<QWidget *>(MainForm);
    };

    AnswerDialog(FileHandling->OpenDialog, name);
    QTest::keyClick(keyTarget(), Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(TCurrentProject::File(), Std(name));
    EXPECT_FALSE(MainForm->CheckBoxCompileState->isChecked());
    EXPECT_FALSE(TPMElement::CompileState);

    ASSERT_TRUE(QFile::remove(name));
    // Without a window manager the closed dialog keeps the keyboard; a user is back
    // in the window.
    MainForm->activateWindow();
    RunSheet->setFocus();
    ASSERT_TRUE(WaitFor([] { return QApplication::focusWidget() && QApplication::focusWidget()->window() == MainForm; }));
    QTest::keyClick(keyTarget(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("\nshowCompileState false\n"));
    EXPECT_TRUE(errors.empty());
}

// A save shows its progress form and an open its dialog, and both move the
// keyboard: the key that started them must not reach the shortcut a second
// time from where the keyboard went.
TEST_F(FileCommands, OneCtrlSSavesOnceAndOneCtrlOOpensOnceWhereverTheKeyboardIs)
{
    BuildProject();
    AnswerDialog(FileHandling->SaveDialog, folder.File("plant.pelm"));
    Call(Hooks().SaveAs);
    ASSERT_TRUE(QFile::exists(folder.File("plant.pelm")));
    int saves = 0, opens = 0;
    const auto save = Hooks().Save, open = Hooks().Open;
    Hooks().Save = [&] {
        ++saves;
        save();
    };
    Hooks().Open = [&] {
        ++opens;
        open();
    };
    TDialogCanceller cancel(FileHandling->OpenDialog);
    const struct
    {
        const char *where;
        int tab;
        std::function<void()> place; // puts the keyboard there
    } cases[] = {
        {"the sheet, clicked on the edit page", 1,
         [] {
             TEditPanel *panel = TEditPanel::Of(ActiveSheet);
             QTest::mouseClick(panel, Qt::LeftButton, {}, panel->rect().bottomRight() - QPoint(20, 20));
         }},
        {"the receive simulation", 0, [] { MainForm->EditSimulateRecv->setFocus(); }},
        {"nothing", 1,
         [] {
             if (QWidget *focus = QApplication::focusWidget())
                 focus->clearFocus();
         }},
    };
    for (const auto &c : cases) {
        TabBar->SetTabIndex(c.tab);
        for (const Qt::Key key : {Qt::Key_S, Qt::Key_O}) {
            // Without a window manager a closed dialog keeps the keyboard; a user is back in the window.
            MainForm->activateWindow();
            c.place();
            QApplication::processEvents();
            QWidget *focus = QApplication::focusWidget();
            QTest::keyClick(focus ? focus : static_cast<QWidget *>(MainForm), key, Qt::ControlModifier);
        }
        EXPECT_EQ(saves, 1) << c.where;
        EXPECT_EQ(opens, 1) << c.where;
        saves = opens = 0;
    }
    EXPECT_TRUE(errors.empty());
}

// The start with the last project named in the settings file and loaded
// automatically.
struct AutoLoad : FileCommands
{
    // The settings file names Project (in the working folder), to be loaded
    // when autoLoad is set.
    std::string Project = "plant.pelm";
    bool autoLoad = true;
    void StartFiles() override
    {
        WriteFile("pelmora.settings",
                  QStringLiteral("PMGLOBALGENERAL\nprojectPath \"%1/\"\nlastProjectFile \"%2\"\nautoLoadProject %3\n")
                      .arg(folder.dir.path(), QString::fromStdString(Project), autoLoad ? "true" : "false")
                      .toUtf8(),
                  0);
    }
};

// A last project that cannot be read is reported as the command line reports
// it; the project is a new one, yet the settings keep its name for the next
// start, when it may be back. A project saved since takes its place, also
// once a new project is begun: the last project is the last one written.
TEST_F(AutoLoad, AMissingLastProjectIsReportedAndKeptForTheNextStart)
{
    const QString full = folder.File("plant.pelm");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], QStringLiteral("Fehler beim Öffnen der Datei \"%1\": nicht vorhanden").arg(Isolated(full)));
    EXPECT_TRUE(TCurrentProject::File().empty());
    EXPECT_EQ(MainForm->windowTitle(), QStringLiteral("Pelmora"));
    EXPECT_TRUE(SettingsWritten().contains("\nlastProjectFile \"plant.pelm\"\n"));

    BuildProject();
    AnswerDialog(FileHandling->SaveDialog, folder.File("other.pelm"));
    Call(Hooks().SaveAs);
    EXPECT_TRUE(SettingsWritten().contains("\nlastProjectFile \"other.pelm\"\n")) << "a project saved since";
    Call(Hooks().NewProject);
    EXPECT_TRUE(SettingsWritten().contains("\nlastProjectFile \"other.pelm\"\n")) << "after a new project";
}

// The last project, as "load last project" finds it, with a recorder that
// writes rec.dat beside it; another folder holds a picture under a project's
// name and the measurements of another project.
struct LastProjectLoaded : AutoLoad
{
    const QByteArray precious = "precious measurements of another project\n";
    void StartFiles() override
    {
        AutoLoad::StartFiles();
        WriteFile("plant.pelm", "PMGENERAL\nversion \"V1.1\"\nPMSHEET\nPMFILEREC\nsource \"#3\"\nfile \"rec.dat\"\n", 0);
        ASSERT_TRUE(QDir(folder.dir.path()).mkdir("other"));
        QImage red(4, 4, QImage::Format_RGB32);
        red.fill(Qt::red);
        ASSERT_TRUE(red.save(folder.File("other/pic.pelm"), "PNG"));
        WriteFile("other/rec.dat", precious, 0);
    }
    // What the settings write for the last project: its own folder and name.
    QByteArray LastProjectLines() const
    {
        return "\nprojectPath \"" + folder.dir.path().toUtf8() + "/\"\nlastProjectFile \"plant.pelm\"\n";
    }
};

// A refused open discards the project shown, as an open does, and with it the
// project folder: a project without a file has none. The last project stays,
// and with it its folder, where the file dialogs start; the settings name it
// with that folder for the next start.
TEST_F(LastProjectLoaded, ARefusedOpenKeepsTheLastProjectAndItsFolder)
{
    ASSERT_TRUE(errors.empty());
    ASSERT_EQ(Instruments(), 1);
    const QString picture = folder.File("other/pic.pelm");
    const struct {
        const char *path;
        std::function<void()> open;
    } paths[] = {
        {"the command line", [] { EvaluateCmdLine({"other/pic.pelm"}); }},
        {"the open button",
         [&] {
             AnswerDialog(FileHandling->OpenDialog, picture);
             Call(Hooks().Open);
         }},
    };
    for (const auto &p : paths) {
        SCOPED_TRACE(p.path);
        errors.clear();
        p.open();
        EXPECT_EQ(errors.size(), 1u);
        EXPECT_EQ(Instruments(), 0) << "the project shown is discarded";
        EXPECT_EQ(MainForm->windowTitle(), QStringLiteral("Pelmora"));
        EXPECT_EQ(TCurrentProject::Folder(), "");
        EXPECT_EQ(TCurrentProject::DialogFolder(), Std(folder.dir.path() + "/"));
        const QByteArray settings = SettingsWritten();
        EXPECT_TRUE(settings.contains(LastProjectLines())) << settings.toStdString();
        EXPECT_TRUE(SaveAsksForAName());
    }
    EXPECT_EQ(Bytes(folder.File("other/rec.dat")), precious);
}

// The start's load keeps the title "Pelmora", also through a change of
// language, but the project is the last project's file: Ctrl+S writes it there
// without a dialog.
TEST_F(LastProjectLoaded, KeepsTheTitlePelmoraAndCtrlSWritesTheLastProjectsFile)
{
    ASSERT_EQ(Instruments(), 1);
    EXPECT_EQ(MainForm->windowTitle(), QStringLiteral("Pelmora"));
    Hooks().SetLanguage(QStringLiteral("en")); // as the menu chooses one
    EXPECT_EQ(MainForm->windowTitle(), QStringLiteral("Pelmora"));
    TDialogCanceller cancel(FileHandling->SaveDialog);
    PressKey(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(cancel.Shown, 0);
    EXPECT_TRUE(Bytes(folder.File("plant.pelm")).contains("\nPMFILEREC\n"));
    EXPECT_TRUE(Bytes(folder.File("plant.pelm")).contains("\nconsoleFont ")) << "written as a save writes every key";
    EXPECT_TRUE(errors.empty());
}

// Settings that name the last project under another folder, as a refused
// open made them: "load last project" takes the folder of the file it reads,
// and the settings written then put the two together again.
struct LastProjectUnderAnotherFolder : LastProjectLoaded
{
    void StartFiles() override
    {
        LastProjectLoaded::StartFiles();
        WriteFile("pelmora.settings",
                  QStringLiteral("PMGLOBALGENERAL\nprojectPath \"%1/other/\"\nlastProjectFile \"%1/plant.pelm\"\n"
                                 "autoLoadProject true\n")
                      .arg(folder.dir.path())
                      .toUtf8(),
                  0);
    }
};

TEST_F(LastProjectUnderAnotherFolder, LoadsInTheFolderOfItsFile)
{
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(Instruments(), 1);
    EXPECT_EQ(MainForm->windowTitle(), QStringLiteral("Pelmora"));
    EXPECT_EQ(TProjectFiles::RecordFilePath("rec.dat"), Std(folder.File("rec.dat")));
    const QByteArray settings = SettingsWritten();
    EXPECT_TRUE(settings.contains(LastProjectLines())) << settings.toStdString();
}

// A start that does not load the last project shows a new project with no
// file name, in any language: the first save asks for a name instead of
// writing the empty project over the last one, and the settings still name
// that one for the next start.
struct StartWithoutLoading : AutoLoad
{
    const QByteArray last = "PMGENERAL\nversion \"V1.1\"\nPMSHEET\nPMNUMERICDISP\nsource \"#1\"\n";
    void StartFiles() override
    {
        autoLoad = false;
        AutoLoad::StartFiles();
        WriteFile("plant.pelm", last, 0);
    }
    QStringList Parameters() const override { return {"-lang=en"}; }
};

TEST_F(StartWithoutLoading, TheFirstSaveAsksForANameAndTheLastProjectStays)
{
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(TCurrentProject::File().empty());
    EXPECT_EQ(MainForm->windowTitle(), QStringLiteral("Pelmora")) << "after -lang=en";
    Hooks().SetLanguage(QStringLiteral("de")); // as the menu chooses one
    EXPECT_EQ(MainForm->windowTitle(), QStringLiteral("Pelmora")) << "after a language from the menu";
    EXPECT_TRUE(SaveAsksForAName());
    QFile project(folder.File("plant.pelm"));
    ASSERT_TRUE(project.open(QIODevice::ReadOnly));
    EXPECT_EQ(project.readAll(), last);
    EXPECT_TRUE(SettingsWritten().contains("\nlastProjectFile \"plant.pelm\"\n"));
}

// A last project too large to be read is refused at once, with the same message.
struct AutoLoadTooLarge : AutoLoad
{
    void StartFiles() override
    {
        AutoLoad::StartFiles();
        WriteFile("plant.pelm", "PMSHEET\nPMNUMERICDISP\ndenom \"in a file too large\"\n", TFileLoad::MaxProjectBytes + 1);
    }
};

TEST_F(AutoLoadTooLarge, IsRefusedWithTheOpenErrorMessage)
{
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0],
              QStringLiteral("Fehler beim Öffnen der Datei \"%1\": größer als 16 MiB").arg(Isolated(folder.File("plant.pelm"))));
    EXPECT_EQ(TSheet::ElementCountAll(), 0);
}

// A settings file too large to be read is reported at the start; the settings
// stay the defaults, and the file is kept aside, under the name the message
// gives, when the program closes and writes the settings.
struct SettingsTooLarge : FileCommands
{
    const QByteArray text = "PMGLOBALGENERAL\nstartInRunMode true\n";
    void StartFiles() override { WriteFile("pelmora.settings", text, TSettingLoad::MaxFileBytes + 1); }
};

TEST_F(SettingsTooLarge, IsReportedKeptAsideAndNotWrittenOverOnClosing)
{
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], QStringLiteral("Die Einstellungsdatei \"pelmora.settings\" ist zu groß und wurde nicht "
                                        "gelesen. Sie ist als \"pelmora.settings.too-large\" aufbewahrt; es gelten "
                                        "die Standardeinstellungen."));
    EXPECT_EQ(TabBar->TabIndex(), 1) << "the edit page: the file's start option was not read";
    MainForm->close(); // the program writes its settings as it closes
    QFile kept(folder.File("pelmora.settings.too-large"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.size(), TSettingLoad::MaxFileBytes + 1);
    EXPECT_TRUE(kept.readAll().startsWith(text));
    QFile written(folder.File("pelmora.settings"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().contains("\nstartInRunMode false\n"));
}

// The messages of the start speak the language chosen: the command line's for a
// settings file it could not read, the settings' or else the command line's
// for a last project that is gone, and the command line's for a project it
// names that is gone. German stays as it is. A file is named whole.
struct StartMessages : FileCommands
{
    QStringList parameters;
    QStringList Parameters() const override { return parameters; }
};

TEST_F(StartMessages, SpeakTheLanguageChosen)
{
    TearDown();
    const QString gone = folder.File("gone.pelm");
    const struct {
        const char *settings; // a language chosen, else a file too large
        QStringList parameters;
        QString message;
    } cases[] = {
        {nullptr, {"-lang=en"},
         "The settings file \"pelmora.settings\" is too large and was not read. It is kept as "
         "\"pelmora.settings.too-large\"; the default settings apply."},
        {nullptr, {"-lang=zh"}, "设置文件“pelmora.settings”过大，未被读取。该文件已保留为“pelmora.settings.too-large”；现使用默认设置。"},
        {"en", {}, QStringLiteral("Error opening the file \"%1\": not found").arg(Isolated(gone))},
        {"zh", {}, QStringLiteral("打开文件“%1”时出错：文件不存在").arg(Isolated(gone))},
        {"de", {}, QStringLiteral("Fehler beim Öffnen der Datei \"%1\": nicht vorhanden").arg(Isolated(gone))},
        {"nn", {gone, "-lang=en"}, QStringLiteral("Error opening the file \"%1\": not found").arg(Isolated(gone))},
        {"nn", {gone, "-lang=zh"}, QStringLiteral("打开文件“%1”时出错：文件不存在").arg(Isolated(gone))},
        {"nn", {gone}, QStringLiteral("Fehler beim Öffnen der Datei \"%1\": nicht vorhanden").arg(Isolated(gone))},
        {"nn", {"-lang=en"}, QStringLiteral("Error opening the file \"%1\": not found").arg(Isolated(gone))},
        {"de", {"-lang=zh"}, QStringLiteral("打开文件“%1”时出错：文件不存在").arg(Isolated(gone))},
    };
    for (const auto &c : cases) {
        QFile::remove(folder.File("pelmora.settings.too-large"));
        // The last project is named as a bare name, without a folder; it is
        // loaded unless the command line names a project.
        const bool autoLoad = c.parameters.isEmpty() || c.parameters.front().startsWith('-');
        if (c.settings)
            WriteFile("pelmora.settings",
                      QStringLiteral("PMGLOBALGENERAL\nlanguage \"%1\"\nlastProjectFile \"gone.pelm\"\nautoLoadProject %2\n")
                          .arg(QLatin1String(c.settings), QLatin1String(autoLoad ? "true" : "false"))
                          .toUtf8(),
                      0);
        else
            WriteFile("pelmora.settings", "PMGLOBALGENERAL\n", TSettingLoad::MaxFileBytes + 1);
        parameters = c.parameters;
        errors.clear();
        SetUp();
        EXPECT_EQ(errors, std::vector<QString>{c.message}) << c.parameters.join(' ').toStdString();
        TearDown();
    }
    SetUp();
}
