#pragma once
// The program's only top-level window: the top strip with the file commands, the tab
// bar, the connection status and the extras menu; one ribbon page of commands for each
// of the five pages; and the page area that holds the page forms. Its handlers are thin:
// each forwards to the object that owns the work.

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

// A filled rectangle with an outline: the connection status and the console's colour samples.
class TShape : public QWidget
{
    Q_OBJECT
public:
    explicit TShape(QWidget *parent);
    QColor Brush, Pen;
    void SetBrush(const QColor &c);
    void SetPen(const QColor &c);

signals:
    void clicked();
    void entered();
    void left();

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;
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
    QWidget *Panel1, *PanelProperties, *PanelChannelArea, *ScrollBox1;
    QWidget *FullWindowMenu, *FullScreenMenu;

    // run page
    TRibbonButton *ButtonConnect, *ButtonDisconnect, *ButtonValReset, *ButtonValReset1,
        *ButtonValReset2, *ButtonFullWindow, *ButtonFullScreen;
    QLineEdit *EditSimulateRecv, *EditSimulateSend;
    QWidget *PanelRecvSimu, *PanelSendSimu;
    QCheckBox *CheckBoxCompileState;
    QLabel *LabelNotifyRecvLoss, *LabelNotifySendLoss, *LabelNotifyConnLost;
    // edit page
    TRibbonButton *ButtonDelete, *ButtonInstAD, *ButtonInstChart, *ButtonInstText,
        *ButtonInstSwitches, *ButtonInstOpt, *ButtonInstExt, *ButtonInstBmp,
        *ButtonKanalliste, *ButtonHintergrund;
    // console page
    QCheckBox *CheckBoxConsActive, *CheckBoxConsRec;
    TRibbonButton *ButtonClear1, *ButtonConnect2, *ButtonDisconnect2, *ButtonConsFont,
        *ButtonConsFile;
    TShape *ConsFontColor, *ConsBackColor;
    QPlainTextEdit *MemoHelpCons;
    // terminal page
    QCheckBox *CheckBox1;
    TRibbonButton *ButtonClear, *ButtonConnect3, *ButtonDisconnect3;
    QComboBox *ComboPortChoice;
    QPlainTextEdit *MemoHelpTerm;
    // ports page
    TRibbonButton *BitBtnEntf, *BitBtnCom, *BitBtnUDP, *BitBtnURL, *ButtonTest;
    QPlainTextEdit *MemoHelpInterf;

    QMenu *Popup_Extras;

    // The connection state: 0 disconnected, 1 connecting, 2 connected.
    void ShowState(int state);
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
