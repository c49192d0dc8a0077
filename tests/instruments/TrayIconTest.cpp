/*
 * Tests TPMTrayIcon, the sheet element that shows one of several picture files in the notification
 * area according to its value, sends a frame when clicked, and can take the main window's tray
 * mode. SetUp saves TPMTrayIcon::CreateHandle and replaces it with a factory that yields
 * TFakeTrayHandle, which keeps the last picture it was given. It also points
 * TPMTrayIcon::MainWindow at a TFakeTrayWindow whose hooks record each call; TearDown puts both
 * back. Each test drives an element through its setters, compiles, connects a fake port or runs
 * the refresh pass, then reads the tray picture through Shown and the sheet's pixmap and tooltip.
 * The listing test uses the Listings fixture and installs its own window hooks.
 */
#include "ListingFixture.h"
#include "VisualOrder.h"
#include "PictureFiles.h"
#include "uPMTrayIcon.h"
#include "uShape.h"
#include "ProjectFolder.h"

#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

// Stands in for the notification area: keeps the picture shown last.
class TFakeTrayHandle : public TTrayIconHandle {
public:
    // Only the picture setter is overridden; tests read the result through TrayIcon::Shown.
    void SetPicture(const QImage &picture) override { Shown = picture; }
    // Stays a null QImage until SetPicture runs.
    QImage Shown;
};

// What the tray icons asked of the main window.
struct TFakeTrayWindow {
    // Answers InTrayMode; the on and off hooks flip it, so a test can see that a deleted icon gave
    // the mode back.
    bool TrayMode = false;
    // Hook calls in order ("on", "off", "restore", "close"); tests compare the whole list.
    std::vector<std::string> Calls;
    // Every lambda captures this, so the hooks are valid only while this object lives; whoever
    // installs them must clear MainWindow before it goes.
    TTrayWindowHooks Hooks()
    {
        TTrayWindowHooks h;
        h.InTrayMode = [this] { return TrayMode; };
        h.TrayModeOn = [this] { TrayMode = true; Calls.push_back("on"); };
        h.TrayModeOff = [this] { TrayMode = false; Calls.push_back("off"); };
        h.RestoreFromTray = [this] { Calls.push_back("restore"); };
        h.CloseWindow = [this] { Calls.push_back("close"); };
        return h;
    }
};

class TrayIcon : public InstrumentTest {
protected:
    void SetUp() override
    {
        InstrumentTest::SetUp();
        TPMElement::BuildAllLoadSets();
        // Saved so TearDown can restore it; otherwise the fake factory would stay in place for
        // later tests.
        SystemHandle = TPMTrayIcon::CreateHandle;
        // Every handle made after this is a TFakeTrayHandle, which the unchecked cast in Shown
        // relies on.
        TPMTrayIcon::CreateHandle = [] { return std::make_unique<TFakeTrayHandle>(); };
        TPMTrayIcon::MainWindow = Window.Hooks();
    }
    void TearDown() override
    {
        // The base is torn down before MainWindow is cleared, so any hook fired during that
        // teardown still reaches Window.
        InstrumentTest::TearDown();
        TPMTrayIcon::MainWindow = {};
        TPMTrayIcon::CreateHandle = SystemHandle;
    }
    // Valid only for elements created after SetUp installed the fake factory.
    static QImage Shown(TPMTrayIcon *t) { return static_cast<TFakeTrayHandle *>(t->Handle())->Shown; }
    // A one-colour picture file in the test's folder.
    std::string PictureFile(const char *name, QColor colour)
    {
        // 16 by 16, so Colour samples pixel (8, 8).
        QImage img(16, 16, QImage::Format_ARGB32);
        img.fill(colour);
        const QString path = Dir.filePath(QString::fromLatin1(name));
        // EXPECT rather than ASSERT, because gtest's ASSERT needs a void function; on failure the
        // path is still returned.
        EXPECT_TRUE(img.save(path));
        return path.toStdString();
    }
    // Centre pixel: (8, 8) for a 16 by 16 image, (128, 64) for 256 by 128.
    static QColor Colour(const QImage &img) { return img.pixelColor(img.width() / 2, img.height() / 2); }

    TFakeTrayWindow Window;
    QTemporaryDir Dir;
    // Holds whatever factory was installed when SetUp ran.
    std::function<std::unique_ptr<TTrayIconHandle>()> SystemHandle;
};

TEST_F(TrayIcon, NewTrayIconDefaults)
{
    TPMTrayIcon *t = TPMTrayIcon::ElemCreate();
    EXPECT_EQ(t->ElementType, 22);
    EXPECT_EQ(t->GetTypeName(), "PMTrayIcon");
    EXPECT_EQ(t->IOMode, IOModeInput);
    EXPECT_EQ(t->size(), QSize(160, 40));
    EXPECT_EQ(t->GetDenomText(), "Taskleistensymbol");
    EXPECT_EQ(t->NameLabel->text(), "Taskleistensymbol");
    EXPECT_EQ(t->SourceLabel->text(), "");
    EXPECT_EQ(t->NameLabel->geometry(), QRect(28, 0, 157, 20));
    EXPECT_EQ(t->SourceLabel->geometry(), QRect(3, 20, 157, 20));
    EXPECT_FALSE(t->Image->pixmap().isNull());
    EXPECT_EQ(t->Frame()->PenWidth(), 4);
    EXPECT_EQ(t->Frame()->BrushColor(), 0xC0C0C0u);
    EXPECT_TRUE(t->CyclicRefresh);
    EXPECT_TRUE(t->StartStop);
    EXPECT_TRUE(t->OutElement->Attached);
    EXPECT_EQ(t->OutElement->IOMode, IOModeOutput);
    EXPECT_EQ(t->OutElement->GetTypeName(), "PMTrayIconLineOu");
    // ElemCreate puts the element on the active sheet with its output element right after it.
    EXPECT_EQ(ActiveSheet->ElementList, (std::vector<TPMElement *>{t, t->OutElement}));
    // The offline picture shows at once.
    EXPECT_EQ(Shown(t), TPMTrayIcon::DefaultPicture(false));
    // The two built-ins differ, so later tests can tell which one is shown.
    EXPECT_NE(TPMTrayIcon::DefaultPicture(true), TPMTrayIcon::DefaultPicture(false));
}

TEST_F(TrayIcon, ValueChoosesTheIconRoundingUp)
{
    const struct {
        double value;
        int index;
    } cases[] = {{0, 0}, {0.4, 1}, {1, 1}, {1.0000005, 1}, {2, 2}, {7, 2}, {-3, 0}, {NAN, 2}};
    for (const auto &c : cases)
        EXPECT_EQ(TPMTrayIcon::IconIndex(c.value, 3), c.index) << c.value;
    // With one icon every value picks index 0.
    EXPECT_EQ(TPMTrayIcon::IconIndex(5, 1), 0);
}

// While connected the chosen icon shows, the built-in online picture when
// its file is missing; while not connected the offline picture.
TEST_F(TrayIcon, RefreshShowsThePictureOfTheValue)
{
    TPMTrayIcon *t = TPMTrayIcon::ElemCreate();
    int three = 3;
    // Passed by reference because the setter may clamp the count and write it back (see
    // SaveSetWritesOnlyTheIconFilesInUse).
    t->SetIconQty(three);
    std::string red = PictureFile("red.png", Qt::red), blue = PictureFile("blue.png", Qt::blue),
                missing = Dir.filePath("missing.png").toStdString();
    t->SetIconFile(0, red);
    // Index 1 names a file that does not exist, so any value choosing it shows the built-in online
    // picture.
    t->SetIconFile(1, missing);
    t->SetIconFile(2, blue);
    Connect();
    t->StreamStart();
    // Right after start, the index 0 picture (red) shows.
    EXPECT_EQ(Colour(Shown(t)), QColor(Qt::red));
    const struct {
        double value;
        QImage shown;
    } cases[] = {{2, QImage(QString::fromStdString(blue))}, {0.5, TPMTrayIcon::DefaultPicture(true)},
                 {-1, QImage(QString::fromStdString(red))}, {9, QImage(QString::fromStdString(blue))}};
    for (const auto &c : cases) {
        t->SetValue(c.value);
        // The picture changes only in the refresh pass, so each SetValue is followed by building
        // the list and refreshing.
        TPMElement::BuildRefreshList();
        TPMElement::RefreshAll();
        EXPECT_EQ(Shown(t), c.shown) << c.value;
    }
    EndRun();
    t->StreamStop();
    // After stop the index from the last value (9, so 2) is kept, but the offline picture shows.
    EXPECT_EQ(t->CurrentIndex(), 2);
    EXPECT_EQ(Shown(t), TPMTrayIcon::DefaultPicture(false));
    // A bare name is looked for in the project folder.
    PictureFile("green.png", Qt::green);
    // The trailing slash lets a bare name be appended straight onto the folder.
    UseProjectFolder(Dir.path().toStdString() + "/");
    std::string green = "green.png";
    t->SetOfflineIconFile(green);
    TCurrentProject::Reset();
    EXPECT_EQ(Colour(Shown(t)), QColor(Qt::green));
    std::string gone = Dir.filePath("gone.png").toStdString();
    t->SetOfflineIconFile(gone);
    EXPECT_EQ(Shown(t), TPMTrayIcon::DefaultPicture(false)) << "a file that does not load leaves no picture";
}

// A picture in use that cannot be read into memory leaves the built-in one in
// the notification area and crosses out the icon on the sheet.
TEST_F(TrayIcon, APictureThatCannotBeShownCrossesOutTheSheetsIcon)
{
    TPMTrayIcon *t = TPMTrayIcon::ElemCreate();
    // The uncrossed sheet image, kept to check that clearing the file restores it exactly.
    const QImage plain = t->Image->pixmap().toImage();
    // A crossed-out icon is recognised by a red top-left pixel.
    auto crossed = [&] { return t->Image->pixmap().toImage().pixelColor(0, 0) == QColor(Qt::red); };
    const QString huge = Dir.filePath("huge.bmp");
    // The header declares 10000 by 10000 pixels, and the element cannot load such a picture.
    ASSERT_TRUE(WriteBmpHeader(huge, 10000, 10000));
    std::string name = huge.toStdString(), none;
    t->SetOfflineIconFile(name);
    EXPECT_EQ(Shown(t), TPMTrayIcon::DefaultPicture(false));
    EXPECT_TRUE(crossed());
    t->SetOfflineIconFile(none);
    EXPECT_EQ(t->Image->pixmap().toImage(), plain);

    // Index 1 lies past the current count of one, so its failure does not cross out the icon until
    // the count is raised to two.
    t->SetIconFile(1, name); // not in use while one icon is
    EXPECT_FALSE(crossed());
    int two = 2;
    t->SetIconQty(two);
    EXPECT_TRUE(crossed());
}

// A named picture that does not load, for whatever reason, crosses out the
// sheet's icon, which names the file and says why where the pointer rests on
// it; a picture larger than any tray shows is kept at a tray's size.
TEST_F(TrayIcon, AMissingPictureIsCrossedOutAndALargeOneKeptAtATraysSize)
{
    TPMTrayIcon *t = TPMTrayIcon::ElemCreate();
    auto crossed = [&] { return t->Image->pixmap().toImage().pixelColor(0, 0) == QColor(Qt::red); };
    std::string missing = Dir.filePath("missing.png").toStdString(), none;
    t->SetOfflineIconFile(missing);
    EXPECT_TRUE(crossed());
    EXPECT_EQ(Shown(t), TPMTrayIcon::DefaultPicture(false));
    // The tooltip is the file name, a newline, then the system's text for the error.
    const QString why = QString::fromStdString(missing) + u'\n' + qt_error_string(ENOENT);
    EXPECT_EQ(t->Image->toolTip(), why);
    std::string missing2 = Dir.filePath("missing2.png").toStdString();
    int two = 2;
    t->SetIconQty(two);
    t->SetIconFile(1, missing2);
    // Failures are joined by newlines: the offline file first, then icon file 1.
    EXPECT_EQ(t->Image->toolTip(), why + u'\n' + QString::fromStdString(missing2) + u'\n' + qt_error_string(ENOENT))
        << "every picture in use that failed";
    int one = 1;
    // A count of one takes index 1 out of use, and clearing the offline file leaves no failures,
    // so the cross and the tooltip both go.
    t->SetIconQty(one);
    t->SetOfflineIconFile(none);
    EXPECT_FALSE(crossed());
    EXPECT_EQ(t->Image->toolTip(), QString());

    QImage large(1200, 600, QImage::Format_ARGB32);
    large.fill(Qt::blue);
    const QString path = Dir.filePath("large.png");
    ASSERT_TRUE(large.save(path));
    std::string name = path.toStdString();
    t->SetOfflineIconFile(name);
    // 1200 by 600 shrinks by half to 256 by 128, keeping the 2:1 shape.
    EXPECT_EQ(Shown(t).size(), QSize(256, 128));
    EXPECT_EQ(Colour(Shown(t)), QColor(Qt::blue));
}

// A picture of one colour shows in it, whatever kind of PNG holds it, kept at
// its size or shrunk to a tray's.
TEST_F(TrayIcon, APictureShowsInItsColourInEveryKindAndSize)
{
    TPMTrayIcon *t = TPMTrayIcon::ElemCreate();
    for (const TPngKind &kind : PngKinds())
        for (int side : {64, 256, 257, 1000}) {
            SCOPED_TRACE(std::string(kind.Name) + ", " + std::to_string(side) + " px");
            const QString path = Dir.filePath(QStringLiteral("%1-%2.png").arg(QLatin1String(kind.Name)).arg(side));
            ASSERT_TRUE(WriteOneColourPng(path, side, kind));
            std::string name = path.toStdString();
            t->SetOfflineIconFile(name);
            // Sides up to 256 keep their size; 257 and 1000 shrink to 256.
            const int shown = std::min(side, 256);
            EXPECT_EQ(Shown(t).size(), QSize(shown, shown));
            // No channel may differ from the colour that kind of PNG was written with.
            EXPECT_EQ(MostOff(Shown(t), PngKindColour(kind)), 0);
        }
}

// A palette picture of many colours and opacities shrinks to a tray's size as
// the same picture in true colour does.
TEST_F(TrayIcon, APalettePictureShrinksAsInTrueColour)
{
    QByteArray palette, alphas;
    for (int i = 0; i < 256; ++i) {
        // Palette entry i is (i, 0, 255 - i) with opacity i, so neighbouring indices differ in
        // both colour and opacity.
        palette += char(i) + QByteArray(1, char(0)) + char(255 - i);
        alphas += char(i);
    }
    std::vector<QByteArray> lines(7, QByteArray(1000, '\0'));
    for (std::size_t y = 0; y < lines.size(); ++y)
        for (int x = 0; x < 1000; ++x)
            lines[y][x] = char((x * 37 + int(y) * 91) % 256);
    const QString path = Dir.filePath("many.png");
    ASSERT_TRUE(WritePng(path, 1000, 1000, {"8-bit palette", 8, 3}, lines, palette, alphas));
    TPMTrayIcon *t = TPMTrayIcon::ElemCreate();
    std::string name = path.toStdString();
    t->SetOfflineIconFile(name);
    const QImage trueColour = QImage(path).convertToFormat(QImage::Format_ARGB32);
    // The expected picture is Qt's own smooth, shape-keeping scale of the file read in true
    // colour, so the palette path must match it exactly.
    EXPECT_EQ(Shown(t).convertToFormat(QImage::Format_ARGB32),
              trueColour.scaled(256, 256, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                  .convertToFormat(QImage::Format_ARGB32));
}

TEST_F(TrayIcon, ClickSendsOneOrShowsWhyNot)
{
    TPMTrayIcon *t = TPMTrayIcon::ElemCreate();
    std::string out = "#7";
    t->SetOutSource(out);
    CompileAll();
    // No port yet, so the click only plays the NotSent colour.
    t->Handle()->OnClick();
    EXPECT_EQ(AnimColors(t), std::vector<TColor>{NotSent}) << "a click while not connected";
    TFakePort *port = Connect();
    t->Handle()->OnClick();
    // Exactly one frame leaves for the single-target formula.
    EXPECT_EQ(SentFrames(port, 1), std::vector<std::string>{"#7F1;"});
    EXPECT_EQ(AnimColors(t).back(), Sent);
    EndRun();

    std::string notOne = "#7+1";
    // An output formula that is not a plain target reports NotCompiled on click and sends no
    // frame.
    t->SetOutSource(notOne);
    CompileAll();
    port = Connect();
    t->Handle()->OnClick();
    EXPECT_EQ(AnimColors(t).back(), NotCompiled);
    EXPECT_EQ(DrainedFrames(port, 0), std::vector<std::string>{});
    EndRun();
}

// One tray icon holds the window's tray mode; a second is refused until the
// first lets go, by its setting or by going.
TEST_F(TrayIcon, OnlyOneTrayIconHoldsTrayMode)
{
    TPMTrayIcon *a = TPMTrayIcon::ElemCreate(), *b = TPMTrayIcon::ElemCreate();
    bool on = true, off = false;
    // Passed by reference; the setter writes back whether the mode was granted.
    a->SetTrayMode(on);
    EXPECT_TRUE(on);
    bool second = true;
    b->SetTrayMode(second);
    EXPECT_FALSE(second) << "refused while another holds it";
    bool held = false;
    b->GetTrayMode(held);
    EXPECT_FALSE(held);
    a->SetTrayMode(off);
    second = true;
    b->SetTrayMode(second);
    EXPECT_TRUE(second);
    // Deleting the holder releases the mode, which calls TrayModeOff.
    delete b;
    EXPECT_FALSE(Window.TrayMode) << "the deleted icon gives the task-bar entry back";
    // a's on and off, then b's on and the off from b's deletion.
    EXPECT_EQ(Window.Calls, (std::vector<std::string>{"on", "off", "on", "off"}));
}

// In tray mode a click brings the window back and sends nothing; the menu
// closes the window.
TEST_F(TrayIcon, InTrayModeAClickRestoresTheWindow)
{
    TPMTrayIcon *t = TPMTrayIcon::ElemCreate();
    std::string out = "#7";
    t->SetOutSource(out);
    CompileAll();
    bool on = true;
    t->SetTrayMode(on);
    TFakePort *port = Connect();
    // In tray mode the click only restores the window: no frame and no animation colour.
    t->Handle()->OnClick();
    EXPECT_EQ(DrainedFrames(port, 0), std::vector<std::string>{});
    EXPECT_TRUE(AnimColors(t).empty());
    t->Handle()->OnClose();
    // "on" from SetTrayMode, "restore" from the click, "close" from the menu.
    EXPECT_EQ(Window.Calls, (std::vector<std::string>{"on", "restore", "close"}));
    EndRun();
}

// Outside tray mode the frame tells of the own formula only; in tray mode
// of both.
TEST_F(TrayIcon, CompileColourCountsTheOutputOnlyInTrayMode)
{
    const struct {
        const char *in, *out;
        bool tray;
        TColor colour;
    } cases[] = {
        {"#1", "#2+1", false, CompileColorOK},   {"#1", "#2+1", true, CompileColorFailed},
        {"", "#2", false, CompileColorNeutral},  {"", "#2", true, CompileColorOK},
        {"#1", "", true, CompileColorOK},        {"", "", true, CompileColorNeutral},
        {"(", "#2", false, CompileColorFailed},
    };
    // Each case makes a fresh element and deletes it, so no earlier one still holds tray mode and
    // refuses the request.
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.in) + " / " + c.out);
        TPMTrayIcon *t = TPMTrayIcon::ElemCreate();
        std::string in = c.in, out = c.out;
        bool tray = c.tray;
        t->SetSource(in);
        t->SetOutSource(out);
        t->SetTrayMode(tray);
        // Outside tray mode a bad output ("#2+1") still gives OK; in tray mode it fails. With an
        // empty input, the output decides only in tray mode.
        CompileAll();
        t->ShowCompileState();
        EXPECT_EQ(t->Frame()->PenColor(), c.colour);
        delete t;
    }
}

TEST_F(TrayIcon, SaveSetWritesOnlyTheIconFilesInUse)
{
    using TKeys = std::vector<std::string>;
    TPMTrayIcon *t = TPMTrayIcon::ElemCreate();
    EXPECT_EQ(SavedText(t).substr(0, 11), "PMTrayIcon\n");
    // Keys in saved order; with the default single icon only iconFile0 follows iconQty.
    EXPECT_EQ(SavedKeys(t), (TKeys{"disabled", "denom", "source", "outSource", "showDenom", "showSource", "trayMode",
                                   "position", "size", "offlineIconFile", "iconQty", "iconFile0"}));
    int qty = 12;
    t->SetIconQty(qty);
    // Counts clamp to the range 1 to 10.
    EXPECT_EQ(qty, 10);
    qty = 0;
    t->SetIconQty(qty);
    EXPECT_EQ(qty, 1);
    qty = 3;
    t->SetIconQty(qty);
    std::string name = "Pumpe", source = "#3", out = "#8", file = PictureFile("a.png", Qt::red);
    bool off = false, on = true;
    int x = 30, y = 40;
    t->SetDenom(name);
    t->SetSource(source);
    t->SetOutSource(out);
    t->SetShowDenom(off);
    t->SetShowSource(on);
    t->SetTrayMode(on);
    t->SetIconFile(2, file);
    t->SetOfflineIconFile(file);
    t->SetPosX(x);
    t->SetPosY(y);
    // Hiding the name empties its label; the source label shows "=" and the formula.
    EXPECT_EQ(t->NameLabel->text(), "");
    EXPECT_EQ(t->SourceLabel->text(), "=" + Iso("#3"));
    const std::vector<std::string> keys = SavedKeys(t);
    // With three icons, three iconFile keys end the list.
    EXPECT_EQ(TKeys(keys.end() - 3, keys.end()), (TKeys{"iconFile0", "iconFile1", "iconFile2"}));
    // The copy cannot take tray mode from the original: it is saved off.
    off = false;
    t->SetTrayMode(off);
    ExpectCopiesKeepEverySavedValue(t);
    auto *loaded = static_cast<TPMTrayIcon *>(LoadedCopy(t));
    ASSERT_NE(loaded, nullptr);
    std::string back;
    loaded->GetIconFile(2, back);
    EXPECT_EQ(back, file);
    EXPECT_EQ(loaded->GetSourceText(), "#3");
}

using TrayIconListing = Listings;

TEST_F(TrayIconListing, RowsFollowTheIconCountAndTrayMode)
{
    TFakeTrayWindow window;
    TPMTrayIcon::MainWindow = window.Hooks();
    ASSERT_NE(TPMTrayIcon::Listing, nullptr);
    const auto &rows = TPMTrayIcon::Listing->Entries;
    // Rows 14 to 23 are the ten icon file rows, one per possible icon.
    ASSERT_EQ(rows.size(), 27u);
    auto *t = static_cast<TPMTrayIcon *>(TPMElement::CreateByClassName("TPMTrayIcon"));
    ASSERT_NE(t, nullptr);
    ShowListing(t);
    auto *out = dynamic_cast<TEEEEingang *>(rows[4]);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->CaptionLabel->text(), "Ausgang (Klick)");
    auto *first = dynamic_cast<TEEEBildDatei *>(rows[14]);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->CaptionLabel->text(), "Symboldatei (=0)");
    auto visible = [&] {
        int n = 0;
        for (int i = 14; i < 24; ++i)
            n += !rows[i]->isHidden();
        return n;
    };
    // Only as many icon file rows show as there are icons: one by default, four after the change.
    EXPECT_EQ(visible(), 1);
    int four = 4;
    t->SetIconQty(four);
    EXPECT_EQ(visible(), 4);
    bool on = true;
    t->SetTrayMode(on);
    // In tray mode the output row is hidden.
    EXPECT_TRUE(out->isHidden());
    std::string file = "/no/such/picture.png";
    // The static current row index chooses which icon file SetRowIconFile writes to, here icon 3.
    TEEEintrag::CurrentIndex = 3;
    t->SetRowIconFile(file);
    std::string back;
    t->GetIconFile(3, back);
    EXPECT_EQ(back, file);
    // The editor is hidden before the element it shows is deleted.
    TPropertyEditor::Hide();
    delete t;
    // Cleared before the local window, which the hooks capture, goes out of scope.
    TPMTrayIcon::MainWindow = {};
}
