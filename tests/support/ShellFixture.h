#pragma once
// Helpers for tests that run the whole shell: waiting on the event loop, a
// temporary working folder (every start reads and every close writes the
// settings file there) and a fixture that starts and ends the shell.

#include "uAbout.h"
#include "uGlobalSettings.h"
#include "uInit.h"
#include "uLangStrings.h"
#include "uMain.h"
#include "uPMPorts.h"
#include "uShellHooks.h"
#include "uTerminal.h"
#include "uCurrentProject.h"
#include "uLineFile.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <functional>

// Lets the event loop run until Condition holds or a generous bound has passed.
inline bool WaitFor(const std::function<bool()> &condition, int boundMs = 5000)
{
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        if (t.elapsed() > boundMs)
            return false;
        QTest::qWait(5);
    }
    return true;
}

// A key as the system delivers it in the main window: to the widget with the
// focus, or to the window when nothing has it.
inline void PressKey(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWidget *focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : static_cast<QWidget *>(MainForm), Qt::Key(key), mods);
}

struct TWorkFolder
{
    TWorkFolder() : previous(QDir::currentPath()) { QDir::setCurrent(dir.path()); }
    ~TWorkFolder() { QDir::setCurrent(previous); }
    QString File(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir dir;
    QString previous;
};

// The whole shell as the program starts it, shown, without the default serial
// port, in a temporary working folder; taken down again after each test.
struct TShellTest : ::testing::Test
{
    TWorkFolder folder;

    void SetUp() override
    {
        Hooks() = TShellHooks{};
        // The one settings object outlives a shell; each start begins as a new program's.
        if (TGlobalSettings *g = TGlobalSettings::Instance()) {
            int systemSep = 0;
            g->SetDecimalChoice(systemSep);
            g->AutoLoadProject = g->StartInRunMode = false;
        }
        TCurrentProject::Reset();
        TLineFile::ForgetWritten();
        CreateMainForm();
        Hooks().Parameters = [this] { return Parameters(); }; // before the start reads them
        TPMPort::FreeAllPorts();
        MainForm->show();
        ASSERT_TRUE(WaitFor([] { return FormAbout && !FormAbout->MemoVersion->toPlainText().isEmpty(); }));
    }
    // The program's parameters at the start; none unless a test gives some.
    virtual QStringList Parameters() const { return {}; }
    void TearDown() override
    {
        if (Terminal)
            Terminal->Disconnect();
        DeInit();
        Hooks() = TShellHooks{};
        TResStrings::RestoreDefaults();
        Lang = QStringLiteral("nn");
    }
};
