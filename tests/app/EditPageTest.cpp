// The edit page as the user meets it: an instrument of every class added from
// the menu, and every instrument of a project just opened, can be seen and
// marked at once; nothing is painted while the project loads.

#include "PictureFiles.h"
#include "QtPrint.h"
#include "ShellFixture.h"
#include "uEditMode.h"
#include "uFileHandling.h"
#include "uFileLoader.h"
#include "uMain.h"
#include "uPMControls.h"
#include "uPropertyEditor.h"
#include "uSheet.h"
#include "uCurrentProject.h"
#include "uTabBar.h"

#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <algorithm>
#include <map>
#include <sstream>

namespace {

QImage Look(QWidget *w)
{
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The newest instrument of the shown sheet; sub-elements follow their owners.
TPMElement *Newest()
{
    const auto &list = ActiveSheet->ElementList;
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (!(*it)->Attached)
            return *it;
    return nullptr;
}

// Counts the paints of instruments while a project loads.
class TPaintsWhileLoading : public QObject
{
public:
    int Count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        Count += ProjectLoading && event->type() == QEvent::Paint && qobject_cast<TPMElement *>(watched);
        return false;
    }
};

} // namespace

struct EditPage : TShellTest
{
    void TearDown() override
    {
        TCurrentProject::Reset();
        TShellTest::TearDown();
    }

    // The user sees the instrument, points at its middle, finds its proxy there
    // and marks it with a click; its picture is the instrument's look.
    static void ExpectShownAndMarked(TPMElement *e, const std::string &what)
    {
        SCOPED_TRACE(what);
        TEditComp *proxy = e->EditComp;
        ASSERT_NE(proxy, nullptr) << "no proxy";
        EXPECT_FALSE(e->geometry().isEmpty());
        EXPECT_EQ(proxy->geometry(), e->geometry());
        const QPoint middle = proxy->mapToGlobal(proxy->rect().center());
        QWidget *pointed = MainForm->childAt(MainForm->mapFromGlobal(middle));
        ASSERT_EQ(pointed, proxy) << "its proxy is not what the mouse finds there";
        EXPECT_TRUE(WaitFor([&] { return !proxy->Stale(); })) << "never painted";
        EXPECT_EQ(proxy->Picture().toImage().convertToFormat(QImage::Format_RGB32), Look(e));
        QTest::mouseClick(pointed, Qt::LeftButton, {}, pointed->mapFromGlobal(middle));
        ASSERT_EQ(TEditPanel::QtyMarked(), 1);
        EXPECT_EQ(TEditPanel::MarkedComp(0)->Element, e);
    }

    // A new instrument of the class, placed as the position row places it.
    static TPMElement *Add(const char *className, QPoint at)
    {
        Hooks().CreateInstrument(className);
        TPMElement *e = Newest();
        int x = at.x(), y = at.y();
        e->SetPosX(x);
        e->SetPosY(y);
        return e;
    }
    // A click on the middle of the instrument's proxy.
    static void Click(TPMElement *e, Qt::KeyboardModifiers mods = {})
    {
        QTest::mouseClick(e->EditComp, Qt::LeftButton, mods, e->EditComp->rect().center());
    }
    // The left button pressed on the middle of the proxy, the mouse moved by
    // Delta and the button released there, as a user drags.
    static void Drag(TPMElement *e, QPoint delta, Qt::KeyboardModifiers press = {},
                     Qt::KeyboardModifiers move = {})
    {
        TEditComp *proxy = e->EditComp;
        const QPoint start = proxy->mapToGlobal(proxy->rect().center());
        QTest::mousePress(proxy, Qt::LeftButton, press, proxy->mapFromGlobal(start));
        QTest::mouseEvent(QTest::MouseMove, proxy, Qt::NoButton, move, proxy->mapFromGlobal(start + delta));
        QTest::mouseRelease(proxy, Qt::LeftButton, {}, proxy->mapFromGlobal(start + delta));
    }
    // The two numbers the open editor's row of this caption shows.
    static QString RowShows(const QString &caption)
    {
        if (!TPropertyEditor::CurrentListing)
            return QStringLiteral("no listing");
        for (TEEEintrag *row : TPropertyEditor::CurrentListing->Entries)
            if (auto *pair = dynamic_cast<TEEEIntPaar *>(row); pair && pair->Caption0 == caption)
                return pair->Edit1->text() + QStringLiteral(", ") + pair->Edit2->text();
        return QStringLiteral("no row ") + caption;
    }
    static QString Numbers(QPoint p) { return QStringLiteral("%1, %2").arg(p.x()).arg(p.y()); }
    static QString Numbers(QSize s) { return QStringLiteral("%1, %2").arg(s.width()).arg(s.height()); }
};

TEST_F(EditPage, AnInstrumentOfEveryClassShowsAndIsMarkedAtOnce)
{
    const std::vector<std::string> classes = TPMElement::ClassNames();
    ASSERT_EQ(classes.size(), 23u);
    for (const std::string &name : classes) {
        Hooks().CreateInstrument(name.c_str());
        QPointer<TPMElement> e = Newest();
        ASSERT_NE(e, nullptr) << name;
        ExpectShownAndMarked(e, name);
        PressKey(Qt::Key_Delete);
        EXPECT_TRUE(e.isNull()) << name << " stays after Delete";
    }
    EXPECT_EQ(TSheet::ElementCountAll(), 0);
}

TEST_F(EditPage, AProjectLoadsWithoutPaintingAndThenShowsEveryInstrument)
{
    const char *const kinds[] = {"PMNUMERICDISP", "PMLED",     "PMBUTTON",  "PMREMOTELABEL",
                                 "PMSWITCH",      "PMBarGraph", "PMPICTURE", "PMMultiLED"};
    std::ostringstream text;
    text << "PMSHEET\nname \"Anlage\"\n";
    for (int i = 0; i < 8; ++i)
        text << kinds[i] << "\ndenom \"I" << i << "\"\nsource \"#" << i << "\"\nposition x=" << (i % 4) * 160
             << " y=" << (i / 4) * 100 << "\nsize x=150 y=90\n";
    const QString name = folder.File("plant.pelm");
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(text.str()));
    file.close();

    TPaintsWhileLoading paints;
    qApp->installEventFilter(&paints);
    ASSERT_TRUE(FileHandling->OpenNamed(name.toStdString()));
    qApp->removeEventFilter(&paints);
    EXPECT_EQ(paints.Count, 0) << "instruments were painted while the project loaded";

    std::vector<TPMElement *> loaded;
    for (TPMElement *e : ActiveSheet->ElementList)
        if (!e->Attached)
            loaded.push_back(e);
    ASSERT_EQ(loaded.size(), 8u);
    for (TPMElement *e : loaded) {
        ExpectShownAndMarked(e, e->GetTypeName());
        TPropertyEditor::Hide(); // it opened over the sheet's lower left
    }
}

// Counts the paints of each widget.
class TPaintsOfEach : public QObject
{
public:
    TPaintsOfEach() { qApp->installEventFilter(this); }
    ~TPaintsOfEach() override { qApp->removeEventFilter(this); }
    std::map<const QObject *, int> Count;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++Count[watched];
        return false;
    }
};

// A save writes the file and shows its progress over a picture of the window
// taken as it starts: what lies under the progress form is painted once for
// that picture, not again at each of its steps; on the edit page no
// instrument is painted, so no proxy's picture is taken anew.
TEST_F(EditPage, ASaveRepaintsNothingUnderItsProgressForm)
{
    std::ostringstream text;
    text << "PMSHEET\nname \"Anlage\"\n";
    for (int i = 0; i < 120; ++i)
        text << "PMNUMERICDISP\ndenom \"N" << i << "\"\nposition x=" << (i % 12) * 85 << " y=" << (i / 12) * 55
             << "\nsize x=80 y=50\n";
    const QString name = folder.File("plant.pelm");
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(text.str()));
    file.close();
    ASSERT_TRUE(FileHandling->OpenNamed(name.toStdString()));
    std::vector<TPMElement *> shown;
    for (TPMElement *e : ActiveSheet->ElementList)
        if (!e->Attached && !e->EditComp->visibleRegion().isEmpty())
            shown.push_back(e);
    ASSERT_GT(shown.size(), 20u);

    for (const int page : {1, 0}) {
        SCOPED_TRACE(page == 1 ? "edit page" : "run page");
        TabBar->SetTabIndex(page);
        ASSERT_TRUE(WaitFor([&] {
            return std::none_of(shown.begin(), shown.end(), [](TPMElement *e) { return e->EditComp->Stale(); });
        }) || page == 0);
        QTest::qWait(50);
        TPaintsOfEach paints; // a picture of an instrument is a paint of it
        FileHandling->Save();
        for (std::size_t i = 0; i < shown.size(); ++i) {
            TPMElement *e = shown[i];
            EXPECT_LE(paints.Count[e->EditComp], 1) << e->GetDenomText();
            if (page == 1) {
                EXPECT_EQ(paints.Count[e], 0) << e->GetDenomText();
                EXPECT_FALSE(e->EditComp->Stale());
            } else {
                EXPECT_LE(paints.Count[e], 1) << e->GetDenomText();
            }
        }
    }
}

// An instrument dragged past the sheet's left or top edge could no longer be
// clicked, and so neither shown in the editor nor deleted: a drag stops where
// the marked group meets that edge, keeping its layout. Positions beyond the
// edge stay allowed where they are typed or read from a project, and such an
// instrument is dragged no further out.
TEST_F(EditPage, AMouseDragStopsWhereTheMarkedGroupMeetsTheSheetsTopLeftEdge)
{
    const struct
    {
        const char *what;
        QPoint a, b; // a is dragged, b marked with it
        QPoint delta;
        bool snap; // Ctrl held while moving
        QPoint wantA, wantB;
    } cases[] = {
        {"past both edges", {50, 80}, {200, 30}, {-300, -300}, false, {0, 50}, {150, 0}},
        {"short of the edges", {50, 80}, {200, 30}, {-20, -10}, false, {30, 70}, {180, 20}},
        {"past both edges, on the grid", {57, 83}, {200, 35}, {-100, -5}, true, {0, 70}, {140, 30}},
        {"one beyond the left edge goes no further out", {-40, 60}, {100, 100}, {-30, -20}, false, {-40, 40},
         {100, 80}},
        {"one beyond the left edge comes back", {-40, 60}, {100, 100}, {70, 0}, false, {30, 60}, {170, 100}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QPointer<TPMElement> a = Add("TPMNumericDisp", c.a);
        QPointer<TPMElement> b = Add("TPMled", c.b);
        ASSERT_EQ(a->pos(), c.a) << "the position row takes it";
        Click(a);
        Click(b, Qt::ControlModifier);
        ASSERT_EQ(TEditPanel::QtyMarked(), 2);
        Drag(a, c.delta, Qt::ControlModifier, c.snap ? Qt::ControlModifier : Qt::NoModifier);
        EXPECT_EQ(a->pos(), c.wantA);
        EXPECT_EQ(b->pos(), c.wantB);
        EXPECT_EQ(a->EditComp->pos(), c.wantA) << "the proxy stands where its instrument does";
        ExpectShownAndMarked(b, "b after the drag");
        PressKey(Qt::Key_Delete);
        EXPECT_TRUE(b.isNull());
        delete a.data();
    }
}

// The open editor shows where its instrument stands and how large it is,
// however it got there.
TEST_F(EditPage, TheOpenEditorFollowsItsInstrumentHoweverItMovesOrIsResized)
{
    const QString position = upmcontrols::spmpos.Text(), size = upmcontrols::spmsize.Text();
    TPMElement *e = Add("TPMNumericDisp", {30, 10});
    Click(e);
    ASSERT_FALSE(TPropertyEditor::Panel()->isHidden());
    ASSERT_EQ(TPropertyEditor::CurrentElement, e);
    EXPECT_EQ(RowShows(position), QStringLiteral("30, 10"));

    const struct
    {
        const char *what;
        std::function<void()> move;
        QPoint want;
    } moves[] = {
        {"three steps down", [] { for (int i = 0; i < 3; ++i) PressKey(Qt::Key_Down); }, {30, 40}},
        {"a step right", [] { PressKey(Qt::Key_Right); }, {40, 40}},
        {"a step left and one up", [] { PressKey(Qt::Key_Left); PressKey(Qt::Key_Up); }, {30, 30}},
    };
    for (const auto &m : moves) {
        m.move();
        EXPECT_EQ(e->pos(), m.want) << m.what;
        EXPECT_EQ(RowShows(position), Numbers(m.want)) << m.what;
    }

    // A drag closes the editor; it opens on the new place.
    Drag(e, {100, 50});
    EXPECT_TRUE(TPropertyEditor::Panel()->isHidden());
    Click(e);
    EXPECT_EQ(RowShows(position), QStringLiteral("130, 80"));

    // A pasted copy lands at the sheet's origin and its rows follow it from there.
    const int count = TSheet::ElementCountAll();
    PressKey(Qt::Key_C, Qt::ControlModifier);
    PressKey(Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(TSheet::ElementCountAll(), count + 1) << "one Ctrl+V, one copy";
    TPMElement *copy = Newest();
    Click(copy);
    EXPECT_EQ(RowShows(position), QStringLiteral("0, 0"));
    PressKey(Qt::Key_Down);
    EXPECT_EQ(RowShows(position), QStringLiteral("0, 10"));
    EXPECT_EQ(e->pos(), QPoint(130, 80));

    // A bitmap button takes the size of its picture: the size row follows.
    const QString picture = folder.File("face.png");
    ASSERT_TRUE(WriteBlackPng(picture, 120, 70));
    TPMElement *button = Add("TPMBmpButton", {300, 200});
    Click(button);
    const QSize before = button->size();
    EXPECT_EQ(RowShows(size), Numbers(before));
    TEEEBildDatei *face = nullptr;
    for (TEEEintrag *row : TPropertyEditor::CurrentListing->Entries)
        if (!face)
            face = dynamic_cast<TEEEBildDatei *>(row);
    ASSERT_NE(face, nullptr);
    face->Edit->setText(picture);
    emit face->Edit->editingFinished();
    ASSERT_NE(button->size(), before) << "the picture was not taken";
    EXPECT_EQ(RowShows(size), Numbers(button->size()));
    EXPECT_EQ(RowShows(position), QStringLiteral("300, 200"));
}
