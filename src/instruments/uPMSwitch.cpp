/*
 * Builds the switch bar: the constructor creates every switch up front, hidden, wires each click
 * to ButtonClick, and shows two. PanelResize lays the first SwitchQty switches end to end along
 * the bar's orientation below an optional caption line and hides the rest. A click is matched to
 * its switch index, Payload updates the pressed states for the mode and yields the number, and
 * ButtonClick sends it. Count, captions and orientation are edited through rows shared by all bars
 * and loaded through LoadSet, whose key order matters.
 */
#include "uPMSwitch.h"

#include "uConvert.h"
#include "uEditMode.h"
#include "uPropertyEditor.h"
#include "uShape.h"
#include "uSwitch.h"
#include "uTerminal.h"

#include <QLabel>
#include <algorithm>

namespace upmswitch {
const TResString sswititel("upmswitch.sswititel", "Schaltleiste");
const TResString sswixor("upmswitch.sswixor", "XOR - Radioleiste");
const TResString sswiswibar("upmswitch.sswiswibar", "Schaltleiste");
const TResString sswidip("upmswitch.sswidip", "DIP-Schalter");
const TResString sswiquanty("upmswitch.sswiquanty", "Schaltflächen");
const TResString sswibeschr("upmswitch.sswibeschr", "Beschriftung");
const TResString sswidescr("upmswitch.sswidescr",
    "Schaltleiste mit 1 bis 10 Schaltelementen. Es sind drei unterschiedliche Modi möglich:\r"
    "1. Im XOR-Modus ist immer nur ein Schalter gedrückt, wird ein anderer Schalter gedrückt, löst sich "
    "automatisch der zuvor gedrückte. In diesem Modus wird der Index (0..9) als Wert an die Schnittstelle "
    "geschickt. Zum Beispiel mit #5 als Ausgang ergibt sich der Befehl #5F2; wenn der dritte Schalter von "
    "links (bzw. oben) gedrückt wurde.\r"
    "2. Im Modus \"Schaltleiste\" können auch mehrere Schalter gleichzeitig gedrückt sein. Beim Drücken wird "
    "die Schalternummer gefolgt vom Zustand (0 oder 1) gesendet. Bei Drücken des dritten Schalters ergibt "
    "sich #5F20;, wenn er zuvor schon gedrückt war, ansonsten #5F21; (ist nun gedrückt).\r"
    "3. Beim Modus DIP-Schalter können ebenfalls mehrere Schalter gleichzeitig gedrückt sein. Der "
    "Schalterindex wird binär interpretiert (2 hoch Index) und bei Druck einer Taste gesendet. Bei gedrückten "
    "Tasten 0 und 2 ergibt sich der Wert 5 (=1+4) für den Ausgang (z.B. #5F5;).");
const TResString sswiaus("upmswitch.sswiaus", "Aus");
const TResString sswiein("upmswitch.sswiein", "Ein");
} // namespace upmswitch

TEEListing *TPMSwitch::Listing = nullptr;
TFLSet *TPMSwitch::LoadSet = nullptr;
std::array<QPointer<QWidget>, TPMSwitch::MaxSwitches> TPMSwitch::CaptionRows;

TPMSwitch::TPMSwitch(QWidget *owner) : TPMAnimElement(owner)
{
    ElementType = TypeCode;
    SetTypeName("PMSwitch");
    IOMode = IOModeOutput;
    PMFileLoadSet = LoadSet;
    resize(120, 50);
    Frame()->SetBrushColor(0xEEEEEE);
    for (int i = 0; i < MaxSwitches; ++i) {
        auto *s = new TSwitch(this);
        s->hide();
        // Each switch's own pointer is captured so ButtonClick can find its index.
        connect(s, &TSwitch::Clicked, this, [this, s] { ButtonClick(s); });
        Switches[std::size_t(i)] = s;
    }
    // Two switches shown with the first pressed, matching the two caption rows BuildListing leaves
    // visible.
    Switches[0]->show();
    Switches[1]->show();
    Switches[0]->SetPressed(true);
    Switches[0]->SetCaption(upmswitch::sswiaus);
    Switches[1]->SetCaption(upmswitch::sswiein);
    NameLabel = CreatePlainLabel(this, Qt::AlignLeft | Qt::AlignVCenter);
    // PanelResize uses NameLabel, so the first layout comes only after it is created.
    PanelResize(this);
    UpdateEditComp(this);
    CyclicRefresh = false;
}

void TPMSwitch::UpdateCaption()
{
    TCaption caption;
    if (ShowDenom)
        caption.Outside(GetDenomText());
    if (ShowSource)
        caption.Own("=").Outside(GetSourceText());
    SetWholeText(NameLabel, caption.Text());
    // The natural height set here is the height PanelResize gives the label.
    NameLabel->adjustSize();
    PanelResize(this);
}

// Showing the caption line makes the bar taller rather than the switches smaller.
void TPMSwitch::PanelResize(QObject *)
{
    const int f = FrameWidth();
    int lh = 0;
    if (ShowDenom || ShowSource) {
        // Elided when too long for the bar, so a cut channel does not read as another.
        NameLabel->setGeometry(f + 4, f + 2, ElideLabel(NameLabel, std::max(0, width() - 2 * f - 8)),
                               NameLabel->height());
        lh = GetTextHeight(NameLabel->font()) + 4;
    }
    NameLabel->setVisible(lh > 0);
    // A caption that gave way whole shows as the bar's tooltip, over its switches.
    const QString caption = lh > 0 ? FullText(NameLabel) : QString();
    TipWhenCut(this, GaveWayWhole(NameLabel) ? QString() : caption, caption);
    // The bar's height changes by the difference in caption room, keeping the switches' room:
    // height 50, LabelHeight 0, lh 20 gives 70. LabelHeight is set before SetSizeY so a layout the
    // resize may start finds them equal and does not grow the bar again.
    if (lh != LabelHeight) {
        int h = height() + lh - LabelHeight;
        LabelHeight = lh;
        SetSizeY(h);
    }
    const int top = LabelHeight + f, innerW = width() - 2 * f, innerH = height() - top - f;
    const int along = IsVert ? innerH : innerW;
    int pos = IsVert ? top : f;
    for (int i = 0; i < MaxSwitches; ++i) {
        TSwitch *s = Switches[std::size_t(i)];
        if (i >= SwitchQty) {
            s->hide();
            continue;
        }
        // Pixels that do not divide evenly go one each to the first switches: along 100 with 3
        // switches gives 34, 33, 33, filling the bar exactly.
        const int size = along / SwitchQty + (i < along % SwitchQty ? 1 : 0);
        if (IsVert)
            s->setGeometry(f, pos, innerW, size);
        else
            s->setGeometry(pos, top, size, innerH);
        pos += size;
        s->show();
    }
}

std::string TPMSwitch::Payload(int i, TSwitch *sender)
{
    switch (Mode) {
    case ModeXor:
        // The previous switch is released before the new one is pressed; Selected must hold a
        // valid index.
        Switches[std::size_t(Selected)]->SetPressed(false);
        Selected = i;
        sender->SetPressed(true);
        return std::to_string(i);
    case ModeSwitchBar:
        sender->SetPressed(!sender->Pressed());
        // Toggles first, then sends the index followed by the new state: pressing the third switch
        // when it was up gives 21.
        return std::to_string(i) + (sender->Pressed() ? "1" : "0");
    // Any mode other than XOR and switch bar is treated as DIP.
    default: {
        sender->SetPressed(!sender->Pressed());
        int sum = 0;
        // Only the first SwitchQty switches count, so one left pressed beyond the count adds
        // nothing: switches 0 and 2 pressed give 1 + 4 = 5.
        for (int j = 0; j < SwitchQty; ++j)
            if (Switches[std::size_t(j)]->Pressed())
                sum += 1 << j;
        return std::to_string(sum);
    }
    }
}

void TPMSwitch::ButtonClick(TSwitch *sender)
{
    // The search stops at SwitchQty, so a sender outside the shown switches is ignored.
    int i = 0;
    while (i < SwitchQty && Switches[std::size_t(i)] != sender)
        ++i;
    // In XOR mode clicking the selected switch sends nothing and changes no state here.
    if (i == SwitchQty || (Mode == ModeXor && i == Selected))
        return;
    SendPayload(NumberPayload(Payload(i, sender)));
}

void TPMSwitch::ApplyCount()
{
    // CaptionRows are static and shared by every switch bar, so their visibility is set anew from
    // this bar's count.
    ShowIndexedEntries(CaptionRows, 1, SwitchQty - 1, LoadSet, "caption");
    TPropertyEditor::Arrange();
}

void TPMSwitch::GetSwitchQty(int &v)
{
    v = SwitchQty;
    // Reading the count also updates the caption rows, so the shared rows follow the bar whose
    // count is read.
    ApplyCount();
}

void TPMSwitch::SetSwitchQty(int &v)
{
    // Clamped in place, so 0 becomes 1; the rows are updated even when the count is unchanged.
    Clamp(v, 1, MaxSwitches);
    if (v != SwitchQty) {
        SwitchQty = v;
        PanelResize(this);
        UpdateEditComp(this);
    }
    ApplyCount();
}

void TPMSwitch::GetCaptionAt(int i, std::string &s)
{
    // Reads any of the MaxSwitches captions, hidden ones included, while SetCaptionAt accepts only
    // shown switches.
    s = i >= 0 && i < MaxSwitches ? Switches[std::size_t(i)]->Caption().toStdString() : std::string();
}

void TPMSwitch::SetCaptionAt(int i, std::string &s)
{
    // Captions beyond SwitchQty are dropped, so the count must be set before the captions.
    if (i < 0 || i >= SwitchQty)
        return;
    const QString caption = QString::fromStdString(CutToEditLength(s, MaxCaptionLength));
    if (Switches[std::size_t(i)]->Caption() != caption) {
        Switches[std::size_t(i)]->SetCaption(caption);
        UpdateEditComp(this);
    }
}

// The listing's indexed rows share these accessors; TEEEintrag::CurrentIndex picks the switch.
void TPMSwitch::GetCaption(std::string &s) { GetCaptionAt(TEEEintrag::CurrentIndex, s); }

void TPMSwitch::SetCaption(std::string &s) { SetCaptionAt(TEEEintrag::CurrentIndex, s); }

// Each switch keeps its size; the bar grows or shrinks around them.
void TPMSwitch::SetIsVert(int &v)
{
    // Any value other than 1 means horizontal, matching the order horz, vert in the load set and
    // the listing.
    const bool vert = v == 1;
    if (vert == IsVert)
        return;
    IsVert = vert;
    // The first switch's size stands for all: three 40×30 switches, frame 1, no caption line,
    // turning vertical give 42 wide and 92 high.
    const int f = FrameWidth(), sw = Switches[0]->width(), sh = Switches[0]->height();
    int w = vert ? sw + 2 * f : SwitchQty * sw + 2 * f;
    int h = vert ? LabelHeight + 2 * f + SwitchQty * sh : LabelHeight + sh + 2 * f;
    SetSizeX(w);
    SetSizeY(h);
    PanelResize(this);
    UpdateEditComp(this);
    // The edit panel's marks and the property rows show the old size until refreshed.
    TEditPanel::RefreshMarks();
    TPropertyEditor::Refresh();
}

void TPMSwitch::GetFont(TFont &f) { GetControlFont(Switches[0], f); }

void TPMSwitch::SetFont(TFont &f)
{
    // Hidden switches too, so those shown by a later count increase already have the font.
    for (TSwitch *s : Switches) {
        SetControlFont(s, f);
        s->update();
    }
    UpdateEditComp(this);
}

void TPMSwitch::BuildListing()
{
    using C = TPMSwitch;
    BeginListing(Listing, upmswitch::sswititel);
    TEEEZeichenUAuswahl::Add(upmcontrols::spmname, upmcontrols::spmshow, &C::GetDenom, &C::SetDenom,
                             &C::GetShowDenom, &C::SetShowDenom);
    TEEEAusgangUAuswahl::Add(&C::GetSource, &C::SetSource, &C::GetShowSource, &C::SetShowSource);
    TEEELinie::Add();
    TEEEAuswahlbox::Add(upmcontrols::spmorient, {upmcontrols::spmhorz, upmcontrols::spmvert}, &C::GetIsVert,
                        &C::SetIsVert);
    TEEEAuswahlbox::Add(upmcontrols::spmmodus, {upmswitch::sswixor, upmswitch::sswiswibar, upmswitch::sswidip},
                        &C::GetMode, &C::SetMode);
    TEEELinie::Add();
    AddGeometryRows();
    TEEELinie::Add();
    TEEEIntFeld::Add(upmswitch::sswiquanty, &C::GetSwitchQty, &C::SetSwitchQty);
    // One row per switch, all built now; ApplyCount shows the ones in use.
    for (int i = 0; i < MaxSwitches; ++i) {
        auto *row = TEEEZeichenfeld::Add(upmswitch::sswibeschr.Text() + " (=" + QString::number(i) + ")",
                                         &C::GetCaption, &C::SetCaption);
        LimitToCaption(row->Edit);
        row->Indexed = true;
        row->SubIndex = i;
        row->setVisible(i < 2);
        CaptionRows[std::size_t(i)] = row;
    }
    TEEELinie::Add();
    TEEEAuswahlFeld::Add(upmcontrols::spmanimation, upmcontrols::spmshow, &C::GetShowAnim, &C::SetShowAnim);
    TEEELinie::Add();
    TEEEFont::Add(upmcontrols::spmfont, &C::GetFont, &C::SetFont);
    TEEEFarbe::Add(upmcontrols::spmbackcol, &C::GetBckGndColor, &C::SetBckGndColor);
    AddFrameRows();
    TEEListing::Finish(Listing, 194, upmswitch::sswidescr);
}

void TPMSwitch::BuildLoadSet()
{
    using C = TPMSwitch;
    // Returns once built; the constructor copies LoadSet, so this must run before bars are made.
    if (LoadSet)
        return;
    LoadSet = TFLSet::Create<TPMElement>("PMSWITCH", [] { return ElemCreate(); });
    TFLBuilder<TPMElement, C> b(*LoadSet);
    b.Bool("disabled", &C::GetDisabled, &C::SetDisabled);
    b.String("denom", &C::GetDenom, &C::SetDenom);
    b.String("source", &C::GetSource, &C::SetSource);
    b.Bool("showDenom", &C::GetShowDenom, &C::SetShowDenom);
    b.Bool("showSource", &C::GetShowSource, &C::SetShowSource);
    b.Enum("orientation", {"horz", "vert"}, &C::GetIsVert, &C::SetIsVert);
    b.Enum("mode", {"xor", "switchbar", "dipSwitch"}, &C::GetMode, &C::SetMode);
    b.IntXY("position", &C::GetPosX, &C::SetPosX, &C::GetPosY, &C::SetPosY);
    b.IntXY("size", &C::GetSizeX, &C::SetSizeX, &C::GetSizeY, &C::SetSizeY);
    // switchQty precedes the captions because SetCaptionAt drops any caption at or above the
    // current count.
    b.Integer("switchQty", &C::GetSwitchQty, &C::SetSwitchQty);
    for (int i = 0; i < MaxSwitches; ++i) {
        b.String("caption" + std::to_string(i), &C::GetCaptionAt, &C::SetCaptionAt);
        b.Indexed("caption", i, i < 2);
    }
    b.Font("font", &C::GetFont, &C::SetFont);
    b.Color("bckGndColor", &C::GetBckGndColor, &C::SetBckGndColor);
    b.Color("frameColor", &C::GetFrameColor, &C::SetFrameColor);
    b.Integer("framewidth", &C::GetFrameWidth, &C::SetFrameWidth);
    b.Bool("showAnim", &C::GetShowAnim, &C::SetShowAnim);
}
