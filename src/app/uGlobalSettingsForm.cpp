#include "uGlobalSettingsForm.h"

#include "uLangStrings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

TNotifyFlags Notify;

namespace uglobalsettingsform {
const TResString sgssystem("uglobalsettingsform.sgssystem", "System");
const TResString sgspunkt("uglobalsettingsform.sgspunkt", "Punkt");
const TResString sgskomma("uglobalsettingsform.sgskomma", "Komma");
const TResString ssgbearb("uglobalsettingsform.ssgbearb", "Bearbeiten");
const TResString ssgausf("uglobalsettingsform.ssgausf", "Ausführen");
} // namespace uglobalsettingsform

namespace {
const TResString kFormTexts[] = {
    {"tformglobalsettings.labeldecsep.caption", "Dezimaltrenner"},
    {"tformglobalsettings.labelonstart.caption", "Beim Programmstart"},
    {"tformglobalsettings.checkboxloadlastproject.caption", "Letztes Projekt laden"},
    {"tformglobalsettings.labelmodeonstart.caption", "Modus nach Programmstart"},
};

// A label that was never set, or whose widget is gone so that the QPointer reads null, is skipped.
void Light(QWidget *label, bool on)
{
    if (label)
        label->setEnabled(on);
}
} // namespace

void TNotifyFlags::Reset()
{
    // Flags are dropped before the labels go dark, so the next Show lights only flags raised after
    // DropRaised.
    DropRaised();
    PutOut();
}

void TNotifyFlags::DropRaised()
{
    SendLoss = false;
    RecvLoss = false;
    RecordLoss = false;
    ConnLost = false;
}

void TNotifyFlags::PutOut()
{
    Light(LabelSendLoss, false);
    Light(LabelRecvLoss, false);
    Light(LabelRecordLoss, false);
    Light(LabelConnLost, false);
}

void TNotifyFlags::Show()
{
    // Only ever lights: a lit label stays lit until PutOut.
    if (SendLoss.exchange(false))
        Light(LabelSendLoss, true);
    if (RecvLoss.exchange(false))
        Light(LabelRecvLoss, true);
    if (RecordLoss.exchange(false))
        Light(LabelRecordLoss, true);
    if (ConnLost.exchange(false))
        Light(LabelConnLost, true);
}

void TNotifyFlags::SetSendLoss()
{
    SendLoss = true;
}

void TNotifyFlags::SetRecvLoss()
{
    RecvLoss = true;
}

void TNotifyFlags::SetRecordLoss()
{
    RecordLoss = true;
}

void TNotifyFlags::SetConnLost()
{
    ConnLost = true;
}

TSettingsBinding &TSettingsBinding::Global()
{
    struct TValues
    {
        int decimalChoice = 0;
        bool autoLoad = false;
        bool runMode = false;
    };
    // Both statics live for the whole run and are built on the first call; the lambdas capture
    // nothing and reach the record directly. The values start at choice 0 and both options off.
    static TValues values;
    static TSettingsBinding binding{
        [] { return values.decimalChoice; }, [](int v) { values.decimalChoice = v; },
        [] { return values.autoLoad; },      [](bool v) { values.autoLoad = v; },
        [] { return values.runMode; },       [](bool v) { values.runMode = v; },
    };
    return binding;
}

TFormGlobalSettings::TFormGlobalSettings(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FormGlobalSettings"));
    resize(442, 145);
    // Each caption comes from FormText by its object name and sits at x 16, 200 by 24 pixels, left
    // of its control at x 232.
    auto label = [this](const char *name, int y) {
        auto *l = new QLabel(FormText("TFormGlobalSettings", name), this);
        l->setObjectName(name);
        l->setGeometry(16, y, 200, 24);
        return l;
    };
    label("LabelDecSep", 16);
    ComboBoxDecSep = new QComboBox(this);
    ComboBoxDecSep->setObjectName(QStringLiteral("ComboBoxDecSep"));
    ComboBoxDecSep->setGeometry(232, 14, 194, 28);

    label("LabelOnStart", 56);
    CheckBoxLoadLastProject =
        new QCheckBox(FormText("TFormGlobalSettings", "CheckBoxLoadLastProject"), this);
    CheckBoxLoadLastProject->setObjectName(QStringLiteral("CheckBoxLoadLastProject"));
    CheckBoxLoadLastProject->setGeometry(232, 56, 194, 24);

    label("LabelModeOnStart", 96);
    ComboBoxModeOnStart = new QComboBox(this);
    ComboBoxModeOnStart->setObjectName(QStringLiteral("ComboBoxModeOnStart"));
    ComboBoxModeOnStart->setGeometry(232, 94, 194, 28);
    // The combo boxes are empty until this runs, so LoadFromSettings can only select items after
    // it.
    UpdateLanguage();
}

void TFormGlobalSettings::LoadFromSettings()
{
    const TSettingsBinding &s = TSettingsBinding::Global();
    // The indices follow the item order UpdateLanguage adds: 0 system, 1 point, 2 comma; mode 0
    // edit, 1 run.
    ComboBoxDecSep->setCurrentIndex(s.GetDecimalChoice());
    ComboBoxModeOnStart->setCurrentIndex(s.GetStartInRunMode() ? 1 : 0);
    CheckBoxLoadLastProject->setChecked(s.GetAutoLoadProject());
}

void TFormGlobalSettings::StoreToSettings()
{
    const TSettingsBinding &s = TSettingsBinding::Global();
    s.SetDecimalChoice(ComboBoxDecSep->currentIndex());
    s.SetStartInRunMode(ComboBoxModeOnStart->currentIndex() == 1);
    s.SetAutoLoadProject(CheckBoxLoadLastProject->isChecked());
}

void TFormGlobalSettings::UpdateLanguage()
{
    using namespace uglobalsettingsform;
    // Clearing and refilling drops the current choice, and the refilled combo shows its first
    // item, so after a language change LoadFromSettings must run again to show the stored values.
    ComboBoxDecSep->clear();
    ComboBoxDecSep->addItems({sgssystem, sgspunkt, sgskomma});
    ComboBoxModeOnStart->clear();
    ComboBoxModeOnStart->addItems({ssgbearb, ssgausf});
}
