#include "PlainInstrument.h"
#include "SheetFixture.h"

#include "uEditMode.h"
#include "uFileLoader.h"
#include "uPictureStore.h"
#include "uPropertyEditor.h"
#include "ProjectFolder.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QScrollBar>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <cstdio>

namespace {

QString WritePicture(const QTemporaryDir &dir, int w, int h, QRgb fill = qRgb(200, 10, 10))
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(fill);
    const QString path = dir.filePath(QString("pic_%1x%2.png").arg(w).arg(h));
    EXPECT_TRUE(img.save(path));
    return path;
}

class THideCount : public QObject {
public:
    int Count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        Count += event->type() == QEvent::HideToParent;
        return false;
    }
};

} // namespace

using Sheets = SheetFixture;

TEST_F(Sheets, PictureModesGiveTheScaledSize)
{
    QTemporaryDir dir;
    QString file = WritePicture(dir, 400, 200);
    TSheetBckgnd &bg = *ActiveSheet->Bckgnd;
    struct Case { int mode, picW, picH, w, h; };
    const Case cases[] = {
        {PicStretch, 300, 50, 300, 50},
        {PicFixWidth, 1000, 1, 1000, 500},
        {PicFixHeight, 1, 100, 200, 100},
        {PicOrig, 7, 7, 400, 200},
        {PicStretch, 0, 50, 0, 50}, // nothing to show, never an error
    };
    bg.SetPicFile(file);
    for (const Case &c : cases) {
        bg.PicMode = c.mode;
        int pw = c.picW, ph = c.picH;
        bg.SetPicWidth(pw);
        bg.SetPicHeight(ph);
        EXPECT_EQ(bg.ScaledWidth, c.w) << c.mode;
        EXPECT_EQ(bg.ScaledHeight, c.h) << c.mode;
        EXPECT_EQ(bg.Bitmap.size(), c.w && c.h ? QSize(c.w, c.h) : QSize(0, 0)) << c.mode;
    }
}

TEST_F(Sheets, DerivedSizesAreCapped)
{
    QTemporaryDir dir;
    QString file = WritePicture(dir, 2, 5000);
    TSheetBckgnd &bg = *ActiveSheet->Bckgnd;
    int mode = PicFixWidth, width = 100;
    bg.SetPicMode(mode);
    bg.SetPicWidth(width);
    bg.SetPicFile(file); // 100 wide would make it 250000 high
    EXPECT_EQ(bg.ScaledWidth, 100);
    EXPECT_EQ(bg.ScaledHeight, 9000);
    EXPECT_EQ(bg.Bitmap.size(), QSize(100, 9000));

    QString flat = WritePicture(dir, 5000, 2);
    mode = PicFixHeight;
    int height = 100;
    bg.SetPicMode(mode);
    bg.SetPicHeight(height);
    bg.SetPicFile(flat);
    EXPECT_EQ(bg.ScaledWidth, 9000);
    EXPECT_EQ(bg.ScaledHeight, 100);
}

TEST_F(Sheets, SizeLimitsUnreadableFilesAndUnchangedModes)
{
    QTemporaryDir dir;
    TSheetBckgnd &bg = *ActiveSheet->Bckgnd;
    int w = 9000, tooBig = 9001;
    bg.SetPicWidth(w);
    bg.SetPicWidth(tooBig);
    bg.SetPicHeight(tooBig);
    EXPECT_EQ(bg.PicWidth, 9000);
    EXPECT_NE(bg.PicHeight, 9001);

    int mode = PicOrig;
    QString file = WritePicture(dir, 30, 20);
    bg.SetPicMode(mode);
    bg.SetPicFile(file);
    ASSERT_EQ(bg.Bitmap.size(), QSize(30, 20));
    QString missing = dir.filePath("missing.png");
    bg.SetPicFile(missing); // the old picture stays on show
    EXPECT_TRUE(bg.Picture.isNull());
    EXPECT_EQ(bg.Bitmap.size(), QSize(30, 20));

    bg.SetPicFile(file);
    bg.Bitmap = QImage(); // a rescale would rebuild it
    bg.SetPicMode(mode);
    EXPECT_TRUE(bg.Bitmap.isNull());
}

// Only the scaled background is held; the picture is read again (from the
// store of pictures read) when the background is scaled larger.
TEST_F(Sheets, OnlyTheScaledBackgroundIsHeld)
{
    QTemporaryDir dir;
    TSheetBckgnd &bg = *ActiveSheet->Bckgnd;
    int mode = PicStretch, w = 20, h = 10;
    bg.SetPicMode(mode);
    bg.SetPicWidth(w);
    bg.SetPicHeight(h);
    QString file = WritePicture(dir, 300, 200);
    bg.SetPicFile(file);
    EXPECT_EQ(bg.Bitmap.size(), QSize(20, 10));
    EXPECT_TRUE(bg.Picture.isNull());
    mode = PicOrig;
    bg.SetPicMode(mode);
    EXPECT_EQ(bg.Bitmap.size(), QSize(300, 200));
    EXPECT_TRUE(bg.Picture.isNull());
}

// A size no larger than the scaled picture held each way is drawn from it; a
// larger one reads the file again, and a file replaced meanwhile (here by a
// green one of other proportions) then shows as it is.
TEST_F(Sheets, ABackgroundIsReadAgainOnlyWhenShownLargerThanHeld)
{
    QTemporaryDir dir;
    TSheetBckgnd &bg = *ActiveSheet->Bckgnd;
    int mode = PicFixWidth, w = 200;
    bg.SetPicMode(mode);
    bg.SetPicWidth(w);
    QString file = WritePicture(dir, 400, 300, qRgb(255, 0, 0));
    bg.SetPicFile(file);
    const QString green = WritePicture(dir, 300, 400, qRgb(0, 255, 0));
    ASSERT_EQ(::rename(QFile::encodeName(green).constData(), QFile::encodeName(file).constData()), 0);
    struct TStep {
        int width;
        QSize scaled;
        QRgb colour;
    };
    for (const TStep &s : {TStep{100, {100, 75}, qRgb(255, 0, 0)}, TStep{200, {200, 267}, qRgb(0, 255, 0)}}) {
        w = s.width;
        bg.SetPicWidth(w);
        EXPECT_EQ(bg.Bitmap.size(), s.scaled) << s.width;
        EXPECT_EQ(bg.Bitmap.pixel(s.scaled.width() / 2, s.scaled.height() / 2), s.colour) << s.width;
    }
}

// A bare name, as the picture row stores a file picked in the project folder,
// is looked for there first and then in the working folder, as the
// instruments' pictures are: the background shows wherever the program was
// started.
TEST_F(Sheets, ABareBackgroundNameIsFoundInTheProjectFolderFirst)
{
    QTemporaryDir project, work;
    QImage(40, 30, QImage::Format_RGB32).save(project.filePath("bg.png"));
    QImage(20, 10, QImage::Format_RGB32).save(work.filePath("bg.png"));
    QImage(8, 8, QImage::Format_RGB32).save(work.filePath("only.png"));
    const QString oldCurrent = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(work.path()));
    UseProjectFolder(project.path().toStdString() + "/");
    TSheetBckgnd &bg = *ActiveSheet->Bckgnd;
    int mode = PicOrig;
    bg.SetPicMode(mode);
    for (const auto &[name, size] : {std::pair{"bg.png", QSize(40, 30)}, std::pair{"only.png", QSize(8, 8)}}) {
        QString file = QString::fromLatin1(name);
        bg.SetPicFile(file);
        EXPECT_EQ(bg.Bitmap.size(), size) << name;
    }
    TCurrentProject::Reset();
    QDir::setCurrent(oldCurrent);
}

TEST_F(Sheets, SizeRowFollowsThePictureMode)
{
    TSheetBckgnd &bg = *ActiveSheet->Bckgnd;
    bg.PicWidth = 11;
    bg.PicHeight = 12;
    bg.ScaledWidth = 21;
    bg.ScaledHeight = 22;
    struct Case { int mode; bool wOn, hOn; int w, h; };
    const Case cases[] = {
        {PicStretch, true, true, 11, 12},
        {PicFixWidth, true, false, 11, 22},
        {PicFixHeight, false, true, 21, 12},
        {PicOrig, false, false, 21, 22},
    };
    for (const Case &c : cases) {
        bg.PicMode = c.mode;
        const TSizeFields f = bg.SizeFields();
        EXPECT_EQ(f.WidthEnabled, c.wOn) << c.mode;
        EXPECT_EQ(f.HeightEnabled, c.hOn) << c.mode;
        EXPECT_EQ(f.Width, c.w) << c.mode;
        EXPECT_EQ(f.Height, c.h) << c.mode;
    }
}

TEST_F(Sheets, PaintShowsPictureTopLeftClippedOverTheRunColour)
{
    QTemporaryDir dir;
    TSheetBckgnd &bg = *ActiveSheet->Bckgnd;
    int mode = PicOrig;
    bg.SetPicMode(mode);
    QString file = WritePicture(dir, 40, 30, qRgb(0, 0, 255));
    bg.SetPicFile(file);
    ActiveSheet->Surface()->resize(100, 80);
    const QImage shot = ActiveSheet->Surface()->grab().toImage();
    EXPECT_EQ(shot.pixel(5, 5), qRgb(0, 0, 255));
    EXPECT_EQ(FromQColor(shot.pixelColor(60, 50)), TSheetBckgnd::DefaultBckColor);
}

TEST_F(Sheets, ResetRestoresDefaults)
{
    TSheetBckgnd &bg = *ActiveSheet->Bckgnd;
    bg.BckColor = 1;
    bg.EditColor = 2;
    bg.PicMode = PicOrig;
    bg.PicFile = "x.png";
    bg.PicWidth = 5;
    bg.Reset();
    EXPECT_EQ(bg.BckColor, 0xE9DCD1u);
    EXPECT_EQ(bg.EditColor, 0xD2EAECu);
    EXPECT_EQ(bg.PicMode, PicFixWidth);
    EXPECT_TRUE(bg.PicFile.isEmpty());
    EXPECT_GE(bg.PicWidth, 0);
}

TEST_F(Sheets, ClearElementsDestroysFromTheTopAndLeavesSubElementsToOwners)
{
    std::vector<std::string> destroyed;
    auto make = [&](QWidget *parent, const char *name, bool attached) {
        TPMElement *e = attached ? new TAttachedPMElement(parent) : new TPMElement(parent);
        e->StoreDenom(name);
        QObject::connect(e, &QObject::destroyed, [&destroyed, name] { destroyed.push_back(name); });
        return e;
    };
    TPMElement *a = make(Surface(), "a", false);
    make(a, "a.sub", true);
    make(Surface(), "b", false);
    TSheet::ClearElements(ActiveSheet);
    EXPECT_EQ(destroyed, (std::vector<std::string>{"b", "a", "a.sub"}));
    EXPECT_TRUE(ActiveSheet->ElementList.empty());
}

// Every sheet, shown or not, covers its run sheet but for the tab strip's 21
// pixels at the bottom, also after the run sheet changed its size; one more
// run sheet keeps its own sheets so.
TEST_F(Sheets, EverySheetFollowsItsRunSheetsSize)
{
    TSheet::SheetNew();
    TSheet::SheetNew();
    QWidget other;
    other.resize(300, 200);
    auto *elsewhere = new TSheet(&other);
    RunSheet->show();
    other.show();
    RunSheet->resize(640, 480);
    other.resize(320, 121);
    for (TSheet *sheet : SheetList)
        EXPECT_EQ(sheet->geometry(), sheet == elsewhere ? QRect(0, 0, 320, 100) : QRect(0, 0, 640, 459));
    delete elsewhere;
}

TEST_F(Sheets, NewChangeMoveDeleteKeepListsInStep)
{
    TSheet *first = SheetList[0];
    TSheet *second = TSheet::SheetNew();
    TSheet *third = TSheet::SheetNew();
    EXPECT_EQ(ActiveSheet.data(), first);
    EXPECT_FALSE(second->isVisibleTo(RunSheet.get()));
    TColor tabColor = 0;
    TSheet::SetTabBackColor = [&](TColor c) { tabColor = c; };
    TSheet::SheetChange(2);
    EXPECT_EQ(ActiveSheet.data(), third);
    EXPECT_TRUE(third->isVisibleTo(RunSheet.get()));
    EXPECT_FALSE(first->isVisibleTo(RunSheet.get()));
    EXPECT_EQ(tabColor, third->Bckgnd->BckColor);
    new TPMElement(third->Surface());
    EXPECT_EQ(TSheet::ElementCountAll(), 1);
    // The sheet shown already, chosen again, is not hidden on the way.
    THideCount hides;
    third->installEventFilter(&hides);
    TSheet::SheetChange(2);
    EXPECT_EQ(hides.Count, 0);
    EXPECT_TRUE(third->isVisibleTo(RunSheet.get()));
    TSheet::SheetChange(1);
    EXPECT_EQ(hides.Count, 1);
    TSheet::SheetChange(2);

    TSheet::SheetMove(2, 0);
    EXPECT_EQ(SheetList, (std::vector<TSheet *>{third, first, second}));
    TSheet::SheetDelete(2);
    EXPECT_EQ(SheetList, (std::vector<TSheet *>{third, first}));
    TSheet::SetTabBackColor = nullptr;
}

TEST_F(Sheets, LoadFactoryFillsTheFirstSheetThenAppends)
{
    EXPECT_TRUE(FirstSheetPending);
    TSheet *first = SheetList[0];
    EXPECT_EQ(TSheet::LoadFactory(), first);
    EXPECT_FALSE(FirstSheetPending);
    TSheet *next = TSheet::LoadFactory();
    EXPECT_NE(next, first);
    EXPECT_EQ(SheetList.back(), next);
    EXPECT_EQ(ActiveSheet.data(), next);
}

TEST_F(Sheets, RunAndEditModeColourTheRunSheetAndTabsAndSwitchEverySheet)
{
    TSheet::SheetNew();
    std::vector<std::pair<TSheet *, bool>> switched;
    TColor tabColor = 0;
    TSheet::SetSheetEditMode = [&](TSheet *s, bool on) { switched.emplace_back(s, on); };
    TSheet::SetTabBackColor = [&](TColor c) { tabColor = c; };
    ActiveSheet->Bckgnd->EditColor = 0x111111;
    ActiveSheet->Bckgnd->BckColor = 0x222222;

    TSheet::SwitchToEditMode();
    EXPECT_EQ(switched.size(), 2u);
    EXPECT_TRUE(switched[0].second && switched[1].second);
    EXPECT_EQ(FromQColor(RunSheet->palette().color(QPalette::Window)), 0xD2EAECu);
    EXPECT_EQ(tabColor, 0x111111u);

    switched.clear();
    TSheet::SwitchToRunMode();
    EXPECT_EQ(switched.size(), 2u);
    EXPECT_FALSE(switched[0].second || switched[1].second);
    EXPECT_EQ(FromQColor(RunSheet->palette().color(QPalette::Window)), 0xE9DCD1u);
    EXPECT_EQ(tabColor, 0x222222u);
    TSheet::SetSheetEditMode = nullptr;
    TSheet::SetTabBackColor = nullptr;
}

// The properties panel on a main window, with the background listing built.
class BackgroundListing : public SheetFixture {
protected:
    void SetUp() override
    {
        SheetFixture::SetUp();
        RunSheet->resize(1200, 800);
        Panel = new QWidget(RunSheet.get());
        Panel->setGeometry(800, 0, EEPanelWidth, 800);
        TPropertyEditor::EEInit(Panel);
        TPropertyEditor::Hide();
        TSheetBckgnd::BuildListing();
        RunSheet->show();
    }
    void TearDown() override
    {
        TPropertyEditor::EEDone();
        TSheetBckgnd::BckgndListing = nullptr;
        TSheetBckgnd::SizeEntry = nullptr;
        SheetFixture::TearDown();
    }
    QWidget *Panel = nullptr;
};

TEST_F(BackgroundListing, SizeRowFollowsTheModeAndStoresTypedSizes)
{
    QTemporaryDir dir;
    TSheetBckgnd &bg = *ActiveSheet->Bckgnd;
    QString file = WritePicture(dir, 400, 200);
    bg.SetPicFile(file);
    int width = 1000;
    bg.SetPicWidth(width);
    TPropertyEditor::Show(TSheetBckgnd::BckgndListing, &bg);
    ASSERT_EQ(TSheetBckgnd::BckgndListing->Entries.size(), 11u);
    TEEEIntPaar *size = TSheetBckgnd::SizeEntry;
    EXPECT_EQ(size->Edit1->text(), "1000");
    EXPECT_EQ(size->Edit2->text(), "500");
    EXPECT_TRUE(size->Edit1->isEnabled());
    EXPECT_FALSE(size->Edit2->isEnabled());

    auto *mode = dynamic_cast<TEEEAuswahlbox *>(TSheetBckgnd::BckgndListing->Entries[5]);
    ASSERT_NE(mode, nullptr);
    mode->Box->setCurrentIndex(PicOrig);
    EXPECT_EQ(bg.PicMode, PicOrig);
    EXPECT_EQ(size->Edit1->text(), "400");
    EXPECT_FALSE(size->Edit1->isEnabled());

    mode->Box->setCurrentIndex(PicStretch);
    size->Edit2->setText("300");
    QTest::keyClick(size->Edit2, Qt::Key_Return); // a row stores when editing is done
    EXPECT_EQ(bg.PicHeight, 300);
    EXPECT_EQ(bg.Bitmap.size(), QSize(1000, 300));
}

namespace {

// The sheet fits its surface to the instruments after their moves, and the
// scroll area then takes the new size: two rounds of posted events.
void Settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents();
}

} // namespace

// The surface shrinks as soon as the instrument that reached farthest draws
// back, also when one change moves and narrows it at once; while another
// instrument still reaches as far, it stays.
TEST_F(Sheets, TheSurfaceShrinksWhenTheFarthestInstrumentDrawsBack)
{
    RunSheet->show();
    QWidget *surface = ActiveSheet->Surface();
    auto *far = static_cast<TPlainInstrument *>(TPlainInstrument::ElemCreate());
    auto *near = static_cast<TPlainInstrument *>(TPlainInstrument::ElemCreate());
    auto *twin = static_cast<TPlainInstrument *>(TPlainInstrument::ElemCreate());
    for (TPMElement *e : {far, near, twin})
        e->show();
    far->setGeometry(3000, 2000, 300, 100);
    twin->setGeometry(2900, 1900, 400, 200);
    near->setGeometry(1000, 700, 200, 100);
    Settle();
    EXPECT_EQ(surface->minimumSize(), QSize(3300, 2100));
    far->setGeometry(500, 200, 100, 50);
    Settle();
    EXPECT_EQ(surface->minimumSize(), QSize(3300, 2100)) << "its twin still reaches as far";
    twin->setGeometry(400, 300, 100, 20);
    Settle();
    EXPECT_EQ(surface->minimumSize(), QSize(1200, 800));
    near->move(100, 100);
    Settle();
    EXPECT_EQ(surface->minimumSize(), QSize(600, 320));
}

// The sheet scrolls as far as its instruments reach, in run and in edit mode,
// and no further once they are gone or moved back.
TEST_F(Sheets, ScrollRangeReachesEveryInstrument)
{
    RunSheet->show();
    TSheet *sheet = ActiveSheet;
    TEditPanel::InitEditMode(RunSheet.get());
    auto *e = static_cast<TPlainInstrument *>(TPlainInstrument::ElemCreate());
    e->show();
    auto place = [&](int x, int y, int w, int h) {
        e->SetPosX(x);
        e->SetPosY(y);
        e->SetSizeX(w);
        e->SetSizeY(h);
        // Growing needs no event loop: what was just placed is on the surface.
        EXPECT_TRUE(sheet->Surface()->rect().contains(e->geometry().intersected(QRect(0, 0, 9000, 9000))));
        Settle();
    };
    struct TCase {
        int x, y, w, h;
        bool edit, scrollsRight, scrollsDown;
    };
    const TCase cases[] = {
        {100, 100, 200, 40, false, false, false},
        {2000, 100, 200, 40, false, true, false},
        {2000, 1500, 200, 40, false, true, true},
        {-50, 1500, 200, 40, true, false, true}, // nothing to reach left of the sheet
        {100, 100, 200, 40, true, false, false},
    };
    for (const TCase &c : cases) {
        c.edit ? TSheet::SwitchToEditMode() : TSheet::SwitchToRunMode();
        place(c.x, c.y, c.w, c.h);
        const QSize view = sheet->viewport()->size();
        const int right = c.x + c.w, bottom = c.y + c.h;
        EXPECT_EQ(sheet->horizontalScrollBar()->maximum(), c.scrollsRight ? right - view.width() : 0) << c.x;
        EXPECT_EQ(sheet->verticalScrollBar()->maximum(), c.scrollsDown ? bottom - view.height() : 0) << c.y;
        // Scrolled to the far corner, the instrument is in view and, in edit
        // mode, the edit panel still covers it.
        sheet->horizontalScrollBar()->setValue(sheet->horizontalScrollBar()->maximum());
        sheet->verticalScrollBar()->setValue(sheet->verticalScrollBar()->maximum());
        const QRect shown(sheet->Surface()->mapFrom(sheet->viewport(), QPoint(0, 0)), view);
        const QRect onSheet = e->geometry().intersected(sheet->Surface()->rect());
        EXPECT_TRUE(shown.contains(onSheet)) << c.x << "," << c.y;
        if (c.edit) { // it lies over the surface that holds the instruments
            EXPECT_EQ(sheet->EditPanel->geometry(), sheet->Surface()->geometry()) << c.x << "," << c.y;
        }
    }
    place(2000, 1500, 200, 40);
    delete e;
    Settle();
    EXPECT_EQ(sheet->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(sheet->verticalScrollBar()->maximum(), 0);
    TEditPanel::DoneEditMode();
}

// A background picture that cannot be shown (no picture in the file, no such
// file) is crossed out over the area it was to take, in run and in edit mode,
// over the picture shown before; the pointer resting on the cross, not on an
// instrument, shows the file and why. A picture that shows takes both away.
TEST_F(Sheets, ABackgroundThatCannotBeShownIsCrossedOutAndSaysWhy)
{
    QTemporaryDir dir;
    TSheetBckgnd &bg = *ActiveSheet->Bckgnd;
    QString text = dir.filePath("text.png"), missing = dir.filePath("missing.png");
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("no picture");
    f.close();
    int mode = PicStretch, w = 60, h = 40;
    bg.SetPicMode(mode);
    bg.SetPicWidth(w);
    bg.SetPicHeight(h);
    QWidget *surface = Surface();
    surface->resize(100, 80);
    QWidget *panel = TEditPanel::Of(ActiveSheet);
    auto *e = static_cast<TPlainInstrument *>(TPlainInstrument::ElemCreate());
    e->setGeometry(30, 20, 20, 10);
    e->show();
    // A tooltip fades, so another one stands before: what shows then is new.
    auto tipAt = [](QWidget *on, QPoint at) {
        const QString before = QStringLiteral("-");
        QToolTip::showText(on->mapToGlobal(at), before, on);
        QHelpEvent hover(QEvent::ToolTip, at, on->mapToGlobal(at));
        QCoreApplication::sendEvent(on, &hover);
        const QString shown = QToolTip::text();
        return shown == before ? QString() : shown;
    };
    auto red = [](QWidget *on, QPoint at) { return on->grab().toImage().pixelColor(at) == QColor(Qt::red); };

    QString picture = WritePicture(dir, 60, 40, qRgb(0, 0, 255));
    bg.SetPicFile(picture);
    for (const QString &file : {text, missing}) {
        SCOPED_TRACE(file.toStdString());
        QString name = file;
        bg.SetPicFile(name);
        const QString why = file + u'\n' + (file == text ? upicturestore::spicnopicture.Text() : qt_error_string(ENOENT));
        EXPECT_EQ(bg.Failure.Text(), why);
        EXPECT_TRUE(red(surface, QPoint(0, 0)));
        EXPECT_TRUE(red(surface, QPoint(59, 39)));
        EXPECT_EQ(surface->grab().toImage().pixel(20, 20), qRgb(0, 0, 255)) << "the picture before stays";
        EXPECT_FALSE(red(surface, QPoint(70, 60))) << "beyond the area the picture was to take";
        EXPECT_TRUE(red(panel, QPoint(0, 0))) << "in edit mode too";
        EXPECT_EQ(tipAt(surface, QPoint(20, 20)), why);
        EXPECT_EQ(tipAt(panel, QPoint(20, 20)), why);
        EXPECT_EQ(tipAt(e, QPoint(5, 5)), QString()) << "on an instrument";
        EXPECT_EQ(tipAt(surface, QPoint(70, 60)), QString()) << "beyond the cross";
    }
    bg.SetPicFile(picture);
    EXPECT_TRUE(bg.Failure.IsEmpty());
    EXPECT_FALSE(red(surface, QPoint(0, 0)));
    EXPECT_EQ(tipAt(surface, QPoint(20, 20)), QString());
    delete e;
}
