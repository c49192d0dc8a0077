/*
 * A strip of sheet tabs along the bottom of the run sheet, with a scroll arrow at each end and a
 * slanted lead-in piece before the first tab. ShowFrom works out which tabs fit from a first index
 * and PlaceTabs lays them out; the tabs that do not fit wait on a hidden shelf widget, so only the
 * shown ones are children of the strip. Selection, add, delete, move and rename change TabList and
 * TabIndex, relayout, and then report through the On callbacks. CreateSheetTabs makes the single
 * global strip, wires those callbacks and the TSheet seams, and publishes the index and count in
 * atomics for formulas on other threads.
 */
#include "uSheetTabs.h"

#include "uGraphicTools.h"
#include "uLangStrings.h"
#include "uSheet.h"
#include "uShellHooks.h"
#include "uTrace.h"
#include "UFunctions.h"
#include "uWidgetTools.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QHash>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <atomic>

namespace usheettabs {
// Texts of the tab menu and of numbered captions; each pairs a language key with its default text.
const TResString snew("usheettabs.snew", "Neues Blatt");
const TResString sdelete("usheettabs.sdelete", "Blatt Löschen");
const TResString stoleft("usheettabs.stoleft", "Nach Links");
const TResString storight("usheettabs.storight", "Nach Rechts");
const TResString srename("usheettabs.srename", "Umbenennen");
const TResString stlblatt("usheettabs.stlblatt", "Blatt");
} // namespace usheettabs

// The one strip that CreateSheetTabs makes; its destructor clears it again, and every seam checks
// it before use.
TSheetTabs *SheetTabs = nullptr;
// The selected tab paints with this colour, so SetBackColor keeps it equal to the strip's
// BackColor.
TColor TabBackColor = 0xD2EAEC;
// The single rename edit; it is a child of the strip and is cleared when the strip goes.
QLineEdit *RenameEdit = nullptr;

namespace {

const TColor kStripColor = 0xE4E4E4;
const QColor kGrey = ToQColor(0x808080);
const QColor kLight = ToQColor(0xA0A0A0);
const QColor kSilver = ToQColor(0xC0C0C0);
const int kArrowWidth = 21, kArrowHeight = 20;
const int kClickSlack = 10; // a press that wanders further is no click

// The strip's state as formulas on other threads may read it.
std::atomic<int> SharedTabIndex{0}, SharedTabCount{1};

// With the default text, number 3 gives "Blatt 3".
QString NumberedCaption(int number)
{
    return usheettabs::stlblatt.Text() + QStringLiteral(" ") + QString::number(number);
}

QFont Bold(QFont f)
{
    f.setBold(true);
    return f;
}

// The four arrow pictures, drawn once: a triangle on the strip's colour, dark when
// there is somewhere to scroll to.
QImage ArrowPicture(bool right, bool active)
{
    // Each of the four pictures is drawn on its first request and then served from this cache.
    static QHash<QString, QImage> pictures;
    const QString name = QString::fromLatin1(active ? "aktiv_" : "inaktiv_") +
                         QString::fromLatin1(right ? "rechts" : "links");
    auto it = pictures.find(name);
    if (it != pictures.end())
        return *it;
    QImage img(kArrowWidth, kArrowHeight, QImage::Format_RGB32);
    img.fill(ToQColor(kStripColor));
    QPainter p(&img);
    p.setPen(kGrey);
    p.drawLine(0, 0, kArrowWidth - 1, 0);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(active ? QColor(0x30, 0x30, 0x30) : kSilver);
    // The triangle is mirrored between the two directions: it spans y 5.5 to 15.5 with its tip at
    // 10.5, pointing right with its tip at x 14.5 and left with its tip at x 6.5.
    const qreal tip = right ? 14.5 : 6.5, base = right ? 7.5 : 13.5;
    p.drawPolygon(QPolygonF({QPointF(tip, 10.5), QPointF(base, 5.5), QPointF(base, 15.5)}));
    p.end();
    pictures.insert(name, img);
    return img;
}

} // namespace

// ---------------------------------------------------------------- TTab

// A new tab waits on the strip's shelf until the strip shows it.
TTab::TTab(TSheetTabs *strip, int number)
    : QWidget(strip->Shelf()), FStrip(strip), FCaption(NumberedCaption(number)), FNumber(number)
{
    // The width of 150 only holds until Place sizes the tab from its caption.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(150, strip->height());
}

void TTab::SetCaption(const QString &caption)
{
    FCaption = caption;
    // A caption set directly is the user's own, so it drops the number and no longer follows the
    // language. The cached width is cleared so that it is measured again.
    FNumber = 0;
    FCaptionWidth = -1;
    update();
}

void TTab::SetNumberedCaption(int number)
{
    SetCaption(NumberedCaption(number));
    // This must come after SetCaption, which zeroes the number.
    FNumber = number;
}

void TTab::RenewNumberedCaption()
{
    // Only a caption the program numbered is rebuilt in the current language; a user's name stays.
    if (FNumber > 0)
        SetNumberedCaption(FNumber);
}

int TTab::TabWidth() const
{
    // The width is measured in bold even for a plain tab, so a tab does not change width when it
    // is selected.
    if (FCaptionWidth < 0)
        FCaptionWidth = QFontMetrics(Bold(font())).horizontalAdvance(FCaption);
    // On a 20-high strip a caption 50 wide gives 50 + 10 + 6 = 66, raised to 80. A caption 300
    // wide is held to 200.
    return std::clamp(FCaptionWidth + FStrip->height() / 2 + 6, 80, 200);
}

void TTab::changeEvent(QEvent *e)
{
    // A new font makes the cached width and the elided caption stale.
    if (e->type() == QEvent::FontChange) {
        FCaptionWidth = -1;
        FitToolTip();
    }
    QWidget::changeEvent(e);
}

void TTab::Place(int x)
{
    const int h = FStrip->height();
    // A selected tab starts half a height further left and is as much wider, so its right edge
    // stays where it was. With h = 20 and x = 100 a tab 90 wide covers 100 to 190; selected, it
    // covers 90 to 190.
    const QRect place(Selected ? x - h / 2 : x, 0, TabWidth() + (Selected ? h / 2 : 0), h);
    // The mask is rebuilt when the geometry or the selection it was made for changes, not on every
    // call.
    if (place != geometry() || FShapedSelected != Selected) {
        setGeometry(place);
        FShapedSelected = Selected;
        UpdateShape();
        update();
    }
    FitToolTip(); // the caption may have changed at the same width
}

void TTab::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (Selected)
        PaintSelected(p, height());
    else
        PaintPlain(p, height());
}

// The room between the slant and the right edge; a caption wider than that is
// elided, so that it is never cut at either end, nor a number in it.
QString TTab::ShownCaption() const
{
    const int h = height();
    // With h = 20, a selected tab 100 wide has 100 - 10 - 7 = 83 pixels for its caption; a plain
    // one has 100 - 3 - 4 = 93.
    const int room = Selected ? width() - h / 2 - 7 : width() - h / 6 - 4;
    return ElideText(FCaption, Selected ? Bold(font()) : font(), room);
}

void TTab::FitToolTip()
{
    TipWhenCut(this, ShownCaption(), FCaption);
}

void TTab::PaintSelected(QPainter &p, int h)
{
    const int w = width(), half = h / 2;
    p.fillRect(rect(), ToQColor(TabBackColor));
    p.setFont(Bold(font()));
    const QFontMetrics fm(p.font());
    const QString shown = ShownCaption();
    const int tw = fm.horizontalAdvance(shown);
    p.setPen(Qt::black);
    // The caption is centred in the part right of the slant. With w = 100, half = 10 and a text 60
    // wide it starts at (100 + 10 - 60 + 3) / 2 = 26.
    p.drawText(QRect((w + half - tw + 3) / 2, (h - fm.height()) / 2, tw, fm.height()), Qt::AlignLeft, shown);
    p.setPen(kGrey);
    // The slant runs corner to corner over the full height, with a lighter line beside it. The
    // selected tab draws no top edge, unlike a plain one.
    p.drawLine(0, 0, h - 1, h - 1);
    p.setPen(kLight);
    p.drawLine(1, 0, h - 1, h - 2);
    p.setPen(kGrey);
    p.drawLine(h - 1, h - 1, w - 1, h - 1);
    p.drawLine(w - 1, h - 1, w - 1, 0);
}

void TTab::PaintPlain(QPainter &p, int h)
{
    const int w = width(), half = h / 2;
    p.fillRect(rect(), kSilver);
    p.setPen(Qt::NoPen);
    p.setBrush(ToQColor(kStripColor));
    // The plain tab's slant covers only the lower half: that corner is painted in the strip's
    // colour.
    p.drawPolygon(QPolygon({QPoint(0, half), QPoint(half, h), QPoint(0, h)}));
    const QFontMetrics fm(font());
    const QString shown = ShownCaption();
    const int tw = fm.horizontalAdvance(shown);
    p.setPen(Qt::black);
    // The text is shifted right by a sixth of the height, away from the small slant.
    p.drawText(QRect((w + h / 6 - tw) / 2, (h - fm.height()) / 2, tw, fm.height()), Qt::AlignLeft, shown);
    p.setPen(kGrey);
    p.drawLine(0, half, half, h - 1);
    p.setPen(kLight);
    p.drawLine(0, half - 1, half, h - 2);
    p.setPen(kGrey);
    p.drawLine(half, h - 1, w - 1, h - 1);
    p.drawLine(w - 1, h - 1, w - 1, 0);
    p.drawLine(w - 1, 0, 0, 0);
}

// The triangle left of the selected tab's slant is cut away, so the neighbour it
// overlaps shows through.
void TTab::UpdateShape()
{
    const int w = width(), h = height();
    // The mask keeps the quadrilateral right of the slant, from the top-left corner down to (h,
    // h).
    if (Selected)
        setMask(QRegion(QPolygon({QPoint(0, 0), QPoint(w, 0), QPoint(w, h), QPoint(h, h)})));
    else
        clearMask();
}

void TTab::mousePressEvent(QMouseEvent *e)
{
    // The press is remembered so that the release can tell a click from a drag. A press on any tab
    // also ends a rename in progress.
    FPressButton = e->button();
    FPressPoint = e->position().toPoint();
    FMoved = false;
    FStrip->TabPressed();
}

void TTab::mouseMoveEvent(QMouseEvent *e)
{
    const QPoint d = e->position().toPoint() - FPressPoint;
    // The movement counts as a drag once it passes 10 pixels along either axis.
    if (std::abs(d.x()) > kClickSlack || std::abs(d.y()) > kClickSlack)
        FMoved = true;
}

void TTab::mouseReleaseEvent(QMouseEvent *e)
{
    // A click needs the same button on release and no drag. The stored button is cleared so that a
    // second release does not click again.
    if (e->button() != FPressButton || FMoved)
        return;
    FPressButton = Qt::NoButton;
    if (e->button() == Qt::LeftButton)
        FStrip->TabClick(this);
    else if (e->button() == Qt::RightButton)
        FStrip->TabRightClick(this);
}

// ---------------------------------------------------------------- TTabDummy

TTabDummy::TTabDummy(TSheetTabs *strip) : QWidget(strip), FStrip(strip)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TTabDummy::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const int w = width(), h = height(), half = h / 2;
    // While the first tab is shown the dummy draws the lead-in slant, pixel by pixel, beside it.
    // Once the strip is scrolled it turns into a plain grey box that steps back one tab when
    // clicked.
    if (FirstShown) {
        p.fillRect(rect(), ToQColor(kStripColor));
        for (int k = 0; k < half; ++k) {
            p.setPen(kGrey);
            p.drawPoint(10 + k, k);
            if (k < half - 1) {
                p.setPen(kLight);
                p.drawPoint(11 + k, k);
            }
            if (k < half - 2) {
                p.setPen(kSilver);
                p.drawLine(12 + k, 0, 12 + k, k + 1);
            }
        }
        p.setPen(kGrey);
        p.drawLine(0, 0, w - 1, 0);
    } else {
        p.fillRect(rect(), kSilver);
        p.setPen(kGrey);
        p.drawLine(0, 0, w - 1, 0);
        p.drawLine(w - 1, 0, w - 1, h - 1);
        p.drawLine(w - 1, h - 1, 0, h - 1);
    }
}

void TTabDummy::mouseReleaseEvent(QMouseEvent *e)
{
    if (IsClick(e, this))
        FStrip->DummyClick();
}

// ---------------------------------------------------------------- TTabArrow

TTabArrow::TTabArrow(TSheetTabs *strip, bool right) : QWidget(strip), Right(right), FStrip(strip)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(kArrowWidth, kArrowHeight);
}

void TTabArrow::SetActive(bool active)
{
    // The arrow repaints only when its state really changes.
    if (active != Active) {
        Active = active;
        update();
    }
}

void TTabArrow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawImage(0, 0, ArrowPicture(Right, Active));
}

void TTabArrow::mouseReleaseEvent(QMouseEvent *e)
{
    if (!IsClick(e, this))
        return;
    if (Right)
        FStrip->ScrollRight();
    else
        FStrip->ScrollLeft();
}

// ---------------------------------------------------------------- TSheetTabs

TSheetTabs::TSheetTabs(QWidget *owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("SheetTabs"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    HalfHeight = Half();
    ArrowLeft = new TTabArrow(this, false);
    ArrowLeft->move(0, 0);
    ArrowRight = new TTabArrow(this, true);
    // The right arrow is kept at x 0 or more while the strip is still narrower than the arrow.
    ArrowRight->move(std::max(0, width() - kArrowWidth), 0);
    Dummy = new TTabDummy(this);
    // The dummy sits between the left arrow and the first tab position.
    Dummy->setGeometry(kArrowWidth, 0, Half() + 10, height());
    // A widget hidden for good: tabs that are parented to it are never painted.
    FShelf = new QWidget(this);
    FShelf->hide();
    // The first tab starts as the selected one. The Realign at the end of the constructor moves it
    // from the shelf onto the strip.
    auto *first = new TTab(this, 1);
    first->setGeometry(30, 0, 150, height());
    first->Selected = true;
    TabList.push_back(first);

    TabMenu = new QMenu(this);
    TabMenu->setObjectName(QStringLiteral("SheetTabsMenu"));
    // The menu texts are set by LangUpdate below, so a change of language renews them as well.
    ItemNew = TabMenu->addAction(QString(), this, [this] { NewTabClick(); });
    ItemDelete = TabMenu->addAction(QString(), this, [this] { TabDelete(); });
    TabMenu->addSeparator();
    ItemToLeft = TabMenu->addAction(QString(), this, [this] { MoveLeft(); });
    ItemToRight = TabMenu->addAction(QString(), this, [this] { MoveRight(); });
    TabMenu->addSeparator();
    ItemRename = TabMenu->addAction(QString(), this, [this] { RenameClick(); });
    LangUpdate();

    RenameEdit = new QLineEdit(this);
    RenameEdit->setObjectName(QStringLiteral("RenameEdit"));
    RenameEdit->setFrame(false);
    RenameEdit->setAlignment(Qt::AlignCenter);
    RenameEdit->hide();
    connect(RenameEdit, &QLineEdit::editingFinished, this, [this] { RenameDone(); });
    qApp->installEventFilter(this); // after edit mode's key preview, so it runs first
    Realign();
}

TSheetTabs::~TSheetTabs()
{
    if (SheetTabs == this) {
        SheetTabs = nullptr;
        SetSheetSelector(nullptr); // formulas see the single sheet again
    }
    RenameEdit = nullptr; // a child of this strip
}

void TSheetTabs::SelectTab(int index)
{
    // Selecting the current tab or an index out of range does nothing, and OnChange is not called.
    if (index == TabIndex || index < 0 || index >= int(TabList.size()))
        return;
    setUpdatesEnabled(false); // one repaint for the whole change
    // The old index is checked because TabDelete can leave it pointing past the list.
    if (TabIndex >= 0 && TabIndex < int(TabList.size()))
        TabList[TabIndex]->Selected = false;
    TabIndex = index;
    TabList[index]->Selected = true;
    Realign();
    // After the tab is selected, the strip scrolls so that it shows. A tab beyond the right end
    // becomes the last one shown, through FitBack.
    if (index > LastVisible)
        ShowFrom(FitBack(index));
    else if (index < FirstVisible)
        ShowFrom(index); // chosen by code while scrolled past it: show it too
    setUpdatesEnabled(true);
    // OnChange is called after painting is back on, once the strip already shows the new state.
    if (OnChange)
        OnChange(this);
}

void TSheetTabs::AddTab()
{
    // The tab is numbered by its place at the end: with 3 tabs it gets number 4. It is not
    // selected here; AppendTab does that.
    auto *tab = new TTab(this, int(TabList.size()) + 1);
    TabList.push_back(tab);
    if (OnNew)
        OnNew(this);
    Realign();
}

// The selection moves first, so the sheet that goes is never the one shown.
void TSheetTabs::TabDelete()
{
    // The last remaining tab is never deleted, and neither is a tab that is no longer in the list.
    const int i = IndexOf(RightClickedTab);
    if (TabList.size() <= 1 || i < 0)
        return;
    if (i == TabIndex) {
        if (i > 0) {
            SelectTab(i - 1);
        } else {
            // Deleting the first tab while it is selected shows its right neighbour, which moves
            // to index 0 once the erase below is done. TabIndex is set to that index ahead of
            // time.
            SelectTab(1);
            TabIndex = 0;
        }
    } else if (i < TabIndex) {
        // A tab deleted left of the selection shifts it: with tab 2 selected, deleting tab 0
        // leaves TabIndex at 1.
        --TabIndex;
    }
    TraceValue("TabDelete:", std::to_string(i));
    TabList.erase(TabList.begin() + i);
    // RightClickedTab and the shown list hold guarded pointers, so both turn null rather than
    // dangle once the tab is deleted.
    delete RightClickedTab.data();
    Realign();
    if (OnDelete)
        OnDelete(this, i);
}

void TSheetTabs::MoveLeft()
{
    const int i = IndexOf(RightClickedTab);
    if (TabList.size() <= 1 || i <= 0)
        return;
    // The selection moves with the tab it is on. With A B C, B selected and C moved left, TabIndex
    // goes from 1 to 2 and B is still the selected tab after the swap.
    if (TabIndex == i - 1)
        ++TabIndex;
    else if (TabIndex == i)
        --TabIndex;
    std::swap(TabList[i - 1], TabList[i]);
    Realign();
    if (OnMove)
        OnMove(this, i - 1, i);
}

void TSheetTabs::MoveRight()
{
    const int i = IndexOf(RightClickedTab);
    // The last tab cannot move further right.
    if (TabList.size() <= 1 || i < 0 || i >= int(TabList.size()) - 1)
        return;
    if (TabIndex == i + 1)
        --TabIndex;
    else if (TabIndex == i)
        ++TabIndex;
    std::swap(TabList[i], TabList[i + 1]);
    Realign();
    if (OnMove)
        OnMove(this, i, i + 1);
}

void TSheetTabs::RenameClick()
{
    if (!RightClickedTab)
        return;
    FRenaming = true;
    // The edit covers the tab it renames, with that tab's current caption.
    RenameEdit->setGeometry(RightClickedTab->geometry());
    RenameEdit->setText(RightClickedTab->Caption());
    RenameEdit->selectAll(); // what the user types replaces the old name
    RenameEdit->show();
    RenameEdit->raise();
    RenameEdit->setFocus();
}

void TSheetTabs::RenameDone()
{
    if (!FRenaming)
        return;
    FRenaming = false; // hiding the edit takes its focus and reports once more
    RenameEdit->hide();
    // A rename left as it was keeps a name the program gave following the language.
    if (RightClickedTab && RenameEdit->text() != RightClickedTab->Caption())
        RightClickedTab->SetCaption(RenameEdit->text());
    Realign();
}

std::string TSheetTabs::GetCaption(int index) const
{
    TraceValue("GetCaption:aIndex:", std::to_string(index));
    // An index out of range gives "-".
    if (index < 0 || index >= int(TabList.size()))
        return "-";
    return TabList[index]->Caption().toStdString();
}

void TSheetTabs::SetCaption(int index, const std::string &text)
{
    if (index < 0 || index >= int(TabList.size()))
        return;
    // A caption set from a sheet counts as a user's name and stops following the language.
    TabList[index]->SetCaption(QString::fromStdString(text));
    Realign();
}

void TSheetTabs::SetBackColor(TColor color)
{
    if (color == BackColor)
        return;
    // The global colour is set as well, because the selected tab paints from it.
    BackColor = TabBackColor = color;
    update();
    if (TabIndex >= 0 && TabIndex < int(TabList.size()))
        TabList[TabIndex]->update(); // the only tab in that colour
}

void TSheetTabs::Reset()
{
    // A rename in progress is dropped without taking its text.
    if (FRenaming) {
        FRenaming = false;
        RenameEdit->hide();
    }
    TabIndex = 0;
    FirstVisible = 0;
    // Tab 0 is kept and given back its first numbered caption; every other tab is deleted.
    while (TabList.size() > 1) {
        delete TabList.back();
        TabList.pop_back();
    }
    TabList[0]->Selected = true;
    TabList[0]->SetNumberedCaption(1);
    Realign();
}

void TSheetTabs::LangUpdate()
{
    ItemNew->setText(usheettabs::snew);
    ItemDelete->setText(usheettabs::sdelete);
    ItemToLeft->setText(usheettabs::stoleft);
    ItemToRight->setText(usheettabs::storight);
    ItemRename->setText(usheettabs::srename);
    for (TTab *tab : TabList)
        tab->RenewNumberedCaption();
    Realign();
}

void TSheetTabs::Realign()
{
    // Every change of the tabs ends here, with a relayout from the current first tab. Only the
    // global strip publishes its index and count for formulas.
    ShowFrom(FirstVisible);
    if (SheetTabs == this) {
        SharedTabIndex = TabIndex;
        SharedTabCount = int(TabList.size());
    }
}

void TSheetTabs::ShowFrom(int first)
{
    const int n = int(TabList.size());
    // There is always at least one tab, so n - 1 is never negative.
    FirstVisible = std::clamp(first, 0, n - 1);
    int x = ArrowLeft->width() + Dummy->width();
    // The last tab may reach 10 pixels under the right arrow and still count as shown.
    const int limit = width() - ArrowRight->width() + 10;
    LastVisible = n - 1;
    int last = n - 1;
    // A selected tab starts half a height further left and is as much wider.
    for (int i = FirstVisible; i < n; ++i) {
        // With x starting at 41, a limit of 389 and tabs 100 wide, tab 3 ends at 441: LastVisible
        // becomes 2 and tabs 0 to 3 are placed.
        x += TabList[i]->TabWidth();
        if (x > limit) {
            LastVisible = i - 1; // the tab that passed stays shown, partly under the arrow
            last = i;
            break;
        }
    }
    // While the layout is held only the range is worked out; HoldLayout(false) places the tabs
    // later.
    if (!FHeld)
        PlaceTabs(last);
}

void TSheetTabs::HoldLayout(bool hold)
{
    // Releasing the hold lays out the tabs at once.
    FHeld = hold;
    if (!hold)
        ShowFrom(FirstVisible);
}

void TSheetTabs::PlaceTabs(int last)
{
    const int n = int(TabList.size());
    int x = ArrowLeft->width() + Dummy->width();
    std::vector<QPointer<TTab>> shown;
    for (int i = FirstVisible; i <= last; ++i) {
        TTab *tab = TabList[i];
        // A tab is taken off the shelf the first time it is shown again.
        if (tab->parentWidget() != this)
            tab->setParent(this);
        tab->Place(x);
        tab->show();
        shown.emplace_back(tab);
        x += tab->TabWidth();
    }
    for (const QPointer<TTab> &tab : FShown)
        if (tab && std::find(shown.begin(), shown.end(), tab) == shown.end())
            tab->setParent(FShelf); // which hides it
    FShown = std::move(shown);
    // The selected tab is raised so that its slant covers its left neighbour. The rename edit goes
    // above it, and the right arrow goes over the tab that is partly under it.
    if (TabIndex >= 0 && TabIndex < n)
        TabList[TabIndex]->raise();
    if (FRenaming)
        RenameEdit->raise();
    ArrowRight->raise();
    // The arrows turn dark only when there are tabs off that side, and the dummy changes its look
    // to match.
    ArrowLeft->SetActive(FirstVisible > 0);
    Dummy->FirstShown = FirstVisible == 0;
    Dummy->update();
    ArrowRight->SetActive(LastVisible < n - 1);
}

int TSheetTabs::RowWidth(int index) const
{
    return TabList[index]->TabWidth();
}

int TSheetTabs::FitFrom(int start) const
{
    // From start 0 the strip needs no fitting.
    if (start <= 0)
        return 0;
    const int n = int(TabList.size());
    int sum = ArrowLeft->width() + ArrowRight->width() + Dummy->width();
    for (int i = start; i < n; ++i) {
        sum += RowWidth(i);
        // When the tabs from start on overflow the strip, the view starts at start. Otherwise all
        // of them fit, and FitBack fills the strip so that it ends at the last tab.
        if (sum > width())
            return start;
    }
    return FitBack(n - 1);
}

// The first index from which tab N still ends within the strip. N itself is always
// shown, also when even it alone is wider than the room there is.
int TSheetTabs::FitBack(int n) const
{
    // The 10 pixels of slack match the allowance ShowFrom gives the last tab. Strip 400 wide,
    // arrows 21 each, dummy 20, tabs 100 wide, N = 4: the sum is 52 and passes 400 at i = 1, so
    // the view starts at 2.
    int sum = ArrowLeft->width() + ArrowRight->width() + Dummy->width() - 10;
    for (int i = n; i >= 0; --i) {
        sum += RowWidth(i);
        if (sum > width())
            return std::min(i + 1, n);
    }
    return 0;
}

void TSheetTabs::TabClick(TTab *tab) { Choose(IndexOf(tab)); }

// A sheet the user chooses takes the keys, as one clicked into does: the old
// one, hidden, loses them, and nothing else should get them.
void TSheetTabs::Choose(int index)
{
    // OnChosen runs even when the tab was already selected, so a click always hands the keys to
    // the sheet.
    SelectTab(index);
    if (OnChosen)
        OnChosen(this);
}

void TSheetTabs::TabRightClick(TTab *tab)
{
    // The menu only opens while editing is allowed, which the page switch sets through a hook.
    if (!EditingAllowed)
        return;
    RightClickedTab = tab;
    TabMenu->popup(QCursor::pos());
}

void TSheetTabs::TabPressed()
{
    // A press on any tab ends a rename and keeps the text typed so far.
    if (FRenaming)
        RenameDone();
}

void TSheetTabs::ScrollRight()
{
    if (LastVisible >= int(TabList.size()) - 1)
        return;
    // The next view starts at the first hidden tab, unless all the rest fit and FitFrom moves it
    // back.
    ShowFrom(FitFrom(LastVisible + 1));
}

void TSheetTabs::ScrollLeft()
{
    if (FirstVisible <= 0)
        return;
    // Scrolling left makes the tab just before the view the last tab shown.
    ShowFrom(FitBack(FirstVisible - 1));
}

void TSheetTabs::DummyClick()
{
    // Once the strip is scrolled, a click on the dummy selects the tab just before the view and
    // then refits the strip from it.
    if (Dummy->FirstShown)
        return;
    Choose(FirstVisible - 1);
    ShowFrom(FitFrom(TabIndex));
}

int TSheetTabs::IndexOf(const TTab *tab) const
{
    auto it = std::find(TabList.begin(), TabList.end(), tab);
    // A null tab, or one no longer in the list, gives -1, and every caller checks for it.
    return (!tab || it == TabList.end()) ? -1 : int(it - TabList.begin());
}

void TSheetTabs::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The strip itself paints only its background and the top line; the tabs and arrows cover the
    // rest.
    p.fillRect(rect(), ToQColor(kStripColor));
    p.setPen(kGrey);
    p.drawLine(0, 0, width() - 1, 0);
}

void TSheetTabs::resizeEvent(QResizeEvent *) { DoResize(); }

// A name being typed keeps its keys: the key preview of edit mode and of the run
// sheet would otherwise take them and move or delete the marked instruments.
bool TSheetTabs::eventFilter(QObject *watched, QEvent *e)
{
    // Only the rename edit's own key events are handled here; every other event passes through.
    if (watched != RenameEdit || !RenameEdit)
        return false;
    if (e->type() != QEvent::KeyPress && e->type() != QEvent::ShortcutOverride)
        return false;
    // The edit gets the key, or its shortcut override, by a direct call. Returning true keeps
    // later filters and the normal delivery from seeing it again.
    static_cast<QObject *>(RenameEdit)->event(e); // past every other filter
    return true;
}

void TSheetTabs::DoResize()
{
    const int h = height();
    // The dummy takes the new height, and the right arrow follows the right edge.
    Dummy->setGeometry(ArrowLeft->width(), 0, Half() + 10, h);
    ArrowRight->move(std::max(0, width() - ArrowRight->width()), 0);
    HalfHeight = Half();
    Realign(); // the tabs shown take the new height; the others when shown
}

// ---------------------------------------------------------------- wiring

namespace {

// The formula function "sheet" runs on any thread under the receive lock; the
// selection it asks for is GUI work and follows later on the GUI thread.
class TTabSheetSelector : public TSheetSelector
{
public:
    // Only the atomics are read here, never the widgets, because these calls come from other
    // threads. ShownSheet counts from 1.
    int32_t SheetCount() const override { return SharedTabCount; }
    int32_t ShownSheet() const override { return SharedTabIndex + 1; }
    void RequestShowSheet(int32_t sheet) override
    {
        // The selection is queued to the GUI thread. By the time it runs the strip may be gone,
        // and SelectTab ignores a sheet out of range.
        QMetaObject::invokeMethod(
            qApp,
            [sheet] {
                if (SheetTabs)
                    SheetTabs->SelectTab(sheet - 1);
            },
            Qt::QueuedConnection);
    }
};

// A single selector serves the single strip.
TTabSheetSelector TabSheetSelector;

} // namespace

void CreateSheetTabs(QWidget *runSheet)
{
    SheetTabs = new TSheetTabs(runSheet);
    // The strip is 20 pixels high, one pixel above the bottom edge of the run sheet.
    SheetTabs->setGeometry(0, runSheet->height() - 21, runSheet->width(), 20);
    Anchor(SheetTabs, Qt::LeftEdge | Qt::RightEdge | Qt::BottomEdge);
    SheetTabs->show();
    SheetTabs->Realign(); // publishes the state for formulas
    SetSheetSelector(&TabSheetSelector);
    // A change of tab shows the sheet with the same index.
    SheetTabs->OnChange = [](TSheetTabs *tabs) { TSheet::SheetChange(tabs->TabIndex); };
    SheetTabs->OnChosen = [](TSheetTabs *) {
        if (ActiveSheet)
            ActiveSheet->setFocus();
    };
    SheetTabs->OnNew = [](TSheetTabs *) { TSheet::SheetNew(); };
    SheetTabs->OnDelete = [](TSheetTabs *, int index) { TSheet::SheetDelete(index); };
    SheetTabs->OnMove = [](TSheetTabs *, int from, int to) { TSheet::SheetMove(from, to); };
    // The seams outlive the strip; each asks whether it is still there.
    TSheet::SetTabBackColor = [](TColor c) {
        if (SheetTabs)
            SheetTabs->SetBackColor(c);
    };
    TSheet::GetTabCaption = [](int index) { return SheetTabs ? SheetTabs->GetCaption(index) : std::string(); };
    TSheet::SetTabCaption = [](int index, const std::string &text) {
        if (SheetTabs)
            SheetTabs->SetCaption(index, text);
    };
    TSheet::AppendTab = [] {
        if (!SheetTabs)
            return false;
        SheetTabs->AddTab();
        // A tab appended from code is also selected. The seam reports false when there is no
        // strip.
        SheetTabs->SelectTab(int(SheetTabs->TabList.size()) - 1);
        return true;
    };
    // The page switch allows renaming, moving and deleting tabs on the edit page only.
    Hooks().SetSheetEditingAllowed = [](bool allowed) {
        if (SheetTabs)
            SheetTabs->EditingAllowed = allowed;
    };
    TSheet::HoldTabs = [](bool hold) {
        if (SheetTabs)
            SheetTabs->HoldLayout(hold);
    };
    Hooks().SheetTabsLangUpdate = [] {
        if (SheetTabs)
            SheetTabs->LangUpdate();
    };
}
