#pragma once
// The ports page: one row (`TPortBox`) per port, and a notebook page with the
// settings of the selected port. Every change is written into the port at once;
// while a run is connected the page only highlights rows.

#include "uCommHooks.h"

#include <QFrame>
#include <QWidget>
#include <memory>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QScrollArea;
class QStackedWidget;
class TComPort;
class TPMPort;
class TShape;
class TUDPPort;
class TURLPort;

// One port's row: kind, a summary of its settings, its filter range and the
// lamp of the last connection attempt; while the lamp is red for a reason, the
// summary gives way to the reason. Owned by its port, which frees it first.
class TPortBox : public QFrame, public TPortRowView
{
    Q_OBJECT
public:
    static constexpr int RowHeight = 55;

    TPortBox(TPMPort &port, QWidget *parent);
    ~TPortBox() override;

    // 1 serial, 2 UDP, 3 URL; the notebook page shown for the row is Kind - 1.
    int Kind = 0;
    QLabel *TitleLabel, *StatusLabel, *FilterLabel;
    TPMPort *Port;
    TShape *Indicator;
    QLabel *Icon;

    virtual void UpdateView();
    virtual void LangUpdate() {}

    void ShowIndicator(bool connected, const TPortFault &fault) override;
    void HideIndicator() override;
    void SetControlsEnabled(bool enabled) override;

    // The top of Row in the list, 0 when it is not listed; stretches the separator
    // frame below it.
    static int RowTop(TPortBox *row);
    static void ArrangeAll();
    static void UpdateViewAll();
    static void LangUpdateAll();
    static void Select(TPortBox *row);
    static void Unselect();
    static void DeleteMarked();

protected:
    void SetKind(int kind, const QString &title);
    // The summary line, or the reason the lamp is red; one too long for the row
    // shows cut, and whole as its tooltip.
    void ShowSummary(const QString &text);
    void mousePressEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void SetRowColor(bool selected);

    // Why the lamp is red; none while it is green or hidden.
    TPortFault Fault;
};

class TPBCom : public TPortBox
{
    Q_OBJECT
public:
    TPBCom(TComPort &port, QWidget *parent);
    void UpdateView() override;
    void LangUpdate() override;
};

class TPBUDP : public TPortBox
{
    Q_OBJECT
public:
    TPBUDP(TUDPPort &port, QWidget *parent);
    void UpdateView() override;
    void LangUpdate() override;
};

class TPBURL : public TPortBox
{
    Q_OBJECT
public:
    TPBURL(TURLPort &port, QWidget *parent);
    void UpdateView() override;
    void LangUpdate() override;
};

// Every row in creation order, which is the order of PortList.
extern std::vector<TPortBox *> PortBoxList;
// The highlighted row, or none.
extern TPortBox *SelectedBox;
// The row whose settings the notebook shows; every settings handler writes into its port.
extern TPortBox *ActiveBox;

class TInterfaceSheet : public QWidget
{
    Q_OBJECT
public:
    // Builds the page and installs the ports' row factory and the shell's port seams.
    explicit TInterfaceSheet(QWidget *parent);
    ~TInterfaceSheet() override;

    // The one page, or none.
    static TInterfaceSheet *Instance;

    QScrollArea *Background = nullptr, *ScrollBoxPB = nullptr;
    QWidget *PanelPB = nullptr, *RowArea = nullptr;
    TShape *Frame = nullptr;
    QStackedWidget *Notebook1 = nullptr;
    QWidget *PageComPort = nullptr, *PageUDPPort = nullptr, *PageURLRequest = nullptr;
    QWidget *PanelCom = nullptr, *PanelUDP = nullptr, *PanelURL = nullptr; // the settings panels
    QWidget *PanelComList = nullptr, *PanelUDPList = nullptr; // the pick lists beside them
    QLabel *LabelComList = nullptr;
    // serial
    QCheckBox *CheckBoxEnabledCom = nullptr, *CheckBoxComFilter = nullptr;
    QComboBox *ComboBoxPort = nullptr, *ComboBoxBaudrate = nullptr, *ComboBoxDatenbit = nullptr;
    QComboBox *ComboBoxParity = nullptr, *ComboBoxStoppbit = nullptr;
    QLineEdit *EditComA = nullptr, *EditComB = nullptr;
    QListWidget *StringGridPorts = nullptr;
    QPlainTextEdit *MemoComList = nullptr; // read-only help under the device list
    // UDP
    QCheckBox *CheckBoxEnabledUDP = nullptr, *CheckBoxUDPFilter = nullptr;
    QComboBox *ComboBoxUDPLocalIP = nullptr, *ComboBoxUDPClientIP = nullptr;
    QLineEdit *EditUDPLocalPort = nullptr, *EditUDPClientPort = nullptr;
    QLineEdit *EditUDPA = nullptr, *EditUDPB = nullptr;
    QListWidget *StringGrid1 = nullptr;
    // URL
    QCheckBox *CheckBoxEnabledURL = nullptr, *CheckBoxURLFilter = nullptr;
    QLineEdit *EditBoxURL = nullptr, *EditBoxUser = nullptr, *EditBoxPasswort = nullptr;
    QLineEdit *EditURLA = nullptr, *EditURLB = nullptr;
    QComboBox *ComboBoxTimeout = nullptr;
    // Shown under the time-out while the port's time-out is 0, which means none.
    QLabel *LabelNoTimeout = nullptr;

    void Init() {}
    void LangUpdate();
    void FillPortCombo();
    static void AdjustFontSizes();

    void ComPortSettingUpdate();
    void UDPSettingUpdate();
    void URLSettingUpdate();

    void ComboBoxPortEditingDone();
    void ParamsUDPPortEditingDone();
    void ParamsURLPortEditingDone();
    void CheckBoxEnabledChange(QCheckBox *box);
    void SetPortPropertiesEnabledDisabled(bool enabled, QCheckBox *box);
    void CheckBoxFilterChange(QCheckBox *box);
    void EditEnter(QLineEdit *edit);
    void EditEditingDone(QLineEdit *edit);
    void EditExit(QLineEdit *edit);

    void UpdateCOMDevices();
    void StringGridPortsClick(int row);
    void UpdateIPAdresses();
    void StringGrid1Click(int row);
    void UpdateAdresses();

    // The settings panel of a page's controls (enable and filter check boxes).
    QWidget *SettingsPanelOf(QCheckBox *box) const;

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    struct TFilterFields
    {
        QCheckBox *check;
        QLineEdit *low, *high;
    };
    void BuildPortList();
    void BuildNotebook();
    void BuildComPage();
    void BuildUDPPage();
    void BuildURLPage();
    QWidget *SettingsPanel(QWidget *page, const char *heading, QCheckBox *&enabled, const char *checkName);
    TFilterFields FilterBlock(QWidget *panel, const char *checkName, const char *lowName, const char *highName);
    QWidget *PickList(QWidget *page, QWidget *beside, const char *heading, QListWidget *&grid,
                      const char *gridName, const char *buttonName);
    QLabel *Caption(QWidget *parent, const char *name, int x, int y, int w = 90);
    void ConnectRangeField(QLineEdit *edit);
    void FillParityList();
    void FillFilter(TPMPort &port, const TFilterFields &f);
    void FillEnabled(TPMPort &port, QCheckBox *box);
    void FillTimeout(int ms);
    // The port that the handlers may change now: ActiveBox's, unless a run is connected.
    TPMPort *WritablePort() const;
    void InstallHooks();

    TFilterFields FilterCom{}, FilterUDP{}, FilterURL{};
    // Controls and the form-text component whose caption they show, for the language switch.
    std::vector<std::pair<QWidget *, const char *>> Captioned;
};

// The page's row for a new port of a known kind; none for other ports.
std::unique_ptr<TPortRowView> MakePortBox(TPMPort &port);
