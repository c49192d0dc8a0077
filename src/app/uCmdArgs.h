#pragma once
// How the main window presents itself: the normal, full-window and
// full-screen modes and the tray mode (TWindowMode), and the command line
// evaluated once after the settings file (TCmdArgs).

#include "uLangStrings.h"

#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <string>

class QWidget;

namespace ucmdargs {
extern const TResString scmdnoproject, scmdoneproject;
} // namespace ucmdargs

class TWindowMode {
public:
    // Mode: 0 normal, 1 full window, 2 full screen.
    int Mode = 0;
    bool TrayMode = false;
    QRect SavedBounds;
    Qt::WindowStates SavedState = Qt::WindowNoState;

    // Form is the main window; its children "Menue", "Panel1",
    // "FullWindowMenu", "FullScreenMenu" and "Alive" are the parts moved.
    void Init(QWidget *Form);
    void EnterFullWindow();
    void LeaveFullWindow();
    void EnterFullScreen();
    void LeaveFullScreen();
    void Maximize();
    void Minimize();
    // The window leaves the task bar, and minimising hides it, only where
    // the desktop has a notification area to bring it back from.
    void TrayModeOn();
    void TrayModeOff();
    void RestoreFromTray();
    // Runs the program in the tray only: the window hides and leaves the
    // task bar; without a notification area it stays as it is.
    void HideToTray();
    // Closes the window and so ends the program, also while it is hidden.
    void CloseWindow();

    // Whether the desktop has a notification area now; the system's answer
    // unless set.
    std::function<bool()> TrayAvailable;

private:
    QWidget *Part(const char *Name) const;
    void HideRibbon();
    void ShowRibbon();
    void ShowFullBar(const char *Name);
    void MoveAliveTo(QWidget *Bar);
    void MoveAliveBack();
    void SwitchBorder();
    bool HasTray() const;
    void SetInTaskBar(bool shown);

    QWidget *FForm = nullptr;
    // The window's state when it went to the tray.
    Qt::WindowStates FTrayState = Qt::WindowNoState;
};

extern TWindowMode WindowMode;

// What the command line asks of the rest of the program.
struct TCmdActions {
    std::function<void(const std::string &code)> SetLanguage;
    std::function<void()> Maximize, Minimize, EnterFullScreen, EnterFullWindow;
    // Starts a new project, loads the file Name, whose folder becomes the
    // project folder, shows the edit page and the first sheet and names the
    // window; a load that fails is reported there.
    std::function<void(const std::string &Name)> OpenProject;
    // Tells the user which parameters were not opened, and why.
    std::function<void(const QString &Text)> Report;
    std::function<void()> SelectRunPage, Connect, HideToTray;
    std::function<bool()> TrayMode;
    std::function<QString()> CurrentFolder;
};

class TCmdArgs {
public:
    // Some parameter, letters A to Z folded to lower case, begins with Option.
    static bool ParamExists(const QStringList &Params, const QString &Option);
    // Params without the program name.
    static void Evaluate(const QStringList &Params, const TCmdActions &Do);
    // The language ("de", "en", "zh") that Evaluate ends on, or empty when
    // Params name none.
    static QString Language(const QStringList &Params);
};
