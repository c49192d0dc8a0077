#pragma once
// The program's only top-level window: the top strip with the file commands, the tab
// bar, the connection status and the extras menu; one ribbon page of commands for each
// of the five pages; and the page area that holds the page forms. Its handlers are thin:
// each forwards to the object that owns the work.

#include "uShape.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QStackedWidget;
class TIconButton;
class TRibbonButton;

// A colour sample of the console options: a shape that answers the mouse.
class TColorSample : public TShape
{
    Q_OBJECT
public:
    using TShape::TShape;

signals:
    void clicked();
    void entered();
    void left();

protected:
    void mousePressEvent(QMouseEvent *) override { emit clicked(); }
    void enterEvent(QEnterEvent *) override { emit entered(); }
    void leaveEvent(QEvent *) override { emit left(); }
};

class TMainForm : public QWidget
{
    Q_OBJECT
public:
    explicit TMainForm(QWidget *parent = nullptr);

    // "DejaVu Sans", 10 points: the font of the main window and everything on it.
    static QFont MainFont();

    // top strip
    QWidget *Menue;
    TIconButton *IconButtonNeu, *IconButtonOeffnen, *IconButtonSaveAs, *IconButtonSave,
        *IconButtonExtras;
    TShape *ConnectStatus3;
    QLabel *StatusLabel;
    QWidget *Alive;
    QStackedWidget *MenueBar;
    QWidget *PageRun, *PageEdit, *PageConsole, *PageTerm, *PageInterface;
    // page area
    QWidget *Panel1, *PanelProperties, *PanelChannelArea, *ScrollBox1, *ChannelRows;
    QWidget *FullWindowMenu, *FullScreenMenu;

    // run page
    TRibbonButton *ButtonConnect, *ButtonDisconnect, *ButtonValReset, *ButtonValReset1,
        *ButtonValReset2, *ButtonFullWindow, *ButtonFullScreen;
    QLineEdit *EditSimulateRecv, *EditSimulateSend;
    QWidget *PanelRecvSimu, *PanelSendSimu;
    QCheckBox *CheckBoxCompileState;
    QLabel *LabelNotifyRecvLoss, *LabelNotifySendLoss, *LabelNotifyRecordLoss, *LabelNotifyConnLost;
    // edit page
    TRibbonButton *ButtonDelete, *ButtonInstAD, *ButtonInstChart, *ButtonInstText,
        *ButtonInstSwitches, *ButtonInstOpt, *ButtonInstExt, *ButtonInstBmp,
        *ButtonKanalliste, *ButtonHintergrund;
    // console page
    QCheckBox *CheckBoxConsActive, *CheckBoxConsRec;
    TRibbonButton *ButtonClear1, *ButtonConnect2, *ButtonDisconnect2, *ButtonConsFont,
        *ButtonConsFile;
    TColorSample *ConsFontColor, *ConsBackColor;
    TShape *ConsStatusFrame, *ConsRecStatusFrame; // around the two check boxes
    QPlainTextEdit *MemoHelpCons;
    // terminal page
    QCheckBox *CheckBox1;
    TRibbonButton *ButtonClear, *ButtonConnect3, *ButtonDisconnect3;
    QComboBox *ComboPortChoice;
    TShape *StatusFrame; // around "Terminal aktiv"
    QPlainTextEdit *MemoHelpTerm;
    // ports page
    TRibbonButton *BitBtnEntf, *BitBtnCom, *BitBtnUDP, *BitBtnURL, *ButtonTest;
    QPlainTextEdit *MemoHelpInterf;

    QMenu *Popup_Extras;

    // The connection state: 0 disconnected, 1 connecting, 2 connected.
    void ShowState(int state);
    // Gives the connection state's box room for each state's text in the language in force.
    void FitStatusBox();
    // The window is never narrower than its top strip: the file buttons, every
    // page tab, the connection state and the Extras button side by side.
    void FitMinimumWidth();
    int State() const { return FState; }
    void SetAliveColor(bool white);
    // Puts the help texts into the three help memos.
    void FillHelpMemos();

    // Receive simulation: what the typed text hands to the frame parser.
    struct TSimulatedFrame
    {
        bool found = false; // the text holds a "#"
        bool notify = true; // false when a "/" stands right before the "#"
        QString frame;      // from the "#" on
    };
    static TSimulatedFrame SimulatedFrame(const QString &typed);

    // handlers that tests and other units call as well
    void BitBtnRecvSimuClick();
    void BitBtnSendSimuClick();
    void ButtonValResetClick();
    void MenuItem_AboutClick();
    void MenuItem_SettingsClick();

protected:
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    int FState = 0;

    void BuildTopStrip();
    void BuildPageRun();
    void BuildPageEdit();
    void BuildPageConsole();
    void BuildPageTerm();
    void BuildPageInterface();
    void BuildPageArea();
    void BuildFullBars();
    void BuildExtrasMenu();
    QMenu *CategoryMenu(TRibbonButton *button, const char *menuName,
                        std::initializer_list<std::pair<const char *, const char *>> items);
};
