#include "uPMInOut.h"

#include "uPropertyEditor.h"
#include "uSendAnim.h"
#include "uShape.h"
#include "uTerminal.h"

#include <QLabel>
#include <QLineEdit>
#include <QPixmap>

// The "forward" picture lives in this library's resources; a static
// library's resources must be registered by hand.
static int InitInstrumentResources()
{
    Q_INIT_RESOURCE(instruments);
    return 0;
}
static const int InstrumentResources = InitInstrumentResources();

namespace upminout {
const TResString siotitel("upminout.siotitel", "Eingabe/Ausgabe");
const TResString siodenom("upminout.siodenom", "E/A-Kanal");
const TResString sioonrun("upminout.sioonrun", "Beim Ausführen");
const TResString siohide("upminout.siohide", "ausblenden");
const TResString siodescr("upminout.siodescr",
    "Eingehende Werte werden berechnet und sofort an den Ausgang geleitet. Auf diese Weise können von "
    "der Gegenstelle ausgelöste Berechungen durchgeführt werden oder auch Werte von einer "
    "Schnittstelle an die nächste weitergeleitet werden.\r"
    "Wenn kein Ausgang angegeben ist, wird der Eingang dennoch berechnet.");
} // namespace upminout

TEEListing *TPMInOut::Listing = nullptr;
TFLSet *TPMInOut::LoadSet = nullptr;
QPointer<TEEEIntPaar> TPMInOut::SizeRow;

TPMInOut::TPMInOut(QWidget *owner) : TPMElement(owner)
{
    PMFileLoadSet = LoadSet;
    SetTypeName("PMInOut");
    IOMode = IOModeMixed;
    OutElem = new TPMElement(this);
    OutElem->Attached = true;
    OutElem->CyclicRefresh = false;
    OutElem->IOMode = IOModeOutput;
    OutElem->SetTypeName("PMInOutLineOut");
    resize(160, 60);
    UseGreyFrame();
    NameLabel = CreateTextLine(this, 3, 0);
    InLabel = CreateTextLine(this, 28, TextLineHeight);
    OutLabel = CreateTextLine(this, 28, 2 * TextLineHeight);
    IconImage = new QLabel(this);
    IconImage->setGeometry(6, 27, 20, 28);
    IconImage->setPixmap(QPixmap(QStringLiteral(":/instruments/forward")));
    PanelResize(this);
    ShowDenom = true;
    StoreDenom(upminout::siodenom.Text().toStdString());
    UpdateCaption();
    UpdateEditComp(this);
    StartStop = true;
    CyclicRefresh = false;
    HideInRun = false;
    ShowAnim = false;
}

// The animation is only requested here; the GUI thread drops it when the
// forwarder's sheet is not the one shown.
void TPMInOut::SetValue(double x)
{
    TPMElement::SetValue(x);
    const bool anim = ShowAnim && !OutElem->GetSourceText().empty();
    const bool connected = Terminal && Terminal->Connected;
    const int kind = connected && !SourceOK ? int(AnimNotCompiled)
                                            : SendToOutput(*OutElem, NumberPayload(x));
    if (anim)
        TAnim::Post(this, kind);
}

// Only reached when the input is one bare channel: its texts pass unchanged.
void TPMInOut::SetStrValue(const std::string &s)
{
    TPMElement::SetStrValue(s);
    if (SourceOK)
        SendToOutput(*OutElem, TextPayload(s));
}

void TPMInOut::UpdateCaption()
{
    PanelResize(this);
}

// The lines are all the forwarder shows: each ends inside the frame, a text too
// long for it elided and shown whole as its tooltip. A forwarder too low for three
// lines shows its input and output, which say what it does, and not its name; one
// too low for two shows them on one line, the arrow of its icon written out.
void TPMInOut::PanelResize(QObject *)
{
    if (!IconImage)
        return;
    std::vector<TTextLine> lines;
    if (ShowDenom)
        lines.push_back({NameLabel, 3, QString::fromStdString(GetDenomText()), true});
    else
        NameLabel->hide();
    lines.push_back({InLabel, 28, QString::fromStdString(GetSourceText())});
    TTextLine out{OutLabel, 28, QString::fromStdString(OutElem->GetSourceText())};
    out.Lead = QStringLiteral(" => ");
    lines.push_back(out);
    StackTextLines(lines, FrameWidth(), 3, IconImage);
    IconImage->move(IconImage->x(), InLabel->y() + 7);
}

void TPMInOut::ShowCompileState()
{
    if (Attached)
        return;
    const bool outEmpty = OutElem->GetSourceText().empty();
    TColor c = CompileColorFailed;
    if (Disabled || (GetSourceText().empty() && outEmpty))
        c = CompileColorNeutral;
    else if (SourceOK && (OutElem->SourceOK || outEmpty))
        c = CompileColorOK;
    Frame()->SetPenColor(c);
}

// The name line comes and goes; the forwarder's height follows, and the other
// lines move up into its place.
void TPMInOut::SetShowDenom(bool &b)
{
    if (b == ShowDenom)
        return;
    ShowDenom = b;
    FollowHeight(b ? 3 * TextLineHeight : 2 * TextLineHeight, SizeRow);
    UpdateCaption();
    UpdateEditComp(this);
}

void TPMInOut::GetOutSource(std::string &s)
{
    s = OutElem->GetSourceText();
}

void TPMInOut::SetOutSource(std::string &s)
{
    OutElem->StoreSource(s);
    SourceChanged();
    UpdateEditComp(this);
}

void TPMInOut::BuildListing()
{
    using C = TPMInOut;
    BeginListing(Listing, upminout::siotitel);
    TEEEZeichenUAuswahl::Add(upmcontrols::spmname, upmcontrols::spmshow, &C::GetDenom,
                             &C::SetDenom, &C::GetShowDenom, &C::SetShowDenom);
    TEEEEingang::Add(&C::GetSource, &C::SetSource);
    TEEEAusgang::Add(&C::GetOutSource, &C::SetOutSource);
    TEEELinie::Add();
    SizeRow = AddGeometryRows();
    SizeRow->Edit2->setEnabled(false); // the height follows the name line
    TEEELinie::Add();
    TEEEAuswahlFeld::Add(upminout::sioonrun, upminout::siohide, &C::GetHideInRun,
                         &C::SetHideInRun);
    TEEEAuswahlFeld::Add(upmcontrols::spmsendanim, upmcontrols::spmshow, &C::GetShowAnim,
                         &C::SetShowAnim);
    TEEListing::Finish(Listing, 160, upminout::siodescr);
}

void TPMInOut::BuildLoadSet()
{
    using C = TPMInOut;
    if (LoadSet)
        return;
    LoadSet = TFLSet::Create<TPMElement>("PMINOUT", [] { return ElemCreate(); });
    TFLBuilder<TPMElement, C> b(*LoadSet);
    b.Bool("disabled", &C::GetDisabled, &C::SetDisabled);
    b.String("denom", &C::GetDenom, &C::SetDenom);
    b.String("inSource", &C::GetSource, &C::SetSource);
    b.String("outSource", &C::GetOutSource, &C::SetOutSource);
    b.Bool("showDenom", &C::GetShowDenom, &C::SetShowDenom);
    b.IntXY("position", &C::GetPosX, &C::SetPosX, &C::GetPosY, &C::SetPosY);
    b.IntXY("size", &C::GetSizeX, &C::SetSizeX, &C::GetSizeY, &C::SetSizeY);
    b.Bool("hideInRun", &C::GetHideInRun, &C::SetHideInRun);
    b.Bool("showAnim", &C::GetShowAnim, &C::SetShowAnim);
}
