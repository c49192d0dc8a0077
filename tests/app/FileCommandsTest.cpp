// The file commands of the running shell: new, open, save as and save through
// their real dialogs, the command line's project, and the window title.

#include "FileSizeLimit.h"
#include "QtPrint.h"
#include "ShellFixture.h"
#include "uCmdArgs.h"
#include "uEditMode.h"
#include "uFileConsent.h"
#include "uFileHandling.h"
#include "uFileLoader.h"
#include "uGlobalSettings.h"
#include "uGraphicTools.h"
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
        LastProjectFile.clear();
        ProjectPath.clear();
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
};

TEST_F(FileCommands, SaveAsNewAndOpenBringTheProjectBack)
{
    BuildProject();
    ASSERT_EQ(TSheet::ElementCountAll(), 2);

    AnswerDialog(FileHandling->SaveDialog, folder.File("plant")); // typed without extension
    Call(Hooks().SaveAs);
    const QString saved = folder.File("plant.pelm");
    ASSERT_TRUE(QFile::exists(saved));
    EXPECT_EQ(LastProjectFile, Std(saved));
    EXPECT_EQ(ProjectPath, Std(folder.dir.path() + "/"));
    EXPECT_EQ(MainForm->windowTitle(), QStringLiteral("plant - Pelmora"));

    Call(Hooks().NewProject);
    EXPECT_EQ(SheetList.size(), 1u);
    EXPECT_EQ(TSheet::ElementCountAll(), 0);
    EXPECT_TRUE(PortList.empty());
    EXPECT_TRUE(LastProjectFile.empty());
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
    ProjectPath = Std(folder.dir.path() + "/");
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
    LastProjectFile = Std(folder.File("kept.pelm"));
    AnswerDialog(FileHandling->OpenDialog, QString());
    Call(Hooks().Open);
    EXPECT_EQ(TSheet::ElementCountAll(), 2);
    EXPECT_EQ(LastProjectFile, Std(folder.File("kept.pelm")));

    LastProjectFile.clear();
    AnswerDialog(FileHandling->SaveDialog, QString());
    Call(Hooks().Save); // a new project asks for a name first
    EXPECT_TRUE(LastProjectFile.empty());
    EXPECT_TRUE(QDir(folder.dir.path()).entryList({"*.pelm"}).isEmpty());
    EXPECT_TRUE(errors.empty());
}

TEST_F(FileCommands, AFailedSaveIsReported)
{
    LastProjectFile = Std(folder.File("missing-folder/plant.pelm"));
    Call(Hooks().Save);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], QStringLiteral("Fehler beim Speichern: Datei kann nicht geöffnet werden."));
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
    EXPECT_EQ(errors[0], QStringLiteral("Fehler beim Speichern: Die Datei konnte nicht geschrieben werden (%1). "
                                        "Eine vorhandene Datei bleibt unverändert.")
                             .arg(Isolated(QString::fromLocal8Bit(strerror(EFBIG)))));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    EXPECT_EQ(LastProjectFile, Std(saved)) << "the name stays for the next try";
}

TEST_F(FileCommands, CommandLineLoadsABareNameFromTheWorkingFolder)
{
    BuildProject();
    AnswerDialog(FileHandling->SaveDialog, folder.File("plant.pelm"));
    Call(Hooks().SaveAs);
    Call(Hooks().NewProject);
    ProjectPath.clear();

    EvaluateCmdLine({"plant.pelm", "-runmode"});
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(TSheet::ElementCountAll(), 2);
    EXPECT_EQ(LastProjectFile, Std(QDir::currentPath() + "/plant.pelm"));
    EXPECT_EQ(ProjectPath, Std(QDir::currentPath() + "/"));
    EXPECT_EQ(MainForm->windowTitle(), QStringLiteral("plant - Pelmora"));
    EXPECT_EQ(TabBar->TabIndex(), 0) << "-runmode shows the run page";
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
    EXPECT_TRUE(LastProjectFile.empty());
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
        EXPECT_TRUE(LastProjectFile.empty()) << p.path;
        EXPECT_EQ(MainForm->windowTitle(), QStringLiteral("Pelmora")) << p.path;
        EXPECT_TRUE(SaveAsksForAName()) << p.path;
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), bytes) << p.path;
        file.close();

        p.open(empty);
        EXPECT_EQ(errors.size(), 1u) << p.path;
        EXPECT_EQ(LastProjectFile, Std(empty)) << p.path;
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
    ASSERT_EQ(LastProjectFile, Std(name));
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
    QByteArray SettingsWritten()
    {
        TSettingLoad::SaveSettings();
        QFile settings(folder.File("pelmora.settings"));
        return settings.open(QIODevice::ReadOnly) ? settings.readAll() : QByteArray();
    }
};

// A last project that cannot be read is reported as the command line reports
// it; the project is a new one, yet the settings keep its name for the next
// start, when it may be back.
TEST_F(AutoLoad, AMissingLastProjectIsReportedAndKeptForTheNextStart)
{
    const QString full = folder.File("plant.pelm");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], QStringLiteral("Fehler beim Öffnen der Datei \"%1\": nicht vorhanden").arg(Isolated(full)));
    EXPECT_TRUE(LastProjectFile.empty());
    EXPECT_EQ(MainForm->windowTitle(), QStringLiteral("Pelmora"));
    EXPECT_TRUE(SettingsWritten().contains("\nlastProjectFile \"plant.pelm\"\n"));

    BuildProject();
    AnswerDialog(FileHandling->SaveDialog, folder.File("other.pelm"));
    Call(Hooks().SaveAs);
    Call(Hooks().NewProject);
    EXPECT_TRUE(SettingsWritten().contains("\nlastProjectFile \"\"\n")) << "a project saved since takes its place";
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
    EXPECT_TRUE(LastProjectFile.empty());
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
// settings file it could not read, the settings' for a last project that is
// gone, and the command line's for a project it names that is gone. German
// stays as it is.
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
    };
    for (const auto &c : cases) {
        QFile::remove(folder.File("pelmora.settings.too-large"));
        if (c.settings)
            WriteFile("pelmora.settings",
                      QStringLiteral("PMGLOBALGENERAL\nlanguage \"%1\"\nlastProjectFile \"%2\"\nautoLoadProject %3\n")
                          .arg(QLatin1String(c.settings), gone, QLatin1String(c.parameters.isEmpty() ? "true" : "false"))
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
