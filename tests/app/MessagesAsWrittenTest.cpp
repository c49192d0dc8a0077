// Texts that look like markup show as written in the shell: a question that
// names a file, the message that the project named in the settings could not
// be opened, a sheet tab and a port row that show such a name, and their
// tooltips; nothing reads the picture the text names.

#include "MarkupTexts.h"
#include "ShellFixture.h"
#include "uFileConsent.h"
#include "uFileLoader.h"
#include "uGlobalSettings.h"
#include "uInterfaceSheet.h"
#include "uPropertyEditor.h"
#include "uSheetTabs.h"
#include "uTabBar.h"
#include "uURLPort.h"
#include "ProjectFolder.h"

#include <QAbstractButton>
#include <QFile>
#include <QImage>
#include <QTimer>
#include <QToolTip>

// Outside an unnamed namespace: the test program compiles several files as one unit.
struct MessagesAsWritten : TShellTest
{
    void SetUp() override
    {
        TShellTest::SetUp();
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::red);
        ASSERT_TRUE(picture.save(folder.File("picture.png")));
        reads = std::make_unique<TFileReads>(folder.File("picture.png"));
        ASSERT_TRUE(reads->Watching);
    }
    void TearDown() override
    {
        QToolTip::hideText();
        TFileConsent::Clear();
        TCurrentProject::Reset();
        TShellTest::TearDown();
    }
    // Runs Act, which shows a message box, answers the box with Answer and
    // returns what the box showed.
    static QString AnswerBox(const std::function<void()> &act, QMessageBox::StandardButton answer)
    {
        QString shown = QStringLiteral("<no message box>");
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                shown = BoxAsShown(box);
                box->grab();
                box->button(answer)->click();
            }
        });
        look.start(10);
        act();
        return shown;
    }
    // The texts, naming the picture in the working folder.
    static std::vector<TMarkupText> Texts() { return MarkupTexts(QStringLiteral("picture.png")); }

    std::unique_ptr<TFileReads> reads;
};

// The question before a file outside the project folder is emptied.
TEST_F(MessagesAsWritten, AQuestionShowsTheFileItNamesAsWritten)
{
    QTemporaryDir project, elsewhere;
    UseProjectFolder(project.path().toStdString() + "/");
    for (const TMarkupText &given : Texts()) {
        // A file name holds no slash; the text still looks like markup.
        const QString name = elsewhere.filePath(QString(given.Text).replace(u'/', u'|') + QStringLiteral(".txt"));
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
        file.close();
        const QString shown =
            AnswerBox([&] { EXPECT_FALSE(TFileConsent::Settle(name.toStdString(), false)); }, QMessageBox::No);
        EXPECT_TRUE(shown.contains(name)) << shown.toStdString();
    }
    EXPECT_EQ(reads->Count(), 0) << "a question read the picture a file name names";
}

TEST_F(MessagesAsWritten, TheMessageThatTheLastProjectCouldNotBeOpenedShowsItsNameAsWritten)
{
    TGlobalSettings *settings = TGlobalSettings::Instance();
    ASSERT_NE(settings, nullptr);
    for (const TMarkupText &given : Texts()) {
        const QString name = folder.File("missing ") + QString(given.Text).replace(u'/', u'|') + QStringLiteral(".pelm");
        settings->AutoLoadProject = true;
        TCurrentProject::Remember(name.toStdString());
        const QString shown = AnswerBox([&] { settings->ApplyStartOptions(); }, QMessageBox::Ok);
        EXPECT_TRUE(shown.contains(name)) << shown.toStdString();
    }
    settings->AutoLoadProject = false;
    EXPECT_EQ(reads->Count(), 0) << "a message read the picture a project's name names";
}

// A sheet tab and a port row cut the name they show, which shows whole in
// their tooltips.
TEST_F(MessagesAsWritten, SheetTabsAndPortRowsShowTheirNamesAsWritten)
{
    TURLPort *port = TURLPort::NewPort();
    for (const TMarkupText &given : Texts()) {
        const std::string where = given.Text.toStdString();
        SheetTabs->SetCaption(0, where);
        port->SetUrl("http://127.0.0.1/" + where);
        TPortBox::UpdateViewAll();
        for (int page : {1, 4}) {
            TabBar->SetTabIndex(page);
            MainForm->grab();
            ExpectShownAsWritten(MainForm, given.Word, where);
        }
        EXPECT_EQ(TipAsShown(SheetTabs->TabList[0]->toolTip()).toStdString(), where);
    }
    EXPECT_EQ(reads->Count(), 0) << "the window read the picture a name names";
}
