/*
 * Runs the side-panel property editor. Each listing (TEEListing) holds rows in its own scroll area
 * on the panel, sub-listings are reached from a listing and share one back bar, and static members
 * of TPropertyEditor track which listing is shown, being built or reused. TEEListing::Begin
 * creates a listing on first use and makes it current, so that the rows made next land in it. On
 * later calls Begin switches to reuse, where NextEntry hands out the existing rows in order. Show
 * docks the panel, watches the shown object for its destruction and its moves, updates the rows
 * and shows the area. EEInit must run before listings are built; EEDone frees them and nulls the
 * callers' slots.
 */
#include "uPropertyEditor.h"

#include "uConvert.h"
#include "uFramePanel.h"
#include "uGraphicTools.h"
#include "uLangStrings.h"
#include "uRibbonButton.h"
#include "uSettledDialog.h"

#include <QApplication>
#include <QColorDialog>
#include <QEvent>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <cstring>

TEEListing *TPropertyEditor::CurrentListing = nullptr;
QPointer<QObject> TPropertyEditor::CurrentElement;
TEESubListing *TPropertyEditor::CurrentSubListing = nullptr;
TEEListing *TPropertyEditor::LastListing = nullptr;
// Reset by each new listing or sub-listing.
int TPropertyEditor::NextEntryTop = 0;
// Set by Reuse; it is cleared only by EEDone.
bool TPropertyEditor::ReuseMode = false;
int TPropertyEditor::EntryIndex = 0;
// Holds a single level, so BeginBuild and EndBuild must pair without nesting.
TEEListing *TPropertyEditor::SavedListing = nullptr;
int TPropertyEditor::SavedEntryIndex = 0;
TFramePanel *TPropertyEditor::BackBar = nullptr;
TRibbonButton *TPropertyEditor::BackButton = nullptr;
int TEEEintrag::CurrentIndex = 0;

namespace {

// Where classes keep their listings, emptied when the listings are freed.
std::vector<TEEListing **> &ListingSlots()
{
    // Addresses of the callers' listing pointers, so that EEDone can null them and the next Begin
    // builds afresh.
    static std::vector<TEEListing **> kept;
    return kept;
}

constexpr TColor AreaColor = 0xF0F0F0;
constexpr TColor BackBarColor = 0xE4E4E4;
constexpr int BackBarHeight = 40;

// The editor's own texts; a language text replaces them at run time.
const TResString EETexts[] = {
    {"upropertyeditor.seeback", "Zurück"},
    {"upropertyeditor.seeinput", "Eingang"},
    {"upropertyeditor.seeoutput", "Ausgang"},
    {"upropertyeditor.seeshow", "zeigen"},
    {"upropertyeditor.seefilename", "Dateiname"},
    {"upropertyeditor.seefileopentitle", "Datei Öffnen"},
    {"upropertyeditor.seepicfiletitle", "Bilddatei auswählen"},
    {"upropertyeditor.seebildformate", "Bildformate"},
    {"upropertyeditor.seeindex", "Index"},
    {"upropertyeditor.seevalue", "Wert"},
    {"upropertyeditor.seenovalues", "Keine Werte geladen"},
};

const char *const NoListingMessage =
    "EEList nicht initialisiert! Fehlender Aufruf von EEInit in uInit?";

class TQtDialogs : public TEEDialogs {
public:
    bool ChooseColor(TColor &color) override
    {
        TSettledDialog<QColorDialog> dialog(ToQColor(color), QApplication::activeWindow());
        // An accepted but invalid colour is treated like Cancel, and color stays unchanged.
        if (dialog.exec() != QDialog::Accepted || !dialog.selectedColor().isValid())
            return false;
        color = FromQColor(dialog.selectedColor());
        return true;
    }
    bool ChooseFont(TFont &font) override
    {
        // The dialog finds a font's face by its style name, which a font made of
        // family and size lacks; without one it selects the face it lists first,
        // an oblique one for some families.
        QFont start = font.Font;
        if (start.styleName().isEmpty())
            start.setStyleName(QFontInfo(start).styleName());
        TSettledDialog<QFontDialog> dialog(start, QApplication::activeWindow());
        dialog.setOption(QFontDialog::DontUseNativeDialog); // the same dialog on every desktop
        // Read before exec, so that afterwards a changed selection can be told from OK on the
        // unchanged font.
        const QFont shown = dialog.currentFont();
        if (dialog.exec() != QDialog::Accepted)
            return false;
        // OK on what the dialog showed keeps the font, also one the dialog cannot
        // show as it is (a family that is not installed).
        if (dialog.selectedFont() != shown)
            font.Font = dialog.selectedFont();
        return true;
    }
    bool ChooseFile(TEEFileDialog &d, QString &fileName) override
    {
        TSettledDialog<QFileDialog> dialog(QApplication::activeWindow(), d.Title, d.InitialDir, d.Filter);
        const bool save = d.Kind == TEEFileDialog::Save;
        dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        // Accepted with no file selected counts as Cancel.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().value(0).isEmpty())
            return false;
        fileName = dialog.selectedFiles().front();
        return true;
    }
    void Message(const QString &text) override
    {
        ShowPlainMessage(QApplication::activeWindow(), QMessageBox::Warning, QApplication::applicationName(), text);
    }
    bool Confirm(const QString &text) override
    {
        return ShowPlainMessage(QApplication::activeWindow(), QMessageBox::Question, QApplication::applicationName(),
                                text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
    }
};

TQtDialogs QtDialogs;
// SetDialogs swaps this; passing null restores the Qt dialogs.
TEEDialogs *ActiveDialogs = &QtDialogs;
QPointer<QWidget> PanelProperties;
bool DockedLeft = false;
std::vector<TEEListing *> Listings;
// The connection to the shown object's destroyed signal. Show and EEDone disconnect it, so at most
// one is live.
QMetaObject::Connection ElementWatch;

// Keeps the areas and the back bar fitted to the panel, and the panel at its
// side of the main window, the way anchors would.
class TPanelLayout : public QObject {
public:
    using QObject::QObject;

    static void FitChildren(QWidget *panel)
    {
        // Every listing's area fills the panel, while sub-listing areas leave room for the back
        // bar and overlap it by one pixel. For a panel 600 high, a sub area is 561 high and the
        // bar starts at y 560.
        const int w = panel->width();
        const int h = panel->height();
        for (TEEListing *l : Listings) {
            l->Area->setGeometry(0, 0, w, h);
            for (TEESubListing *s : l->SubListings)
                s->Area->setGeometry(0, 0, w, h - BackBarHeight + 1);
        }
        if (TPropertyEditor::BackBar)
            TPropertyEditor::BackBar->setGeometry(0, h - BackBarHeight, w, BackBarHeight);
    }
    static void Dock(QWidget *panel)
    {
        // The width stays EEPanelWidth and y and height are kept; only x moves, to 0 on the left
        // or to the main window's right edge.
        const int mainWidth = panel->parentWidget() ? panel->parentWidget()->width() : EEPanelWidth;
        panel->setGeometry(DockedLeft ? 0 : mainWidth - EEPanelWidth, panel->y(), EEPanelWidth,
                           panel->height());
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The filter sits on both the panel and the main form. A resize of the panel refits its
        // children, and a resize of the main form docks the panel again.
        if (event->type() == QEvent::Resize && PanelProperties) {
            if (watched == PanelProperties.data())
                FitChildren(PanelProperties);
            else
                Dock(PanelProperties);
        }
        // Returns false so that every event still reaches its target.
        return false;
    }
};

// The rows that show where the shown object stands and how large it is follow
// it however it moves: arrow keys, a drag, a setter of another row.
class TGeometryWatch : public QObject {
public:
    using QObject::QObject;

    void Watch(QObject *element)
    {
        // Only one object is watched at a time; the previous one loses the filter.
        if (FWatched)
            FWatched->removeEventFilter(this);
        FWatched = element;
        if (element)
            element->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Acts only while the object is still the one shown, so a stale event from an old object
        // is ignored.
        if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
            watched == TPropertyEditor::CurrentElement)
            ShowGeometry(watched);
        return false;
    }

private:
    static void ShowGeometry(QObject *element)
    {
        TEEListing *listing = TPropertyEditor::CurrentListing;
        // Skipped while the panel is hidden; Show updates every row anyway when the panel next
        // appears.
        if (!PanelProperties || PanelProperties->isHidden() || !listing)
            return;
        for (TEEEintrag *row : listing->Entries)
            if (row->ShowsGeometry)
                row->Update(element);
    }

    // A QPointer, so an object destroyed meanwhile reads as null and gets no removeEventFilter.
    QPointer<QObject> FWatched;
};

QPointer<TGeometryWatch> GeometryWatch;

// The rows' surface; rows that fill their page follow its size.
class TEEContent : public QWidget {
public:
    explicit TEEContent(TEEListing *listing) : FListing(listing) {}

protected:
    void resizeEvent(QResizeEvent *) override
    {
        // Rows marked FillsArea cover the whole content area and are left out of FitContent.
        for (TEEEintrag *row : FListing->Entries)
            if (row->FillsArea)
                row->setGeometry(0, 0, width(), height());
    }

private:
    TEEListing *FListing;
};

void SetBackground(QWidget *w, TColor c)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, ToQColor(c));
    w->setPalette(pal);
    // Without autoFill the palette's Window colour is not painted.
    w->setAutoFillBackground(true);
}

QPixmap PaintArrow(bool left)
{
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x40, 0x40, 0x40));
    const QPointF right[] = {{8, 4}, {18, 12}, {8, 20}};
    const QPointF leftPts[] = {{16, 4}, {6, 12}, {16, 20}};
    // Both arrows are filled triangles on a transparent 24×24 pixmap, the left one mirrored.
    p.drawPolygon(left ? leftPts : right, 3);
    return pm;
}

} // namespace

// ---- texts and pictures -------------------------------------------------

QString EEText(const char *key)
{
    return TResStrings::Text(QString::fromLatin1(key));
}

QPixmap EEPicture(const char *name)
{
    // Each arrow is painted once, on the first call; any name other than "ArrowLeft" gets the
    // right arrow.
    static const QPixmap left = PaintArrow(true);
    static const QPixmap right = PaintArrow(false);
    return std::strcmp(name, "ArrowLeft") == 0 ? left : right;
}

QString EEFloatText(double x)
{
    // The number is formatted with its own separator, which is then replaced by the system's
    // decimal separator.
    return QString::fromStdString(ToSystemDecSep(FloatToStrDecSep(x)));
}

// ---- TPropertyEditor ------------------------------------------------------

void TPropertyEditor::EEInit(QWidget *panelProperties)
{
    PanelProperties = panelProperties;
    CurrentListing = nullptr;
    CurrentSubListing = nullptr;
    CurrentElement = nullptr;
    // Both helpers are parented to the panel and die with it. GeometryWatch is a QPointer, so it
    // reads as null then, and deleting null in EEDone does nothing.
    GeometryWatch = new TGeometryWatch(panelProperties);
    auto *layout = new TPanelLayout(panelProperties);
    panelProperties->installEventFilter(layout);
    if (QWidget *mainForm = panelProperties->parentWidget())
        mainForm->installEventFilter(layout);
}

void TPropertyEditor::EEDone()
{
    QObject::disconnect(ElementWatch);
    delete GeometryWatch;
    // Iterates over a copy because each destructor erases its listing from Listings.
    const std::vector<TEEListing *> all = Listings;
    for (TEEListing *l : all)
        delete l;
    Listings.clear();
    for (TEEListing **slot : ListingSlots())
        *slot = nullptr;
    ListingSlots().clear();
    delete BackBar;
    BackBar = nullptr;
    BackButton = nullptr;
    CurrentListing = LastListing = SavedListing = nullptr;
    CurrentSubListing = nullptr;
    CurrentElement = nullptr;
    ReuseMode = false;
    EntryIndex = SavedEntryIndex = NextEntryTop = 0;
    TEEEintrag::CurrentIndex = 0;
    PanelProperties = nullptr;
    DockedLeft = false;
}

QWidget *TPropertyEditor::Panel()
{
    return PanelProperties.data();
}

bool TPropertyEditor::PanelDockedLeft()
{
    return DockedLeft;
}

TEEDialogs &TPropertyEditor::Dialogs()
{
    return *ActiveDialogs;
}

void TPropertyEditor::SetDialogs(TEEDialogs *dialogs)
{
    ActiveDialogs = dialogs ? dialogs : &QtDialogs;
}

void TPropertyEditor::Register(TEEListing *listing)
{
    Listings.push_back(listing);
    // The new listing becomes current, so the rows created next go into it.
    CurrentListing = listing;
}

// The shown object is gone: nothing may be stored any more, so the editor
// closes without passing on what is typed.
void TPropertyEditor::ElementGone(QObject *)
{
    CurrentElement = nullptr;
    // Hides without CommitPending, so typed text is not stored into the destroyed object.
    if (PanelProperties)
        PanelProperties->hide();
}

void TPropertyEditor::Show(TEEListing *listing, QObject *element)
{
    if (!PanelProperties)
        return;
    PlacePanel(element);
    PanelProperties->show();
    PanelProperties->raise();
    QObject::disconnect(ElementWatch);
    CurrentElement = element;
    // Uses the panel as the context object, so the connection also ends if the panel is destroyed
    // first.
    if (element)
        ElementWatch = QObject::connect(element, &QObject::destroyed, PanelProperties,
                                        [](QObject *gone) { ElementGone(gone); });
    if (GeometryWatch)
        GeometryWatch->Watch(element);
    // The order matters. The first HideAll still sees the old listing and hides its sub-listings;
    // the one after the switch hides the new listing's.
    if (CurrentListing && listing != CurrentListing) {
        CurrentListing->Area->hide();
        TEESubListing::HideAll();
    }
    CurrentListing = listing;
    TEESubListing::HideAll();
    // With no listing the panel stays shown but empty, and the message points to the missing
    // EEInit.
    if (!listing) {
        Dialogs().Message(QString::fromUtf8(NoListingMessage));
        return;
    }
    for (TEEEintrag *row : listing->Entries)
        row->Update(element);
    listing->FitTexts();
    listing->FitContent();
    listing->Area->show();
}

void TPropertyEditor::PlacePanel(QObject *element)
{
    if (!PanelProperties)
        return;
    const QWidget *mainForm = PanelProperties->parentWidget();
    const int mainWidth = mainForm ? mainForm->width() : EEPanelWidth;
    const auto *w = qobject_cast<const QWidget *>(element);
    const int left = w ? w->x() : 0;
    const int width = w ? w->width() : 0;
    // The panel goes left only when the object starts right of the panel's width and reaches into
    // the right strip the panel would cover. An object at x 0 always keeps the panel on the right.
    DockedLeft = left > EEPanelWidth && left + width > mainWidth - EEPanelWidth;
    TPanelLayout::Dock(PanelProperties); // the panel's anchors keep its height
}

void TPropertyEditor::CommitPending()
{
    auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    // Acts only on a modified QLineEdit inside the panel that has focus.
    if (!edit || !PanelProperties || !PanelProperties->isAncestorOf(edit) || !edit->isModified())
        return;
    // Emitting editingFinished runs the row's handler, so the text is stored as if the user had
    // left the field.
    emit edit->editingFinished();
}

void TPropertyEditor::Hide()
{
    if (!PanelProperties || PanelProperties->isHidden())
        return;
    CommitPending();
    // Moving focus to the area before hiding takes it away from any edit field.
    if (CurrentListing)
        CurrentListing->Area->setFocus();
    PanelProperties->hide();
}

void TPropertyEditor::Refresh()
{
    if (!PanelProperties || PanelProperties->isHidden() || !CurrentListing)
        return;
    for (TEEEintrag *row : CurrentListing->Entries)
        row->Update(CurrentElement.data());
}

void TPropertyEditor::Arrange()
{
    if (CurrentListing)
        TEEListing::Arrange(CurrentListing);
}

void TPropertyEditor::UpdateLanguage()
{
    if (BackButton)
        BackButton->SetCaption(EEText("upropertyeditor.seeback"));
}

// ---- TEEListing -------------------------------------------------------------

TEEListing::TEEListing()
{
    // Before EEInit the area is EEPanelWidth wide and 0 high, with no parent.
    CreateArea(PanelProperties ? PanelProperties->rect() : QRect(0, 0, EEPanelWidth, 0), false);
    LastListing = this;
    NextEntryTop = 0;
    Register(this);
}

// Used by TEESubListing: it makes no area and does not register, so sub-listings are never in
// Listings.
TEEListing::TEEListing(TSubTag)
{
}

TEEListing::~TEEListing()
{
    // Sub-listings belong to their root and die with it.
    for (TEESubListing *s : SubListings)
        delete s;
    Listings.erase(std::remove(Listings.begin(), Listings.end(), this), Listings.end());
    if (CurrentListing == this)
        CurrentListing = nullptr;
    if (LastListing == this)
        LastListing = nullptr;
    // Compares through the base-class pointer, so a sub-listing being destroyed clears
    // CurrentSubListing.
    if (CurrentSubListing == this)
        CurrentSubListing = nullptr;
    delete Area;
}

void TEEListing::CreateArea(QRect bounds, bool border)
{
    Area = new QScrollArea(PanelProperties);
    Area->setGeometry(bounds);
    Area->hide();
    Area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Area->setFrameShape(border ? QFrame::StyledPanel : QFrame::NoFrame);
    Area->setFocusPolicy(Qt::NoFocus);
    SetBackground(Area, AreaColor);
    auto *content = new TEEContent(this);
    SetBackground(content, AreaColor);
    Area->setWidget(content);
    // widgetResizable lets the content follow the viewport, while the minimum size set by
    // FitContent makes the area scroll.
    Area->setWidgetResizable(true);
}

QWidget *TEEListing::Content() const
{
    return Area->widget();
}

void TEEListing::FitContent()
{
    int bottom = 0;
    for (TEEEintrag *row : Entries)
        if (!row->isHidden() && !row->FillsArea)
            bottom = std::max(bottom, row->y() + row->height());
    // The height is the lowest bottom edge among visible rows that do not fill the area; the width
    // is fixed at EERowWidth.
    Content()->setMinimumSize(EERowWidth, bottom);
}

void TEEListing::FitTexts()
{
    for (TEEEintrag *row : Entries)
        if (!row->isHidden())
            row->FitTexts();
}

TEEListing *TEEListing::Begin(TEEListing *&slot)
{
    // An existing listing keeps its rows: the builder gets them back in order through NextEntry
    // instead of creating new ones.
    if (slot) {
        Reuse(slot);
        return slot;
    }
    slot = new TEEListing();
    auto &kept = ListingSlots();
    // Each slot's address is recorded only once, however often Begin runs.
    if (std::find(kept.begin(), kept.end(), &slot) == kept.end())
        kept.push_back(&slot);
    return slot;
}

void TEEListing::Finish(TEEListing *listing, int descrHeight, const QString &descr)
{
    // A line, the description and a line are appended in this order, which is the order they
    // appear in.
    TEEELinie::Add();
    TEEEBeschreibung::Add(descrHeight, descr);
    TEEELinie::Add();
    // Hidden after building; only Show reveals it.
    listing->Area->hide();
    TPropertyEditor::Arrange();
}

void TEEListing::Reuse(TEEListing *listing)
{
    EntryIndex = 0;
    ReuseMode = true;
    CurrentListing = listing;
}

TEEEintrag *TEEListing::NextEntry()
{
    if (!CurrentListing || EntryIndex >= int(CurrentListing->Entries.size()))
        return nullptr;
    // Returns null past the last row, or when no listing is current.
    return CurrentListing->Entries[EntryIndex++];
}

// Rows shown since the listing was shown, as a count or a mode changed, get
// their texts fitted too.
void TEEListing::Arrange(TEEListing *listing)
{
    int top = 0;
    for (TEEEintrag *row : listing->Entries) {
        if (row->isHidden())
            continue;
        // Stacks visible rows without gaps and keeps each x. Rows of height 20, a hidden one and
        // 25 get tops 0 and 20.
        row->move(row->x(), top);
        top += row->height();
    }
    listing->FitTexts();
    listing->FitContent();
}

void TEEListing::EnableEntries(TEEListing *listing, bool enabled)
{
    // Rows 0 and 1 are left as they are; only rows from index 2 on change.
    for (std::size_t i = 2; i < listing->Entries.size(); ++i)
        listing->Entries[i]->setEnabled(enabled);
}

// ---- TEESubListing ------------------------------------------------------------

TEESubListing::TEESubListing(TEEListing *root, TEEListing *previous)
    : TEEListing(TSubTag{}), Root(root), Previous(previous)
{
    // The root owns it and deletes it in its destructor.
    root->SubListings.push_back(this);
    const QRect panel = PanelProperties ? PanelProperties->rect() : QRect(0, 0, EEPanelWidth, 0);
    CreateArea(QRect(0, 0, panel.width(), panel.height() - BackBarHeight + 1), true);
    // One back bar serves all sub-listings. It is made with the first one and set one pixel up
    // into the area's bottom row.
    if (!BackBar) {
        BackBar = new TFramePanel(PanelProperties);
        BackBar->SetColor(BackBarColor);
        BackBar->setGeometry(0, Area->height() - 1, Area->width(), BackBarHeight);
        BackBar->hide();
        BackButton = new TRibbonButton(BackBar);
        BackButton->SetCaption(EEText("upropertyeditor.seeback"));
        BackButton->setGeometry(5, 5, 100, 30);
        BackButton->SetPicture(EEPicture("ArrowLeft"));
        BackButton->PicTop = 3;
        QObject::connect(BackButton, &TRibbonButton::clicked, [] { BackClick(); });
    }
    LastListing = this;
    NextEntryTop = 0;
}

void TEESubListing::BeginBuild(TEESubListing *s)
{
    // Keeps the outer listing's place so that EndBuild returns to it, and building continues where
    // it stopped.
    SavedListing = CurrentListing;
    SavedEntryIndex = EntryIndex;
    CurrentListing = s;
    EntryIndex = 0;
}

void TEESubListing::EndBuild(TEESubListing *)
{
    CurrentListing = SavedListing;
    EntryIndex = SavedEntryIndex;
}

void TEESubListing::Show(TEESubListing *s)
{
    if (!s)
        return;
    for (TEEEintrag *row : s->Entries)
        row->Update(CurrentElement.data());
    s->FitTexts();
    s->FitContent();
    s->Area->show();
    s->Area->raise();
    // BackBar is non-null here, because the first sub-listing's constructor created it.
    BackBar->show();
    BackBar->raise();
    BackButton->setFocus();
    CurrentSubListing = s;
}

void TEESubListing::HideAll()
{
    if (!CurrentListing || CurrentListing->SubListings.empty())
        return;
    for (TEESubListing *s : CurrentListing->SubListings) {
        s->Area->hide();
        if (CurrentSubListing == s)
            CurrentSubListing = nullptr;
    }
    if (BackBar)
        BackBar->hide();
}

void TEESubListing::BackClick()
{
    TEESubListing *s = CurrentSubListing;
    if (!s)
        return;
    s->Area->hide();
    const auto &siblings = s->Root->SubListings;
    // Show does not hide the listing under a sub-listing, so the previous one is still visible and
    // becomes current again. If Previous is not a sibling (it is the root), the bar is hidden and
    // the root listing shows alone.
    auto it = std::find(siblings.begin(), siblings.end(), s->Previous);
    if (it != siblings.end()) {
        CurrentSubListing = *it;
    } else {
        BackBar->hide();
        CurrentSubListing = nullptr;
    }
    // Refresh updates only the main listing's rows, not those of a sub-listing.
    TPropertyEditor::Refresh();
}
