#pragma once
// Brings every global object of the shell into being in one fixed order, finishes the
// start on the first idle moment of the event loop, and takes the system down when the
// main window closes.

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;
class TEmbeddedModalFormItem;
class TEmbeddedModalFormManager;
class TFormAbout;
class TFormGlobalSettings;
class TFormLoadSave;
class TMainForm;
class TRunSheet;
class TSheetSelect;
class TTabBar;

extern TMainForm *MainForm;
extern TRunSheet *RunSheet;
extern TTabBar *TabBar;
extern TSheetSelect *SheetSelect;
extern QWidget *InterfaceSheet;
extern QWidget *TerminalSheet;
extern QWidget *ConsoleSheet;
extern TEmbeddedModalFormManager *EmbeddedFormManager;
extern TFormAbout *FormAbout;
extern TEmbeddedModalFormItem *FormAboutItem;
extern TFormGlobalSettings *FormGlobalSettings;
extern TEmbeddedModalFormItem *FormGlobalSettingsItem;
extern TFormLoadSave *FormLoadSave;
extern TEmbeddedModalFormItem *FormLoadSaveItem;

// Called with the name of every step of the start, in the order the steps run.
extern std::function<void(const char *step)> InitTrace;

// Creates the main form (not shown) and runs FirstInit.
void CreateMainForm();
void FirstInit();
void SecondInit();
// Acts on the program's parameters (without the program name) once, after
// the settings file.
void EvaluateCmdLine(const QStringList &params);
void CloseProgram();
// Frees what FirstInit made; the globals are empty again afterwards.
void DeInit();
