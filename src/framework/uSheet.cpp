#include "uSheet.h"

#include "uEditMode.h"
#include "uPMControls.h"
#include "uPropertyEditor.h"
#include "uSendAnim.h"
#include "uTrace.h"

#include <QChildEvent>
#include <QEvent>
#include <QHash>
#include <QHelpEvent>
#include <QPainter>
#include <algorithm>
#include <utility>

std::vector<TSheet *> SheetList;
QPointer<TSheet> ActiveSheet;
bool FirstSheetPending = false;
THook<void(TColor)> TSheet::SetTabBackColor{"TSheet::SetTabBackColor"};
THook<void(TSheet *, bool)> TSheet::SetSheetEditMode{"TSheet::SetSheetEditMode"};
THook<bool()> TSheet::AppendTab{"TSheet::AppendTab"};
THook<void(bool)> TSheet::HoldTabs{"TSheet::HoldTabs"};

namespace {

// Paints the sheet's run colour and, at the top-left corner, its scaled
// picture clipped at the visible area. It grows to hold every instrument, so
// the sheet scrolls to one placed beyond the visible area.
class TSheetSurface : public QWidget {
public:
    TSheetSurface(TSheet *sheet) : QWidget(nullptr), FSheet(sheet) {}

    // The sheet is going away: its instruments and background are no longer there to read.
    void Detach() { FSheet = nullptr; }

    // The least size that reaches the right and bottom edge of every instrument;
    // the scroll area never makes the surface smaller than the visible area.
    void FitInstruments()
    {
        FFitPending = false;
        if (!FSheet)
            return;
        QSize extent(0, 0);
        for (const TPMElement *e : FSheet->ElementList)
            if (e->parentWidget() == this)
                extent = extent.expandedTo(Reach(e));
        if (extent != minimumSize())
            setMinimumSize(extent);
    }

protected:
    // Every child is watched for moves and resizes; only instruments count.
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::ToolTip && FSheet)
            return FSheet->Bckgnd->ShowTip(this, static_cast<QHelpEvent *>(event));
        if (event->type() == QEvent::ChildAdded) {
            Watch(static_cast<QChildEvent *>(event)->child());
        } else if (event->type() == QEvent::ChildRemoved) {
            FReached.remove(static_cast<QChildEvent *>(event)->child());
            FitLater();
        }
        return QWidget::event(event);
    }
    // Growing follows at once, so a dragged or placed instrument can be
    // scrolled to straight away; shrinking needs every instrument and waits
    // until a load or a drag has moved them all. Only an instrument that drew
    // back from the edge it reached may let the surface shrink: so a load,
    // which moves each instrument it reads out of the corner, asks for no
    // look at all the others per instrument.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ChildAdded) {
            Watch(static_cast<QChildEvent *>(event)->child());
            return false;
        }
        // Each widget of a sheet being shown asks to be painted, in view or not.
        if (event->type() == QEvent::UpdateLater)
            return !ShownOnSheet(static_cast<QWidget *>(watched));
        if (event->type() != QEvent::Move && event->type() != QEvent::Resize)
            return false;
        const auto *e = qobject_cast<const TPMElement *>(watched);
        if (!FSheet || !e || e->parentWidget() != this)
            return false;
        const QSize before = minimumSize();
        const QSize now = Reach(e);
        const QSize grown = before.expandedTo(now);
        if (grown != before)
            setMinimumSize(grown);
        QSize &reached = FReached[e];
        const QSize was = std::exchange(reached, now);
        if ((was.width() > now.width() && was.width() >= before.width()) ||
            (was.height() > now.height() && was.height() >= before.height()))
            FitLater();
        return false;
    }

    void paintEvent(QPaintEvent *) override
    {
        if (!FSheet)
            return;
        QPainter p(this);
        FSheet->Bckgnd->Paint(p, this, FSheet->Bckgnd->BckColor);
    }

private:
    // Every widget on the surface is watched, the parts of instruments too.
    void Watch(QObject *o)
    {
        if (!o->isWidgetType())
            return;
        o->installEventFilter(this);
        for (QObject *child : o->children())
            Watch(child);
    }

    static QSize Reach(const TPMElement *e) { return QSize(e->x() + e->width(), e->y() + e->height()); }

    void FitLater()
    {
        if (FFitPending || !FSheet)
            return;
        FFitPending = true;
        QMetaObject::invokeMethod(this, [this] { FitInstruments(); }, Qt::QueuedConnection);
    }

    TSheet *FSheet;
    bool FFitPending = false;
    // Where each instrument's right and bottom edge stood when last seen.
    QHash<const QObject *, QSize> FReached;
};

// Keeps every sheet covering its run sheet except the 21-pixel strip of the
// tabs. One watcher per run sheet: a watcher per sheet would make every event
// of the run sheet, each sheet added among them, cost as many calls as there
// are sheets.
class TSheetAnchor : public QObject {
public:
    static void Watch(QWidget *runSheet)
    {
        static const char *const Watched = "pelmoraSheetAnchor";
        if (!runSheet->property(Watched).toBool()) {
            runSheet->setProperty(Watched, true);
            runSheet->installEventFilter(new TSheetAnchor(runSheet));
        }
    }

    static void Fit(TSheet *sheet)
    {
        QWidget *p = sheet->parentWidget();
        if (p)
            sheet->setGeometry(0, 0, p->width(), std::max(0, p->height() - 21));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize && watched == parent())
            for (TSheet *sheet : SheetList)
                if (sheet->parentWidget() == watched)
                    Fit(sheet);
        return false;
    }

private:
    explicit TSheetAnchor(QWidget *runSheet) : QObject(runSheet) {}
};

void ApplyTabColor(TColor c)
{
    if (TSheet::SetTabBackColor)
        TSheet::SetTabBackColor(c);
}

void SyncProxies(TSheet *sheet)
{
    if (TPMElement::SyncEditComp)
        for (TPMElement *e : sheet->ElementList)
            TPMElement::SyncEditComp(e);
}

// The parent of every sheet and of the tab strip.
QWidget *RunSheetWidget()
{
    return SheetList.empty() ? nullptr : SheetList.front()->parentWidget();
}

// The run sheet, parent of every sheet, shows this colour around them.
void SetRunSheetColor(TColor c)
{
    QWidget *runSheet = RunSheetWidget();
    if (!runSheet)
        return;
    QPalette pal = runSheet->palette();
    pal.setColor(QPalette::Window, ToQColor(c));
    runSheet->setPalette(pal);
    runSheet->setAutoFillBackground(true);
}

} // namespace

QRect ShownPart(const QWidget *plane)
{
    const QWidget *view = plane->parentWidget();
    return view ? QRect(-plane->pos(), view->size()) & plane->rect() : plane->rect();
}

bool ShownOnSheet(const QWidget *w)
{
    QRect at = w->rect(); // in the coordinates of p
    for (const QWidget *p = w; p && !p->isWindow(); p = p->parentWidget()) {
        const QWidget *view = p->parentWidget();
        if (const auto *sheet = view ? qobject_cast<const TSheet *>(view->parentWidget()) : nullptr;
            sheet && sheet->viewport() == view)
            return at.intersects(ShownPart(p));
        at.translate(p->pos());
    }
    return true;
}

void UpdateShown(QWidget *w)
{
    if (ShownOnSheet(w))
        w->update();
}

TSheet::TSheet(QWidget *owner) : QScrollArea(owner)
{
    setFrameShape(QFrame::NoFrame);
    Bckgnd = std::make_unique<TSheetBckgnd>(this);
    FSurface = new TSheetSurface(this);
    setWidget(FSurface);
    setWidgetResizable(true);
    // The overlay comes with the sheet, so a sheet added or loaded while the edit
    // page is shown is in edit mode at once, empty or not.
    TEditPanel::Of(this);
    hide();
    if (owner) {
        TSheetAnchor::Fit(this);
        TSheetAnchor::Watch(owner);
    }
    SheetList.push_back(this);
}

TSheet::~TSheet()
{
    ClearElements(this);
    static_cast<TSheetSurface *>(FSurface)->Detach();
    SheetList.erase(std::remove(SheetList.begin(), SheetList.end(), this), SheetList.end());
}

// Qt's texts changing language (a translator installed or removed) reach
// every widget, and each asks to be painted again, which for a sheet of
// thousands of instruments costs Qt a look at every pair of them. Nothing on
// a sheet shows Qt's texts: the instruments renew their own texts through
// UpdateLanguage.
bool TSheet::event(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        return true;
    return QScrollArea::event(event);
}

void TSheet::CreateFirstSheet(QWidget *runSheet)
{
    auto *sheet = new TSheet(runSheet);
    sheet->show();
    ActiveSheet = sheet;
    FirstSheetPending = true;
}

TSheet *TSheet::SheetNew()
{
    return new TSheet(RunSheetWidget());
}

// Sheets added while held are held too: they are children of the run sheet.
void TSheet::HoldPaints(bool hold)
{
    if (QWidget *runSheet = RunSheetWidget())
        runSheet->setUpdatesEnabled(!hold);
    if (HoldTabs)
        HoldTabs(hold);
}

void TSheet::SheetChange(int tabIndex)
{
    Trace("TSheet.SheetChange");
    if (tabIndex < 0 || tabIndex >= int(SheetList.size()))
        return;
    TPropertyEditor::Hide();
    TEditPanel::ClearMarks();
    // The sheet shown already (a load shows its first sheet again, for the
    // proxies) stays up: hiding it would walk every instrument on it in vain.
    TSheet *shown = SheetList[tabIndex];
    if (ActiveSheet && ActiveSheet != shown)
        ActiveSheet->hide();
    ActiveSheet = shown;
    ActiveSheet->show();
    SyncProxies(ActiveSheet);
    const bool edit = TPMElement::IsEditMode && TPMElement::IsEditMode();
    ApplyTabColor(edit ? ActiveSheet->Bckgnd->EditColor : ActiveSheet->Bckgnd->BckColor);
}

void TSheet::SheetDelete(int index)
{
    TraceValue("SheetDelete:delIndex:", std::to_string(index));
    if (index < 0 || index >= int(SheetList.size()))
        return;
    TSheet *sheet = SheetList[index];
    ClearElements(sheet);
    delete sheet;
}

void TSheet::SheetMove(int fromIndex, int toIndex)
{
    const int n = int(SheetList.size());
    if (fromIndex < 0 || fromIndex >= n || toIndex < 0 || toIndex >= n)
        return;
    TSheet *sheet = SheetList[fromIndex];
    SheetList.erase(SheetList.begin() + fromIndex);
    SheetList.insert(SheetList.begin() + toIndex, sheet);
}

// From the top of the stacking order down; sub-elements belong to their owners.
void TSheet::ClearElements(TSheet *sheet)
{
    while (!sheet->ElementList.empty()) {
        auto it = std::find_if(sheet->ElementList.rbegin(), sheet->ElementList.rend(),
                               [](TPMElement *e) { return !e->Attached; });
        if (it == sheet->ElementList.rend())
            break;
        delete *it;
    }
    sheet->ElementList.clear();
}

void TSheet::SwitchToRunMode()
{
    if (SetSheetEditMode)
        for (TSheet *s : SheetList)
            SetSheetEditMode(s, false);
    SetRunSheetColor(TSheetBckgnd::DefaultBckColor);
    if (ActiveSheet)
        ApplyTabColor(ActiveSheet->Bckgnd->BckColor);
}

void TSheet::SwitchToEditMode()
{
    for (TSheet *s : SheetList) {
        if (SetSheetEditMode)
            SetSheetEditMode(s, true);
        SyncProxies(s);
    }
    SetRunSheetColor(TSheetBckgnd::DefaultEditColor);
    if (ActiveSheet) {
        ActiveSheet->setFocus(); // a sheet that cannot take the focus stays without
        ApplyTabColor(ActiveSheet->Bckgnd->EditColor);
    }
}

void TSheet::UpdateLanguageAll()
{
    for (TPMElement *e : AllElements())
        e->UpdateLanguage();
}

int TSheet::SheetIndexOf(const TPMElement *element)
{
    for (std::size_t i = 0; i < SheetList.size(); ++i) {
        const auto &list = SheetList[i]->ElementList;
        if (std::find(list.begin(), list.end(), element) != list.end())
            return int(i);
    }
    return -1;
}

int TSheet::ElementCountAll()
{
    int n = 0;
    for (TSheet *s : SheetList)
        n += int(s->ElementList.size());
    return n;
}

TSheet *TSheet::LoadFactory()
{
    if (FirstSheetPending) {
        FirstSheetPending = false;
        return ActiveSheet;
    }
    if (!AppendTab || !AppendTab()) {
        SheetNew(); // without the strip, as when sets are read with no window
        SheetChange(int(SheetList.size()) - 1);
    }
    ActiveSheet = SheetList.back();
    return ActiveSheet;
}

std::vector<TPMElement *> TSheet::AllElements()
{
    std::vector<TPMElement *> all;
    for (TSheet *s : SheetList)
        all.insert(all.end(), s->ElementList.begin(), s->ElementList.end());
    return all;
}

bool HandlePostedEvent(QEvent *event)
{
    if (event->type() == TSendAnimEvent::EventType) {
        auto *ev = static_cast<TSendAnimEvent *>(event);
        auto *element = qobject_cast<TPMElement *>(ev->Element.data());
        if (element && ActiveSheet && element->Sheet() == ActiveSheet.data())
            new TAnim(element, element->width(), 6, ev->Kind);
        return true;
    }
    if (event->type() == TElementActionEvent::EventType) {
        auto *ev = static_cast<TElementActionEvent *>(event);
        if (TPMElement *element = ev->Element.data())
            element->RunPostedAction(*ev);
        return true;
    }
    return false;
}
