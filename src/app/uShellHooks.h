#pragma once
// The seams through which the shell reaches the subsystems that it only wires
// together: instruments and compiler, sheets and edit mode, property editor, channel
// table, ports page, terminal and console, files and settings. Each subsystem fills its
// seams during start-up; a seam left empty does nothing.

#include <QObject>
#include <QStringList>
#include <functional>

class QKeyEvent;
class QWidget;

struct TShellHooks
{
    using TAction = std::function<void()>;

    // sheets and edit mode
    std::function<void(bool)> SetSheetEditingAllowed;
    // property editor and channel table
    TAction HideChannelTable, ShowChannelTable;
    // ports, terminal and console pages
    TAction UpdatePortRows, UpdateAdresses, FillTermPortChoice,
        ScrollConsoleToEnd;
    // files and settings
    TAction NewProject, Open, SaveAs, Save, EvaluateCmdLine, AdjustFontSizes;
    // the program's parameters, without its name: the process's unless a test sets them
    std::function<QStringList()> Parameters;
    // instruments created from the edit page's menus, by class name
    std::function<void(const char *className)> CreateInstrument;
    // window modes and language
    TAction EnterFullWindow, LeaveFullWindow, EnterFullScreen, LeaveFullScreen;
    std::function<void(const QString &code)> SetLanguage;
    // texts that the sheet tabs, the ports page and the channel table build
    // themselves, renewed after a language switch
    TAction SheetTabsLangUpdate, PortsLangUpdate, ChannelTableLangUpdate;
    // console page
    std::function<void(bool)> ConsSetActive, ConsSetRecActive;
    TAction ConsClearView, ConsChooseFont, ConsChooseRecordFile, ConsChooseFontColor,
        ConsChooseBackColor;
    // terminal page
    TAction TermApplyPortChoice, TermClear, TermPortChoiceChange;
    // ports page (refused while connected by the shell already)
    TAction RemoveSelectedPort;
};

TShellHooks &Hooks();

// Runs a seam when it is filled.
inline void Call(const std::function<void()> &f)
{
    if (f)
        f();
}
