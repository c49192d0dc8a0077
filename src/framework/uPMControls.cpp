/*
 * Gives every instrument its shared behaviour. On construction an instrument joins the active
 * sheet's element list and gets a frame shape that keeps to its size. Its getters and setters,
 * called through the property listing's rows, keep the frame, the caption and the edit-mode proxy
 * in step. Actions from any thread travel as posted events and run on the GUI thread. A registry
 * of classes, filled once at start-up, drives the building of listings and save sets and creation
 * by name, while loops over all sheets' elements start, stop, refresh and colour the instruments.
 * The file ends with the send rule and with cutting edit texts so that no character beyond the
 * basic plane is split.
 */
#include "uPMControls.h"

#include "uEditMode.h"
#include "uFileLoader.h"
#include "uPropertyEditor.h"
#include "uSendAnim.h"
#include "uShape.h"
#include "uSheet.h"
#include "UCalculate.h"
#include "uMemFunctions.h"
#include "uTerminal.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPalette>
#include <QValidator>
#include <algorithm>

// Holds plain pointers; the destructor takes each instrument out, so RefreshAll never reaches a
// deleted one.
std::vector<TPMElement *> TPMElement::RefreshList;
bool TPMElement::CompileState = false;
bool TPMElement::CompileStateShown = false;
THook<bool()> TPMElement::IsEditMode{"TPMElement::IsEditMode"};
THook<void(TPMElement *)> TPMElement::SyncEditComp{"TPMElement::SyncEditComp"};

TElementActionEvent::TElementActionEvent(TPMElement *element, int param, bool latest)
    : QEvent(EventType), Element(element), Param(param), Latest(latest)
{
}

// FSheet stays null when no sheet is active; such an instrument is in no sheet's list, and its
// destructor touches none.
TPMElement::TPMElement(QWidget *owner) : QWidget(owner)
{
    if (ActiveSheet) {
        FSheet = ActiveSheet;
        ActiveSheet->ElementList.push_back(this);
    }
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ToQColor(0x008000));
    setPalette(pal);
    setAutoFillBackground(true);
    setGeometry(0, 0, 0, 0);

    // The frame is a child that covers the whole widget; resizeEvent and ApplySize keep it at full
    // size.
    FFrame = new TShape(this);
    FFrame->setGeometry(0, 0, width(), height());
    FFrame->SetBrushColor(0xFFFFFF);
    FFrame->SetPenColor(FFrameColor);
    FFrame->SetPenWidth(FFrameWidth);
    SetTextFrame(this, FFrameWidth);
    // Stores 0 as the starting value, before any initial value is set.
    StoreValue(0);
}

TPMElement::~TPMElement()
{
    // FSheet is a QPointer, so once the sheet is gone its list is no longer touched.
    if (FSheet) {
        auto &list = FSheet->ElementList;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    auto &refresh = RefreshList;
    refresh.erase(std::remove(refresh.begin(), refresh.end(), this), refresh.end());
}

TSheet *TPMElement::Sheet() const
{
    return FSheet.data();
}

void TPMElement::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    FFrame->setGeometry(0, 0, width(), height());
    PanelResize(this);
}

// A hidden widget gets its resize event only when shown; the frame and the
// layout must follow at once, since the size setters run while loading too.
void TPMElement::ApplySize(int w, int h)
{
    resize(w, h);
    // When the flag is clear, resize() has already sent the event and resizeEvent did this work,
    // so it is not done twice.
    if (testAttribute(Qt::WA_PendingResizeEvent)) {
        FFrame->setGeometry(0, 0, width(), height());
        PanelResize(this);
    }
    GeometryChanged();
}

// The proxy follows the instrument, and the marks follow the proxy.
void TPMElement::GeometryChanged()
{
    UpdateEditComp(this);
    TEditPanel::RefreshMarks();
}

void TPMElement::Refresh()
{
    ClearChanged();
}

void TPMElement::Reset()
{
    // The value is stored and then shown; Refresh then clears the changed mark, so the next tick
    // does not paint it again.
    StoreValue(InitVal);
    SetValue(InitVal);
    Refresh();
}

void TPMElement::ShowCompileState()
{
    // An attached sub-element keeps its own frame colour in both states.
    if (!Attached)
        FFrame->SetPenColor(CompileColor());
}

void TPMElement::HideCompileState()
{
    if (!Attached)
        FFrame->SetPenColor(FFrameColor);
}

void TPMElement::GetBckGndColor(TColor &c) { c = FFrame->BrushColor(); }

void TPMElement::SetBckGndColor(TColor &c)
{
    FFrame->SetBrushColor(c);
    UpdateEditComp(this);
}

void TPMElement::GetFrameColor(TColor &c) { c = FFrameColor; }

void TPMElement::SetFrameColor(TColor &c)
{
    FFrameColor = c;
    FFrame->SetPenColor(c);
    UpdateEditComp(this);
}

void TPMElement::GetInitVal(double &x) { x = InitVal; }

// Stores the value without marking it changed: the display shows it with the
// next refresh that another value causes.
void TPMElement::SetInitVal(double &x)
{
    InitVal = x;
    StoreValue(x);
}

void TPMElement::GetPosX(int &v) { v = x(); }
void TPMElement::GetPosY(int &v) { v = y(); }
void TPMElement::GetSizeX(int &v) { v = width(); }
void TPMElement::GetSizeY(int &v) { v = height(); }

void TPMElement::SetPosX(int &v)
{
    // A refused value leaves the position, the proxy and the marks untouched.
    if (!AcceptPosition(v))
        return;
    move(v, y());
    GeometryChanged();
}

void TPMElement::SetPosY(int &v)
{
    if (!AcceptPosition(v))
        return;
    move(x(), v);
    GeometryChanged();
}

void TPMElement::SetSizeX(int &v)
{
    // AcceptSize gets the new value and the current one.
    if (!AcceptSize(v, width()))
        return;
    ApplySize(v, height());
}

void TPMElement::SetSizeY(int &v)
{
    if (!AcceptSize(v, height()))
        return;
    ApplySize(width(), v);
}

void TPMElement::GetDenom(std::string &s) { s = GetDenomText(); }

void TPMElement::SetDenom(std::string &s)
{
    StoreDenom(s);
    UpdateCaption();
    UpdateEditComp(this);
}

void TPMElement::GetSource(std::string &s) { s = GetSourceText(); }

void TPMElement::SetSource(std::string &s)
{
    StoreSource(s);
    SourceChanged();
    UpdateEditComp(this);
}

void TPMElement::GetDisabled(bool &b) { b = Disabled; }
void TPMElement::SetDisabled(bool &b) { Disabled = b; }

void TPMElement::GetFrameWidth(int &v) { v = FFrameWidth; }

void TPMElement::UseGreyFrame()
{
    // Locals are passed because the setters take references and may change them.
    int width = 4;
    SetFrameWidth(width);
    TColor grey = DefaultFrameColor;
    SetFrameColor(grey);
    Frame()->SetBrushColor(grey);
}

void TPMElement::SetShowFlag(bool &flag, bool b)
{
    flag = b;
    UpdateCaption();
    UpdateEditComp(this);
}

void TPMElement::SetFontOf(QWidget *w, const TFont &f)
{
    SetControlFont(w, f);
    UpdateEditComp(this);
}

QWidget *TPMElement::ActiveSurface()
{
    // Needs an active sheet; CreateByClassName checks for one before it calls a class's Create.
    return ActiveSheet->Surface();
}

// A project file or the editor can give any number: a paint must not be asked
// for a frame line millions of pixels wide.
void TPMElement::SetFrameWidth(int &v)
{
    // For example, 5000 becomes 1000 and -3 becomes 0; the clamped width is written back into the
    // caller's variable, so the listing row shows what was kept.
    v = std::clamp(v, 0, MaxFrameWidth);
    FFrameWidth = v;
    FFrame->SetPenWidth(v);
    SetTextFrame(this, v);
    PanelResize(this);
    UpdateEditComp(this);
}

void TPMElement::UpdateEditComp(QObject *)
{
    // Before edit mode sets the hook, nothing is synced; the sender argument is ignored.
    if (SyncEditComp)
        SyncEditComp(this);
}

void TPMElement::PostAction(int param)
{
    PostActionEvent(param, false);
}

void TPMElement::PostLatestAction(int param)
{
    // exchange returns the old flag. Say three values arrive at once: the first call posts, and
    // the next two see true and post nothing. When no target exists, the flag goes back to false
    // so that a later call can try again.
    if (!FLatestActionPending.exchange(true) && !PostActionEvent(param, true))
        FLatestActionPending = false;
}

bool TPMElement::PostActionEvent(int param, bool latest)
{
    // Once posted, the event belongs to Qt's queue; its Element is a QPointer, so it reads null if
    // the instrument is deleted before the event is handled.
    QObject *target = TAnim::PostTarget();
    if (target)
        QCoreApplication::postEvent(target, new TElementActionEvent(this, param, latest));
    return target != nullptr;
}

// The flag is cleared before the action reads the value, so a value stored
// after that read posts the next action.
void TPMElement::RunPostedAction(const TElementActionEvent &ev)
{
    if (ev.Latest)
        FLatestActionPending = false;
    DoAction(ev.Param);
}

TPMElement *TPMElement::DuplicateInto(TPMElement *copy)
{
    // Without a save set nothing is copied. The move comes after the copy because the copied
    // properties include the position.
    if (PMFileLoadSet)
        PMFileLoadSet->ValueCopy<TPMElement>(copy, this);
    copy->move(0, 0);
    copy->UpdateEditComp(copy);
    return copy;
}

void TPMElement::BeginListing(TEEListing *&slot, const QString &title)
{
    TEEListing::Begin(slot);
    TEEETitelActive::Add(title, &TPMElement::GetDisabled, &TPMElement::SetDisabled);
    TEEELinie::Add();
}

TEEEIntPaar *TPMElement::AddGeometryRows()
{
    TEEEIntPaar *position =
        TEEEIntPaar::Add(upmcontrols::spmpos, QStringLiteral("X ="), QStringLiteral("Y ="), &TPMElement::GetPosX,
                         &TPMElement::SetPosX, &TPMElement::GetPosY, &TPMElement::SetPosY);
    TEEEIntPaar *size = TEEEIntPaar::Add(upmcontrols::spmsize, upmcontrols::spmwidth, upmcontrols::spmheight,
                                         &TPMElement::GetSizeX, &TPMElement::SetSizeX, &TPMElement::GetSizeY,
                                         &TPMElement::SetSizeY);
    // Both rows are flagged, but only the size row is returned, as FollowHeight needs it.
    position->ShowsGeometry = size->ShowsGeometry = true;
    return size;
}

void TPMElement::AddFrameRows()
{
    TEEEFarbe::Add(upmcontrols::spmframecol, &TPMElement::GetFrameColor, &TPMElement::SetFrameColor);
    TEEEIntFeld::Add(upmcontrols::spmframewidth, &TPMElement::GetFrameWidth, &TPMElement::SetFrameWidth);
}

// The marks follow even when the height setter had nothing to do.
void TPMElement::FollowHeight(int h, TEEEIntPaar *sizeRow)
{
    SetSizeY(h);
    // The editor's height field changes only while the editor shows this very instrument.
    if (sizeRow && TPropertyEditor::CurrentElement == this)
        sizeRow->Edit2->setText(QString::number(h));
    TEditPanel::RefreshMarks();
}

namespace {
std::vector<TElementClass> &ElementClasses()
{
    // A function-local static exists by the time of its first use, even when another
    // namespace-scope object, such as the check below, uses it during static initialisation.
    static std::vector<TElementClass> classes;
    return classes;
}

// Its lambda reports whether any class has been registered yet.
const THookCheck ClassesRegistered("TPMElement::RegisterClasses", [] { return !ElementClasses().empty(); });
} // namespace

void TPMElement::RegisterClasses(std::vector<TElementClass> classes)
{
    // Replaces the whole list, so a second call drops the classes of the first.
    ElementClasses() = std::move(classes);
}

void TPMElement::BuildAllListings()
{
    for (const TElementClass &c : ElementClasses())
        c.BuildListing();
}

void TPMElement::BuildAllLoadSets()
{
    for (const TElementClass &c : ElementClasses())
        c.BuildLoadSet();
}

bool TPMElement::KnowsClass(const std::string &className)
{
    for (const TElementClass &c : ElementClasses())
        if (className == c.Name)
            return true;
    return false;
}

std::vector<std::string> TPMElement::ClassNames()
{
    std::vector<std::string> names;
    for (const TElementClass &c : ElementClasses())
        names.emplace_back(c.Name);
    return names;
}

TPMElement *TPMElement::CreateByClassName(const std::string &className)
{
    for (const TElementClass &c : ElementClasses())
        if (className == c.Name)
            return ActiveSheet ? c.Create() : nullptr;
    return nullptr;
}

namespace upmcontrols {
// Each caption pairs a lookup key with its default text.
const TResString spmname("upmcontrols.spmname", "Name");
const TResString spmin("upmcontrols.spmin", "Eingang");
const TResString spmout("upmcontrols.spmout", "Ausgang");
const TResString spminout("upmcontrols.spminout", "Ein- und Ausgang");
const TResString spmunit("upmcontrols.spmunit", "Einheit");
const TResString spmshow("upmcontrols.spmshow", "zeigen");
const TResString spmaktiv("upmcontrols.spmaktiv", "aktiv");
const TResString spmnameout("upmcontrols.spmnameout", "Name Ausgang");
const TResString spmpos("upmcontrols.spmpos", "Position");
const TResString spmsize("upmcontrols.spmsize", "Abmaße");
const TResString spmwidth("upmcontrols.spmwidth", "Breite");
const TResString spmheight("upmcontrols.spmheight", "Höhe");
const TResString spminitval("upmcontrols.spminitval", "Initialwert");
const TResString spmmodus("upmcontrols.spmmodus", "Modus");
const TResString spmorient("upmcontrols.spmorient", "Ausrichtung");
const TResString spmhorz("upmcontrols.spmhorz", "Horizontal");
const TResString spmvert("upmcontrols.spmvert", "Vertikal");
const TResString spmfont("upmcontrols.spmfont", "Schriftart");
const TResString spmbackcol("upmcontrols.spmbackcol", "Hintergrundfarbe");
const TResString spmframecol("upmcontrols.spmframecol", "Rahmenfarbe");
const TResString spmframewidth("upmcontrols.spmframewidth", "Rahmenbreite");
const TResString spmsendanim("upmcontrols.spmsendanim", "Sendeanimation");
const TResString spmbmpdarstellung("upmcontrols.spmbmpdarstellung", "Bitmapdateien für Instrumentendarstellung");
const TResString spmdecimal("upmcontrols.spmdecimal", "Nachkommastellen");
const TResString spmfixeddecim("upmcontrols.spmfixeddecim", "Feste Kommastellen");
const TResString spmanimation("upmcontrols.spmanimation", "Sendeanimation");
} // namespace upmcontrols

void TPMElement::CreateRefreshList()
{
    RefreshList.clear();
}

void TPMElement::BuildRefreshList()
{
    // Only instruments flagged CyclicRefresh are put on the list; the rest are skipped by every
    // tick.
    RefreshList.clear();
    for (TPMElement *e : TSheet::AllElements())
        if (e->CyclicRefresh)
            RefreshList.push_back(e);
}

void TPMElement::RefreshAll()
{
    // Refresh clears the changed mark, so an instrument is painted again only after a new value.
    for (TPMElement *e : RefreshList)
        if (e->IsChanged())
            e->Refresh();
}

void TPMElement::SettleFilesAll()
{
    // Disabled instruments and those without StartStop are skipped here, as in StartAll and
    // StopAll.
    for (TPMElement *e : TSheet::AllElements())
        if (!e->Disabled && e->StartStop)
            e->SettleFiles();
}

void TPMElement::StartAll()
{
    for (TPMElement *e : TSheet::AllElements())
        if (!e->Disabled && e->StartStop)
            e->StreamStart();
}

void TPMElement::StopAll()
{
    for (TPMElement *e : TSheet::AllElements())
        if (!e->Disabled && e->StartStop)
            e->StreamStop();
}

void TPMElement::ShowCompileStateAll()
{
    // Nothing is shown while the user has not asked for it, while a run is connected, or in edit
    // mode; an unset IsEditMode hook counts as not in edit mode.
    if (!CompileState || (Terminal && Terminal->Connected) || (IsEditMode && IsEditMode()))
        return;
    CompileStateShown = true;
    for (TPMElement *e : TSheet::AllElements())
        e->ShowCompileState();
    // The colouring also makes the instruments that are hidden in run mode or disabled visible;
    // hiding the states hides them again.
    SetHiddenElementsVisible(true);
}

void TPMElement::HideCompileStateAll()
{
    if (!CompileStateShown)
        return;
    CompileStateShown = false;
    for (TPMElement *e : TSheet::AllElements())
        e->HideCompileState();
    SetHiddenElementsVisible(false);
}

void TAttachedPMElement::SetValue(double x)
{
    // The owner is told only after the base class has stored the value, so it reads the new one.
    TPMElement::SetValue(x);
    if (OnValue)
        OnValue(this);
}

void TAttachedPMElement::SetStrValue(const std::string &s)
{
    TPMElement::SetStrValue(s);
    if (OnStrValue)
        OnStrValue(this);
}

void TPMAnimElement::PlayAnim(int kind)
{
    // The new TAnim is not kept here; width() and 6 go to its constructor.
    if (ShowAnim)
        new TAnim(this, width(), 6, kind);
}

int TPMAnimElement::SendPayload(const std::string &payload)
{
    const int kind = SendToOutput(*this, payload);
    PlayAnim(kind);
    return kind;
}

int TPMAnimElement::SendPayloadPosted(const std::string &payload)
{
    // The send still happens on the calling thread; only the animation goes through TAnim::Post,
    // which creates no widget here.
    const int kind = SendToOutput(*this, payload);
    if (ShowAnim)
        TAnim::Post(this, kind);
    return kind;
}

int SendToOutput(const TPMElementCore &output, const std::string &payload)
{
    // The connection is checked first, so an output that did not compile reports AnimNotSent while
    // disconnected. A failed Send also reports AnimNotSent.
    if (!Terminal || !Terminal->Connected)
        return AnimNotSent;
    if (!output.SourceOK)
        return AnimNotCompiled;
    return Terminal->Send(output.OutChannel, MakeFrame(output.OutChannel, payload)) ? AnimSent : AnimNotSent;
}

void GetControlFont(const QWidget *w, TFont &f)
{
    f.Font = w->font();
    f.Color = TextColor(w);
}

void SetControlFont(QWidget *w, const TFont &f)
{
    // Starts from the widget's own font and lets CopyFont apply f.Font onto it.
    QFont copy = w->font();
    CopyFont(copy, f.Font);
    w->setFont(copy);
    SetTextColor(w, f.Color);
}

TColor InOutCompileColor(bool disabled, int mode, const TPMElementCore &in, const TPMElementCore &out)
{
    if (disabled)
        return CompileColorNeutral;
    // Any mode other than 0 or 1 is treated as both. For example, in mode 2 an empty input with a
    // failed output gives CompileColorFailed, and a compiled input with an empty output gives
    // CompileColorOK.
    if (mode == 0)
        return CompileStateColor(false, in.SourceOK, in.SourceEmpty);
    if (mode == 1)
        return CompileStateColor(false, out.SourceOK, out.SourceEmpty);
    if (in.SourceEmpty && out.SourceEmpty)
        return CompileColorNeutral;
    if ((!in.SourceEmpty && !in.SourceOK) || (!out.SourceEmpty && !out.SourceOK))
        return CompileColorFailed;
    return CompileColorOK;
}

void SetHiddenElementsVisible(bool visible)
{
    // Attached sub-elements are skipped.
    for (TPMElement *e : TSheet::AllElements())
        if (!e->Attached && (e->HideInRun || e->Disabled))
            e->setVisible(visible);
}

void CompileAll()
{
    if (!Terminal)
        return;
    const std::vector<TPMElement *> all = TSheet::AllElements();
    // The pointers are converted to their core base for the compiler. On failure the refresh list
    // and the formula memories keep their old state.
    if (!CompileElements(std::vector<TPMElementCore *>(all.begin(), all.end()), *Terminal))
        return;
    TPMElement::BuildRefreshList();
    // Every compiled formula starts with fresh memory.
    TMemFunction::ResetAll();
}

namespace {
// Forwards the channel hub's calls to TPMElement's class-wide procedures; ElementControl hands out
// one shared instance.
class TElementClassControl : public TElementControl {
public:
    void HideCompileStateAll() override { TPMElement::HideCompileStateAll(); }
    void RefreshAll() override { TPMElement::RefreshAll(); }
    void SettleFilesAll() override { TPMElement::SettleFilesAll(); }
    void StartAll() override { TPMElement::StartAll(); }
    void StopAll() override { TPMElement::StopAll(); }
};
} // namespace

TElementControl &ElementControl()
{
    static TElementClassControl control;
    return control;
}

QString CutToUnits(const QString &s, qsizetype n)
{
    if (s.size() <= n)
        return s;
    // For example, with "ab" followed by one character beyond the basic plane (four units) and n =
    // 3, keep starts at 3, but unit 2 is a high surrogate, so "ab" is returned. A negative n gives
    // an empty string.
    qsizetype keep = std::max<qsizetype>(n, 0);
    if (keep > 0 && s.at(keep - 1).isHighSurrogate())
        --keep;
    return s.left(keep);
}

std::string CutToEditLength(const std::string &s, int n)
{
    const QString text = QString::fromStdString(s);
    // A text that already fits is returned as it came, without being converted back to UTF-8.
    return text.size() <= n ? s : CutToUnits(text, n).toStdString();
}

namespace {

// A line edit cuts what is typed or pasted at its maximum length in UTF-16
// units, which may leave the first half of a character beyond the basic
// plane: that half goes, wherever the cut text went in.
class THalfCharacterFilter : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &pos) const override
    {
        // i moves by two over a whole pair. A lone surrogate of either kind is removed and i
        // stays, so the unit that follows it is checked next.
        for (qsizetype i = 0; i < input.size();) {
            if (input.at(i).isHighSurrogate() && i + 1 < input.size() && input.at(i + 1).isLowSurrogate()) {
                i += 2;
            } else if (input.at(i).isSurrogate()) {
                input.remove(i, 1);
                // The cursor moves back only when the removed unit lay before it. For example,
                // with "x" plus a lone high surrogate and pos 2, the result is "x" with pos 1.
                if (pos > i)
                    --pos;
            } else {
                ++i;
            }
        }
        // Always Acceptable, so the filter only removes halves and never refuses input.
        return Acceptable;
    }
};

void LimitEdit(QLineEdit *edit, int units)
{
    edit->setMaxLength(units);
    // An edit that already has a validator keeps it and gets no filter; the filter is parented to
    // the edit, which owns it.
    if (!edit->validator())
        edit->setValidator(new THalfCharacterFilter(edit));
}

} // namespace

void LimitToCaption(QLineEdit *edit) { LimitEdit(edit, MaxCaptionLength); }

void LimitToSendText(QLineEdit *edit) { LimitEdit(edit, MaxSendTextLength); }

void LimitToSource(QLineEdit *edit) { LimitEdit(edit, MaxSourceLength); }
