#pragma once
// The warning flags behind the run page's three labels, and the dialog for the
// decimal separator and the two start options.

#include "uCommHooks.h"

#include <QPointer>
#include <QWidget>
#include <atomic>
#include <functional>

class QCheckBox;
class QComboBox;

// Any thread raises a warning by setting a flag; the GUI thread's 400 ms tick turns
// raised flags into lit labels. Each flag is taken with an exchange, so a flag raised
// while the tick runs is shown at this tick or the next one, never lost. A lit label
// stays lit until a connect succeeds or the values are reset.
class TNotifyFlags : public TNotifySink
{
public:
    std::atomic<bool> SendLoss{false};
    std::atomic<bool> RecvLoss{false};
    std::atomic<bool> RecordLoss{false};
    std::atomic<bool> ConnLost{false};

    // The labels lit by Show; set by the main window.
    QPointer<QWidget> LabelSendLoss, LabelRecvLoss, LabelRecordLoss, LabelConnLost;

    void DropRaised() override;
    void PutOut() override;
    void Show() override;
    // Both: the run page's value reset.
    void Reset();

    // Called by the overflow callbacks of the buffers and by failing ports; any thread.
    void SetSendLoss() override;
    void SetRecvLoss() override;
    void SetRecordLoss() override;
    void SetConnLost() override;
};

extern TNotifyFlags Notify;

// Where the dialog reads and writes its three values. It points at the global
// settings object; until that object is wired in it keeps the values itself.
struct TSettingsBinding
{
    std::function<int()> GetDecimalChoice;
    std::function<void(int)> SetDecimalChoice; // also renews the decimal separator
    std::function<bool()> GetAutoLoadProject;
    std::function<void(bool)> SetAutoLoadProject;
    std::function<bool()> GetStartInRunMode;
    std::function<void(bool)> SetStartInRunMode;

    static TSettingsBinding &Global();
};

class TFormGlobalSettings : public QWidget
{
    Q_OBJECT
public:
    explicit TFormGlobalSettings(QWidget *parent = nullptr);

    void LoadFromSettings();
    void StoreToSettings();
    void UpdateLanguage();

    QComboBox *ComboBoxDecSep;
    QCheckBox *CheckBoxLoadLastProject;
    QComboBox *ComboBoxModeOnStart;
};
