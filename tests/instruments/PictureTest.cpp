// The picture instrument: the picture a value chooses, the view modes, the
// file names, and its save set; and the face loader it shares with the
// bitmap controls.

#include "ListingFixture.h"
#include "VisualOrder.h"
#include "PictureFiles.h"
#include "PictureFixture.h"
#include "PipeRescue.h"
#include "SaveSetHelpers.h"
#include "uPMBmpButton.h"
#include "uPMPicture.h"
#include "uLineFile.h"
#include "uPictureStore.h"
#include "ProjectFolder.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sys/stat.h>

class PictureInstrument : public PictureFolderTest {
protected:
    // A new file of one colour takes the name's place, as a program that
    // saves a picture often does: the store sees another file at once.
    void ReplacePicture(const std::string &name, int w, int h, QColor c)
    {
        WritePicture("new-" + name, w, h, c);
        ASSERT_EQ(::rename(InFolder("new-" + name).c_str(), InFolder(name).c_str()), 0);
    }
    // A picture instrument reading channel 1 with one picture per colour,
    // each in a size of its own (20 + 10 i wide, 10 high).
    TPMPicture *NewPicture(int qty)
    {
        TPMPicture *p = TPMPicture::ElemCreate();
        std::string source = "#1";
        p->SetSource(source);
        p->SetPicQty(qty);
        for (int i = 1; i <= qty; ++i) {
            const std::string n = std::to_string(i);
            std::string file = WritePicture("p" + n + ".png", 20 + 10 * i, 10);
            p->SetPicFile(i, file);
        }
        return p;
    }
    // The picture shown, as the index of its width; 0 when none is shown.
    static int ShownPicture(TPMPicture *p)
    {
        if (p->isHidden())
            return 0;
        const TImage *image = p->Images[std::size_t(p->CurrentIndex)];
        return image->isHidden() || image->IsEmpty() ? -1 : (image->Picture().width() - 20) / 10;
    }
};

TEST_F(PictureInstrument, NewPictureDefaults)
{
    TPMPicture *p = TPMPicture::ElemCreate();
    EXPECT_EQ(p->ElementType, 11);
    EXPECT_EQ(p->GetTypeName(), "PMPicture");
    EXPECT_EQ(p->IOMode, IOModeInput);
    EXPECT_EQ(p->size(), QSize(200, 200));
    EXPECT_EQ(p->InitVal, 1);
    EXPECT_EQ(p->ImagePanel->geometry(), QRect(6, 6, 188, 188));
    EXPECT_EQ(TextColor(p->NameLabel), 0x00FF00u);
    EXPECT_EQ(p->NameLabel->pos(), QPoint(4, 2));
    EXPECT_FALSE(p->isHidden());
    TPMElement::BuildRefreshList();
    EXPECT_EQ(TPMElement::RefreshList, std::vector<TPMElement *>{p});
}

// The value, rounded up, chooses the picture; 0 and below hide the
// instrument in run mode, and the next picture shows it again.
TEST_F(PictureInstrument, ValueChoosesThePictureAndZeroHidesIt)
{
    struct TCase {
        std::string frame;
        int shown;
    };
    const TCase cases[] = {
        {"#1F0;", 0},   {"#1F-1;", 0},        {"#1F0.3;", 1}, {"#1F1;", 1},  {"#1F1.5;", 2},
        {"#1F0;", 0},   {"#1F2.0000005;", 2}, {"#1F3;", 3},   {"#1F17;", 3}, {"#1F2;", 2},
        {"#1F0,5;", 1},
    };
    TPMPicture *p = NewPicture(3);
    CompileAll();
    ASSERT_TRUE(p->SourceOK);
    for (const TCase &c : cases) {
        Receive(c.frame);
        TPMElement::RefreshAll();
        EXPECT_EQ(ShownPicture(p), c.shown) << c.frame;
        EXPECT_EQ(p->HideInRun, c.shown == 0) << c.frame;
    }
    // A value that is no number chooses the last picture in use.
    p->SetValue(NAN);
    p->Refresh();
    EXPECT_EQ(ShownPicture(p), 3);
}

TEST_F(PictureInstrument, InEditModeZeroShowsTheFirstPicture)
{
    TPMPicture *p = NewPicture(3);
    p->SetValue(2);
    p->Refresh();
    TPMElement::IsEditMode = [] { return true; };
    p->SetValue(0);
    p->Refresh();
    EXPECT_EQ(ShownPicture(p), 1);
    EXPECT_TRUE(p->HideInRun) << "hidden again when the run page is shown";
}

// The initial value chooses the picture at once, also on loading.
TEST_F(PictureInstrument, InitialValueShowsItsPictureAtOnce)
{
    TPMPicture *p = NewPicture(2);
    double init = 2;
    p->SetInitVal(init);
    EXPECT_EQ(ShownPicture(p), 2);
    auto *copy = static_cast<TPMPicture *>(LoadedCopy(p));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(ShownPicture(copy), 2);
    init = 0;
    copy->SetInitVal(init);
    EXPECT_EQ(ShownPicture(copy), 0);
    init = 1;
    copy->SetInitVal(init);
    EXPECT_EQ(ShownPicture(copy), 1);
    copy->SetValue(2);
    copy->Refresh();
    copy->Reset();
    EXPECT_EQ(ShownPicture(copy), 1) << "a value reset shows the initial value's picture";
}

// How each view mode fills the instrument and which sizes follow the picture.
TEST_F(PictureInstrument, ViewModesSizeTheInstrumentFromThePicture)
{
    struct TCase {
        int mode;
        int picW, picH;
        QSize instrument;
        QRect image;
    };
    const TCase cases[] = {
        {TPMPicture::ModeFixWidth, 400, 300, {200, 153}, {0, 0, 188, 141}},
        {TPMPicture::ModeFixHeight, 300, 400, {153, 200}, {0, 0, 141, 188}},
        {TPMPicture::ModeOrig, 64, 48, {76, 60}, {0, 0, 64, 48}},
        {TPMPicture::ModeStretch, 400, 300, {200, 200}, {0, 0, 188, 188}},
        // Fit covers the panel: the wider picture overhangs it to the right.
        {TPMPicture::ModeFit, 400, 300, {200, 200}, {0, 0, 251, 188}},
        {TPMPicture::ModeFit, 300, 400, {200, 200}, {0, 0, 188, 251}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.mode);
        TPMPicture *p = TPMPicture::ElemCreate();
        int mode = c.mode;
        p->SetViewMode(mode);
        std::string file = WritePicture("v.png", c.picW, c.picH);
        p->SetPicFile(1, file);
        EXPECT_EQ(p->size(), c.instrument);
        EXPECT_EQ(p->Images[1]->geometry(), c.image);
        delete p;
    }
}

// A width typed in fixed-width mode keeps the picture's proportions; a
// frame width change does the same.
TEST_F(PictureInstrument, FixedWidthFollowsEveryResize)
{
    TPMPicture *p = TPMPicture::ElemCreate();
    std::string file = WritePicture("w.png", 400, 300);
    p->SetPicFile(1, file);
    int w = 412;
    p->SetSizeX(w);
    EXPECT_EQ(p->size(), QSize(412, 312));
    int f = 10;
    p->SetFrameWidth(f);
    EXPECT_EQ(p->size(), QSize(412, 314));
    int orig = TPMPicture::ModeOrig;
    p->SetViewMode(orig);
    EXPECT_EQ(p->size(), QSize(420, 320));
}

// A picture not shown while the instrument was resized fills it once chosen.
TEST_F(PictureInstrument, AChosenPictureFillsTheResizedInstrument)
{
    TPMPicture *p = NewPicture(2);
    int stretch = TPMPicture::ModeStretch;
    p->SetViewMode(stretch);
    int w = 300;
    p->SetSizeX(w);
    p->SetValue(2);
    p->Refresh();
    EXPECT_EQ(p->ImagePanel->width(), 288);
    EXPECT_EQ(p->Images[2]->geometry(), QRect(QPoint(0, 0), p->ImagePanel->size()));
}

// A file that cannot be read leaves its picture empty, without a word.
TEST_F(PictureInstrument, AMissingFileLeavesThePictureEmpty)
{
    TPMPicture *p = NewPicture(1);
    const QSize before = p->size();
    std::ofstream(InFolder("bad.png")) << "no picture";
    for (std::string name : {"missing.png", "bad.png"}) {
        p->SetPicFile(1, name);
        EXPECT_TRUE(p->Images[1]->IsEmpty()) << name;
        EXPECT_EQ(p->size(), before) << "no view-mode resize without a picture";
        std::string stored;
        p->GetPicFile(1, stored);
        EXPECT_EQ(stored, name);
    }
}

// Reducing the number of pictures drops the file keys above it from the
// next save, and a value beyond it chooses the last one in use.
TEST_F(PictureInstrument, SavesOnlyTheFilesInUse)
{
    using TKeys = std::vector<std::string>;
    TPMPicture *p = NewPicture(3);
    EXPECT_EQ(SavedText(p).substr(0, 10), "PMPICTURE\n");
    EXPECT_EQ(SavedKeys(p), (TKeys{"disabled", "denom", "source", "showDenom", "showSource", "viewMode",
                                   "position", "size", "picQty", "picFile1", "picFile2", "picFile3", "init", "font",
                                   "frameColor", "framewidth"}));
    EXPECT_NE(SavedText(p).find("\nviewMode fixWidth\n"), std::string::npos);
    EXPECT_NE(SavedText(p).find("\npicFile2 \"p2.png\"\n"), std::string::npos) << "stored as given";
    int qty = 2;
    p->SetPicQty(qty);
    EXPECT_EQ(SavedText(p).find("picFile3"), std::string::npos);
    p->SetValue(3);
    p->Refresh();
    EXPECT_EQ(ShownPicture(p), 2);
    qty = 0;
    p->SetPicQty(qty);
    EXPECT_EQ(qty, 1);
    qty = 11;
    p->SetPicQty(qty);
    EXPECT_EQ(qty, 10);
}

TEST_F(PictureInstrument, ReadBackAndCopiesKeepEverySavedValue)
{
    TPMPicture *p = NewPicture(2);
    int mode = TPMPicture::ModeStretch, x = 30, y = 40, w = 150;
    bool on = true;
    std::string name = "Tank";
    p->SetViewMode(mode);
    p->SetPosX(x);
    p->SetPosY(y);
    p->SetSizeX(w);
    p->SetDenom(name);
    p->SetShowDenom(on);
    p->SetShowSource(on);
    ExpectCopiesKeepEverySavedValue(p);
    auto *copy = static_cast<TPMPicture *>(LoadedCopy(p));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Images[2]->Picture().size(), QSize(40, 10)) << "reading a file key loads its picture";
    EXPECT_EQ(copy->NameLabel->text(), Iso("Tank") + "=" + Iso("#1"));
}

// A name without a folder is looked for in the project folder first, then
// in the working folder; the name itself is kept as given.
TEST_F(PictureInstrument, BareNamesAreFoundInTheProjectFolderThenTheWorkingFolder)
{
    QTemporaryDir work;
    const QString oldCurrent = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(work.path()));
    QImage(7, 7, QImage::Format_RGB32).save(work.filePath("both.png"));
    QImage(9, 9, QImage::Format_RGB32).save(work.filePath("work.png"));
    WritePicture("both.png", 5, 5);
    WritePicture("sub.png", 6, 6);
    QDir(work.path()).mkdir("pics");
    QImage(8, 8, QImage::Format_RGB32).save(work.filePath("pics/sub.png"));

    struct TCase {
        std::string name;
        int width; // of the picture read, 0 for none
    };
    const TCase cases[] = {
        {"both.png", 5},                 // the project folder comes first
        {"work.png", 9},                 // else the working folder
        {"pics/sub.png", 8},             // a name with a folder stands as it is
        {InFolder("sub.png"), 6},        // and so does a full one
        {"nowhere.png", 0},
    };
    for (const TCase &c : cases) {
        QImage picture;
        EXPECT_EQ(LoadFace(picture, c.name) == TPictureRead::Read, c.width > 0) << c.name;
        EXPECT_EQ(picture.width(), c.width) << c.name;
    }
    // Without a project folder only the working folder counts.
    UseProjectFolder("");
    QImage picture;
    EXPECT_EQ(LoadFace(picture, "both.png"), TPictureRead::Read);
    EXPECT_EQ(picture.width(), 7);
    QDir::setCurrent(oldCurrent);
}

// Any format the toolkit reads; a file that cannot be read keeps the picture
// there was; an empty name gives the built-in face.
TEST_F(PictureInstrument, TheLoaderReadsAnyFormatAndKeepsThePictureOnFailure)
{
    for (const char *name : {"a.png", "a.bmp", "a.jpg"}) {
        WritePicture(name, 12, 8);
        QImage picture;
        EXPECT_EQ(LoadFace(picture, name), TPictureRead::Read) << name;
        EXPECT_EQ(picture.size(), QSize(12, 8)) << name;
        EXPECT_EQ(LoadFace(picture, "missing.png"), TPictureRead::NoPicture);
        EXPECT_EQ(picture.size(), QSize(12, 8)) << name;
        EXPECT_EQ(LoadFace(picture, "", "PMBmpButtonUp"), TPictureRead::Read);
        EXPECT_EQ(picture.size(), QSize(86, 28));
    }
    struct TFace {
        const char *name;
        QSize size;
    };
    for (const TFace &f : {TFace{"PMBmpButtonUp", {86, 28}}, {"PMBmpButtonDown", {86, 28}},
                           {"PMBmpButtonOver", {86, 28}}, {"PMBmpSwitchOff", {43, 76}}, {"PMBmpSwitchOn", {43, 76}},
                           {"PMBmpSwitchMarked", {43, 76}}, {"PMBmpSliderBar", {60, 219}},
                           {"PMBmpSliderMarked", {60, 219}}, {"PMBmpSliderHandle", {30, 71}},
                           {"PMBmpSliderHandleMarked", {30, 71}}})
        EXPECT_EQ(DefaultFace(f.name).size(), f.size) << f.name;
    EXPECT_TRUE(DefaultFace("PMNothing").isNull());
    EXPECT_NE(DefaultFace("PMBmpButtonUp"), DefaultFace("PMBmpButtonDown"));
}

// On its own the toolkit reads no picture of more than about 33 megapixels: a
// picture of up to as many pixels as the largest instrument shows is read
// whole, of any kind.
TEST_F(PictureInstrument, LargePicturesAreReadUpToWhatTheLargestInstrumentShows)
{
    ASSERT_TRUE(WriteBlackPng(QString::fromStdString(InFolder("big.png")), 6000, 6000));
    TPMPicture *p = TPMPicture::ElemCreate();
    int orig = TPMPicture::ModeOrig;
    p->SetViewMode(orig);
    std::string name = "big.png";
    p->SetPicFile(1, name);
    EXPECT_EQ(p->Images[1]->Picture().size(), QSize(6000, 6000));
    EXPECT_EQ(p->size(), QSize(6012, 6012));
    delete p;

    ASSERT_TRUE(WriteBlackPng(QString::fromStdString(InFolder("grey.png")), 9000, 9000, 0));
    QImage picture;
    EXPECT_EQ(LoadFace(picture, "grey.png"), TPictureRead::Read);
    EXPECT_EQ(picture.size(), QSize(9000, 9000));
}

// A picture of more pixels than the largest instrument shows is not read,
// whatever its kind and however small its file (a blank picture of a billion
// pixels compresses to a megabyte): it is crossed out where it would show,
// and the picture there was stays.
TEST_F(PictureInstrument, APictureOfMorePixelsThanAnyInstrumentShowsIsCrossedOutUnread)
{
    struct TCase {
        int w, h, colourType; // 0 grey, 2 RGB, 6 RGBA
    };
    const TCase cases[] = {
        {9001, 9000, 0},     {9001, 9001, 2},   {9100, 9000, 6},
        {1000000, 1000, 0}, {1000000, 20000, 0}, {40000, 25000, 2},
    };
    TPMPicture *p = NewPicture(1);
    const QPoint corner = p->ImagePanel->geometry().topLeft();
    for (const TCase &c : cases) {
        const std::string name = "huge" + std::to_string(c.w) + "x" + std::to_string(c.h) + ".png";
        SCOPED_TRACE(name);
        ASSERT_TRUE(WriteBlackPng(QString::fromStdString(InFolder(name)), c.w, c.h, c.colourType));
        QImage picture = DefaultFace("PMBmpButtonUp");
        EXPECT_EQ(LoadFace(picture, name), TPictureRead::NotShown);
        EXPECT_EQ(picture.size(), QSize(86, 28));
        std::string file = name;
        p->SetPicFile(1, file);
        EXPECT_TRUE(p->Images[1]->Failed());
        EXPECT_EQ(p->grab().toImage().pixelColor(corner), QColor(Qt::red));
        QFile::remove(QString::fromStdString(InFolder(name)));
    }
}

// A picture that cannot be read into memory (a format read whole, too large
// for it) says so where it would show: the picture instrument shows a crossed
// box instead of nothing; a bitmap control crosses out the face it keeps.
TEST_F(PictureInstrument, APictureThatCannotBeShownIsCrossedOut)
{
    ASSERT_TRUE(WriteBmpHeader(QString::fromStdString(InFolder("huge.bmp")), 10000, 10000));
    QImage picture = DefaultFace("PMBmpButtonUp");
    EXPECT_EQ(LoadFace(picture, "huge.bmp"), TPictureRead::NotShown);
    EXPECT_EQ(picture.size(), QSize(86, 28)) << "the picture there was stays";

    TPMPicture *p = NewPicture(1);
    std::string name = "huge.bmp";
    p->SetPicFile(1, name);
    EXPECT_TRUE(p->Images[1]->IsEmpty());
    EXPECT_TRUE(p->Images[1]->Failed());
    const QPoint corner = p->ImagePanel->geometry().topLeft();
    EXPECT_EQ(p->grab().toImage().pixelColor(corner), QColor(Qt::red));
    name = WritePicture("green.png", 30, 10, Qt::green);
    p->SetPicFile(1, name);
    EXPECT_FALSE(p->Images[1]->Failed());
    EXPECT_NE(p->grab().toImage().pixelColor(corner), QColor(Qt::red));

    TPMBmpButton *b = TPMBmpButton::ElemCreate();
    name = "huge.bmp";
    b->SetFileImage(1, name);
    EXPECT_EQ(b->ImageUp->Picture(), DefaultFace("PMBmpButtonUp"));
    EXPECT_TRUE(b->ImageUp->Failed());
    name.clear(); // the built-in face again
    b->SetFileImage(1, name);
    EXPECT_FALSE(b->ImageUp->Failed());
}

// Whatever keeps a named picture from showing (no such file, no picture in
// it, no regular file, too large) shows the same crossed box, and where the
// pointer rests on it, the file in full and why; only no name at all shows
// nothing, or the built-in face, and says nothing.
TEST_F(PictureInstrument, ANamedPictureThatDoesNotShowIsCrossedOutWhateverTheReason)
{
    ASSERT_TRUE(WriteBmpHeader(QString::fromStdString(InFolder("huge.bmp")), 10000, 10000));
    std::ofstream(InFolder("text.png")) << "no picture";
    QDir(QString::fromStdString(InFolder(""))).mkdir("folder.png");
    WritePicture("green.png", 30, 10, Qt::green);
    TPMPicture *p = NewPicture(1);
    TPMBmpButton *b = TPMBmpButton::ElemCreate();
    std::string caption = "Los";
    bool show = true;
    b->SetDenom(caption);
    b->SetShowDenom(show);
    const QPoint corner = p->ImagePanel->geometry().topLeft();
    struct TCase {
        std::string name;
        QString file, why; // empty: not crossed out
    };
    const QString inFolder = QString::fromStdString(InFolder(""));
    const TCase cases[] = {
        // found in neither folder: the working folder's was the last one looked at
        {"missing.png", QDir::current().filePath("missing.png"), qt_error_string(ENOENT)},
        {"text.png", inFolder + "text.png", upicturestore::spicnopicture.Text()},
        {"folder.png", inFolder + "folder.png", ulinefile::slinefilenotregular.Text()},
        {"huge.bmp", inFolder + "huge.bmp", upicturestore::spictoolarge.Text().arg(10000).arg(10000).arg(81)},
        {"green.png", "", ""},
        {"", "", ""},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        std::string name = c.name;
        p->SetPicFile(1, name);
        b->SetFileImage(1, name);
        const bool crossed = !c.why.isEmpty();
        const QString failure = crossed ? c.file + u'\n' + c.why : QString();
        EXPECT_EQ(p->Images[1]->Failed(), crossed);
        EXPECT_EQ(p->grab().toImage().pixelColor(corner) == QColor(Qt::red), crossed);
        EXPECT_EQ(p->ImagePanel->toolTip(), failure) << "the panel under the picture takes the pointer";
        EXPECT_EQ(b->ImageUp->Failed(), crossed);
        EXPECT_EQ(b->ImageUp->Failure().Text(), failure);
        EXPECT_EQ(b->CaptionLabel->toolTip(), crossed ? FullText(b->CaptionLabel) + u'\n' + failure : QString())
            << "the caption over the face takes the pointer";
        EXPECT_FALSE(b->ImageUp->IsEmpty()) << "the face there was stays";
    }
}

// Every instrument naming one file shares one reading of it; a file changed
// since is read anew.
TEST_F(PictureInstrument, APictureFileIsReadOnceForEveryInstrumentNamingIt)
{
    std::string name = WritePicture("plant.png", 40, 30);
    TPMPicture *p = TPMPicture::ElemCreate(), *q = TPMPicture::ElemCreate();
    TPMBmpButton *b = TPMBmpButton::ElemCreate();
    p->SetPicFile(1, name);
    q->SetPicFile(1, name);
    b->SetFileImage(1, name);
    const uchar *pixels = p->Images[1]->Picture().constBits();
    EXPECT_EQ(q->Images[1]->Picture().constBits(), pixels);
    EXPECT_EQ(b->ImageUp->Picture().constBits(), pixels);

    WritePicture("plant.png", 50, 20);
    TPMPicture *r = TPMPicture::ElemCreate();
    r->SetPicFile(1, name);
    EXPECT_EQ(r->Images[1]->PictureSize(), QSize(50, 20));
}

// A picture shown smaller than it is is held at the size shown, and looks
// exactly as if drawn from the whole picture; shown larger again, it is read
// again and drawn from the whole.
TEST_F(PictureInstrument, APictureShownSmallerIsHeldAtTheSizeShownAndLooksTheSame)
{
    QImage picture(400, 300, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x * 7 % 256, y * 13 % 256, (x ^ y) % 256));
    ASSERT_TRUE(picture.save(QString::fromStdString(InFolder("pattern.png"))));
    picture = QImage(QString::fromStdString(InFolder("pattern.png")));
    for (int mode : {int(TPMPicture::ModeStretch), int(TPMPicture::ModeFixWidth), int(TPMPicture::ModeFit)}) {
        SCOPED_TRACE(mode);
        TPMPicture *p = TPMPicture::ElemCreate();
        p->SetViewMode(mode);
        for (int side : {100, 157, 600}) {
            SCOPED_TRACE(side);
            p->SetSizeX(side);
            p->SetSizeY(side);
            std::string name = "pattern.png";
            if (side == 100)
                p->SetPicFile(1, name);
            TImage *image = p->Images[1];
            TImage whole(p->ImagePanel); // the picture drawn from the whole, as before
            whole.SetStretch(mode == TPMPicture::ModeStretch);
            whole.SetProportional(mode != TPMPicture::ModeStretch);
            whole.SetPicture(picture);
            whole.setGeometry(image->geometry());
            EXPECT_EQ(image->grab().toImage(), whole.grab().toImage());
            const qint64 shownBytes = qint64(image->width()) * image->height() * 4;
            EXPECT_LE(image->HeldBytes(), std::max(shownBytes, picture.sizeInBytes()));
            if (shownBytes < picture.sizeInBytes()) {
                EXPECT_LE(image->HeldBytes(), shownBytes);
            }
        }
    }
}

// A picture of one colour shows in it, whatever kind of PNG holds it, drawn
// larger or smaller than it is; and the picture the store gives shrinks in it
// by the toolkit's own scaling too, as the tray's icon does.
TEST_F(PictureInstrument, APictureShowsInItsColourInEveryKindAndSize)
{
    TPMPicture *p = TPMPicture::ElemCreate();
    int stretch = TPMPicture::ModeStretch;
    p->SetViewMode(stretch);
    for (const TPngKind &kind : PngKinds())
        for (int side : {64, 256, 257, 1000}) {
            SCOPED_TRACE(std::string(kind.Name) + ", " + std::to_string(side) + " px");
            std::string name = std::string(kind.Name) + "-" + std::to_string(side) + ".png";
            ASSERT_TRUE(WriteOneColourPng(QString::fromStdString(InFolder(name)), side, kind));
            p->SetPicFile(1, name);
            for (int instrument : {100, 600}) {
                p->SetSizeX(instrument);
                p->SetSizeY(instrument);
                EXPECT_EQ(MostOff(p->Images[1]->grab().toImage(), PngKindColour(kind)), 0) << instrument << " px";
            }
            QImage picture;
            ASSERT_EQ(LoadFace(picture, name), TPictureRead::Read);
            EXPECT_EQ(MostOff(picture.scaled(side / 4, side / 4, Qt::KeepAspectRatio, Qt::SmoothTransformation),
                              PngKindColour(kind)),
                      0);
        }
}

// A size change draws a picture shown smaller than its file from what is
// held, as long as it is shown no larger than that each way; only a larger
// one reads the file again. The file replaced meanwhile by a green one tells
// when it was read.
TEST_F(PictureInstrument, ASizeChangeReadsTheFileAgainOnlyWhenShownLargerThanHeld)
{
    std::string name = WritePicture("swap.png", 400, 300, Qt::red);
    TPMPicture *p = TPMPicture::ElemCreate();
    int stretch = TPMPicture::ModeStretch, w = 212, h = 162;
    p->SetViewMode(stretch);
    p->SetSizeX(w);
    p->SetSizeY(h);
    p->SetPicFile(1, name);
    ReplacePicture(name, 400, 300, Qt::green);
    struct TStep {
        int w, h; // of the instrument; the picture shows 12 less each way
        QColor colour;
    };
    for (const TStep &s : {TStep{162, 162, Qt::red}, TStep{162, 112, Qt::red}, TStep{212, 112, Qt::green}}) {
        w = s.w;
        h = s.h;
        p->SetSizeX(w);
        p->SetSizeY(h);
        QCoreApplication::processEvents(); // the store lets go of what no one holds
        const QImage shown = p->Images[1]->grab().toImage();
        EXPECT_EQ(shown.size(), QSize(s.w - 12, s.h - 12));
        EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() / 2), s.colour) << s.w << "x" << s.h;
    }
}

// A file replaced on disk by a picture of other proportions shows with its
// own once it is read again, and the instrument follows them as its view
// mode asks.
TEST_F(PictureInstrument, AReplacedFileShowsWithItsOwnProportions)
{
    std::string name = WritePicture("swap.png", 400, 300, Qt::red);
    TPMPicture *p = TPMPicture::ElemCreate();
    int w = 112;
    p->SetSizeX(w); // fixed width: 112 x 87, the picture shown at 100 x 75
    p->SetPicFile(1, name);
    ASSERT_EQ(p->size(), QSize(112, 87));
    ReplacePicture(name, 300, 400, Qt::green);
    w = 212;
    p->SetSizeX(w);
    EXPECT_EQ(p->Images[1]->PictureSize(), QSize(300, 400));
    EXPECT_EQ(p->size(), QSize(212, 279));
    const QImage shown = p->Images[1]->grab().toImage();
    EXPECT_EQ(shown.size(), QSize(200, 267));
    EXPECT_EQ(shown.pixelColor(100, 250), QColor(Qt::green)) << "not squeezed into the old picture's 200 x 150";
}

// What no instrument holds any longer is let go once the event loop turns,
// but not while a project loads: its instruments may name the file again.
TEST_F(PictureInstrument, PicturesNoOneHoldsAreLetGo)
{
    QImage big(4000, 3000, QImage::Format_RGB32);
    big.fill(Qt::blue);
    ASSERT_TRUE(big.save(QString::fromStdString(InFolder("big.png"))));
    big = QImage();
    TPMPicture *p = TPMPicture::ElemCreate();
    int orig = TPMPicture::ModeOrig;
    p->SetViewMode(orig);
    std::string name = "big.png";
    p->SetPicFile(1, name);
    QCoreApplication::processEvents();
    EXPECT_GE(TPictureStore::Bytes(), qint64(4000) * 3000 * 4) << "held by the instrument";
    ProjectLoading = true;
    delete p;
    QCoreApplication::processEvents();
    EXPECT_GE(TPictureStore::Bytes(), qint64(4000) * 3000 * 4) << "kept while a project loads";
    ProjectLoading = false;
    TPictureStore::PruneLater();
    QCoreApplication::processEvents();
    EXPECT_LE(TPictureStore::Bytes(), TPictureStore::KeptBytes);
}

// A picture name that stands for a named pipe (from a project file or typed
// in) is no picture: reading it would wait for a writer, and hold the GUI,
// for ever. It counts as a file that cannot be read.
TEST_F(PictureInstrument, APipeIsNoPictureAndNeverHoldsTheCall)
{
    std::string pipe = InFolder("pipe.png");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    auto returnsInTime = [&](const std::function<void()> &call) { return ReturnsWithoutPeer(pipe, call); };

    QImage picture = DefaultFace("PMBmpButtonUp");
    TPictureRead read = TPictureRead::Read;
    EXPECT_TRUE(returnsInTime([&] { read = LoadFace(picture, pipe); }));
    EXPECT_EQ(read, TPictureRead::NoPicture);
    EXPECT_EQ(picture.size(), QSize(86, 28)) << "the picture there was stays";

    TPMPicture *p = NewPicture(1);
    const QSize before = p->size();
    EXPECT_TRUE(returnsInTime([&] { p->SetPicFile(1, pipe); }));
    EXPECT_TRUE(p->Images[1]->IsEmpty());
    EXPECT_EQ(p->size(), before);

    TPMBmpButton *b = TPMBmpButton::ElemCreate();
    std::string face = WritePicture("face.png", 50, 20);
    b->SetFileImage(1, face);
    EXPECT_TRUE(returnsInTime([&] { b->SetFileImage(1, pipe); }));
    EXPECT_EQ(b->ImageUp->Picture().size(), QSize(50, 20));
    EXPECT_EQ(b->size(), QSize(62, 32));
}

using PictureListing = Listings;

// The size row's edits follow the view mode; the file rows the pictures in use.
TEST_F(PictureListing, RowsFollowTheViewModeAndThePictureCount)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("orig.png");
    QImage(64, 48, QImage::Format_RGB32).save(file);
    EXPECT_EQ(TPMPicture::Listing->Entries.size(), 30u);
    TPMPicture *p = TPMPicture::ElemCreate();
    std::string name = file.toStdString();
    p->SetPicFile(1, name);
    ShowListing(p);
    auto *size = dynamic_cast<TEEEIntPaar *>(TPMPicture::Listing->Entries[8]);
    ASSERT_NE(size, nullptr);
    struct TCase {
        int mode;
        bool widthEnabled, heightEnabled;
    };
    for (const TCase &c : {TCase{TPMPicture::ModeFit, true, true}, {TPMPicture::ModeStretch, true, true},
                           {TPMPicture::ModeFixWidth, true, false}, {TPMPicture::ModeFixHeight, false, true},
                           {TPMPicture::ModeOrig, false, false}}) {
        int mode = c.mode;
        p->SetViewMode(mode);
        EXPECT_EQ(size->Edit1->isEnabled(), c.widthEnabled) << c.mode;
        EXPECT_EQ(size->Edit2->isEnabled(), c.heightEnabled) << c.mode;
    }
    EXPECT_EQ(p->size(), QSize(76, 60));
    EXPECT_EQ(size->Edit1->text(), "76");
    EXPECT_EQ(size->Edit2->text(), "60");

    auto fileRowShown = [](int i) { return !TPMPicture::Listing->Entries[std::size_t(10 + i)]->isHidden(); };
    EXPECT_TRUE(fileRowShown(1));
    EXPECT_FALSE(fileRowShown(2));
    auto *qtyRow = dynamic_cast<TEEEIntFeld *>(TPMPicture::Listing->Entries[10]);
    ASSERT_NE(qtyRow, nullptr);
    qtyRow->Edit->setText("3");
    emit qtyRow->Edit->editingFinished();
    for (int i = 1; i <= TPMPicture::MaxPictures; ++i)
        EXPECT_EQ(fileRowShown(i), i <= 3) << i;
    auto *row2 = dynamic_cast<TEEEBildDatei *>(TPMPicture::Listing->Entries[12]);
    ASSERT_NE(row2, nullptr);
    EXPECT_EQ(row2->CaptionLabel->text(), "Bilddatei (=2)");
    row2->Edit->setText(QString::fromStdString(name));
    emit row2->Edit->editingFinished();
    EXPECT_EQ(p->Images[2]->Picture().size(), QSize(64, 48)) << "the row writes its own picture";
    EXPECT_TRUE(p->Images[3]->IsEmpty());
    TPropertyEditor::Hide();
}
