/*
 * Drives the tone generator. Numbers arriving on receive threads go through SetValue, which either
 * posts a deferred action for the GUI thread or, during an impulse, only raises the pending flag.
 * DoAction and ToneTimerTick then move the shared tone state between Idle, Sounding and Pause.
 * Every tone starts and stops through the one TSoundManager stack, which gives the tone output to
 * the generator on top. StreamStart clears the state before a run, and StreamStop silences the
 * instrument after it.
 */
#include "uPMBeep.h"

#include "uPropertyEditor.h"
#include "uShape.h"
#include "uTerminal.h"
#include "uToneOutput.h"

#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace upmbeep {
const TResString sbeepdenom("upmbeep.sbeepdenom", "Tongeber");
const TResString sbeeptitel("upmbeep.sbeeptitel", "Signalton");
const TResString sbeepdauerton("upmbeep.sbeepdauerton", "Dauerton");
const TResString sbeepintervton("upmbeep.sbeepintervton", "Intervallton");
const TResString sbeepimpulston("upmbeep.sbeepimpulston", "Einzelimpuls");
const TResString sbeepeindauer("upmbeep.sbeepeindauer", "Signaldauer (Sek)");
const TResString sbeepfreq("upmbeep.sbeepfreq", "Tonfrequenz (Hz)");
const TResString sbeeponrun("upmbeep.sbeeponrun", "Beim Ausführen");
const TResString sbeephide("upmbeep.sbeephide", "ausblenden");
const TResString sbeepanim("upmbeep.sbeepanim", "Tonausgabe");
const TResString sbeepdescr("upmbeep.sbeepdescr",
    "Tongeber für Signaltöne mit einstellbarer Frequenz. Im Modus Dauerton wird die Tonausgabe bei einem "
    "Eingangswert größer 0 gestartet und bei einem Wert kleiner gleich 0 beendet. In gleicher Weise verhält es "
    "sich im Modus Intervallton allerdings mit intermittierendem Ton. Im Modus Einzelimpuls wird bei jedem "
    "eingehenden Wert größer Null ein Tonimpuls mit angegebener Länge ausgegeben. Gehen weitere Werte während "
    "einer Tonausgabe ein, so werden diese, bis auf einen, verworfen. Die Töne werden über das Audiosystem "
    "ausgegeben.");
} // namespace upmbeep

namespace {

bool Running()
{
    // Tones start only while the terminal is connected; a null Terminal counts as not running.
    return Terminal && Terminal->Connected;
}

} // namespace

// ---- the stack of sounding tone generators ----

TSoundManager &SoundManager()
{
    // A function-local static, built on first use: one stack for all tone generators.
    static TSoundManager manager;
    return manager;
}

// Starting one that already sounds would list it twice, and its stop would
// then leave a tone behind; it is left as it is instead.
void TSoundManager::StartSound(TPMBeep *b)
{
    if (IndexOf(b) != 0)
        return;
    // The output switches to b's frequency just as b becomes the top entry, so the tone heard
    // matches the top.
    ToneOutput().Start(b->Frequency());
    Push(b);
}

void TSoundManager::StopSound(TPMBeep *b)
{
    const int index = IndexOf(b);
    // A generator not on the stack has nothing to stop, so a second stop, as from the destructor
    // after StreamStop, does nothing.
    if (index == 0)
        return;
    Remove(index);
    // Remove has lowered FSlotCount by one, so an index still within it was not the top. Example:
    // with A, B, C sounding, stopping B (index 2) leaves A, C with a count of 2; since 2 <= 2, C
    // is still heard. Stopping C (index 3) leaves A, B; since 3 > 2, B sounds again.
    if (index <= FSlotCount)
        return; // it was below the top: the tone heard stays
    if (FSlotCount == 0)
        ToneOutput().Stop();
    else
        ToneOutput().Start(FSlots[FSlotCount]->Frequency());
}

TPMBeep *TSoundManager::Slot(int index) const
{
    return index >= 1 && index <= FSlotCount ? FSlots[index] : nullptr;
}

void TSoundManager::Push(TPMBeep *b)
{
    // On a full stack the count stays at MaxSlots and b overwrites the top entry, which is then no
    // longer on the stack.
    FSlotCount = std::min(FSlotCount + 1, MaxSlots);
    FSlots[FSlotCount] = b;
}

void TSoundManager::Remove(int index)
{
    // Shifts the entries above index down by one. The source range ends one past the top, which is
    // the array's end when the stack is full.
    std::copy(FSlots.begin() + index + 1, FSlots.begin() + FSlotCount + 1, FSlots.begin() + index);
    // Clears the old top slot, so no pointer stays beyond the count.
    FSlots[FSlotCount--] = nullptr;
}

int TSoundManager::IndexOf(const TPMBeep *b) const
{
    // Slot 0 is never used, so 0 can mean absent.
    for (int i = FSlotCount; i >= 1; --i)
        if (FSlots[i] == b)
            return i;
    return 0;
}

// ---- the instrument ----

TEEListing *TPMBeep::Listing = nullptr;
TFLSet *TPMBeep::LoadSet = nullptr;
QPointer<QWidget> TPMBeep::OnTimeRow;
QPointer<TEEEIntPaar> TPMBeep::SizeRow;

TPMBeep::TPMBeep(QWidget *owner) : TPMElement(owner)
{
    PMFileLoadSet = LoadSet;
    ElementType = TypeCode;
    SetTypeName("PMBeep");
    IOMode = IOModeInput;
    resize(160, 2 * TextLineHeight);
    UseGreyFrame();
    NameLabel = CreateTextLine(this, 28, 0);
    SourceLabel = CreateTextLine(this, 3, TextLineHeight);
    ToneIcon = new QLabel(this);
    ToneIcon->setGeometry(0, 0, 24, 20);
    ToneIcon->setPixmap(QPixmap(QStringLiteral(":/instruments/pmbeep")));
    ToneTimer = new QTimer(this);
    // A coarse timer may fire up to 5 % late, an on-time beyond 20 s on a whole second.
    ToneTimer->setTimerType(Qt::PreciseTimer);
    // Matches the default OnTime of 0.5 s; SetOnTime later sets it in milliseconds.
    ToneTimer->setInterval(500);
    connect(ToneTimer, &QTimer::timeout, this, &TPMBeep::ToneTimerTick);
    StoreDenom(upmbeep::sbeepdenom.Text().toStdString());
    StoreValue(0);
    UpdateCaption();
    PanelResize(this);
    UpdateEditComp(this);
    CyclicRefresh = false; // tones come as deferred actions
    StartStop = true;
}

// Deleting an instrument never leaves the stack pointing at it.
TPMBeep::~TPMBeep()
{
    SoundManager().StopSound(this);
}

void TPMBeep::SetValue(double x)
{
    // The value is stored even outside a run; only the tone waits for Running.
    TPMElement::SetValue(x);
    if (!Running())
        return;
    // In impulse mode, a set value that arrives while a pulse or its pause is on only raises the
    // flag. Any number of these collapse into the one extra pulse that ToneTimerTick gives. Every
    // other value asks the GUI thread to act on the latest value.
    if (ToneMode == ModeImpulse && ValueIsSet(GetValue()) && FToneState.load() != Idle)
        FPending.store(true);
    else
        PostLatestAction(0);
}

void TPMBeep::StreamStart()
{
    // Clears what a previous run left, so a stale Sounding state or pending pulse cannot block or
    // add a tone.
    FToneState.store(Idle);
    FPending.store(false);
}

void TPMBeep::StreamStop()
{
    // FToneState is left as it is here; StreamStart resets it before the next run.
    ToneTimer->stop();
    ShowFrame(QuietColor);
    SoundManager().StopSound(this);
}

void TPMBeep::ShowFrame(TColor c)
{
    Frame()->SetBrushColor(c);
    Frame()->SetPenColor(c);
}

// A request that was posted before the run ended arrives after it: it must
// not start a tone that no run stop would end.
void TPMBeep::DoAction(int)
{
    // The stop path comes before the Running check, so a value that ends the tone still ends it
    // after the run stopped.
    if (!ValueIsSet(GetValue())) {
        ToneTimer->stop();
        ShowFrame(QuietColor);
        SoundManager().StopSound(this);
        FToneState.store(Idle);
        return;
    }
    if (!Running())
        return;
    // In continuous and pulsed mode, a tone or pause already under way is left alone, so a
    // repeated value does not restart the rhythm.
    if (ToneMode != ModeImpulse && FToneState.load() != Idle)
        return;
    SoundManager().StartSound(this);
    FToneState.store(Sounding);
    // Continuous tones need no timer; they last until a value ends them in the branch above.
    if (ToneMode != ModeContinuous && !ToneTimer->isActive())
        ToneTimer->start();
    if (FlashFrame)
        ShowFrame(SoundingColor);
}

void TPMBeep::ToneTimerTick()
{
    // Ticks alternate a tone and a pause of OnTime each. Example with OnTime 0.5 in impulse mode:
    // a value at 0 s sounds until 0.5 s and pauses until 1.0 s. At that tick it sounds again only
    // if a value came meanwhile; otherwise the timer stops and the state goes Idle.
    if (FToneState.load() == Sounding) {
        ShowFrame(QuietColor);
        SoundManager().StopSound(this);
        FToneState.store(Pause);
    } else if (ToneMode == ModePulsed || FPending.load()) {
        if (FlashFrame)
            ShowFrame(SoundingColor);
        SoundManager().StartSound(this);
        FToneState.store(Sounding);
        FPending.store(false);
    } else {
        ToneTimer->stop();
        FToneState.store(Idle);
    }
}

void TPMBeep::UpdateCaption()
{
    PanelResize(this);
}

// A line too long for the instrument is elided, so a cut formula ("=#1" for "=#12")
// does not read as another. Without the name, or too low for two lines, the
// formula stands beside the icon.
void TPMBeep::PanelResize(QObject *)
{
    if (!SourceLabel)
        return;
    const QString formula = TCaption().Own("=").Outside(GetSourceText()).Text();
    std::vector<TTextLine> lines;
    if (ShowDenom)
        lines.push_back({NameLabel, 28, QString::fromStdString(GetDenomText()), true});
    // With the name shown, the formula takes the second line, starting at 3 under the icon; alone,
    // it takes the first line at 28.
    lines.push_back({ShowDenom ? SourceLabel : NameLabel, ShowDenom ? 3 : 28, formula});
    if (!ShowDenom)
        SourceLabel->hide();
    StackTextLines(lines, FrameWidth(), 28, ToneIcon);
}

void TPMBeep::SetShowDenom(bool &b)
{
    if (b == ShowDenom)
        return;
    ShowDenom = b;
    // Two text lines with the name, one without.
    FollowHeight(b ? 2 * TextLineHeight : TextLineHeight, SizeRow);
    UpdateCaption();
    UpdateEditComp(this);
}

void TPMBeep::ShowModeRows()
{
    if (OnTimeRow)
        OnTimeRow->setVisible(ToneMode != ModeContinuous);
    if (Listing)
        TPropertyEditor::Arrange();
}

void TPMBeep::GetMode(int &v)
{
    v = ToneMode;
    // The getter also refreshes the rows, so the on-time row matches the mode whenever the listing
    // reads it.
    ShowModeRows();
}

void TPMBeep::SetMode(int &v)
{
    if (v == ToneMode)
        return;
    ToneMode = v;
    ShowModeRows();
}

void TPMBeep::SetOnTime(double &x)
{
    // Clamping writes back through the reference, so the caller sees the value stored.
    x = std::clamp(x, MinOnTime, MaxOnTime);
    if (std::abs(x - OnTime) <= ValueTolerance)
        return;
    OnTime = x;
    // The interval is both the tone length and the pause length; for example, 2.5 s becomes 2500
    // ms.
    ToneTimer->setInterval(int(std::nearbyint(OnTime * 1000)));
}

// A tone that sounds keeps its frequency until it starts again.
void TPMBeep::SetFrequency(int &v)
{
    v = std::clamp(v, MinFrequency, MaxFrequency);
    FFrequency = v;
}

void TPMBeep::BuildListing()
{
    using C = TPMBeep;
    BeginListing(Listing, upmbeep::sbeeptitel);
    TEEEZeichenUAuswahl::Add(upmcontrols::spmname, upmcontrols::spmshow, &C::GetDenom, &C::SetDenom,
                             &C::GetShowDenom, &C::SetShowDenom);
    TEEEEingang::Add(&C::GetSource, &C::SetSource);
    TEEELinie::Add();
    SizeRow = AddGeometryRows();
    SizeRow->Edit2->setEnabled(false); // the height follows the name line
    TEEELinie::Add();
    TEEEAuswahlbox::Add(upmcontrols::spmmodus,
                        {upmbeep::sbeepdauerton, upmbeep::sbeepintervton, upmbeep::sbeepimpulston}, &C::GetMode,
                        &C::SetMode);
    TEEELinie::Add();
    // Kept so ShowModeRows can hide this row in continuous mode.
    OnTimeRow = TEEERealFeld::Add(upmbeep::sbeepeindauer, &C::GetOnTime, &C::SetOnTime);
    TEEEIntFeld::Add(upmbeep::sbeepfreq, &C::GetFrequency, &C::SetFrequency);
    TEEELinie::Add();
    TEEEAuswahlFeld::Add(upmbeep::sbeeponrun, upmbeep::sbeephide, &C::GetHideInRun, &C::SetHideInRun);
    TEEEAuswahlFeld::Add(upmbeep::sbeepanim, upmcontrols::spmshow, &C::GetFlashFrame, &C::SetFlashFrame);
    TEEListing::Finish(Listing, 240, upmbeep::sbeepdescr);
}

void TPMBeep::BuildLoadSet()
{
    using C = TPMBeep;
    // Built once; later calls keep the first set.
    if (LoadSet)
        return;
    LoadSet = TFLSet::Create<TPMElement>("PMBEEP", [] { return ElemCreate(); });
    TFLBuilder<TPMElement, C> b(*LoadSet);
    b.Bool("disabled", &C::GetDisabled, &C::SetDisabled);
    b.String("denom", &C::GetDenom, &C::SetDenom);
    b.String("source", &C::GetSource, &C::SetSource);
    b.Bool("showDenom", &C::GetShowDenom, &C::SetShowDenom);
    b.IntXY("position", &C::GetPosX, &C::SetPosX, &C::GetPosY, &C::SetPosY);
    b.IntXY("size", &C::GetSizeX, &C::SetSizeX, &C::GetSizeY, &C::SetSizeY);
    // The file keys follow the order of TToneMode, so a key's index is the mode.
    b.Enum("mode", {"continuous", "pulsed", "impuls"}, &C::GetMode, &C::SetMode);
    b.Real("onTime", &C::GetOnTime, &C::SetOnTime);
    b.Integer("frequency", &C::GetFrequency, &C::SetFrequency);
    b.Bool("hideInRun", &C::GetHideInRun, &C::SetHideInRun);
    b.Bool("showAnim", &C::GetFlashFrame, &C::SetFlashFrame);
}
