/*
 * Implements the clock sender, whose attached formula element is recomputed and sent to the output
 * channel on each expiry of a precise QTimer, not when inputs arrive. StreamStart starts the timer
 * and sends at once, but only if both the output and the formula compiled. StreamStop halts it. A
 * period longer than the timer can hold is split into equal ticks counted down in TicksLeft. The
 * name, formula/value and output lines are stacked by UpdateLabels, and the height follows the
 * lines shown. The listing and save set are built once per class and shared by every clock.
 */
#include "uPMClock.h"

#include "uConvert.h"
#include "uEditMode.h"
#include "uPropertyEditor.h"
#include "uSendAnim.h"
#include "uShape.h"
#include "uTerminal.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QTimer>
#include <climits>
#include <cmath>

namespace upmclock {
// The clock's listing texts and its default name (sclkdenom, stored by the constructor), each
// under a resource key.
const TResString sclkdenom("upmclock.sclkdenom", "Taktausgabe");
const TResString sclktitel("upmclock.sclktitel", "Getaktete Ausgabe");
const TResString sclkvalue("upmclock.sclkvalue", "Wert");
const TResString sclkcycle("upmclock.sclkcycle", "Takt in Sekunden");
const TResString sclkoutvalue("upmclock.sclkoutvalue", "Ausgabewert");
const TResString sclkdecimal("upmclock.sclkdecimal", "Nachkommastellen");
const TResString sclkfixeddecim("upmclock.sclkfixeddecim", "Feste Kommastellen");
const TResString sclkonrun("upmclock.sclkonrun", "Beim Ausführen");
const TResString sclkhide("upmclock.sclkhide", "ausblenden");
const TResString sclkdescr("upmclock.sclkdescr",
    "Sendet Zahlenwert zyklisch an angegebenen Ausgang, das Interval wird in Sekunden angegeben. Der "
    "Ausgabewert kann konstant oder eine Berechnungsformel sein. Die Berechnung erfolgt immer im Zeitpunkt "
    "der Ausgabe und nicht eingangsgetriggert wie in anderen Instrumenten. \r"
    "So ist es bspw. möglich mit der Funktion time() die jeweils aktuelle Uhrzeit zu übermitteln.");
} // namespace upmclock

namespace {

// One text line of the instrument: a plain label at the given bounds, with the given horizontal
// alignment and always centred vertically.
QLabel *CreateLine(QWidget *parent, QRect bounds, Qt::Alignment align)
{
    QLabel *label = CreatePlainLabel(parent, align | Qt::AlignVCenter);
    label->setGeometry(bounds);
    return label;
}

} // namespace

// Shared by every clock. BuildLoadSet returns early once its set exists, so later calls keep the
// first one.
TEEListing *TPMClock::Listing = nullptr;
TFLSet *TPMClock::LoadSet = nullptr;
QPointer<TEEEIntPaar> TPMClock::SizeRow;
QPointer<QWidget> TPMClock::DecimalRow;
QPointer<QWidget> TPMClock::FixedDecimalRow;

TPMClock::TPMClock(QWidget *owner) : TPMAnimElement(owner)
{
    SetTypeName("PMClock");
    IOMode = IOModeOutput;
    PMFileLoadSet = LoadSet;
    // The formula is an attached input sub-element with RegisterDeps and CyclicRefresh off, so
    // neither arriving values nor cyclic refresh recompute it; only TimerTick does.
    FormulaElement = new TPMElement(this);
    FormulaElement->Attached = true;
    FormulaElement->RegisterDeps = false;
    FormulaElement->CyclicRefresh = false;
    FormulaElement->IOMode = IOModeInput;
    FormulaElement->SetTypeName("PMClockFormelCh");
    resize(160, 60);
    UseGreyFrame();
    const int w = width();
    // At the initial width of 160: the name starts at 28, right of the 24-pixel icon at x 1. The
    // value takes 50 pixels from x 107, and the formula line fills 107 pixels from x 3. Rows sit
    // at y 0, 20 and 40.
    DenomLabel = CreateLine(this, QRect(28, 0, w - 3, TextLineHeight), Qt::AlignLeft);
    ValueLabel = CreateLine(this, QRect(w - 53, 20, 50, TextLineHeight), Qt::AlignRight);
    FormulaLabel = CreateLine(this, QRect(3, 20, w - ValueLabel->width() - 3, TextLineHeight), Qt::AlignLeft);
    OutLabel = CreateLine(this, QRect(3, 40, w - 3, TextLineHeight), Qt::AlignLeft);
    ClockIcon = new QLabel(this);
    ClockIcon->setGeometry(1, 0, 24, 20);
    ClockIcon->setPixmap(QPixmap(QStringLiteral(":/instruments/Taktausgabe")));
    // All labels exist by now, so PanelResize does the first layout through UpdateLabels.
    PanelResize(this);
    UpdateEditComp(this);
    StoreDenom(upmclock::sclkdenom.Text().toStdString());
    UpdateCaption();
    StartStop = true;
    CyclicRefresh = false;
    HideInRun = false;
    Timer = new QTimer(this);
    // A coarse timer may fire up to 5 % late, a period beyond 20 s on a whole second.
    Timer->setTimerType(Qt::PreciseTimer);
    // 1000 ms matches the default Interval of 1 s with one tick per send. ApplyInterval recomputes
    // it from Interval at each start.
    Timer->setInterval(1000);
    // Only every TicksPerSend-th timeout sends. With 2 ticks per send, the first timeout takes
    // TicksLeft from 2 to 1 and returns; the second reaches 0, reloads 2 and sends.
    connect(Timer, &QTimer::timeout, this, [this] {
        if (--TicksLeft > 0)
            return;
        TicksLeft = TicksPerSend;
        TimerTick();
    });
}

// The formula element is deleted here, before the base destructor runs.
TPMClock::~TPMClock()
{
    delete FormulaElement;
}

// A clock whose output or formula did not compile stays silent for the run.
void TPMClock::StreamStart()
{
    if (!SourceOK || !FormulaElement->SourceOK)
        return;
    ApplyInterval(); // a period changed during the last run counts from now on
    Timer->start();
    // The first value goes out at once rather than one period after the start.
    TimerTick();
}

void TPMClock::StreamStop()
{
    Timer->stop();
}

// The recomputation takes the hub's receive lock, as the interpreter's state
// is shared with the receive threads; the frame is queued after it is released.
void TPMClock::TimerTick()
{
    // Without a connected terminal a tick sends nothing, but the timer keeps running.
    if (!Terminal || !Terminal->Connected)
        return;
    // The formula is recomputed right before its value is read, so the value sent is the one at
    // this moment.
    Terminal->Recalculate(FormulaElement);
    int kind = SendToOutput(*this, NumberPayload(FormulaElement->GetValue()));
    if (ShowValue)
        UpdateValueLabel();
    if (kind == AnimNotSent)
        kind = AnimNotCompiled; // no port admits the channel: the red bar
    // HideInRun suppresses the send animation but not the send itself.
    if (ShowAnim && !HideInRun)
        PlayAnim(kind);
}

void TPMClock::UpdateCaption()
{
    UpdateLabels();
}

void TPMClock::PanelResize(QObject *)
{
    if (OutLabel)
        UpdateLabels();
}

void TPMClock::ShowCompileState()
{
    // An attached element shows no compile state of its own.
    if (Attached)
        return;
    // Neutral when disabled or when both the output and the formula are empty. OK only when both
    // compiled. Every other case shows failed.
    TColor c = CompileColorFailed;
    if (Disabled || (GetSourceText().empty() && FormulaElement->GetSourceText().empty()))
        c = CompileColorNeutral;
    else if (SourceOK && FormulaElement->SourceOK)
        c = CompileColorOK;
    Frame()->SetPenColor(c);
}

// Lines too long for the instrument are elided: a cut output channel ("=> #1" for
// "=> #12") reads as another. A clock too low for its lines leaves out its name and
// then folds the output line into the formula line, as the forwarder does.
void TPMClock::UpdateLabels()
{
    // The value text is set first, even when the value line ends up hidden, because the formula
    // line's folded form below reads ValueLabel->text().
    SetWholeText(ValueLabel, ShowValue ? QString::fromStdString(FormatDecimals(FloatToStr(FormulaElement->GetValue()),
                                                                               Decimal, FixedDecimal))
                                       : QString());
    // The name line always comes first, indented 28 pixels to clear the icon.
    std::vector<TTextLine> lines{
        {DenomLabel, 28, ShowDenom ? QString::fromStdString(GetDenomText()) : QStringLiteral(" "), true}};
    // A middle row exists whenever the formula or the value is shown.
    const bool middleRow = ShowInSource || ShowValue;
    if (middleRow) {
        TCaption text;
        if (ShowInSource)
            text.Outside(FormulaElement->GetSourceText()).Own(ShowValue ? "=" : "");
        TTextLine formulaLine(FormulaLabel, 3, text.Text());
        // The folded form carries the value after the formula text, since the separate value label
        // is hidden when a line folds into the formula line.
        formulaLine.Folded = text.Own(ValueLabel->text()).Text();
        lines.push_back(formulaLine);
    } else {
        FormulaLabel->clear();
        FormulaLabel->hide();
    }
    if (ShowOutSource) {
        lines.push_back({OutLabel, 3, TCaption().Own("=> ").Outside(GetSourceText()).Text()});
    } else {
        OutLabel->clear();
        OutLabel->hide();
    }
    // Yields the label another line was folded into, which decides below whether the value keeps a
    // label of its own.
    const QLabel *foldedInto = StackTextLines(lines, FrameWidth(), 28, ClockIcon);
    // Without its name the clock keeps the name's row, empty beside the icon.
    if (!ShowDenom)
        DenomLabel->hide();
    // The value label shows only when the value is on, the middle row is visible and nothing
    // folded into it.
    const bool valueLine = ShowValue && !FormulaLabel->isHidden() && foldedInto != FormulaLabel;
    ValueLabel->setVisible(valueLine);
    if (valueLine)
        PlaceValueLine();
}

// The formula and the value share the middle row; the value is never shown cut.
void TPMClock::PlaceValueLine()
{
    const int w = width(), left = FormulaLabel->x();
    ValueLabel->move(ValueLabel->x(), FormulaLabel->y());
    // The formula gets what the value's text leaves of the row. With width 160 and left 3 there
    // are 152 pixels; if the formula takes 100, the value starts at 105 and is 52 wide.
    const int fw = FitCaptionedNumber(FormulaLabel, ValueLabel, w - left - 5);
    FormulaLabel->resize(fw, FormulaLabel->height());
    ValueLabel->setGeometry(left + fw + 2, FormulaLabel->y(), w - left - fw - 5, TextLineHeight);
}

// The value line and the output line share the middle row when there is no formula line.
void TPMClock::AdjustHeight()
{
    const bool middleRow = ShowInSource || ShowValue;
    // The name row always counts. For example, output plus value gives 3 rows, and output alone
    // gives 2.
    FollowHeight(!ShowOutSource || !middleRow ? 2 * TextLineHeight : 3 * TextLineHeight, SizeRow);
}

void TPMClock::UpdateValueLabel()
{
    // Any value change relays the whole row, since the value's width sets the formula's share.
    if (ShowValue)
        UpdateLabels();
}

void TPMClock::ShowValueEntries()
{
    // Either row may be null when the listing has not been built or its rows were freed.
    for (QWidget *row : {DecimalRow.data(), FixedDecimalRow.data()})
        if (row)
            row->setVisible(ShowValue);
    TPropertyEditor::Arrange();
}

void TPMClock::GetFormula(std::string &s)
{
    s = FormulaElement->GetSourceText();
}

void TPMClock::SetFormula(std::string &s)
{
    // SourceChanged ends in UpdateCaption, so the new formula text reaches the labels.
    FormulaElement->StoreSource(s);
    SourceChanged();
    UpdateEditComp(this);
}

// The timer counts in whole milliseconds of a signed int; a longer period
// is split into equal ticks and sent at the last of them.
void TPMClock::ApplyInterval()
{
    // For example, 30 days is 2,592,000,000 ms, above INT_MAX (2,147,483,647). That gives
    // ceil(1.207) = 2 ticks of 1,296,000,000 ms each. A period of 1 s gives 1 tick of 1000 ms.
    const double ms = std::round(Interval * 1000);
    TicksPerSend = int(std::ceil(ms / INT_MAX));
    TicksLeft = TicksPerSend;
    Timer->setInterval(int(std::round(ms / TicksPerSend)));
}

void TPMClock::SetInterval(double &x)
{
    // The clamped value is written back to x, so the caller and the save set see what was stored.
    x = std::clamp(x, MinInterval, MaxInterval);
    if (x == Interval)
        return;
    Interval = x;
    // A running timer keeps its current period; the new one is applied here only while stopped.
    if (!Timer->isActive())
        ApplyInterval();
}

void TPMClock::SetShowDenom(bool &b)
{
    if (b == ShowDenom)
        return;
    ShowDenom = b;
    UpdateCaption();
    UpdateEditComp(this);
    TEditPanel::RefreshMarks();
}

void TPMClock::SetShowInSource(bool &b)
{
    if (b == ShowInSource)
        return;
    ShowInSource = b;
    AdjustHeight();
    UpdateLabels();
    UpdateEditComp(this);
}

void TPMClock::SetShowOutSource(bool &b)
{
    if (b == ShowOutSource)
        return;
    ShowOutSource = b;
    AdjustHeight();
    UpdateLabels();
    UpdateEditComp(this);
}

void TPMClock::GetShowValue(bool &b)
{
    b = ShowValue;
    ShowValueEntries();
}

void TPMClock::SetShowValue(bool &b)
{
    if (b == ShowValue)
        return;
    ShowValue = b;
    AdjustHeight();
    UpdateLabels();
    UpdateEditComp(this);
    ShowValueEntries();
}

void TPMClock::SetDecimal(int &v)
{
    // Kept in 0..20; the default of 20 shows every decimal the formatting yields.
    Clamp(v, 0, MaxDecimal);
    if (v == Decimal)
        return;
    Decimal = v;
    UpdateValueLabel();
    UpdateEditComp(this);
}

void TPMClock::SetFixedDecimal(bool &b)
{
    // No equality check: every call refreshes the value and the editor.
    FixedDecimal = b;
    UpdateValueLabel();
    UpdateEditComp(this);
}

void TPMClock::BuildListing()
{
    using C = TPMClock;
    BeginListing(Listing, upmclock::sclktitel);
    TEEEZeichenUAuswahl::Add(upmcontrols::spmname, upmcontrols::spmshow, &C::GetDenom, &C::SetDenom,
                             &C::GetShowDenom, &C::SetShowDenom);
    auto *formula = TEEEEingangUAuswahl::Add(&C::GetFormula, &C::SetFormula, &C::GetShowInSource,
                                             &C::SetShowInSource);
    formula->CaptionLabel->setText(upmclock::sclkvalue);
    formula->Check->setText(upmcontrols::spmshow);
    TEEEAusgangUAuswahl::Add(&C::GetSource, &C::SetSource, &C::GetShowOutSource, &C::SetShowOutSource);
    TEEELinie::Add();
    SizeRow = AddGeometryRows();
    SizeRow->Edit2->setEnabled(false); // the height follows the lines shown
    TEEELinie::Add();
    TEEERealFeld::Add(upmclock::sclkcycle, &C::GetInterval, &C::SetInterval);
    TEEELinie::Add();
    TEEEAuswahlFeld::Add(upmclock::sclkoutvalue, upmcontrols::spmshow, &C::GetShowValue, &C::SetShowValue);
    // Both decimal rows start hidden; ShowValueEntries shows them when the value is on.
    DecimalRow = TEEEIntFeld::Add(upmclock::sclkdecimal, &C::GetDecimal, &C::SetDecimal);
    DecimalRow->hide();
    FixedDecimalRow = TEEEAuswahlFeld::Add(upmclock::sclkfixeddecim, QString(), &C::GetFixedDecimal,
                                           &C::SetFixedDecimal);
    FixedDecimalRow->hide();
    TEEELinie::Add();
    TEEEAuswahlFeld::Add(upmclock::sclkonrun, upmclock::sclkhide, &C::GetHideInRun, &C::SetHideInRun);
    TEEEAuswahlFeld::Add(upmcontrols::spmanimation, upmcontrols::spmshow, &C::GetShowAnim, &C::SetShowAnim);
    TEEListing::Finish(Listing, 180, upmclock::sclkdescr);
}

void TPMClock::BuildLoadSet()
{
    using C = TPMClock;
    if (LoadSet)
        return;
    // Created once, tagged PMCLOCK, with ElemCreate as its factory. Each key below pairs a getter
    // with a setter.
    LoadSet = TFLSet::Create<TPMElement>("PMCLOCK", [] { return ElemCreate(); });
    TFLBuilder<TPMElement, C> b(*LoadSet);
    b.Bool("disabled", &C::GetDisabled, &C::SetDisabled);
    b.String("denom", &C::GetDenom, &C::SetDenom);
    b.String("inSource", &C::GetFormula, &C::SetFormula);
    b.String("outSource", &C::GetSource, &C::SetSource);
    b.Bool("showDenom", &C::GetShowDenom, &C::SetShowDenom);
    b.Bool("showInSource", &C::GetShowInSource, &C::SetShowInSource);
    b.Bool("showOutSource", &C::GetShowOutSource, &C::SetShowOutSource);
    b.IntXY("position", &C::GetPosX, &C::SetPosX, &C::GetPosY, &C::SetPosY);
    b.IntXY("size", &C::GetSizeX, &C::SetSizeX, &C::GetSizeY, &C::SetSizeY);
    // Read through SetInterval, so a loaded period is clamped like an entered one.
    b.Real("interval", &C::GetInterval, &C::SetInterval);
    b.Bool("hideInRun", &C::GetHideInRun, &C::SetHideInRun);
    b.Bool("showAnim", &C::GetShowAnim, &C::SetShowAnim);
}
