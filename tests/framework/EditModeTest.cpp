#include "QtPrint.h"
#include "SheetFixture.h"
#include "uEditMode.h"
#include "uPropertyEditor.h"
#include "uShape.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

// An instrument with a position row, enough to see the editor follow the marks.
class TBlock : public TPMElement {
public:
    explicit TBlock(QWidget *owner, QRect bounds, TColor fill = 0xFFFFFF) : TPMElement(owner)
    {
        setGeometry(bounds);
        Frame()->SetBrushColor(fill);
    }
    TEEListing *GetListing() override
    {
        if (!Listing) {
            Listing = new TEEListing();
            TEEETitelActive::Add("Block", &TPMElement::GetDisabled, &TPMElement::SetDisabled);
            TEEELinie::Add();
            TEEEZeichenfeld::Add("Name", &TPMElement::GetDenom, &TPMElement::SetDenom);
            TEEEIntPaar::Add("Position", "x", "y", &TPMElement::GetPosX, &TPMElement::SetPosX,
                             &TPMElement::GetPosY, &TPMElement::SetPosY);
        }
        return Listing;
    }
    static TEEListing *Listing;
};
TEEListing *TBlock::Listing = nullptr;

// Keys that get past edit mode to the run sheet itself.
class TKeyRecorder : public QObject {
public:
    QList<int> Keys;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Control)
            Keys << key;
        return false;
    }
};

// Counts the paints of one widget; a picture of it taken for its proxy is one.
class TPaintCount : public QObject {
public:
    explicit TPaintCount(QWidget *w) { w->installEventFilter(this); }
    int Count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        Count += event->type() == QEvent::Paint;
        return false;
    }
};

// A block that notes the size of the picture each of its paints draws into.
class TNotingBlock : public TBlock {
public:
    using TBlock::TBlock;
    std::vector<QSize> Pictures;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        TBlock::paintEvent(event);
        QPainter p(this);
        const QPaintDevice *d = p.paintEngine()->paintDevice();
        Pictures.push_back(QSize(d->width(), d->height()));
    }
};

class EditModeTest : public SheetFixture {
protected:
    void SetUp() override
    {
        SheetFixture::SetUp();
        MainForm = std::make_unique<QWidget>();
        MainForm->resize(800, 600);
        Panel = new QWidget(MainForm.get());
        Panel->setGeometry(400, 0, EEPanelWidth, 600);
        TPropertyEditor::EEInit(Panel);
        TPropertyEditor::Hide();
        Panel->hide();
        TEditPanel::InitEditMode(RunSheet.get());
        TEditPanel::Copy = [this](TPMElement *e) { Copied << e; };
        TEditPanel::PopupElementMenu = [this](QPoint) { ++Menus; };
        RunSheet->installEventFilter(&Recorder);
        RunSheet->show();
        MainForm->show();
        TSheet::SwitchToEditMode();
    }
    void TearDown() override
    {
        TEditPanel::DoneEditMode();
        TEditPanel::Copy = nullptr;
        TEditPanel::PopupElementMenu = nullptr;
        TEditPanel::Paste = nullptr;
        TPropertyEditor::EEDone();
        TBlock::Listing = nullptr;
        SheetFixture::TearDown();
        MainForm.reset();
    }

    TBlock *Block(int x, int y, int w = 40, int h = 30, TColor fill = 0xFFFFFF)
    {
        auto *b = new TBlock(Surface(), QRect(x, y, w, h), fill);
        b->show(); // as the program shows every instrument it makes
        b->UpdateEditComp();
        return b;
    }
    static TEditComp *Proxy(TPMElement *e) { return TEditComp::For(e); }
    // What a proxy shows when it is painted.
    static QImage Shown(TEditComp *c) { return c->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    static QImage Look(TPMElement *e) { return e->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    TEditPanel *EditPanel() const { return TEditPanel::Of(ActiveSheet); }

    // A mouse event at a point of the edit panel, delivered to W as the system would.
    void Mouse(QWidget *w, QEvent::Type type, QPoint at, Qt::MouseButton button,
               Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        const QPoint global = EditPanel()->mapToGlobal(at);
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent ev(type, w->mapFromGlobal(global), global,
                       type == QEvent::MouseMove ? Qt::NoButton : button, held, mods);
        QApplication::sendEvent(w, &ev);
    }
    // Press on the proxy of E, move by Delta, release.
    void Drag(TPMElement *e, QPoint delta, Qt::MouseButton button = Qt::LeftButton,
              Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        TEditComp *c = Proxy(e);
        const QPoint start = c->geometry().center();
        Mouse(c, QEvent::MouseButtonPress, start, button, mods);
        if (!delta.isNull())
            Mouse(c, QEvent::MouseMove, start + delta, button, mods);
        Mouse(c, QEvent::MouseButtonRelease, start + delta, button, mods);
    }
    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(ActiveSheet.data(), Qt::Key(key), mods);
    }

    std::unique_ptr<QWidget> MainForm;
    QWidget *Panel = nullptr;
    TKeyRecorder Recorder;
    QList<TPMElement *> Copied;
    int Menus = 0;
};

TEST_F(EditModeTest, ProxyShowsTheInstrumentAtItsBoundsAboveIt)
{
    auto *b = new TBlock(Surface(), QRect(30, 40, 50, 20), 0x0000FF);
    b->UpdateEditComp();
    TEditComp *c = Proxy(b);
    EXPECT_EQ(c->geometry(), QRect(30, 40, 50, 20));
    EXPECT_EQ(Shown(c).pixelColor(25, 10), ToQColor(0x0000FF));
    EXPECT_FALSE(EditPanel()->isHidden());

    int w = 70;
    b->SetSizeX(w);
    EXPECT_EQ(c->width(), 70) << "setters renew the proxy";
    TSheet::SwitchToRunMode();
    EXPECT_TRUE(EditPanel()->isHidden());
    EXPECT_FALSE(TEditPanel::EditMode);
}

// Setters run many times while a project loads or another page is shown:
// they only mark the picture stale while the bounds follow at once. The
// picture is taken when the proxy is painted, once, and only where it can be
// seen: not on the run page, not on a sheet out of view.
TEST_F(EditModeTest, SettersMarkThePictureStaleAndOnlyAProxyInViewTakesIt)
{
    TBlock *b = Block(30, 40);
    TEditComp *c = Proxy(b);
    QTRY_VERIFY(!c->Stale());
    TPaintCount paints(b);
    for (int i = 0; i < 20; ++i) {
        int w = 50 + i;
        TColor fill = 0x0000F0 + TColor(i);
        b->SetSizeX(w);
        b->SetBckGndColor(fill);
    }
    EXPECT_EQ(paints.Count, 0) << "no setter paints the instrument";
    EXPECT_TRUE(c->Stale());
    EXPECT_EQ(c->geometry(), QRect(30, 40, 69, 30)) << "the bounds follow at once";
    QTRY_VERIFY(!c->Stale());
    EXPECT_EQ(paints.Count, 1) << "one picture for all the changes";
    EXPECT_EQ(c->Picture().toImage().convertToFormat(QImage::Format_RGB32), Look(b));

    TSheet::SwitchToRunMode();
    TColor red = 0x0000FF;
    b->SetBckGndColor(red);
    QCoreApplication::processEvents();
    EXPECT_TRUE(c->Stale()) << "nothing is taken on the run page";
    TSheet *second = TSheet::SheetNew();
    ActiveSheet = second; // instruments land on the active sheet, shown or not
    TBlock *hidden = Block(10, 10);
    ActiveSheet = SheetList.front();
    TSheet::SwitchToEditMode();
    QTRY_VERIFY(!c->Stale());
    EXPECT_EQ(Shown(c).pixelColor(20, 15), ToQColor(red)) << "the run page's change shows on return";
    QCoreApplication::processEvents();
    EXPECT_TRUE(Proxy(hidden)->Stale()) << "nothing is taken on a sheet out of view";
    EXPECT_EQ(Proxy(hidden)->geometry(), hidden->geometry());
    TSheet::SheetChange(1);
    QTRY_VERIFY(!Proxy(hidden)->Stale());
    EXPECT_EQ(Proxy(hidden)->Picture().toImage().convertToFormat(QImage::Format_RGB32), Look(hidden));
}

// What the window shows at a proxy's place, where the sheet shows it.
QImage ShownInWindow(QWidget *window, TEditComp *c)
{
    const QRect inView = c->geometry() & TEditPanel::Of(ActiveSheet)->ViewRect();
    const QRect at(c->mapTo(window, inView.topLeft() - c->pos()), inView.size());
    return window->grab(at).toImage().convertToFormat(QImage::Format_RGB32);
}

// Whether the proxy's picture shows its instrument's look everywhere it says
// it does, as a picture of the instrument alone would.
bool PictureShowsItsInstrument(TEditComp *c)
{
    const QRect r = c->PictureRect();
    if (r.isEmpty() || c->Picture().isNull())
        return false;
    const QImage look = c->Element->grab(r).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage picture = c->Picture().toImage().convertToFormat(QImage::Format_RGB32);
    for (const QRect &part : c->PictureRegion())
        for (int y = part.top(); y <= part.bottom(); ++y)
            for (int x = part.left(); x <= part.right(); ++x)
                if (picture.pixel(x - r.left(), y - r.top()) != look.pixel(x - r.left(), y - r.top()))
                    return false;
    return true;
}

// The pixels all pictures of the shown sheet's proxies hold.
qint64 PicturePixels()
{
    qint64 n = 0;
    for (TEditComp *c : TEditPanel::Of(ActiveSheet)->EditComponentsList)
        n += c->PicturePixels();
    return n;
}

// A proxy's picture holds what is seen of it, in the sheet's view: of an
// instrument as large as an instrument may grow, the part in view, and that
// part anew as the sheet scrolls.
TEST_F(EditModeTest, ALargeInstrumentsPictureIsThePartInView)
{
    TBlock *large = Block(100, 80, 9000, 9000, 0x00A0F0);
    TEditComp *c = Proxy(large);
    QTRY_VERIFY(!c->Stale());
    const QRect view = ActiveSheet->viewport()->rect(); // narrowed by the scroll bars now
    EXPECT_EQ(c->PictureRect(), QRect(0, 0, view.width() - 100, view.height() - 80));
    EXPECT_LE(c->PicturePixels(), view.width() * view.height());
    EXPECT_TRUE(PictureShowsItsInstrument(c));
    EXPECT_EQ(ShownInWindow(RunSheet.get(), c), large->grab(c->PictureRect()).toImage().convertToFormat(QImage::Format_RGB32));

    ActiveSheet->verticalScrollBar()->setValue(4000);
    ActiveSheet->horizontalScrollBar()->setValue(3000);
    QTRY_COMPARE(c->PictureRect(), QRect(QPoint(3000 - 100, 4000 - 80), view.size()));
    EXPECT_TRUE(PictureShowsItsInstrument(c));
    EXPECT_LE(PicturePixels(), qint64(view.width()) * view.height());
}

// Proxies cover one another as their instruments do. A picture holds only the
// part of its proxy that is seen; drawn together with the others, it shows
// what a picture of its instrument alone would, also where that instrument
// lies under another: dragging the upper one away shows the lower one whole.
TEST_F(EditModeTest, AProxyUnderAnotherShowsItsOwnInstrumentWhereverItIsSeen)
{
    TBlock *lower = Block(50, 50, 200, 100, 0x0000FF);
    TBlock *upper = Block(150, 80, 200, 100, 0xFF0000);
    TBlock *apart = Block(650, 470, 60, 60, 0x00FF00);
    QTRY_VERIFY(!Proxy(lower)->Stale() && !Proxy(upper)->Stale() && !Proxy(apart)->Stale());
    EXPECT_FALSE(Proxy(lower)->PictureRegion().intersects(QRect(100, 30, 100, 70))) << "the covered part is not held";
    for (TBlock *b : {lower, upper, apart}) {
        EXPECT_TRUE(PictureShowsItsInstrument(Proxy(b)));
        EXPECT_TRUE(Proxy(b)->PictureRegion().contains(QRect(0, 0, 30, 30)));
    }

    // Pressed and moved, not released: the proxy moves, its instrument stays.
    TEditComp *u = Proxy(upper);
    const QPoint start = u->geometry().center();
    Mouse(u, QEvent::MouseButtonPress, start, Qt::LeftButton);
    Mouse(u, QEvent::MouseMove, start + QPoint(300, 250), Qt::LeftButton);
    EXPECT_EQ(upper->pos(), QPoint(150, 80));
    EXPECT_EQ(ShownInWindow(RunSheet.get(), Proxy(lower)), Look(lower)) << "the lower one shows whole";
    EXPECT_EQ(ShownInWindow(RunSheet.get(), u), Look(upper)) << "the dragged one shows whole where it is";
    Mouse(u, QEvent::MouseButtonRelease, start + QPoint(300, 250), Qt::LeftButton);
    EXPECT_EQ(upper->pos(), QPoint(450, 330));
    EXPECT_EQ(ShownInWindow(RunSheet.get(), u), Look(upper));
    EXPECT_EQ(ShownInWindow(RunSheet.get(), Proxy(apart)), Look(apart));
}

// A large proxy dragged off small ones: its instrument, which still covers
// theirs on the sheet until the drop, is left out of the rendering, so the
// proxies it uncovers take their pictures together, in one rendering of the
// sheet as a paint takes them, where each was rendered by itself at a cost of
// the whole window. They take all of what is in view of them at once, so the
// rest of the drag takes none.
TEST_F(EditModeTest, ProxiesADragUncoversTakeTheirPicturesTogether)
{
    std::vector<TNotingBlock *> small;
    for (int i = 0; i < 6; ++i) {
        small.push_back(new TNotingBlock(Surface(), QRect(60 + (i % 3) * 60, 60 + (i / 3) * 50, 40, 30),
                                         TColor(0x00A000 + i * 0x10)));
        small.back()->show();
        small.back()->UpdateEditComp();
    }
    TBlock *large = Block(40, 40, 300, 200, 0xFF0000);
    QTRY_VERIFY(!Proxy(large)->Stale());
    QCoreApplication::processEvents();
    for (TNotingBlock *b : small) {
        EXPECT_EQ(Proxy(b)->PicturePixels(), 0) << "covered, it holds no picture";
        b->Pictures.clear();
    }

    TEditComp *grip = Proxy(large);
    const QPoint start = grip->geometry().center();
    Mouse(grip, QEvent::MouseButtonPress, start, Qt::LeftButton);
    for (int dx = 40; dx <= 400; dx += 40) {
        Mouse(grip, QEvent::MouseMove, start + QPoint(dx, 0), Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(large->pos(), QPoint(40, 40));
    for (TNotingBlock *b : small) {
        // One paint, into the picture of all six; then the checks' own.
        ASSERT_FALSE(b->Pictures.empty());
        EXPECT_EQ(b->Pictures.front(), small.front()->Pictures.front()) << "painted into a picture of its own";
        EXPECT_GE(b->Pictures.front().width(), 160);
        EXPECT_EQ(b->Pictures.size(), 1u) << "its proxy took a picture at more than one step";
        EXPECT_EQ(ShownInWindow(RunSheet.get(), Proxy(b)), Look(b)) << "uncovered, it shows its own instrument";
        EXPECT_TRUE(PictureShowsItsInstrument(Proxy(b)));
    }
    Mouse(grip, QEvent::MouseButtonRelease, start + QPoint(400, 0), Qt::LeftButton);
    EXPECT_EQ(large->pos(), QPoint(440, 40));
}

// The pictures together hold about what the sheet's view shows, however many
// instruments lie under one another or out of view, and none once the sheet
// or the page is no longer shown.
TEST_F(EditModeTest, PicturesHoldWhatIsSeenAndGoWhenNotSeen)
{
    const QRect view = ActiveSheet->viewport()->rect();
    std::vector<TBlock *> blocks;
    for (int i = 0; i < 40; ++i)
        blocks.push_back(Block(100 + i, 100 + i, 300, 200, TColor(0x101010 * (i % 15))));
    for (int i = 0; i < 60; ++i)
        blocks.push_back(Block(2000 + (i % 10) * 200, 1500 + (i / 10) * 150, 180, 140));
    QTRY_VERIFY(!Proxy(blocks[39])->Stale());
    QCoreApplication::processEvents();
    EXPECT_LE(PicturePixels(), qint64(view.width()) * view.height());
    for (TBlock *b : blocks)
        if (Proxy(b)->PicturePixels() > 0) {
            EXPECT_TRUE(PictureShowsItsInstrument(Proxy(b)));
        }

    ActiveSheet->horizontalScrollBar()->setValue(1900);
    ActiveSheet->verticalScrollBar()->setValue(1400);
    QTRY_VERIFY(!Proxy(blocks[40])->Stale());
    QCoreApplication::processEvents();
    EXPECT_EQ(Proxy(blocks[39])->PicturePixels(), 0) << "out of view, it went";
    EXPECT_LE(PicturePixels(), qint64(view.width()) * view.height());

    TSheet::SwitchToRunMode();
    EXPECT_EQ(PicturePixels(), 0) << "the edit page is not shown";
    TSheet::SwitchToEditMode();
    QTRY_VERIFY(!Proxy(blocks[40])->Stale());
    EXPECT_TRUE(PictureShowsItsInstrument(Proxy(blocks[40])));
    TSheet *second = TSheet::SheetNew();
    TSheet::SheetChange(1);
    EXPECT_EQ(second, ActiveSheet.data());
    ActiveSheet = SheetList.front();
    EXPECT_EQ(PicturePixels(), 0) << "its sheet is not shown";
}

// A block that counts the requests to be painted posted to it that reach it
// (Qt posts one to each widget shown).
class TAskingBlock : public TBlock {
public:
    using TBlock::TBlock;
    int Asked = 0;

protected:
    bool event(QEvent *event) override
    {
        Asked += event->type() == QEvent::UpdateLater;
        return TBlock::event(event);
    }
};

// Counts the events of one type that reach a widget.
class TEventCount : public QObject {
public:
    TEventCount(QObject *o, QEvent::Type type) : FType(type) { o->installEventFilter(this); }
    int Count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        Count += event->type() == FType;
        return false;
    }

private:
    QEvent::Type FType;
};

// What the window shows at W's place, as last painted (not painted anew).
QImage OnScreen(QWidget *w)
{
    QWidget *window = w->window();
    const QPoint at = w->mapTo(window, QPoint());
    return window->screen()
        ->grabWindow(window->winId(), at.x(), at.y(), w->width(), w->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

void Settle()
{
    for (int i = 0; i < 4; ++i)
        QCoreApplication::processEvents();
}

// A sheet shown again asks only the instruments in its view to be painted:
// the one in view shows what changed while the sheet was hidden, the one out
// of view shows it when scrolled into view.
TEST_F(EditModeTest, AShownSheetAsksOnlyWhatIsInViewToBePainted)
{
    TSheet::SwitchToRunMode();
    auto *near = new TAskingBlock(Surface(), QRect(10, 10, 40, 30));
    auto *far = new TAskingBlock(Surface(), QRect(10, 3000, 40, 30));
    near->show();
    far->show();
    TSheet::SheetNew();
    TSheet::SheetChange(1);
    Settle();
    const TColor red = 0x0000FF;
    for (TBlock *b : {near, far})
        b->Frame()->SetBrushColor(red);
    near->Asked = far->Asked = 0;
    TSheet::SheetChange(0);
    QTRY_COMPARE(OnScreen(near).pixelColor(20, 15), ToQColor(red));
    Settle();
    EXPECT_GT(near->Asked, 0);
    EXPECT_EQ(far->Asked, 0) << "out of view, it asks for nothing";
    ActiveSheet->ensureWidgetVisible(far);
    QTRY_COMPARE(OnScreen(far).pixelColor(20, 15), ToQColor(red));
}

// An instrument's frame changed out of view (as the run page's compile
// colours change every frame) does not ask the window to repaint; in view
// it does, and the one out of view shows its colour when scrolled to.
TEST_F(EditModeTest, AFrameOutOfViewAsksTheWindowForNothing)
{
    TSheet::SwitchToRunMode();
    TBlock *near = Block(10, 10);
    TBlock *far = Block(10, 3000);
    QTRY_COMPARE(OnScreen(near).pixelColor(20, 15), QColor(Qt::white));
    Settle();
    TEventCount requests(RunSheet.get(), QEvent::UpdateRequest);
    TColor blue = 0xFF0000;
    far->SetFrameColor(blue);
    Settle();
    EXPECT_EQ(requests.Count, 0);
    near->SetFrameColor(blue);
    QTRY_COMPARE(OnScreen(near).pixelColor(1, 1), ToQColor(blue));
    EXPECT_GT(requests.Count, 0);
    ActiveSheet->ensureWidgetVisible(far);
    QTRY_COMPARE(OnScreen(far).pixelColor(1, 1), ToQColor(blue));
}

// Back on the edit page the proxies show what changed on the run page, in
// view at once and out of view when scrolled to; the run sheet's colour,
// which changes with the page, does not reach them.
TEST_F(EditModeTest, TheEditPageShownAgainShowsTheInstrumentsAsTheyAre)
{
    TBlock *near = Block(10, 10);
    TBlock *far = Block(10, 3000);
    QTRY_VERIFY(!Proxy(near)->Stale());
    TEventCount nearColours(Proxy(near), QEvent::PaletteChange);
    TEventCount farColours(Proxy(far), QEvent::PaletteChange);
    TSheet::SwitchToRunMode();
    Settle();
    TColor red = 0x0000FF;
    for (TBlock *b : {near, far})
        b->SetBckGndColor(red);
    TSheet::SwitchToEditMode();
    QTRY_COMPARE(OnScreen(Proxy(near)).pixelColor(20, 15), ToQColor(red));
    EXPECT_EQ(nearColours.Count + farColours.Count, 0);
    ActiveSheet->ensureWidgetVisible(far);
    QTRY_COMPARE(OnScreen(Proxy(far)).pixelColor(20, 15), ToQColor(red));
}

struct TClickCase {
    const char *Name;
    QPoint Delta;
    bool Drag;
};

class EditModeClickTest : public EditModeTest, public ::testing::WithParamInterface<TClickCase> {};

TEST_P(EditModeClickTest, ClickShowsPropertiesAndFivePixelsMakeADrag)
{
    const TClickCase &c = GetParam();
    TBlock *b = Block(100, 100);
    Drag(b, c.Delta);
    EXPECT_EQ(TEditPanel::QtyMarked(), 1);
    EXPECT_EQ(b->pos(), c.Drag ? QPoint(100, 100) + c.Delta : QPoint(100, 100));
    EXPECT_EQ(Panel->isHidden(), c.Drag);
    if (!c.Drag) {
        EXPECT_EQ(TPropertyEditor::CurrentElement, b);
        EXPECT_EQ(TPropertyEditor::CurrentListing, TBlock::Listing);
    }
    EXPECT_EQ(TEditPanel::MarkerOf(0)->geometry(), Proxy(b)->geometry().adjusted(-3, -3, 3, 3));
    EXPECT_FALSE(TEditPanel::MarkerOf(0)->isHidden());
}

INSTANTIATE_TEST_SUITE_P(
    Threshold, EditModeClickTest,
    ::testing::Values(TClickCase{"Still", {0, 0}, false}, TClickCase{"FourBoth", {4, -4}, false},
                      TClickCase{"FiveX", {5, 0}, true}, TClickCase{"FiveUp", {0, -5}, true},
                      TClickCase{"Far", {23, 7}, true}),
    [](const auto &info) { return std::string(info.param.Name); });

TEST_F(EditModeTest, DraggingMovesEveryMarkAndCtrlSnapsToTheGrid)
{
    TBlock *a = Block(12, 40);
    TBlock *b = Block(100, 100);
    TBlock *c = Block(200, 50);
    Drag(a, {});
    Drag(b, {}, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_TRUE(Panel->isHidden()) << "a click that leaves several marks hides the editor";
    Drag(c, {}, Qt::LeftButton, Qt::ControlModifier);
    ASSERT_EQ(TEditPanel::QtyMarked(), 3);

    Drag(c, {23, 7}, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(a->pos(), QPoint(30, 40));
    EXPECT_EQ(b->pos(), QPoint(120, 100));
    EXPECT_EQ(c->pos(), QPoint(220, 50));

    Drag(c, {23, 7}, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(a->pos(), QPoint(50, 40)) << "marks stay while a marked proxy is Ctrl-dragged";

    Drag(a, {-200, -300});
    EXPECT_EQ(a->pos(), QPoint(0, 0)) << "a drag stops at the sheet's top-left edge";
    EXPECT_EQ(TEditPanel::QtyMarked(), 1);
}

// Drags and arrow keys keep to the range the position setters take, and a
// drag to the sheet's top-left edge; at an edge a marked group stops as a
// whole and keeps its layout.
TEST_F(EditModeTest, DragsAndArrowKeysKeepTheGroupWithinThePositionRange)
{
    TBlock *a = Block(100, 100);
    TBlock *b = Block(8900, 8950);
    Drag(a, {});
    Drag(b, {}, Qt::LeftButton, Qt::ControlModifier);
    ASSERT_EQ(TEditPanel::QtyMarked(), 2);
    // Ctrl on the press keeps the marks; on the moves it snaps to the grid.
    auto groupDrag = [&](TPMElement *e, QPoint delta, bool snap) {
        TEditComp *c = Proxy(e);
        const QPoint start = c->geometry().center();
        Mouse(c, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::ControlModifier);
        Mouse(c, QEvent::MouseMove, start + delta, Qt::LeftButton, snap ? Qt::ControlModifier : Qt::NoModifier);
        Mouse(c, QEvent::MouseButtonRelease, start + delta, Qt::LeftButton);
    };
    groupDrag(a, {500, 500}, false);
    EXPECT_EQ(a->pos(), QPoint(200, 150));
    EXPECT_EQ(b->pos(), QPoint(9000, 9000));
    EXPECT_EQ(Proxy(a)->pos(), a->pos());

    Key(Qt::Key_Right);
    Key(Qt::Key_Down);
    EXPECT_EQ(a->pos(), QPoint(200, 150)) << "a step that takes one out of range moves none";
    EXPECT_EQ(b->pos(), QPoint(9000, 9000));
    Key(Qt::Key_Left);
    EXPECT_EQ(a->pos(), QPoint(190, 150));
    EXPECT_EQ(b->pos(), QPoint(8990, 9000));

    groupDrag(b, {-20000, -20000}, false);
    EXPECT_EQ(a->pos(), QPoint(0, 0));
    EXPECT_EQ(b->pos(), QPoint(8800, 8850));
    groupDrag(a, {-10, -10}, true);
    EXPECT_EQ(a->pos(), QPoint(0, 0)) << "snapping never takes it past the edge";
    EXPECT_EQ(b->pos(), QPoint(8800, 8850));
    ASSERT_EQ(TEditPanel::QtyMarked(), 2);

    // The position row and the project file take the same range.
    for (const auto &[given, kept] : {std::pair{-9000, -9000}, {-9001, -9000}, {9000, 9000}, {9001, 9000}}) {
        int v = given;
        a->SetPosX(v);
        EXPECT_EQ(a->x(), kept) << given;
    }
}

TEST_F(EditModeTest, RightButtonOpensTheMenuOnlyWithoutMoving)
{
    TBlock *b = Block(100, 100);
    Drag(b, {8, 0}, Qt::RightButton);
    EXPECT_EQ(b->pos(), QPoint(100, 100));
    EXPECT_EQ(Menus, 0);
    Drag(b, {}, Qt::RightButton);
    EXPECT_EQ(Menus, 1);
    EXPECT_EQ(TEditPanel::RightClickedComp, Proxy(b));
}

struct TArrowCase {
    int Key;
    int From;
    int To;
};

TEST_F(EditModeTest, ArrowKeysMoveMarksOnTheTenPixelGrid)
{
    const TArrowCase cases[] = {
        {Qt::Key_Left, 25, 20}, {Qt::Key_Left, 20, 10}, {Qt::Key_Left, 0, 0},
        {Qt::Key_Left, -5, 0},  {Qt::Key_Right, 25, 30}, {Qt::Key_Right, 20, 30},
        {Qt::Key_Right, -5, 10}, {Qt::Key_Right, 9000, 9000}, {Qt::Key_Up, 25, 20},
        {Qt::Key_Down, 25, 30}, {Qt::Key_Down, 8995, 9000},
    };
    TBlock *a = Block(0, 0);
    TBlock *b = Block(300, 300);
    for (const TArrowCase &c : cases) {
        const bool horizontal = c.Key == Qt::Key_Left || c.Key == Qt::Key_Right;
        a->move(horizontal ? QPoint(c.From, 77) : QPoint(77, c.From));
        b->move(horizontal ? QPoint(c.From, 300) : QPoint(300, c.From));
        a->UpdateEditComp();
        b->UpdateEditComp();
        Drag(a, {});
        Drag(b, {}, Qt::LeftButton, Qt::ControlModifier);
        Key(c.Key);
        const QPoint wantA = horizontal ? QPoint(c.To, 77) : QPoint(77, c.To);
        const QPoint wantB = horizontal ? QPoint(c.To, 300) : QPoint(300, c.To);
        EXPECT_EQ(a->pos(), wantA) << c.Key << " from " << c.From;
        EXPECT_EQ(b->pos(), wantB) << c.Key << " from " << c.From;
        EXPECT_EQ(Proxy(a)->pos(), wantA);
    }
    EXPECT_TRUE(Recorder.Keys.isEmpty()) << "keys used by edit mode go no further";
}

TEST_F(EditModeTest, KeysPassOnUnlessSomethingIsMarked)
{
    TBlock *b = Block(100, 100);
    Key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(Recorder.Keys, QList<int>{Qt::Key_S});
    Drag(b, {});
    Key(Qt::Key_S, Qt::ControlModifier);
    Key(Qt::Key_X);
    EXPECT_EQ(Recorder.Keys, QList<int>{Qt::Key_S});
    TSheet::SwitchToRunMode();
    Key(Qt::Key_Left);
    EXPECT_EQ(b->pos(), QPoint(100, 100)) << "no edit mode, no moves";
}

TEST_F(EditModeTest, DeleteRemovesTheMarkedInstrumentsAndTheirProxies)
{
    TBlock *a = Block(10, 10);
    TBlock *b = Block(100, 100);
    QPointer<TBlock> c = Block(200, 200);
    QPointer<TEditComp> proxyC = Proxy(c);
    Drag(c, {});
    EXPECT_FALSE(Panel->isHidden());
    Drag(a, {}, Qt::LeftButton, Qt::ControlModifier);
    Key(Qt::Key_Delete);
    EXPECT_TRUE(c.isNull());
    EXPECT_EQ(ActiveSheet->ElementList, std::vector<TPMElement *>{b});
    EXPECT_EQ(TEditPanel::QtyMarked(), 0);
    EXPECT_TRUE(Panel->isHidden());
    QTRY_VERIFY(proxyC.isNull());
    EXPECT_EQ(EditPanel()->EditComponentsList.size(), 1u);
}

TEST_F(EditModeTest, RestackingChangesTheSaveOrder)
{
    TBlock *a = Block(10, 10);
    TBlock *b = Block(20, 20);
    TBlock *c = Block(30, 30);
    Drag(c, {}, Qt::RightButton);
    TEditPanel::ToBack(EditPanel());
    EXPECT_EQ(ActiveSheet->ElementList, (std::vector<TPMElement *>{c, a, b}));
    Drag(a, {}, Qt::RightButton);
    TEditPanel::ToFront(EditPanel());
    EXPECT_EQ(ActiveSheet->ElementList, (std::vector<TPMElement *>{c, b, a}));
    const QObjectList kids = Surface()->children();
    EXPECT_LT(kids.indexOf(c), kids.indexOf(b));
    EXPECT_EQ(ActiveSheet->viewport()->children().last(), EditPanel()) << "the edit panel stays over the instruments";
}

TEST_F(EditModeTest, CtrlCCopiesOnlyTheFirstMark)
{
    TBlock *a = Block(10, 10);
    TBlock *b = Block(100, 10);
    TBlock *c = Block(200, 10);
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(Copied.isEmpty());
    Drag(b, {});
    Drag(a, {}, Qt::LeftButton, Qt::ControlModifier);
    Drag(c, {}, Qt::LeftButton, Qt::ControlModifier);
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Copied, QList<TPMElement *>{b});
}

TEST_F(EditModeTest, OnlyInstrumentsOfTheActiveSheetAreMarked)
{
    TBlock *here = Block(10, 10);
    TSheet *other = TSheet::SheetNew();
    TSheet::SheetChange(1);
    TBlock *there = Block(10, 10);
    TSheet::SheetChange(0);
    TEditPanel::MarkElement(there);
    EXPECT_EQ(TEditPanel::QtyMarked(), 0);
    TEditPanel::MarkElement(here);
    EXPECT_EQ(TEditPanel::QtyMarked(), 1);
    EXPECT_EQ(there->Sheet(), other);

    TSheet::SheetChange(1);
    Key(Qt::Key_Right);
    Key(Qt::Key_Delete);
    EXPECT_EQ(here->pos(), QPoint(10, 10)) << "marks of a sheet out of view do nothing";
    EXPECT_EQ(SheetList[0]->ElementList.size(), 1u);
    EXPECT_EQ(TEditPanel::QtyMarked(), 0);
}

TEST_F(EditModeTest, MarksAndEditorNeverOutliveTheirInstrument)
{
    TBlock *a = Block(10, 10);
    QPointer<TBlock> b = Block(100, 100);
    Drag(a, {});
    Drag(b, {}, Qt::LeftButton, Qt::ControlModifier);
    Drag(b, {});
    ASSERT_EQ(TPropertyEditor::CurrentElement, b.data());
    delete b.data();
    EXPECT_EQ(TEditPanel::QtyMarked(), 0);
    EXPECT_TRUE(Panel->isHidden());
    Key(Qt::Key_Right);
    EXPECT_EQ(a->pos(), QPoint(10, 10));

    Drag(a, {});
    TSheet *second = TSheet::SheetNew();
    TSheet::SheetChange(1);
    Block(5, 5);
    TSheet::SheetChange(0);
    TSheet::SheetDelete(0);
    EXPECT_EQ(TEditPanel::QtyMarked(), 0);
    EXPECT_TRUE(Panel->isHidden());
    TSheet::SheetChange(0);
    EXPECT_EQ(ActiveSheet.data(), second);
    Key(Qt::Key_Delete);
    EXPECT_EQ(second->ElementList.size(), 1u);
}

TEST_F(EditModeTest, TypedValueIsStoredBeforeAProxyClickTakesEffect)
{
    TBlock *a = Block(10, 10);
    TBlock *b = Block(100, 100);
    Drag(a, {});
    auto *name = dynamic_cast<TEEEZeichenfeld *>(TBlock::Listing->Entries[2]);
    ASSERT_NE(name, nullptr);
    name->Edit->setFocus();
    QTRY_VERIFY(name->Edit->hasFocus());
    QTest::keyClicks(name->Edit, "Pumpe");
    Drag(b, {});
    EXPECT_EQ(a->GetDenomText(), "Pumpe");
    EXPECT_EQ(b->GetDenomText(), "");
    EXPECT_EQ(TPropertyEditor::CurrentElement, b);
}

TEST_F(EditModeTest, ClickOnTheEmptyPanelClearsMarksAndHidesTheEditor)
{
    TBlock *a = Block(10, 10);
    Drag(a, {});
    Mouse(EditPanel(), QEvent::MouseButtonPress, {500, 400}, Qt::LeftButton);
    Mouse(EditPanel(), QEvent::MouseButtonRelease, {500, 400}, Qt::LeftButton);
    EXPECT_EQ(TEditPanel::QtyMarked(), 0);
    EXPECT_TRUE(Panel->isHidden());
}

TEST_F(EditModeTest, AtMostOneHundredMarksAndOnlyMarkedProxiesMove)
{
    std::vector<TBlock *> blocks;
    for (int i = 0; i < TEditPanel::MaxMarks + 1; ++i)
        blocks.push_back(Block(10 * (i % 20), 40 * (i / 20), 8, 8));
    for (TBlock *b : blocks)
        TEditPanel::MarkElement(b);
    EXPECT_EQ(TEditPanel::QtyMarked(), TEditPanel::MaxMarks);
    Key(Qt::Key_Down);
    EXPECT_EQ(blocks.front()->y(), 10);
    EXPECT_EQ(blocks.back()->pos(), QPoint(0, 200)) << "the one beyond the limit stays";
}

TEST_F(EditModeTest, MenuCopyTakesTheRightClickedInstrumentOfTheShownSheet)
{
    Block(10, 10);
    TBlock *b = Block(100, 10);
    Drag(b, {}, Qt::RightButton);
    TEditPanel::CopyRightClicked();
    EXPECT_EQ(Copied, QList<TPMElement *>{b});
    TSheet::SheetNew();
    TSheet::SheetChange(1);
    TEditPanel::CopyRightClicked();
    EXPECT_EQ(Copied.size(), 1) << "not from a sheet out of view";
}
