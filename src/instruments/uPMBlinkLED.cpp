/*
 * Makes an LED blink for incoming values. SetValue runs on receive threads and either posts a
 * deferred action, when the LED is idle, or sets the shared pending flag. DoAction runs on the GUI
 * thread: it paints the light colour, marks the state Lit and starts a timer whose interval is the
 * on-time. Each BlinkTimerTick then moves Lit to Pause, Pause back to Lit when a blink was
 * pending, or Pause to Idle, stopping the timer. StreamStart resets the two atomics, and
 * StreamStop stops the timer and darkens the LED.
 */
#include "uPMBlinkLED.h"

#include "uPMled.h"
#include "uPropertyEditor.h"
#include "uShape.h"
#include "uTerminal.h"

#include <QLabel>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace upmblinkled {
const TResString sbledtitel("upmblinkled.sbledtitel", "Blink-LED");
const TResString sblednachtcol("upmblinkled.sblednachtcol", "Nachtfarbe");
const TResString sbledleuchtcol("upmblinkled.sbledleuchtcol", "LeuchtFarbe");
const TResString sbledeindauer("upmblinkled.sbledeindauer", "Einschaltdauer/Sek.");
const TResString sbleddescr("upmblinkled.sbleddescr",
    "Blink-LED. Löst immer dann ein Blinkvorgang mit eingestellter Leuchtdauer aus, wenn ein Wert größer 0 "
    "eingeht. Die Pausenzeit ist mindestens so lange wie die Leuchtdauer. Der erste während einem aktiven "
    "Blinkvorgang eingehende Wert wird gespeichert und löst sofort nach der Pausenzeit ein neues Blinken "
    "aus. So wird ein gleichmäßiges Blinken erreicht, wenn viele Befehle schnell hintereinander eingehen.");
} // namespace upmblinkled

TEEListing *TPMBlinkLED::Listing = nullptr;
// The constructor copies this pointer into PMFileLoadSet, so an LED created before BuildLoadSet
// has run keeps a null PMFileLoadSet.
TFLSet *TPMBlinkLED::LoadSet = nullptr;

TPMBlinkLED::TPMBlinkLED(QWidget *owner) : TPMElement(owner)
{
    PMFileLoadSet = LoadSet;
    ElementType = TypeCode;
    SetTypeName("PMBlinkLed");
    IOMode = IOModeInput;
    resize(50, 50);
    NameLabel = CreateLedLabel(this);
    BlinkTimer = new QTimer(this);
    // 500 ms matches the default OnTime of 0.5 s. SetOnTime changes the interval only when the
    // on-time moves beyond ValueTolerance, so this start value must agree with OnTime.
    BlinkTimer->setInterval(500);
    connect(BlinkTimer, &QTimer::timeout, this, &TPMBlinkLED::BlinkTimerTick);
    Frame()->SetBrushColor(NightColor);
    StoreValue(0);
    // Not on the refresh list: blinks come as deferred actions.
    CyclicRefresh = false;
    PanelResize(this);
    UpdateEditComp(this);
}

// A value that is no number asks for no blink, like 0.
void TPMBlinkLED::SetValue(double x)
{
    TPMElement::SetValue(x);
    // The base call has already stored the value, so without a connected terminal the value is
    // kept but nothing blinks.
    if (!Terminal || !Terminal->Connected || !ValueIsSet(GetValue()))
        return;
    // Idle posts action 0 for the GUI thread. Otherwise only a flag is set, so any number of
    // values during one blink queue a single follow-up blink.
    if (FBlinkState.load() == Idle)
        PostAction(0);
    else
        FPending.store(true);
}

void TPMBlinkLED::StreamStart()
{
    // StreamStop leaves the state as it stood, so this reset is what lets the first value of the
    // next run post a blink, and it drops a follow-up left from the last run.
    FBlinkState.store(Idle);
    FPending.store(false);
}

void TPMBlinkLED::StreamStop()
{
    // This darkens the LED at once, even in the middle of a blink.
    BlinkTimer->stop();
    Frame()->SetBrushColor(NightColor);
}

TColor TPMBlinkLED::ShownColor() const
{
    return Frame()->BrushColor();
}

void TPMBlinkLED::UpdateCaption()
{
    SetWholeText(NameLabel, LedCaption(GetDenomText(), GetSourceText(), ShowDenom, ShowSource));
    PanelResize(this);
}

void TPMBlinkLED::PanelResize(QObject *)
{
    if (!NameLabel)
        return;
    // The label fills the area within the frame and is then elided to that width.
    NameLabel->setGeometry(InsideFrame());
    ElideLabel(NameLabel, NameLabel->width());
}

// A second action during a blink lights the LED again but keeps the timer's
// pace, so the blink is not lengthened.
void TPMBlinkLED::DoAction(int)
{
    Frame()->SetBrushColor(LightColor);
    FBlinkState.store(Lit);
    // Starting only an idle timer keeps the timer's pace, because restarting would begin the
    // countdown anew.
    if (!BlinkTimer->isActive())
        BlinkTimer->start();
}

void TPMBlinkLED::BlinkTimerTick()
{
    // With an on-time of 0.5 s, an action at 0 lights the LED, the tick at 0.5 darkens it, and the
    // tick at 1.0 either relights it for a pending value or goes Idle. The pause is therefore one
    // full interval.
    if (FBlinkState.load() == Lit) {
        Frame()->SetBrushColor(NightColor);
        FBlinkState.store(Pause);
    } else if (FPending.exchange(false)) {
        Frame()->SetBrushColor(LightColor);
        FBlinkState.store(Lit);
    } else {
        BlinkTimer->stop();
        FBlinkState.store(Idle);
    }
}

// The night colour shows at once when no blink is under way, else at its end.
void TPMBlinkLED::SetNightColor(TColor &c)
{
    NightColor = c;
    // Feeding the current value back in takes the same path as an arriving one, so during a
    // connected run it may post or queue a blink.
    SetValue(GetValue());
    if (FBlinkState.load() == Idle)
        Frame()->SetBrushColor(NightColor);
    UpdateEditComp(this);
}

void TPMBlinkLED::SetLightColor(TColor &c)
{
    LightColor = c;
    NightColor = NightColorOf(c);
    // Unlike SetNightColor, this paints the night colour at once, whatever the blink state.
    Frame()->SetBrushColor(NightColor);
    UpdateEditComp(this);
}

void TPMBlinkLED::StoreLightColor(TColor &c)
{
    LightColor = c;
    UpdateEditComp(this);
}

void TPMBlinkLED::SetOnTime(double &x)
{
    // x is taken by reference, so the caller sees the clamped value: 0.05 becomes 0.1.
    x = std::clamp(x, MinOnTime, MaxOnTime);
    if (std::abs(x - OnTime) <= ValueTolerance)
        return;
    OnTime = x;
    // Seconds become whole milliseconds: 0.1234 s becomes 123 ms.
    BlinkTimer->setInterval(int(std::nearbyint(OnTime * 1000)));
}

void TPMBlinkLED::GetFont(TFont &f) { GetControlFont(NameLabel, f); }
void TPMBlinkLED::SetFont(TFont &f)
{
    SetFontOf(NameLabel, f);
    PanelResize(this);
}

void TPMBlinkLED::BuildListing()
{
    using C = TPMBlinkLED;
    BeginListing(Listing, upmblinkled::sbledtitel);
    TEEEZeichenUAuswahl::Add(upmcontrols::spmname, upmcontrols::spmshow, &C::GetDenom, &C::SetDenom,
                             &C::GetShowDenom, &C::SetShowDenom);
    TEEEEingangUAuswahl::Add(&C::GetSource, &C::SetSource, &C::GetShowSource, &C::SetShowSource);
    TEEELinie::Add();
    AddGeometryRows();
    TEEELinie::Add();
    TEEEFarbe::Add(upmblinkled::sblednachtcol.Text() + QStringLiteral("  (=0)"), &C::GetNightColor,
                   &C::SetNightColor);
    TEEEFarbe::Add(upmblinkled::sbledleuchtcol.Text() + QStringLiteral(" (=1)"), &C::GetLightColor,
                   &C::SetLightColor);
    TEEELinie::Add();
    TEEERealFeld::Add(upmblinkled::sbledeindauer, &C::GetOnTime, &C::SetOnTime);
    TEEELinie::Add();
    TEEEFont::Add(upmcontrols::spmfont, &C::GetFont, &C::SetFont);
    AddFrameRows();
    TEEListing::Finish(Listing, 180, upmblinkled::sbleddescr);
}

void TPMBlinkLED::BuildLoadSet()
{
    using C = TPMBlinkLED;
    // A second call keeps the set built first. BuildListing has no such guard.
    if (LoadSet)
        return;
    LoadSet = TFLSet::Create<TPMElement>("PMBLINKLED", [] { return ElemCreate(); });
    TFLBuilder<TPMElement, C> b(*LoadSet);
    b.Bool("disabled", &C::GetDisabled, &C::SetDisabled);
    b.String("denom", &C::GetDenom, &C::SetDenom);
    b.String("source", &C::GetSource, &C::SetSource);
    b.Bool("showDenom", &C::GetShowDenom, &C::SetShowDenom);
    b.Bool("showSource", &C::GetShowSource, &C::SetShowSource);
    b.IntXY("position", &C::GetPosX, &C::SetPosX, &C::GetPosY, &C::SetPosY);
    b.IntXY("size", &C::GetSizeX, &C::SetSizeX, &C::GetSizeY, &C::SetSizeY);
    b.Color("ledOffColor", &C::GetNightColor, &C::SetNightColor);
    // ledOffColor is read before this key, so SetLightColor here would overwrite the saved night
    // colour with the dimmed light colour.
    b.Color("ledColor", &C::GetLightColor, &C::StoreLightColor);
    b.Real("onTime", &C::GetOnTime, &C::SetOnTime);
    b.Font("font", &C::GetFont, &C::SetFont);
    b.Color("frameColor", &C::GetFrameColor, &C::SetFrameColor);
    b.Integer("framewidth", &C::GetFrameWidth, &C::SetFrameWidth);
}
