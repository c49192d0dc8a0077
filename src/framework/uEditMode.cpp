#include "uEditMode.h"

#include "uCopyPaste.h"
#include "uFileLoader.h"
#include "uPMControls.h"
#include "uPropertyEditor.h"
#include "uSheet.h"

#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QTimer>
#include <algorithm>
#include <climits>

bool TEditPanel::EditMode = false;
QPointer<TEditComp> TEditPanel::RightClickedComp;
THook<void(QPoint)> TEditPanel::PopupElementMenu{"TEditPanel::PopupElementMenu"};
THook<void(QPoint)> TEditPanel::PopupPanelMenu{"TEditPanel::PopupPanelMenu"};
THook<void()> TEditPanel::Paste{"TEditPanel::Paste"};
THook<void(TPMElement *)> TEditPanel::Copy{"TEditPanel::Copy"};
THook<void()> TEditPanel::HideChannelTable{"TEditPanel::HideChannelTable"};

namespace {

constexpr TColor MarkerColor = 0xCFC45A;

struct TMark {
    QPointer<TEditComp> Comp;
    QPointer<QWidget> Marker;
};

std::vector<TMark> Marks;
bool LeftDown = false;
bool RightDown = false;
bool Moved = false;
QPoint StartPoint;
int DeltaX = 0;
int DeltaY = 0;

QRect MarkerBounds(const QWidget *comp)
{
    const int f = TEditPanel::MarkerFrame;
    return comp->geometry().adjusted(-f, -f, f, f);
}

// Only the frame of the marker remains visible, so the proxy shows inside it.
void ShapeMarker(QWidget *marker)
{
    const QRect outer(QPoint(0, 0), marker->size());
    const int f = TEditPanel::MarkerFrame;
    marker->setMask(QRegion(outer).subtracted(QRegion(outer.adjusted(f, f, -f, -f))));
}

QWidget *NewMarker(TEditComp *comp)
{
    auto *marker = new QWidget(comp->Panel());
    QPalette pal = marker->palette();
    pal.setColor(QPalette::Window, ToQColor(MarkerColor));
    marker->setPalette(pal);
    marker->setAutoFillBackground(true);
    marker->setAttribute(Qt::WA_TransparentForMouseEvents);
    marker->setGeometry(MarkerBounds(comp));
    ShapeMarker(marker);
    marker->show();
    marker->raise();
    return marker;
}

bool InPositionRange(QPoint p)
{
    return AcceptPosition(p.x()) && AcceptPosition(p.y());
}

int SnapDown(int v)
{
    return (v / TEditPanel::Grid) * TEditPanel::Grid;
}

QPoint ArrowStep(QPoint p, int key)
{
    switch (key) {
    case Qt::Key_Left: return {SnapDown(p.x() - 1), p.y()};
    case Qt::Key_Right: return {SnapDown(p.x()) + TEditPanel::Grid, p.y()};
    case Qt::Key_Up: return {p.x(), SnapDown(p.y() - 1)};
    case Qt::Key_Down: return {p.x(), SnapDown(p.y()) + TEditPanel::Grid};
    default: return p;
    }
}

QPoint PanelPoint(QPoint globalPos)
{
    TEditPanel *panel = ActiveSheet ? TEditPanel::Of(ActiveSheet) : nullptr;
    return panel ? panel->mapFromGlobal(globalPos) : globalPos;
}

// The part of a drag offset that keeps every marked instrument on the sheet:
// an instrument dragged past its left or top edge could no longer be clicked,
// so there the whole group stops, keeping its layout; one that a project
// placed beyond the edge goes no further out. To the right and down the
// group stops at the end of the range the position setters take.
QPoint GroupOffset(QPoint delta)
{
    int loX = INT_MIN, hiX = INT_MAX, loY = INT_MIN, hiY = INT_MAX;
    for (const TMark &m : Marks) {
        if (!m.Comp || !m.Comp->Element)
            continue;
        const QPoint at = m.Comp->Element->pos();
        loX = std::max(loX, -std::max(at.x(), 0));
        hiX = std::min(hiX, MaxElementExtent - at.x());
        loY = std::max(loY, -std::max(at.y(), 0));
        hiY = std::min(hiY, MaxElementExtent - at.y());
    }
    return {std::max(loX, std::min(delta.x(), hiX)), std::max(loY, std::min(delta.y(), hiY))};
}

std::vector<TPMElement *> MarkedElements()
{
    std::vector<TPMElement *> out;
    for (const TMark &m : Marks)
        if (m.Comp && m.Comp->Element)
            out.push_back(m.Comp->Element.data());
    return out;
}

void MoveInList(TPMElement *e, bool toEnd)
{
    TSheet *sheet = e->Sheet();
    if (!sheet)
        return;
    auto &list = sheet->ElementList;
    list.erase(std::remove(list.begin(), list.end(), e), list.end());
    if (toEnd)
        list.push_back(e);
    else
        list.insert(list.begin(), e);
}

void ApplySheetEditMode(TSheet *sheet, bool on)
{
    TEditPanel::EditMode = on;
    TEditPanel *panel = TEditPanel::Of(sheet);
    panel->setVisible(on);
    if (on)
        panel->raise();
    else
        TEditPanel::ClearMarks();
}

// The run sheet's key preview: edit mode sees its keys before any control.
class TKeyPreview : public QObject {
public:
    explicit TKeyPreview(QWidget *runSheet) : FRunSheet(runSheet) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyRelease)
            FLastKey = nullptr;
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
            return false;
        auto *w = qobject_cast<QWidget *>(watched);
        if (!w || !FRunSheet || (w != FRunSheet && !FRunSheet->isAncestorOf(w)))
            return false;
        if (event->type() == QEvent::ShortcutOverride) {
            // While instruments are marked the form's own shortcuts stay quiet.
            if (!TEditPanel::HoldsKeys())
                return false;
            event->accept();
            return true;
        }
        auto *key = static_cast<QKeyEvent *>(event);
        if (event == FLastKey && key->key() == FLastCode) // the same key passed on to a parent
            return false;
        FLastKey = event;
        FLastCode = key->key();
        return TEditPanel::EditKeyDown(key->key(), key->modifiers());
    }

private:
    QPointer<QWidget> FRunSheet;
    QEvent *FLastKey = nullptr;
    int FLastCode = 0;
};

QPointer<TKeyPreview> KeyPreview;

} // namespace

// ---- TEditPanel ----------------------------------------------------------------

// The panel lies over the surface the instruments are on, not on it: so the
// surface, rendered, shows the instruments alone (see TakePictures). It
// follows the surface as the sheet scrolls and grows.
TEditPanel::TEditPanel(TSheet *sheet)
    : QWidget(sheet->viewport()), Sheet(sheet), Background(sheet->Bckgnd.get())
{
    // It paints every pixel, so the instruments under it are never painted
    // in vain.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The run sheet's colour, which changes with the page, stops here: each
    // proxy it reached would ask to be painted, in view or not, and nothing
    // on the panel shows it.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ToQColor(Background->EditColor));
    setPalette(pal);
    setGeometry(sheet->Surface()->geometry());
    sheet->Surface()->installEventFilter(this);
    setVisible(EditMode);
    raise();
}

TEditPanel::~TEditPanel()
{
    const std::vector<TEditComp *> comps = EditComponentsList;
    for (TEditComp *c : comps)
        delete c;
}

void TEditPanel::InitEditMode(QWidget *runSheet)
{
    EditMode = false;
    Marks.clear();
    delete KeyPreview;
    KeyPreview = new TKeyPreview(runSheet);
    qApp->installEventFilter(KeyPreview);
    TPMElement::IsEditMode = [] { return EditMode; };
    TPMElement::SyncEditComp = [](TPMElement *e) {
        if (TEditComp *c = TEditComp::For(e))
            c->SyncWithElement();
    };
    TSheet::SetSheetEditMode = ApplySheetEditMode;
    Copy = [](TPMElement *e) {
        if (CopyPaste)
            CopyPaste->Copy(e);
    };
    Paste = TCopyPaste::PasteToActiveSheet;
}

void TEditPanel::DoneEditMode()
{
    ClearMarks();
    delete KeyPreview;
    EditMode = false;
    LeftDown = RightDown = Moved = false;
    TPMElement::IsEditMode = nullptr;
    TPMElement::SyncEditComp = nullptr;
    TSheet::SetSheetEditMode = nullptr;
}

void TEditPanel::SetEditMode(bool on)
{
    if (on == EditMode)
        return;
    for (TSheet *s : SheetList)
        ApplySheetEditMode(s, on);
    EditMode = on;
}

TEditPanel *TEditPanel::Of(TSheet *sheet)
{
    if (auto *panel = qobject_cast<TEditPanel *>(sheet->EditPanel))
        return panel;
    auto *panel = new TEditPanel(sheet);
    sheet->EditPanel = panel;
    return panel;
}

// Every instrument of the sheet has its proxy afterwards, also one built
// without a setter that would have made it.
void TEditPanel::UpdateEditComps(TEditPanel *panel)
{
    for (TPMElement *e : panel->Sheet->ElementList)
        if (TEditComp *c = TEditComp::For(e))
            c->SyncWithElement();
}

bool TEditPanel::eventFilter(QObject *watched, QEvent *event)
{
    if ((event->type() == QEvent::Resize || event->type() == QEvent::Move) && watched == Sheet->Surface())
        setGeometry(Sheet->Surface()->geometry());
    return false;
}

void TEditPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    Background->Paint(p, this, Background->EditColor);
}

bool TEditPanel::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip)
        return Background->ShowTip(this, static_cast<QHelpEvent *>(event));
    return QWidget::event(event);
}

// A picture no longer seen goes: the sheet or the page changed.
void TEditPanel::hideEvent(QHideEvent *)
{
    for (TEditComp *c : EditComponentsList)
        c->DropPicture();
}

// A proxy made or gone.
void TEditPanel::childEvent(QChildEvent *event)
{
    PicturesChanged();
    QWidget::childEvent(event);
}

QRect TEditPanel::ViewRect() const
{
    return ShownPart(this);
}

void TEditPanel::mousePressEvent(QMouseEvent *)
{
    PanelMouseDown();
}

void TEditPanel::mouseMoveEvent(QMouseEvent *event)
{
    DragMove(event->modifiers(), event->globalPosition().toPoint());
}

void TEditPanel::mouseReleaseEvent(QMouseEvent *event)
{
    PanelMouseUp(event->button(), event->globalPosition().toPoint());
}

void TEditPanel::FocusActiveSheet()
{
    if (ActiveSheet)
        ActiveSheet->setFocus();
}

// ---- marks ------------------------------------------------------------------------

int TEditPanel::QtyMarked()
{
    return int(Marks.size());
}

TEditComp *TEditPanel::MarkedComp(int i)
{
    return i >= 0 && i < QtyMarked() ? Marks[i].Comp.data() : nullptr;
}

QWidget *TEditPanel::MarkerOf(int i)
{
    return i >= 0 && i < QtyMarked() ? Marks[i].Marker.data() : nullptr;
}

// Marks only proxies of live instruments on the sheet the user sees.
void TEditPanel::MarkComp(TEditComp *comp)
{
    if (!comp || !comp->Element || QtyMarked() >= MaxMarks || !ActiveSheet)
        return;
    if (comp->Element->Sheet() != ActiveSheet.data())
        return;
    for (const TMark &m : Marks)
        if (m.Comp == comp)
            return;
    Marks.push_back({comp, NewMarker(comp)});
}

void TEditPanel::MarkElement(TPMElement *element)
{
    if (!element || element->Attached || !element->Sheet())
        return;
    MarkComp(TEditComp::For(element));
}

void TEditPanel::ClearMarks()
{
    for (TMark &m : Marks)
        delete m.Marker.data();
    Marks.clear();
}

void TEditPanel::RefreshMarks()
{
    for (TMark &m : Marks) {
        if (!m.Comp || !m.Marker)
            continue;
        m.Marker->setGeometry(MarkerBounds(m.Comp));
        ShapeMarker(m.Marker);
        m.Marker->show();
        m.Marker->raise();
    }
}

// Marks live only on the shown sheet: after a sheet change or a freed
// instrument the remaining ones must not move or delete what is not in view.
void TEditPanel::DropStaleMarks()
{
    for (auto it = Marks.begin(); it != Marks.end();) {
        const bool live = it->Comp && it->Comp->Element && ActiveSheet &&
                          it->Comp->Element->Sheet() == ActiveSheet.data();
        if (live) {
            ++it;
            continue;
        }
        delete it->Marker.data();
        it = Marks.erase(it);
    }
}

void TEditPanel::Forget(TEditComp *comp)
{
    for (auto it = Marks.begin(); it != Marks.end();) {
        if (it->Comp == comp || !it->Comp) {
            delete it->Marker.data();
            it = Marks.erase(it);
        } else {
            ++it;
        }
    }
}

void TEditPanel::DeleteMarkedElements()
{
    DropStaleMarks();
    if (Marks.empty())
        return;
    TPropertyEditor::Hide();
    const std::vector<TPMElement *> doomed = MarkedElements();
    ClearMarks();
    std::vector<QPointer<TPMElement>> guarded(doomed.begin(), doomed.end());
    for (auto &e : guarded)
        delete e.data();
}

void TEditPanel::CopyMarked()
{
    DropStaleMarks();
    if (Marks.empty() || !Marks.front().Comp)
        return;
    TPMElement *e = Marks.front().Comp->Element;
    if (e && TSheet::SheetIndexOf(e) >= 0 && Copy)
        Copy(e);
}

// The panel is raised again so that it stays over the instruments.
void TEditPanel::Restack(TEditPanel *panel, bool toFront)
{
    TEditComp *comp = RightClickedComp;
    if (!comp || !comp->Element)
        return;
    if (toFront) {
        comp->Element->raise();
        comp->ToFront();
    } else {
        comp->Element->lower();
        comp->ToBack();
    }
    panel->raise();
}

// Only an instrument of the shown sheet: the menu may outlive a sheet change.
void TEditPanel::CopyRightClicked()
{
    TEditComp *comp = RightClickedComp;
    TPMElement *e = comp ? comp->Element.data() : nullptr;
    if (e && ActiveSheet && e->Sheet() == ActiveSheet.data() && Copy)
        Copy(e);
}

void TEditPanel::ToFront(TEditPanel *panel)
{
    Restack(panel, true);
}

void TEditPanel::ToBack(TEditPanel *panel)
{
    Restack(panel, false);
}

void TEditPanel::PlaceElement(TEditComp *comp)
{
    if (comp->Element)
        comp->Element->move(comp->pos());
}

// ---- mouse and keys ------------------------------------------------------------------

void TEditPanel::CompMouseDown(TEditComp *sender, Qt::MouseButton button, Qt::KeyboardModifiers shift,
                               QPoint globalPos)
{
    if (!EditMode)
        return;
    FocusActiveSheet();
    if (!(shift & Qt::ControlModifier))
        ClearMarks();
    MarkComp(sender);
    if (button == Qt::LeftButton)
        LeftDown = true;
    else if (button == Qt::RightButton)
        RightDown = true;
    StartPoint = PanelPoint(globalPos);
    Moved = false;
}

void TEditPanel::DragMove(Qt::KeyboardModifiers shift, QPoint globalPos)
{
    DropStaleMarks();
    if (Marks.empty())
        return;
    if (LeftDown || RightDown) {
        const QPoint p = PanelPoint(globalPos);
        DeltaX = p.x() - StartPoint.x();
        DeltaY = p.y() - StartPoint.y();
        if (std::abs(DeltaX) >= DragThreshold || std::abs(DeltaY) >= DragThreshold) {
            Moved = true;
            TPropertyEditor::Hide();
            if (HideChannelTable)
                HideChannelTable();
        }
    }
    if (!(LeftDown && Moved))
        return;
    // Snapping goes toward 0 and so stays within the range.
    const bool snap = shift & Qt::ControlModifier;
    const QPoint offset = GroupOffset({DeltaX, DeltaY});
    for (TMark &m : Marks) {
        if (!m.Comp || !m.Comp->Element)
            continue;
        QPoint p = m.Comp->Element->pos() + offset;
        if (snap)
            p = {SnapDown(p.x()), SnapDown(p.y())};
        m.Comp->move(p);
        if (m.Marker)
            m.Marker->hide();
    }
}

void TEditPanel::CompMouseUp(TEditComp *sender, QPoint globalPos)
{
    RefreshMarks();
    if (LeftDown) {
        if (Moved) {
            for (TMark &m : Marks)
                if (m.Comp && m.Comp->Element)
                    m.Comp->Element->setGeometry(m.Comp->geometry());
        } else {
            if (HideChannelTable)
                HideChannelTable();
            TPMElement *e = sender->Element;
            if (QtyMarked() == 1 && e)
                TPropertyEditor::Show(e->GetListing(), e);
            else
                TPropertyEditor::Hide();
        }
    } else if (RightDown && !Moved) {
        TPropertyEditor::Hide();
        if (HideChannelTable)
            HideChannelTable();
        RightClickedComp = sender;
        if (PopupElementMenu)
            PopupElementMenu(globalPos);
    }
    LeftDown = RightDown = false;
    FocusActiveSheet();
}

void TEditPanel::PanelMouseDown()
{
    if (!EditMode)
        return;
    ClearMarks();
    TPropertyEditor::Hide();
    if (HideChannelTable)
        HideChannelTable();
    FocusActiveSheet();
}

void TEditPanel::PanelMouseUp(Qt::MouseButton button, QPoint globalPos)
{
    if (button == Qt::RightButton && PopupPanelMenu)
        PopupPanelMenu(globalPos);
}

bool TEditPanel::EditKeyDown(int key, Qt::KeyboardModifiers shift)
{
    if (!EditMode)
        return false;
    const bool ctrl = shift & Qt::ControlModifier;
    if (ctrl && key == Qt::Key_V && Paste)
        Paste();
    if (!HoldsKeys())
        return false;
    if (ctrl && key == Qt::Key_C)
        CopyMarked();
    if (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down)
        StepMarks(key);
    if (key == Qt::Key_Delete)
        DeleteMarkedElements();
    return true;
}

// A step that would take one marked instrument out of the position range
// moves none of them, so the group keeps its layout.
void TEditPanel::StepMarks(int key)
{
    for (const TMark &m : Marks)
        if (m.Comp && !InPositionRange(ArrowStep(m.Comp->pos(), key)))
            return;
    for (TMark &m : Marks)
        if (m.Comp)
            m.Comp->move(ArrowStep(m.Comp->pos(), key));
    RefreshMarks();
    for (TMark &m : Marks)
        if (m.Comp)
            PlaceElement(m.Comp);
}

// Only where the edit page is shown: the marks stay while another page is
// chosen, but its keys and shortcuts are its own.
bool TEditPanel::HoldsKeys()
{
    if (!EditMode || !ActiveSheet || !ActiveSheet->isVisible())
        return false;
    DropStaleMarks();
    return !Marks.empty();
}

// ---- pictures ------------------------------------------------------------------------

namespace {

// Whether the widget paints each of its pixels itself, as Qt judges it.
bool PaintsOpaque(const QWidget *w)
{
    if (w->testAttribute(Qt::WA_TranslucentBackground))
        return false;
    return w->testAttribute(Qt::WA_OpaquePaintEvent) ||
           (w->autoFillBackground() && w->palette().brush(w->backgroundRole()).isOpaque());
}

struct TNeed {
    TEditComp *Comp;
    QRegion Seen; // in the panel's coordinates, which are the surface's
};

// A proxy being dragged stands elsewhere than its instrument until the drop.
bool StandsElsewhere(const TPMElement *e)
{
    return e && e->EditComp && e->EditComp->geometry() != e->geometry();
}

// Whether the surface, rendered, shows Need's instrument alone where its proxy
// is seen: the instrument stands where its proxy does, paints all of itself,
// and nothing on the surface above it reaches into that part. Over holds the
// surface's shown children near the parts, bottom first.
bool SurfaceShowsAlone(const TNeed &need, const QWidget *surface, const std::vector<const QWidget *> &over)
{
    const TPMElement *e = need.Comp->Element;
    if (!e || e->parentWidget() != surface || e->isHidden() || !PaintsOpaque(e) ||
        e->geometry() != need.Comp->geometry())
        return false;
    auto it = std::find(over.begin(), over.end(), e);
    if (it == over.end())
        return false;
    for (++it; it != over.end(); ++it)
        if (need.Seen.intersects((*it)->geometry()))
            return false;
    return true;
}

} // namespace

// Qt readies the whole window before it renders any widget into a picture:
// it walks every widget of it, each part of each instrument, so a picture
// taken alone costs as much as the window holds. The proxies a paint needs
// are served together instead: one rendering of the surface over the parts
// of them that are seen gives each the look of its instrument there, since
// there its instrument is the one on top. Only a proxy whose seen part the
// surface cannot show alone (another instrument covers its own there, it
// stands elsewhere during a drag, or it is not opaque) is rendered by itself.
// Proxies out of view, or covered by others at rest, let their pictures go.
// Qt paints every proxy in a part of the panel it repaints, covered or not,
// one after the other: until something changes that decides what is seen,
// the proxies painted after the first find their pictures taken already.
void TEditPanel::TakePictures()
{
    const QRect view = ViewRect();
    if (!isVisible() || (FPicturesCurrent && view == FPicturedView))
        return;
    std::vector<TNeed> needs;
    // By the proxies above whose pictures hide what lies under them. One
    // being dragged hides nothing for long: what it passes over keeps its
    // picture, or takes one of all it may uncover, once, instead of a strip
    // at each step of the drag.
    QRegion covered;
    const QObjectList &kids = children();
    for (auto it = kids.crbegin(); it != kids.crend(); ++it) {
        auto *c = qobject_cast<TEditComp *>(*it);
        if (!c || c->isHidden())
            continue;
        const QRect shown = c->geometry() & view;
        if (shown.isEmpty()) {
            c->DropPicture();
            continue;
        }
        const QRegion seen = QRegion(shown).subtracted(covered);
        if (c->Element && PaintsOpaque(c->Element) && !StandsElsewhere(c->Element))
            covered += shown;
        if (seen.isEmpty())
            c->DropPicture();
        else if (c->NeedsPicture(seen.translated(-c->pos())))
            needs.push_back({c, seen});
    }
    // Set before the pictures are taken: what they change is not what decides them.
    FPicturesCurrent = true;
    FPicturedView = view;
    if (needs.empty())
        return;

    QWidget *surface = Sheet->Surface();
    QRect bounds;
    for (const TNeed &n : needs)
        bounds |= n.Seen.boundingRect();
    // An instrument whose proxy is dragged elsewhere is left out of the
    // rendering: there it would cover the instruments it no longer covers on
    // the panel, and each proxy it uncovers would be rendered by itself.
    std::vector<const QWidget *> over;
    std::vector<QWidget *> leftOut;
    for (QObject *o : surface->children()) {
        auto *w = qobject_cast<QWidget *>(o);
        if (!w || w->isHidden() || !w->geometry().intersects(bounds))
            continue;
        if (StandsElsewhere(qobject_cast<const TPMElement *>(w)))
            leftOut.push_back(w);
        else
            over.push_back(w);
    }

    std::vector<TNeed> together;
    QRegion rendered;
    for (const TNeed &n : needs) {
        if (SurfaceShowsAlone(n, surface, over)) {
            together.push_back(n);
            rendered += n.Seen;
        } else {
            n.Comp->TakePictureAlone((n.Comp->geometry() & view).translated(-n.Comp->pos()));
        }
    }
    if (together.empty())
        return;
    const QRect r = rendered.boundingRect();
    const qreal dpr = devicePixelRatioF();
    QImage canvas((QSizeF(r.size()) * dpr).toSize(), QImage::Format_RGB32);
    canvas.setDevicePixelRatio(dpr);
    {
        // Qt's rendering passes over a child marked hidden; the mark, set
        // and taken back here, sends no event and asks for no paint.
        for (QWidget *w : leftOut)
            w->setAttribute(Qt::WA_WState_Hidden, true);
        QPainter p(&canvas);
        surface->render(&p, QPoint(), rendered, QWidget::DrawChildren);
        for (QWidget *w : leftOut)
            w->setAttribute(Qt::WA_WState_Hidden, false);
    }
    // A piece per rectangle of what is seen, so that a proxy seen as a strip
    // along two of its edges holds the strip, not its whole size.
    for (const TNeed &n : together) {
        std::vector<TEditComp::TPiece> pieces;
        for (const QRect &part : n.Seen) {
            const QRect pixels((QPointF(part.topLeft() - r.topLeft()) * dpr).toPoint(),
                               (QSizeF(part.size()) * dpr).toSize());
            QPixmap picture = QPixmap::fromImage(canvas.copy(pixels));
            picture.setDevicePixelRatio(dpr);
            pieces.push_back({part.translated(-n.Comp->pos()), picture});
        }
        n.Comp->SetPicture(std::move(pieces), n.Seen.translated(-n.Comp->pos()));
    }
}

// ---- TEditComp ----------------------------------------------------------------------

TEditComp::TEditComp(TEditPanel *panel, TPMElement *element)
    : QWidget(panel), Element(element), FPanel(panel)
{
    panel->EditComponentsList.push_back(this);
    element->EditComp = this;
    // The instrument goes first; its proxy follows once nothing can use it any more.
    connect(element, &QObject::destroyed, this, [this] {
        hide();
        TEditPanel::Forget(this);
        deleteLater();
    });
    setGeometry(element->geometry());
    panel->raise();
    show();
    SyncWithElement();
}

TEditComp::~TEditComp()
{
    if (Element && Element->EditComp == this)
        Element->EditComp = nullptr;
    TEditPanel::Forget(this);
    auto &list = FPanel->EditComponentsList;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

TEditComp *TEditComp::For(TPMElement *element)
{
    if (!element || element->Attached || !element->Sheet())
        return nullptr;
    if (element->EditComp)
        return element->EditComp;
    return new TEditComp(TEditPanel::Of(element->Sheet()), element);
}

// Setters call this many times while a project loads or the run page is
// shown, so it only marks the picture stale: the bounds follow at once (marks
// and drags read them), the picture when the proxy is next painted, which
// happens only while it can be seen. Only a proxy in view asks to be painted
// again; one out of view is painted as it comes into view. (Qt looks at every
// sibling of a widget that asks, so a sheet's proxies asking all at once,
// after a sheet change or a language switch, would cost a look at every pair.)
void TEditComp::SyncWithElement()
{
    if (!Element)
        return;
    setGeometry(Element->geometry());
    FStale = true;
    FPanel->PicturesChanged();
    UpdateShown(this);
}

bool TEditComp::NeedsPicture(const QRegion &part) const
{
    return FStale || !part.subtracted(FValid).isEmpty();
}

void TEditComp::SetPicture(std::vector<TPiece> pieces, const QRegion &valid)
{
    FPieces = std::move(pieces);
    FValid = valid;
    FStale = false;
}

void TEditComp::TakePictureAlone(const QRect &part)
{
    const QRect r = Element ? part & Element->rect() : QRect();
    if (r.isEmpty()) {
        DropPicture();
        FStale = false;
        return;
    }
    SetPicture({{r, Element->grab(r)}}, QRegion(r));
}

void TEditComp::DropPicture()
{
    if (FValid.isEmpty())
        return;
    FPieces.clear();
    FValid = QRegion();
    FPanel->PicturesChanged();
}

QPixmap TEditComp::Picture() const
{
    const QRect r = PictureRect();
    if (r.isEmpty())
        return QPixmap();
    QPixmap picture(r.size() * devicePixelRatio());
    picture.setDevicePixelRatio(devicePixelRatio());
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    for (const TPiece &piece : FPieces)
        p.drawPixmap(piece.At.topLeft() - r.topLeft(), piece.Pixels);
    return picture;
}

qint64 TEditComp::PicturePixels() const
{
    qint64 n = 0;
    for (const TPiece &piece : FPieces)
        n += qint64(piece.Pixels.width()) * piece.Pixels.height();
    return n;
}

void TEditComp::ToFront()
{
    raise();
    if (Element)
        MoveInList(Element, true);
}

void TEditComp::ToBack()
{
    lower();
    if (Element)
        MoveInList(Element, false);
}

// Where it stands, whether it is shown and what lies above it decide what
// is seen of each proxy. Only a proxy in view asks to be painted when the
// panel is shown.
bool TEditComp::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::UpdateLater:
        if (!ShownOnSheet(this))
            return true;
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ZOrderChange:
        FPanel->PicturesChanged();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

// While a project loads the instruments are still being built: the picture
// waits for the repaint at the end of the load. What no picture covers shows
// the panel under the proxy: it is covered by another proxy, which Qt paints
// after it, or (while a project loads) not taken yet. A part out of the
// sheet's view (a picture of the proxy itself) is drawn from the instrument
// at once, and not kept.
void TEditComp::paintEvent(QPaintEvent *event)
{
    const QRegion part = event->region();
    const bool live = Element && !ProjectLoading;
    if (live && NeedsPicture(part))
        FPanel->TakePictures();
    QPainter p(this);
    if (!(live && FStale)) {
        const QRect bounds = part.boundingRect();
        for (const TPiece &piece : FPieces)
            if (piece.At.intersects(bounds))
                p.drawPixmap(piece.At.topLeft(), piece.Pixels);
    }
    const QRect view = FPanel->isVisible() ? FPanel->ViewRect().translated(-pos()) : QRect();
    const QRegion unseen = live ? part.subtracted(view) : QRegion();
    if (!unseen.isEmpty())
        Element->render(&p, unseen.boundingRect().topLeft(), unseen);
}

void TEditComp::mousePressEvent(QMouseEvent *event)
{
    TPropertyEditor::CommitPending();
    TEditPanel::CompMouseDown(this, event->button(), event->modifiers(),
                              event->globalPosition().toPoint());
}

void TEditComp::mouseMoveEvent(QMouseEvent *event)
{
    TEditPanel::DragMove(event->modifiers(), event->globalPosition().toPoint());
}

void TEditComp::mouseReleaseEvent(QMouseEvent *event)
{
    TEditPanel::CompMouseUp(this, event->globalPosition().toPoint());
}
