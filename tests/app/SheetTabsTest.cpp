// The sheet tabs of the running shell: the tab and sheet lists kept in step through
// selecting, adding, deleting and moving, renaming in place, the menu only on the
// edit page, the tab shapes and colour, scrolling, the formula function that
// selects a sheet, and sheet names in project files.

#include "ExprFixture.h"
#include "QtPrint.h"
#include "TextRecorder.h"
#include "ShellFixture.h"
#include "uEditMode.h"
#include "uFileHandling.h"
#include "uFileLoader.h"
#include "uRunSheet.h"
#include "uSheet.h"
#include "uSheetTabs.h"
#include "uTabBar.h"
#include "uCurrentProject.h"

#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <map>
#include <thread>

// Outside an unnamed namespace: the test program compiles several files as one unit.
struct SheetTabsTest : TShellTest
{
    // Each sheet's number in order of creation, so that a sheet can be followed
    // through moves and deletions whatever its tab is called.
    std::map<const TSheet *, int> serial;
    int created = 0;

    void SetUp() override
    {
        TShellTest::SetUp();
        serial[SheetList.front()] = ++created;
    }
    void TearDown() override
    {
        TCurrentProject::Reset();
        TShellTest::TearDown();
    }

    static TTab *Tab(int i) { return SheetTabs->TabList[i]; }
    static void RightClick(int i)
    {
        QTest::mouseClick(Tab(i), Qt::RightButton, {}, Tab(i)->rect().center());
    }
    static std::vector<std::string> Captions()
    {
        std::vector<std::string> c;
        for (std::size_t i = 0; i < SheetTabs->TabList.size(); ++i)
            c.push_back(SheetTabs->GetCaption(int(i)));
        return c;
    }
    std::vector<int> Sheets() const
    {
        std::vector<int> s;
        for (const TSheet *sheet : SheetList)
            s.push_back(serial.at(sheet));
        return s;
    }

    // The selected tab's sheet, and only it, is shown; exactly one tab is selected.
    static void ExpectSelection(int index, const std::string &where)
    {
        ASSERT_EQ(SheetTabs->TabIndex, index) << where;
        ASSERT_EQ(SheetList.size(), SheetTabs->TabList.size()) << where;
        EXPECT_EQ(ActiveSheet.data(), SheetList[index]) << where;
        for (std::size_t i = 0; i < SheetList.size(); ++i) {
            EXPECT_EQ(SheetList[i]->isVisibleTo(RunSheet), int(i) == index) << where << " sheet " << i;
            EXPECT_EQ(Tab(int(i))->Selected, int(i) == index) << where << " tab " << i;
        }
    }
};

enum class TTabOp { Add, Select, Delete, Left, Right };

struct TTabStep
{
    TTabOp op;
    int tab;
    std::vector<std::string> captions; // afterwards
    std::vector<int> sheets;           // the sheets' serials afterwards, in list order
    int selected;
};

TEST_F(SheetTabsTest, EveryTabChangeKeepsTabsAndSheetsInStep)
{
    using enum TTabOp;
    const TTabStep steps[] = {
        {Add, 0, {"Blatt 1", "Blatt 2"}, {1, 2}, 0}, // a new tab is not selected
        {Add, 0, {"Blatt 1", "Blatt 2", "Blatt 3"}, {1, 2, 3}, 0},
        {Select, 2, {"Blatt 1", "Blatt 2", "Blatt 3"}, {1, 2, 3}, 2},
        {Select, 3, {"Blatt 1", "Blatt 2", "Blatt 3"}, {1, 2, 3}, 2}, // beyond the last
        {Select, -1, {"Blatt 1", "Blatt 2", "Blatt 3"}, {1, 2, 3}, 2},
        {Left, 2, {"Blatt 1", "Blatt 3", "Blatt 2"}, {1, 3, 2}, 1}, // stays selected
        {Left, 0, {"Blatt 1", "Blatt 3", "Blatt 2"}, {1, 3, 2}, 1}, // the first tab
        {Right, 2, {"Blatt 1", "Blatt 3", "Blatt 2"}, {1, 3, 2}, 1}, // the last tab
        {Right, 0, {"Blatt 3", "Blatt 1", "Blatt 2"}, {3, 1, 2}, 0}, // the selected one passes
        {Delete, 1, {"Blatt 3", "Blatt 2"}, {3, 2}, 0},
        {Add, 0, {"Blatt 3", "Blatt 2", "Blatt 3"}, {3, 2, 4}, 0}, // numbered by the count
        {Select, 2, {"Blatt 3", "Blatt 2", "Blatt 3"}, {3, 2, 4}, 2},
        {Delete, 0, {"Blatt 2", "Blatt 3"}, {2, 4}, 1}, // left of the selected one
        {Delete, 1, {"Blatt 2"}, {2}, 0},               // the selected one: its left neighbour
        {Delete, 0, {"Blatt 2"}, {2}, 0},               // never the last tab
        {Add, 0, {"Blatt 2", "Blatt 2"}, {2, 5}, 0},
        {Delete, 0, {"Blatt 2"}, {5}, 0}, // the selected first tab: the second takes its place
    };
    int row = 0;
    for (const TTabStep &s : steps) {
        const std::string where = "step " + std::to_string(row++);
        switch (s.op) {
        case Add:
            SheetTabs->AddTab();
            serial[SheetList.back()] = ++created;
            break;
        case Select: SheetTabs->SelectTab(s.tab); break;
        default:
            SheetTabs->RightClickedTab = Tab(s.tab);
            (s.op == Delete ? SheetTabs->ItemDelete : s.op == Left ? SheetTabs->ItemToLeft : SheetTabs->ItemToRight)
                ->trigger();
        }
        EXPECT_EQ(Captions(), s.captions) << where;
        EXPECT_EQ(Sheets(), s.sheets) << where;
        ExpectSelection(s.selected, where);
    }
}

TEST_F(SheetTabsTest, ClicksSelectAndRenameInPlaceAndTheMenuOpensOnlyOnTheEditPage)
{
    SheetTabs->AddTab();
    QTest::mouseClick(Tab(1), Qt::LeftButton, {}, Tab(1)->rect().center());
    ExpectSelection(1, "left click");

    // A press that wanders off is no click.
    QTest::mousePress(Tab(0), Qt::LeftButton, {}, QPoint(40, 5));
    QMouseEvent move(QEvent::MouseMove, QPointF(40, 17), Tab(0)->mapToGlobal(QPointF(40, 17)), Qt::NoButton,
                     Qt::LeftButton, {});
    QCoreApplication::sendEvent(Tab(0), &move);
    QTest::mouseRelease(Tab(0), Qt::LeftButton, {}, QPoint(40, 17));
    ExpectSelection(1, "dragged press");

    RightClick(0);
    ASSERT_TRUE(WaitFor([] { return SheetTabs->TabMenu->isVisible(); }));
    EXPECT_EQ(SheetTabs->RightClickedTab.data(), Tab(0));
    SheetTabs->TabMenu->hide();
    SheetTabs->ItemRename->trigger();
    ASSERT_TRUE(RenameEdit->isVisibleTo(SheetTabs));
    EXPECT_EQ(RenameEdit->text(), QStringLiteral("Blatt 1"));
    EXPECT_EQ(RenameEdit->geometry(), Tab(0)->geometry());
    RenameEdit->setText(QStringLiteral("Übersicht"));
    QTest::keyClick(RenameEdit, Qt::Key_Return);
    EXPECT_FALSE(RenameEdit->isVisibleTo(SheetTabs));
    EXPECT_EQ(SheetTabs->GetCaption(0), "Übersicht");
    EXPECT_EQ(SheetTabs->GetCaption(2), "-");

    // A press on a tab ends a renaming under way. While a name is typed, the keys
    // are the edit's, also with an instrument marked.
    SheetTabs->SelectTab(0);
    Hooks().CreateInstrument("TPMButton");
    TEditPanel::MarkElement(ActiveSheet->ElementList.front());
    ASSERT_EQ(TEditPanel::QtyMarked(), 1);
    SheetTabs->RightClickedTab = Tab(1);
    SheetTabs->ItemRename->trigger();
    RenameEdit->setText(QStringLiteral("Kesselx"));
    QTest::keyClick(RenameEdit, Qt::Key_Backspace);
    QTest::keyClick(RenameEdit, Qt::Key_Home);
    QTest::keyClick(RenameEdit, Qt::Key_Delete);
    QTest::keyClicks(RenameEdit, QStringLiteral("K"));
    EXPECT_EQ(RenameEdit->text(), QStringLiteral("Kessel"));
    EXPECT_EQ(ActiveSheet->ElementList.size(), 1u) << "the marked instrument stays";
    QTest::mousePress(Tab(0), Qt::LeftButton, {}, Tab(0)->rect().center());
    EXPECT_FALSE(RenameEdit->isVisibleTo(SheetTabs));
    EXPECT_EQ(SheetTabs->GetCaption(1), "Kessel");

    TabBar->SetTabIndex(0); // the run page
    SheetTabs->RightClickedTab = nullptr;
    RightClick(1);
    QCoreApplication::processEvents();
    EXPECT_FALSE(SheetTabs->TabMenu->isVisible());
    EXPECT_EQ(SheetTabs->RightClickedTab.data(), nullptr);
    TabBar->SetTabIndex(1);
    RightClick(1);
    EXPECT_TRUE(WaitFor([] { return SheetTabs->TabMenu->isVisible(); }));
    SheetTabs->TabMenu->hide();
}

// The old name is selected when the edit opens, so what the user types replaces it.
TEST_F(SheetTabsTest, ATypedNameReplacesTheOldOne)
{
    RightClick(0);
    ASSERT_TRUE(WaitFor([] { return SheetTabs->TabMenu->isVisible(); }));
    SheetTabs->TabMenu->hide();
    SheetTabs->ItemRename->trigger();
    ASSERT_TRUE(WaitFor([] { return RenameEdit->hasFocus(); }));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Alpha"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(SheetTabs->GetCaption(0), "Alpha");
}

// Right after another sheet is chosen by its tab, its keys work: Ctrl+V pastes
// there without a click into the sheet first.
TEST_F(SheetTabsTest, ASheetChosenByItsTabTakesTheKeys)
{
    SheetTabs->AddTab();
    Hooks().CreateInstrument("TPMNumericDisp");
    TPMElement *display = ActiveSheet->ElementList.front();
    QTest::mouseClick(display->EditComp, Qt::LeftButton, {}, display->EditComp->rect().center());
    ASSERT_EQ(TEditPanel::QtyMarked(), 1);
    PressKey(Qt::Key_C, Qt::ControlModifier);

    QTest::mouseClick(Tab(1), Qt::LeftButton, {}, Tab(1)->rect().center());
    ExpectSelection(1, "left click");
    EXPECT_TRUE(ActiveSheet->hasFocus());
    PressKey(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(SheetList[1]->ElementList.size(), 1u) << "Ctrl+V did not paste on the chosen sheet";
    EXPECT_EQ(SheetList[0]->ElementList.size(), 1u);
}

TEST_F(SheetTabsTest, TabsTakeTheirWidthsAndTheSelectedOneTheSheetColour)
{
    const int h = SheetTabs->height();
    ASSERT_EQ(h, 20);
    EXPECT_EQ(SheetTabs->geometry().bottom(), RunSheet->height() - 2);
    SheetTabs->AddTab();
    SheetTabs->AddTab();
    struct Case { std::string caption; int least, most; };
    const Case cases[] = {{"", 80, 80}, {"B", 80, 80}, {std::string(60, 'W'), 200, 200}, {"Blatt Zwei", 80, 200}};
    for (const Case &c : cases) {
        SheetTabs->SetCaption(1, c.caption);
        EXPECT_GE(Tab(1)->width(), c.least) << c.caption;
        EXPECT_LE(Tab(1)->width(), c.most) << c.caption;
        EXPECT_EQ(Tab(1)->width(), Tab(1)->TabWidth()) << "not selected";
    }
    // The selected tab is half the height wider and reaches as far to the left over
    // its neighbour; the tab after it keeps its place.
    const int natural = Tab(1)->TabWidth(), nextLeft = Tab(2)->x(), placeLeft = Tab(1)->x();
    SheetTabs->SelectTab(1);
    EXPECT_EQ(Tab(1)->width(), natural + h / 2);
    EXPECT_EQ(Tab(1)->x(), placeLeft - h / 2);
    EXPECT_EQ(Tab(2)->x(), nextLeft);
    EXPECT_EQ(Tab(0)->x(), SheetTabs->ArrowLeft->width() + SheetTabs->Dummy->width());

    // In edit mode the selected tab wears the sheet's edit colour; the others are silver.
    TColor edit = 0x3366CC;
    ActiveSheet->Bckgnd->SetEditColor(edit);
    EXPECT_EQ(SheetTabs->BackColor, edit);
    const QImage selected = Tab(1)->grab().toImage(), plain = Tab(2)->grab().toImage();
    EXPECT_EQ(selected.pixelColor(selected.width() - 4, 2), ToQColor(edit));
    EXPECT_EQ(plain.pixelColor(plain.width() - 4, 2), ToQColor(0xC0C0C0));
    EXPECT_FALSE(Tab(1)->mask().contains(QPoint(1, h - 2))) << "the corner left of the slant is cut away";
    EXPECT_TRUE(Tab(1)->mask().contains(QPoint(h, 2)));
    TabBar->SetTabIndex(0);
    EXPECT_EQ(SheetTabs->BackColor, ActiveSheet->Bckgnd->BckColor) << "the run colour on the run page";
}

TEST_F(SheetTabsTest, TheStripScrollsToTheSelectedTabAndANewProjectLeavesOneTab)
{
    for (int i = 0; i < 29; ++i)
        SheetTabs->AddTab();
    ASSERT_LT(SheetTabs->LastVisible, 20) << "the strip is too wide for this test";
    EXPECT_TRUE(SheetTabs->ArrowRight->Active);
    EXPECT_FALSE(SheetTabs->ArrowLeft->Active);
    EXPECT_TRUE(SheetTabs->Dummy->FirstShown);

    SheetTabs->SelectTab(25);
    EXPECT_EQ(SheetTabs->LastVisible, 25) << "the chosen tab is the last shown whole";
    EXPECT_GT(SheetTabs->FirstVisible, 0);
    const QRect arrow = SheetTabs->ArrowRight->geometry();
    EXPECT_LE(Tab(25)->geometry().right(), arrow.right());
    EXPECT_TRUE(Tab(25)->isVisibleTo(SheetTabs));
    EXPECT_FALSE(Tab(27)->isVisibleTo(SheetTabs));
    EXPECT_FALSE(Tab(0)->isVisibleTo(SheetTabs));
    EXPECT_TRUE(SheetTabs->ArrowLeft->Active);
    EXPECT_FALSE(SheetTabs->Dummy->FirstShown);

    QTest::mouseClick(SheetTabs->ArrowRight, Qt::LeftButton);
    EXPECT_EQ(SheetTabs->LastVisible, 29);
    EXPECT_FALSE(SheetTabs->ArrowRight->Active);
    const int first = SheetTabs->FirstVisible;
    QTest::mouseClick(SheetTabs->Dummy, Qt::LeftButton); // brings back the tab hidden to the left
    EXPECT_EQ(SheetTabs->TabIndex, first - 1);
    EXPECT_EQ(SheetTabs->FirstVisible, first - 1);
    while (SheetTabs->FirstVisible > 0)
        QTest::mouseClick(SheetTabs->ArrowLeft, Qt::LeftButton);
    EXPECT_TRUE(Tab(0)->isVisibleTo(SheetTabs));

    SheetTabs->SelectTab(29);
    Call(Hooks().NewProject);
    ASSERT_EQ(SheetTabs->TabList.size(), 1u);
    EXPECT_EQ(SheetTabs->FirstVisible, 0);
    EXPECT_EQ(Captions(), std::vector<std::string>{"Blatt 1"});
    EXPECT_TRUE(Tab(0)->isVisibleTo(SheetTabs));
    ExpectSelection(0, "new project");
    EXPECT_EQ(Tab(0)->x(), SheetTabs->ArrowLeft->width() + SheetTabs->Dummy->width() - 10);
}

// A sheet name too long for its tab is elided, never cut at either edge, and the
// whole name is the tab's tooltip, on the selected tab and on the others; a name
// that fits has no tooltip.
TEST_F(SheetTabsTest, ALongNameIsElidedWithTheWholeNameAsTooltip)
{
    const std::string name = "Kesselhaus Nord, Pumpengruppe drei mit Vorlauf und Rücklauf";
    SheetTabs->AddTab();
    SheetTabs->SetCaption(0, name);
    SheetTabs->SetCaption(1, name);
    for (int i : {0, 1}) {
        TTab *tab = Tab(i);
        const std::string where = tab->Selected ? "selected" : "not selected";
        EXPECT_EQ(tab->toolTip().toStdString(), name) << where;
        const QImage shot = tab->grab().toImage();
        const int h = shot.height(), w = shot.width();
        const int textFrom = tab->Selected ? h / 2 : 2; // after the slant
        auto darkIn = [&](int x0, int x1) {
            for (int x = std::max(0, x0); x < std::min(w, x1); ++x)
                for (int y = 2; y < h - 2; ++y)
                    if (qGray(shot.pixel(x, y)) < 80)
                        return true;
            return false;
        };
        EXPECT_FALSE(darkIn(0, textFrom)) << where << ": the name runs into the left edge";
        EXPECT_FALSE(darkIn(w - 3, w)) << where << ": the name runs into the right edge";
        EXPECT_TRUE(darkIn(textFrom, w - 3)) << where << ": no name shown";
    }
    SheetTabs->SetCaption(0, "Kessel");
    EXPECT_EQ(Tab(0)->toolTip(), QString());
    EXPECT_EQ(Tab(1)->toolTip().toStdString(), name);
}

// A number at the end of a long sheet name is left out whole, never cut into a
// shorter number ("… 12…" for "… 12345678901234567890").
TEST_F(SheetTabsTest, ALongNameKeepsItsNumberWholeOrLeavesItOut)
{
    const QString name = QStringLiteral("Druckbereich Kessel 12345678901234567890");
    SheetTabs->AddTab();
    SheetTabs->SetCaption(0, name.toStdString());
    SheetTabs->SetCaption(1, name.toStdString());
    for (int i : {0, 1}) {
        const std::string where = Tab(i)->Selected ? "selected" : "not selected";
        const std::vector<TTextRecorder::TText> painted = TTextRecorder::PaintedBy(Tab(i));
        ASSERT_EQ(painted.size(), 1u) << where;
        const QString shown = painted.front().Text;
        ASSERT_NE(shown, name) << where << ": the name is too long for its tab";
        EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << where << ": " << shown.toStdString();
        EXPECT_FALSE(shown.contains(u'1')) << where << ": " << shown.toStdString() << " cuts the number";
        EXPECT_EQ(Tab(i)->toolTip(), name) << where;
    }
}

TEST_F(SheetTabsTest, TheSheetFunctionSelectsATabLaterOnTheGuiThread)
{
    SheetTabs->AddTab();
    SheetTabs->AddTab();
    const TTestFormula second("sheet(2.9)"), beyond("sheet(7)");
    ASSERT_TRUE(second.Ok && beyond.Ok);
    double results[2] = {0, 0};
    std::thread receiving([&] { // as a port's receive thread would
        results[0] = second.Evaluate();
        results[1] = beyond.Evaluate();
    });
    receiving.join();
    EXPECT_EQ(results[0], 2);
    EXPECT_EQ(results[1], 1) << "no such sheet: the one shown";
    EXPECT_EQ(SheetTabs->TabIndex, 0) << "the selection waits for the GUI thread";
    ASSERT_TRUE(WaitFor([] { return SheetTabs->TabIndex == 1; }));
    ExpectSelection(1, "sheet(2)");
}

TEST_F(SheetTabsTest, ThreeNamedSheetsComeBackFromTheProjectFile)
{
    const std::vector<std::string> names = {"Übersicht", "Kessel \"A\"", "Blatt 3"};
    SheetTabs->AddTab();
    SheetTabs->AddTab();
    SheetTabs->SetCaption(0, names[0]);
    SheetTabs->SetCaption(1, names[1]);
    for (int i : {0, 1, 1, 2}) { // two instruments on the second sheet
        SheetTabs->SelectTab(i);
        Hooks().CreateInstrument("TPMButton");
    }
    SheetTabs->SelectTab(1);
    const std::string saved = folder.File("three.pelm").toStdString();
    bool ok = false;
    TFileLoad::SaveProject(saved, ok);
    ASSERT_TRUE(ok);
    QFile file(QString::fromStdString(saved));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("\nname \"Übersicht\"\n"))) << text.toStdString();

    ASSERT_TRUE(FileHandling->OpenNamed(saved));
    EXPECT_EQ(Captions(), names);
    ExpectSelection(0, "after the load");
    ASSERT_EQ(SheetList.size(), 3u);
    const std::vector<std::size_t> counts = {SheetList[0]->ElementList.size(), SheetList[1]->ElementList.size(),
                                             SheetList[2]->ElementList.size()};
    EXPECT_EQ(counts, (std::vector<std::size_t>{1, 2, 1}));
}

// A sheet added on the edit page, and an empty sheet read from a project, are in
// edit mode at once: the edit colour, and the paste menu on a right click.
TEST_F(SheetTabsTest, NewAndLoadedEmptySheetsAreInEditModeOnTheEditPage)
{
    auto expectEditMode = [](const std::string &where) {
        QApplication::processEvents();
        const QImage shot = ActiveSheet->grab().toImage();
        EXPECT_EQ(FromQColor(shot.pixelColor(shot.rect().center())), TSheetBckgnd::DefaultEditColor) << where;
        auto *panel = qobject_cast<TEditPanel *>(ActiveSheet->EditPanel);
        ASSERT_NE(panel, nullptr) << where;
        QTest::mouseClick(panel, Qt::RightButton, {}, panel->rect().center());
        EXPECT_TRUE(RunSheet->PopupMenu2->isVisible()) << where << ": no menu with \"Einfügen\"";
        RunSheet->PopupMenu2->close();
    };
    TabBar->SetTabIndex(1);
    SheetTabs->AddTab();
    SheetTabs->SelectTab(1);
    expectEditMode("a sheet added on the edit page");

    const QString name = folder.File("empty.pelm");
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("PMSHEET\nname \"Eins\"\nPMBUTTON\nPMSHEET\nname \"Leer\"\n");
    file.close();
    ASSERT_TRUE(FileHandling->OpenNamed(name.toStdString()));
    ASSERT_EQ(SheetList.size(), 2u);
    SheetTabs->SelectTab(1);
    expectEditMode("an empty sheet from the project");
}

// What the strip shows, tab by tab: hidden, or where it stands.
static std::vector<QRect> StripPicture()
{
    std::vector<QRect> picture;
    for (const TTab *tab : SheetTabs->TabList)
        picture.push_back(tab->isVisibleTo(SheetTabs) ? tab->geometry() : QRect());
    picture.push_back(QRect(SheetTabs->FirstVisible, SheetTabs->LastVisible, SheetTabs->TabIndex,
                            SheetTabs->ArrowLeft->Active + 2 * SheetTabs->ArrowRight->Active));
    return picture;
}

// Counts the moves and resizes of tabs on the screen.
struct TTabMoves : QObject
{
    TTabMoves() { qApp->installEventFilter(this); }
    ~TTabMoves() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && qobject_cast<TTab *>(watched))
            ++count;
        return false;
    }
    int count = 0;
};

struct ManySheets : SheetTabsTest
{
    // N sheets, their names of every length from short to cut at the widest tab.
    std::string Write(int n)
    {
        std::string text;
        for (int i = 1; i <= n; ++i)
            text += "PMSHEET\nname \"" + std::string(std::size_t(i % 23 + 1), 'W') + std::to_string(i) + "\"\n";
        const QString name = folder.File("many.pelm");
        QFile file(name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.data(), qint64(text.size()));
        return name.toStdString();
    }
    bool Open(const std::string &name)
    {
        return FileHandling->OpenNamed(name);
    }
};

// While a project loads, the strip only keeps count; what it shows afterwards is
// what it shows when every sheet read lays the tabs out at once, also after
// choosing and scrolling.
TEST_F(ManySheets, TheStripAfterALoadShowsWhatItShowsWhenEachTabIsLaidOutAtOnce)
{
    const std::string name = Write(60);
    auto picture = [&](bool heldWhileLoading) {
        const std::function<void(bool)> hold = static_cast<const std::function<void(bool)> &>(TSheet::HoldTabs);
        if (!heldWhileLoading)
            TSheet::HoldTabs = nullptr;
        const bool ok = Open(name);
        TSheet::HoldTabs = hold;
        EXPECT_TRUE(ok);
        std::vector<std::vector<QRect>> pictures{StripPicture()};
        SheetTabs->SelectTab(57);
        pictures.push_back(StripPicture());
        QTest::mouseClick(SheetTabs->ArrowLeft, Qt::LeftButton);
        pictures.push_back(StripPicture());
        SheetTabs->SelectTab(3);
        pictures.push_back(StripPicture());
        return pictures;
    };
    const auto atOnce = picture(false), held = picture(true);
    ASSERT_EQ(held.size(), atOnce.size());
    for (std::size_t i = 0; i < held.size(); ++i)
        EXPECT_EQ(held[i], atOnce[i]) << "picture " << i;
    ASSERT_GT(SheetTabs->LastVisible, 3);
    ExpectSelection(3, "after choosing");
}

// Opening a project of many sheets moves no more tabs than opening one of a few
// more than the strip shows: the tabs are laid out for what is shown, not at
// every sheet read.
TEST_F(ManySheets, OpeningMovesNoMoreTabsForMoreSheets)
{
    auto movesOpening = [&](int sheets) {
        const std::string name = Write(sheets);
        TTabMoves moves;
        EXPECT_TRUE(Open(name));
        EXPECT_EQ(int(SheetTabs->TabList.size()), sheets);
        EXPECT_LT(SheetTabs->LastVisible, 30) << "the strip shows every tab";
        return moves.count;
    };
    const int few = movesOpening(30), many = movesOpening(300);
    EXPECT_LE(many, few) << "tabs moved opening 30 sheets: " << few;
    ExpectSelection(0, "after the load");
}
