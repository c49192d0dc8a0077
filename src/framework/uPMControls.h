#pragma once
// Base classes of every instrument: TPMElement (an instrument as a panel on a
// sheet), TAttachedPMElement (a sub-element that reports each new value to its
// owner) and TPMAnimElement (an instrument that shows the send animation),
// plus the class-wide refresh list, run start/stop and compile-state colouring.

#include "uGraphicTools.h"
#include "uHooks.h"
#include "uLangStrings.h"
#include "uPMElementCore.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <atomic>
#include <functional>
#include <string>
#include <vector>

class QLineEdit;
class TEEListing;
struct TFont;
class TFLSet;
class TEEEIntPaar;
class TShape;
class TSheet;
class TPMElement;
class TEditComp;

// Posted to the run sheet so an instrument's deferred action runs on the GUI thread.
class TElementActionEvent : public QEvent {
public:
    static constexpr QEvent::Type EventType = QEvent::Type(QEvent::User + 0x66);
    TElementActionEvent(TPMElement *element, int param, bool latest = false);
    QPointer<TPMElement> Element;
    int Param;
    bool Latest; // posted by PostLatestAction
};

// One instrument class as the framework reaches it: its name ("TPMButton"), a
// new instance on the active sheet, and the builders of its property listing
// and save set.
struct TElementClass {
    const char *Name;
    std::function<TPMElement *()> Create;
    std::function<void()> BuildListing, BuildLoadSet;
};

// The entry of class T; every instrument class has these three statics.
template <class T>
TElementClass ElementClass(const char *name)
{
    return {name, [] { return T::ElemCreate(); }, &T::BuildListing, &T::BuildLoadSet};
}

class TPMElement : public QWidget, public TPMElementCore {
    Q_OBJECT
public:
    static constexpr TColor DefaultFrameColor = 0xC0C0C0;
    static constexpr int DefaultFrameWidth = 6;
    static constexpr int MaxFrameWidth = 1000;

    explicit TPMElement(QWidget *owner);
    ~TPMElement() override;

    // GUI thread: shows the stored value; overrides end with the base body.
    virtual void Refresh();
    virtual void Reset();
    // Before a run's ports connect: asks the user what StreamStart will need.
    virtual void SettleFiles() {}
    virtual void StreamStart() {}
    virtual void StreamStop() {}
    virtual void UpdateCaption() {}
    virtual void SourceChanged() {}
    virtual void PanelResize(QObject *sender) { Q_UNUSED(sender); }
    virtual TPMElement *Duplicate() { return nullptr; }
    // The property listing of the instrument's class; built once per class.
    virtual TEEListing *GetListing() { return nullptr; }
    virtual void UpdateLanguage() {}
    virtual void DoAction(int param) { Q_UNUSED(param); }
    virtual void ShowCompileState();
    virtual void HideCompileState();
    virtual void GetBckGndColor(TColor &c);
    virtual void SetBckGndColor(TColor &c);
    virtual void GetFrameColor(TColor &c);
    virtual void SetFrameColor(TColor &c);
    virtual void GetInitVal(double &x);
    virtual void SetInitVal(double &x);

    void GetPosX(int &v);
    void SetPosX(int &v);
    void GetPosY(int &v);
    void SetPosY(int &v);
    void GetSizeX(int &v);
    void SetSizeX(int &v);
    void GetSizeY(int &v);
    void SetSizeY(int &v);
    void GetDenom(std::string &s);
    void SetDenom(std::string &s);
    void GetSource(std::string &s);
    void SetSource(std::string &s);
    void GetDisabled(bool &b);
    void SetDisabled(bool &b);
    void GetFrameWidth(int &v);
    void SetFrameWidth(int &v);
    // The 4-pixel grey frame, filled grey, of instruments that only show lines of text.
    void UseGreyFrame();
    // Sets one of the flags that choose what the caption shows, then renews
    // the caption and the edit-mode proxy.
    void SetShowFlag(bool &flag, bool b);
    // The font row's setter of instruments whose text is that of one widget.
    void SetFontOf(QWidget *w, const TFont &f);

    // What every class's ElemCreate does: a new T on the active sheet, shown,
    // with its edit-page proxy at its bounds (a class whose constructor calls
    // no setter would otherwise have none, and could not be seen or marked).
    template <class T>
    static T *CreateOnActiveSheet()
    {
        auto *e = new T(ActiveSurface());
        e->show();
        e->UpdateEditComp(e);
        return e;
    }
    // The widget of the active sheet that instruments are placed on.
    static QWidget *ActiveSurface();

    // The copy every class makes the same way: every saved property copied
    // from this instrument onto copy, which then goes to the top-left corner.
    TPMElement *DuplicateInto(TPMElement *copy);
    // Starts a class's listing (see TEEListing::Begin) with the rows every
    // one opens with: its title, whose box is the active flag, and a line.
    static void BeginListing(TEEListing *&slot, const QString &title);
    // The position and size rows every listing has; returns the size row.
    static TEEEIntPaar *AddGeometryRows();
    // The frame colour and frame width rows.
    static void AddFrameRows();
    // The height an instrument gives itself as its lines come and go; the
    // listing's size row shows it when it shows this instrument.
    void FollowHeight(int h, TEEEIntPaar *sizeRow);

    // Re-syncs the edit-mode proxy after a property changed.
    void UpdateEditComp(QObject *sender = nullptr);
    // Runs DoAction(param) on the GUI thread; callable from any thread.
    void PostAction(int param);
    // Like PostAction, for an action that acts on the value stored when it
    // runs: however fast values arrive, at most one such action waits in the
    // GUI's queue. A value stored once it has begun posts the next.
    void PostLatestAction(int param);
    // GUI thread: runs a posted action.
    void RunPostedAction(const TElementActionEvent &ev);

    // The save set of the instrument's class, shared by all its instances.
    TFLSet *PMFileLoadSet = nullptr;
    // Its edit-mode proxy, once edit mode has made one; edit mode keeps it.
    TEditComp *EditComp = nullptr;

    TShape *Frame() const { return FFrame; }
    // The area within the frame line, where the instruments put their captions.
    QRect InsideFrame() const
    {
        return QRect(FFrameWidth, FFrameWidth, width() - 2 * FFrameWidth, height() - 2 * FFrameWidth);
    }
    TColor FrameColor() const { return FFrameColor; }
    int FrameWidth() const { return FFrameWidth; }
    TSheet *Sheet() const;

    // The instruments the 400 ms tick refreshes, refilled after every compile.
    static std::vector<TPMElement *> RefreshList;
    static bool CompileState;      // the user wants compile states shown
    static bool CompileStateShown; // they are shown now
    // Tells whether edit mode is on; set by edit mode.
    static THook<bool()> IsEditMode;
    // Re-syncs an instrument's edit-mode proxy; set by edit mode.
    static THook<void(TPMElement *)> SyncEditComp;

    // The instrument classes the program knows, in the order their listings
    // and save sets are built: the project reader takes the first set whose
    // name begins a header line. Set at start-up by the instruments' layer.
    static void RegisterClasses(std::vector<TElementClass> classes);
    // Each registered class's property listing (start-up and every language
    // change) and save set (start-up), in the registered order.
    static void BuildAllListings();
    static void BuildAllLoadSets();
    // A new instrument of the named class ("TPMButton") on the active sheet,
    // as the edit page's add menu asks for it; null for an unknown class.
    static TPMElement *CreateByClassName(const std::string &className);
    // The class is one this program can create.
    static bool KnowsClass(const std::string &className);
    // The names of the registered classes, in the registered order.
    static std::vector<std::string> ClassNames();

    static void CreateRefreshList();
    static void BuildRefreshList();
    static void RefreshAll();
    static void SettleFilesAll();
    static void StartAll();
    static void StopAll();
    static void ShowCompileStateAll();
    static void HideCompileStateAll();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void ApplySize(int w, int h);
    void GeometryChanged();
    // False when there is no GUI to run the action.
    bool PostActionEvent(int param, bool latest);

    TShape *FFrame = nullptr;
    TColor FFrameColor = DefaultFrameColor;
    int FFrameWidth = DefaultFrameWidth;
    QPointer<TSheet> FSheet;
    std::atomic<bool> FLatestActionPending{false};
};

class TAttachedPMElement : public TPMElement {
    Q_OBJECT
public:
    using TNotify = std::function<void(TAttachedPMElement *)>;
    explicit TAttachedPMElement(QWidget *owner) : TPMElement(owner) { Attached = true; }

    void SetValue(double x) override;
    void SetStrValue(const std::string &s) override;

    TNotify OnValue;
    TNotify OnStrValue;
};

class TPMAnimElement : public TPMElement {
    Q_OBJECT
public:
    explicit TPMAnimElement(QWidget *owner) : TPMElement(owner) {}

    void GetShowAnim(bool &b) { b = ShowAnim; }
    void SetShowAnim(bool &b) { ShowAnim = b; }
    // Plays the answer to a send on this instrument; GUI thread.
    void PlayAnim(int kind);
    // The one send rule of every sending instrument: "#" + output channel +
    // payload + ";" goes to the hub when connected and the output compiled;
    // returns the outcome (TSendAnimKind) and plays it. GUI thread.
    int SendPayload(const std::string &payload);
    // The same for threads that may not touch widgets: the answer is posted.
    int SendPayloadPosted(const std::string &payload);

    bool ShowAnim = true;
};

// Compiles every formula of every sheet and binds the instruments to the
// channel hub; does nothing while a run is connected.
void CompileAll();

// The class procedures a run needs, for the channel hub to call.
TElementControl &ElementControl();

// The shared captions of the instruments' property listings; a listing reads
// them when it is built, so a rebuild after a language change shows the new texts.
namespace upmcontrols {
extern const TResString spmname, spmin, spmout, spminout, spmunit, spmshow, spmaktiv, spmnameout;
extern const TResString spmpos, spmsize, spmwidth, spmheight, spminitval, spmmodus, spmorient;
extern const TResString spmhorz, spmvert, spmfont, spmbackcol, spmframecol, spmframewidth;
extern const TResString spmsendanim, spmbmpdarstellung, spmdecimal, spmfixeddecim, spmanimation;
} // namespace upmcontrols

// That send rule for an instrument whose output is a sub-element: nothing is
// queued while no run is connected or when output did not compile to one
// channel; otherwise "#" + channel + payload + ";" goes to the channel hub.
// Returns the outcome (TSendAnimKind) without showing it. Any thread.
int SendToOutput(const TPMElementCore &output, const std::string &payload);

// The frame colour of an instrument with an input formula and an output
// sub-element, by its mode (0 input, 1 output, 2 both): in mode 2 a failed
// formula on either side shows as failed, two empty ones as neutral.
TColor InOutCompileColor(bool disabled, int mode, const TPMElementCore &in, const TPMElementCore &out);

// Shows (run page) or hides the instruments that are hidden in run mode or disabled.
void SetHiddenElementsVisible(bool visible);

// The tolerance below which a value does not reach the next colour or picture.
inline constexpr double ValueTolerance = 0.000001;

// A unit shown beside a number.
inline constexpr int MaxUnitLength = 10;
// Texts an instrument paints besides its name (switch captions, a label's
// first text, axis titles) are cut to this length where they enter: as long
// as any text a frame can bring, and short enough that no paint has to lay
// out more.
inline constexpr int MaxCaptionLength = 255;
// Texts that go out as they stand (a sender's field, a button's free text)
// keep the line edit's own default length, so the field, the file and the
// frame hold the same text.
inline constexpr int MaxSendTextLength = 32767;

// s cut to at most n UTF-16 units, the length a line edit counts, without
// splitting a character: a character beyond the basic plane takes two units,
// and half of it would read as another sign ("?" or "\uFFFD").
QString CutToUnits(const QString &s, qsizetype n);
// As CutToUnits; texts in and out are UTF-8.
std::string CutToEditLength(const std::string &s, int n);
// Let an edit take no more than the setter behind it keeps, so that typing
// and pasting stop where the setter would cut, before a character that no
// longer fits whole.
void LimitToCaption(QLineEdit *edit);
void LimitToSendText(QLineEdit *edit);
void LimitToSource(QLineEdit *edit);

// The colour or picture a value chooses among count + 1 (0..count): the value
// rounded up with the tolerance, so 0.0000005 still chooses 0; values beyond
// count and values that are no number choose count.
inline int ValueIndex(double v, int count)
{
    for (int i = 0; i < count; ++i)
        if (v - ValueTolerance < i)
            return i;
    return count;
}

// The font of a label or button as the font rows and keys see it: family,
// size, style and the colour of its text.
void GetControlFont(const QWidget *w, TFont &f);
void SetControlFont(QWidget *w, const TFont &f);

// Whether a value counts as set (lights, blinks, sounds).
inline bool ValueIsSet(double v)
{
    return v > ValueTolerance;
}
