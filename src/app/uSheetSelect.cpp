/*
 * Each tab index selects the ribbon page of the same number and then runs that page's switch,
 * which decides what to hide, what to recompile and which hooks to call. The shared helpers keep
 * exactly one page form in sight and close the property editor and channel table. Nothing here
 * holds state: every step acts on the global sheet forms and on the shell hooks.
 */
#include "uSheetSelect.h"

#include "uHubLink.h"
#include "uInit.h"
#include "uMain.h"
#include "uPMControls.h"
#include "uPropertyEditor.h"
#include "uSheet.h"
#include "uRunSheet.h"
#include "uShellHooks.h"
#include "uTabBar.h"
#include "uWidgetTools.h"

#include <QStackedWidget>

namespace {

// Exactly one of the four page forms is visible after a switch.
void ShowOnly(QWidget *shown)
{
    // The others are hidden before the chosen one is shown. A form that does not exist yet is
    // skipped, and a null argument leaves all four hidden.
    for (QWidget *w : {static_cast<QWidget *>(RunSheet), InterfaceSheet, TerminalSheet, ConsoleSheet})
        if (w && w != shown)
            w->setVisible(false);
    if (shown)
        shown->setVisible(true);
}

void HideSidePanels()
{
    TPropertyEditor::Hide();
    Call(Hooks().HideChannelTable);
}

} // namespace

void TSheetSelect::TabChange(TTabBar *sender)
{
    const int index = sender->TabIndex();
    // The ribbon only follows an index it has a page for. The switch below still runs on its own
    // and ignores any index outside 0 to 4.
    if (MainForm && index >= 0 && index < MainForm->MenueBar->count())
        MainForm->MenueBar->setCurrentIndex(index);
    switch (index) {
    case 0: SelectRun(); break;
    case 1: SelectEdit(); break;
    case 2: SelectConsole(); break;
    case 3: SelectTerminal(); break;
    case 4: SelectInterface(); break;
    default: break;
    }
}

void TSheetSelect::SelectRun()
{
    HideSidePanels();
    ShowOnly(RunSheet);
    TSheet::SwitchToRunMode();
    SetHiddenElementsVisible(false);
    CompileAll(); // refuses by itself while a run is connected
    TPMElement::ShowCompileStateAll(); // only with the option on and no run connected
    if (Hooks().SetSheetEditingAllowed)
        Hooks().SetSheetEditingAllowed(false);
}

void TSheetSelect::SelectEdit()
{
    // The run is disconnected first, so editing never happens while connected. The side panels are
    // left as they are, because the edit page is where they are used.
    HubDisconnect();
    TPMElement::HideCompileStateAll();
    ShowOnly(RunSheet);
    SetHiddenElementsVisible(true);
    TSheet::SwitchToEditMode();
    if (Hooks().SetSheetEditingAllowed)
        Hooks().SetSheetEditingAllowed(true);
}

void TSheetSelect::SelectConsole()
{
    HideSidePanels();
    ShowOnly(ConsoleSheet);
    Call(Hooks().ScrollConsoleToEnd);
    CompileAll();
}

void TSheetSelect::SelectTerminal()
{
    HideSidePanels();
    ShowOnly(TerminalSheet);
    ProcessPendingWithoutInput();
    CompileAll();
    Call(Hooks().FillTermPortChoice);
}

void TSheetSelect::SelectInterface()
{
    HideSidePanels();
    // The ports page is not one of the forms ShowOnly keeps exclusive. Its rows are refreshed
    // before the page becomes visible, and the addresses after.
    for (QWidget *w : {static_cast<QWidget *>(RunSheet), TerminalSheet, ConsoleSheet})
        if (w)
            w->setVisible(false);
    Call(Hooks().UpdatePortRows);
    if (InterfaceSheet)
        InterfaceSheet->setVisible(true);
    Call(Hooks().UpdateAdresses);
}
