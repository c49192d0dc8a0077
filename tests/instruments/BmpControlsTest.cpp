// The bitmap button, switch and slider: sizes from their pictures, the face
// under press and hover, the frames they send through a real UDP port, and
// their save sets and listings.

#include "ListingFixture.h"
#include "PictureFixture.h"
#include "SaveSetHelpers.h"
#include "VisualOrder.h"
#include "uPMBmpButton.h"
#include "uPMBmpSlider.h"
#include "uPMBmpSwitch.h"
#include "uPMPicture.h"
#include "uPoReader.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <cmath>

using TFrames = std::vector<std::string>;

// Fixture for the bitmap button, switch and slider. It builds on PictureFolderTest, whose
// WritePicture and DefaultFace supply picture files and built-in faces.
class BitmapControls : public PictureFolderTest {
protected:
    template <class T>
    static T *NewControl(const std::string &source)
    {
        // SetSource takes a non-const reference, so the source is first copied into a local
        // string.
        T *c = T::ElemCreate();
        std::string s = source;
        c->SetSource(s);
        return c;
    }
    // The button's face now shown: 'U'p, 'D'own, 'O'ver, or '?' when not exactly one.
    static char ButtonFace(TPMBmpButton *b)
    {
        // Counts the visible faces, so a state that shows two faces at once reads as '?' instead
        // of passing as one face.
        const int shown = !b->ImageUp->isHidden() + !b->ImageDown->isHidden() + !b->ImageOver->isHidden();
        if (shown != 1)
            return '?';
        return !b->ImageUp->isHidden() ? 'U' : !b->ImageDown->isHidden() ? 'D' : 'O';
    }
    // Presses and releases the left button at (x, y) of the slider's caption label.
    static void DragTo(TPMBmpSlider *s, QPoint press, QPoint release)
    {
        // The press and the release go to the caption label, which covers the whole travel and
        // receives the mouse.
        QTest::mousePress(s->CaptionLabel, Qt::LeftButton, {}, press);
        QTest::mouseRelease(s->CaptionLabel, Qt::LeftButton, {}, release);
    }
    // The top of a vertical slider's handle at position p.
    static int HandleTopAt(TPMBmpSlider *s, double p)
    {
        // Position 0 lies at TravelEnd (the bottom) and 1 at TravelStart, with the handle centred
        // on that point. With the built-in faces, position 0 gives 189 - 0 - 71 / 2 = 154, and
        // position 1 gives 189 - 148 - 35 = 6.
        return s->TravelEnd - int(std::trunc(p * (s->TravelEnd - s->TravelStart))) - s->HandleImage->height() / 2;
    }
};

TEST_F(BitmapControls, NewControlsTakeTheirSizeFromTheBuiltInFaces)
{
    // Each control's size is its built-in face plus a 6-pixel frame on every side: the button's
    // 86x28 face gives 98x40.
    TPMBmpButton *b = TPMBmpButton::ElemCreate();
    EXPECT_EQ(b->ElementType, 19);
    EXPECT_EQ(b->GetTypeName(), "PMBmpButton");
    EXPECT_EQ(b->IOMode, IOModeOutput);
    EXPECT_EQ(b->size(), QSize(98, 40));
    EXPECT_EQ(b->GetDenomText(), "Taster");
    EXPECT_EQ(b->CaptionLabel->text(), "Taster");
    EXPECT_EQ(b->CaptionLabel->geometry(), QRect(6, 6, 86, 28));
    EXPECT_EQ(b->ImageUp->geometry(), QRect(6, 6, 86, 28));
    EXPECT_EQ(ButtonFace(b), 'U');
    EXPECT_EQ(b->Frame()->BrushColor(), 0x707070u);
    EXPECT_TRUE(b->ShowAnim);

    // The switch shows no caption and starts in position 0, with only Image0 visible.
    TPMBmpSwitch *s = TPMBmpSwitch::ElemCreate();
    EXPECT_EQ(s->ElementType, 20);
    EXPECT_EQ(s->GetTypeName(), "PMBmpSwitch");
    EXPECT_EQ(s->size(), QSize(55, 88));
    EXPECT_EQ(s->GetDenomText(), "Schalter");
    EXPECT_TRUE(s->CaptionLabel->text().isEmpty());
    EXPECT_TRUE(s->SwitchOff);
    EXPECT_FALSE(s->Image0->isHidden());
    EXPECT_TRUE(s->Image1->isHidden());

    // The built-in slider's travel runs from 41 to 189, so its length is 148. Bar and caption
    // label share one rectangle inside the frame.
    TPMBmpSlider *sl = TPMBmpSlider::ElemCreate();
    EXPECT_EQ(sl->ElementType, 21);
    EXPECT_EQ(sl->GetTypeName(), "PMBmpSlider");
    EXPECT_EQ(sl->size(), QSize(72, 231));
    EXPECT_EQ(sl->GetDenomText(), "Schieberegler");
    EXPECT_EQ(sl->TravelStart, 41);
    EXPECT_EQ(sl->TravelEnd, 189);
    EXPECT_EQ(sl->BarImage->geometry(), QRect(6, 6, 60, 219));
    EXPECT_EQ(sl->HandleImage->geometry(), QRect(21, 154, 30, 71)) << "at position 0, the bottom";
    EXPECT_EQ(sl->CaptionLabel->geometry(), QRect(6, 6, 60, 219));
    EXPECT_EQ(sl->GetValue(), 0);

    // None of the three new controls adds anything to the refresh list.
    TPMElement::BuildRefreshList();
    EXPECT_TRUE(TPMElement::RefreshList.empty());
}

// Pressing shows the pressed face, hovering the highlighted one; a custom
// released picture without its own pressed or highlighted one keeps showing.
TEST_F(BitmapControls, ButtonFaceFollowsPressAndHover)
{
    struct TCase {
        bool upFile, downFile, overFile;
        char idle, hovered, pressed, pressedHovered;
    };
    // Columns: which custom files are set, then the face expected idle, hovered, pressed outside
    // and pressed while hovered. A custom released picture with no pressed picture stays on 'U'
    // when pressed.
    const TCase cases[] = {
        {false, false, false, 'U', 'O', 'D', 'D'},
        {true, false, false, 'U', 'U', 'U', 'U'},
        {true, true, false, 'U', 'U', 'D', 'D'},
        {true, false, true, 'U', 'O', 'U', 'O'},
        {false, true, true, 'U', 'O', 'D', 'D'},
    };
    // The three pictures are written once and shared by every case; a case that does not use a
    // file passes an empty name.
    WritePicture("up.png", 90, 30, Qt::gray);
    WritePicture("down.png", 90, 30, Qt::darkGray);
    WritePicture("over.png", 90, 30, Qt::white);
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.upFile << c.downFile << c.overFile);
        TPMBmpButton *b = TPMBmpButton::ElemCreate();
        for (auto [use, face, file] : {std::tuple{c.upFile, TPMBmpButton::FaceUp, "up.png"},
                                       {c.downFile, TPMBmpButton::FaceDown, "down.png"},
                                       {c.overFile, TPMBmpButton::FaceOver, "over.png"}}) {
            std::string name = use ? file : "";
            // An empty name keeps the built-in face for that slot.
            b->SetFileImage(face, name);
        }
        QLabel *l = b->CaptionLabel;
        EXPECT_EQ(ButtonFace(b), c.idle);
        Enter(l);
        EXPECT_EQ(ButtonFace(b), c.hovered);
        // Left press while hovered shows the pressed-hovered column; the release returns to the
        // hovered face.
        QTest::mousePress(l, Qt::LeftButton);
        EXPECT_EQ(ButtonFace(b), c.pressedHovered);
        QTest::mouseRelease(l, Qt::LeftButton);
        EXPECT_EQ(ButtonFace(b), c.hovered);
        Leave(l);
        // After Leave, a right press checks the pressed face without hover.
        QTest::mousePress(l, Qt::RightButton);
        EXPECT_EQ(ButtonFace(b), c.pressed);
        QTest::mouseRelease(l, Qt::RightButton);
        EXPECT_EQ(ButtonFace(b), c.idle);
        delete b;
    }
}

TEST_F(BitmapControls, ButtonSizeFollowsTheReleasedPicture)
{
    TPMBmpButton *b = TPMBmpButton::ElemCreate();
    std::string up = WritePicture("big.png", 120, 60);
    b->SetFileImage(TPMBmpButton::FaceUp, up);
    // A 120x60 released picture gives 120 + 2 * 6 = 132 by 60 + 2 * 6 = 72. The pressed face takes
    // the same rectangle, and the built-in pressed and hovered faces are dropped.
    EXPECT_EQ(b->size(), QSize(132, 72));
    EXPECT_EQ(b->ImageDown->geometry(), QRect(6, 6, 120, 60));
    EXPECT_FALSE(b->UseDownImage);
    EXPECT_FALSE(b->UseOverImage);
    // A file that cannot be read keeps the face and the size.
    std::string missing = "missing.png";
    // A file that cannot be read leaves the previous picture in place.
    b->SetFileImage(TPMBmpButton::FaceUp, missing);
    EXPECT_EQ(b->size(), QSize(132, 72));
    EXPECT_EQ(b->ImageUp->Picture().size(), QSize(120, 60));
    std::string none;
    // An empty name brings back the built-in face, its size and the built-in pressed and hovered
    // faces.
    b->SetFileImage(TPMBmpButton::FaceUp, none);
    EXPECT_EQ(b->size(), QSize(98, 40));
    EXPECT_EQ(b->ImageUp->Picture(), DefaultFace("PMBmpButtonUp"));
    EXPECT_TRUE(b->UseDownImage);
    EXPECT_TRUE(b->UseOverImage);
    int f = 10;
    // A 10-pixel frame moves the label to (10, 10) and grows the size to 86 + 20 by 28 + 20.
    b->SetFrameWidth(f);
    EXPECT_EQ(b->size(), QSize(106, 48));
    EXPECT_EQ(b->CaptionLabel->geometry(), QRect(10, 10, 86, 28));
}

// A picture larger than an instrument may be makes the instrument as large as
// it may be, no larger, so the picture instrument's saved size reads back;
// in every mode in which the size follows the picture.
TEST_F(BitmapControls, SizesFromPicturesKeepTheInstrumentsLimit)
{
    std::string wide = WritePicture("wide.png", 20000, 4), tall = WritePicture("tall.png", 4, 20000);
    for (std::string *name : {&wide, &tall}) {
        SCOPED_TRACE(*name);
        // The long side stops at 9000; the short side is the 4-pixel picture plus 2 * 6 of frame.
        const QSize expected = name == &wide ? QSize(9000, 16) : QSize(16, 9000);
        std::vector<TPMBmpControl *> controls{TPMBmpButton::ElemCreate(), TPMBmpSwitch::ElemCreate(),
                                              TPMBmpSlider::ElemCreate()};
        for (TPMBmpControl *c : controls) {
            // File slot 1 is the released face for the button and the main picture for the switch
            // and slider.
            c->SetFileImage(1, *name);
            EXPECT_EQ(c->size(), expected) << c->GetTypeName();
        }
        TPMPicture *p = TPMPicture::ElemCreate();
        // In ModeOrig the picture instrument takes the picture's own size and must stop at the
        // same limit.
        int orig = TPMPicture::ModeOrig;
        p->SetViewMode(orig);
        p->SetPicFile(1, *name);
        EXPECT_EQ(p->size(), expected);
        // A read-back copy must give the same size, so the saved size stays within the limit.
        TPMElement *copy = LoadedCopy(p);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->size(), expected);
    }
    // A side that follows the picture's proportions stops there too.
    const struct {
        int mode;
        std::string *name;
        QSize expected;
    } follows[] = {{TPMPicture::ModeFixWidth, &tall, {200, 9000}}, {TPMPicture::ModeFixHeight, &wide, {9000, 200}}};
    for (const auto &c : follows) {
        SCOPED_TRACE(*c.name);
        TPMPicture *p = TPMPicture::ElemCreate();
        int mode = c.mode;
        p->SetViewMode(mode);
        p->SetPicFile(1, *c.name);
        EXPECT_EQ(p->size(), c.expected);
        TPMElement *copy = LoadedCopy(p);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->size(), c.expected);
    }
}

// The push button's four modes, with either decimal separator, through a UDP port.
TEST_F(BitmapControls, ButtonSendsInEachModeThroughAUdpPort)
{
    enum TAction { Click, RightPressRelease, PressOutsideRelease };
    struct TCase {
        int mode;
        TAction action;
        std::string freeText;
        double freeNumber;
        char sep;
        TFrames sent;
    };
    // Frames are source, then F with a number or S with text, then ';'. Standard sends 1 only for
    // a complete left click. DoubleNotify also sends 1 then 0 for a right press and release, and
    // the free modes send their text or number in the current decimal separator.
    const TCase cases[] = {
        {TPMButton::ModeStandard, Click, "", 0, '.', {"#5F1;"}},
        {TPMButton::ModeStandard, RightPressRelease, "", 0, '.', {}},
        {TPMButton::ModeStandard, PressOutsideRelease, "", 0, '.', {}},
        {TPMButton::ModeDoubleNotify, Click, "", 0, '.', {"#5F1;", "#5F0;"}},
        {TPMButton::ModeDoubleNotify, RightPressRelease, "", 0, ',', {"#5F1;", "#5F0;"}},
        {TPMButton::ModeFreeText, Click, "", 0, '.', {"#5S;"}},
        {TPMButton::ModeFreeText, Click, "Pumpe an", 0, ',', {"#5SPumpe an;"}},
        {TPMButton::ModeFreeNumber, Click, "", 0.5, ',', {"#5F0,5;"}},
        {TPMButton::ModeFreeNumber, Click, "", 12.5, '.', {"#5F12.5;"}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " action " << c.action << " sep " << c.sep);
        // The guard sets the decimal separator for this case only.
        TSettingsSepGuard sep(c.sep);
        auto *b = NewControl<TPMBmpButton>("#5");
        int mode = c.mode;
        std::string text = c.freeText;
        double number = c.freeNumber;
        b->SetMode(mode);
        b->SetFreeText(text);
        b->SetFreeNumber(number);
        // Compiling and connecting have to happen before the click, so that the click can send.
        CompileAll();
        ConnectUdp();
        switch (c.action) {
        case Click: QTest::mouseClick(b->CaptionLabel, Qt::LeftButton); break;
        case RightPressRelease:
            QTest::mousePress(b->CaptionLabel, Qt::RightButton);
            QTest::mouseRelease(b->CaptionLabel, Qt::RightButton);
            break;
        case PressOutsideRelease:
            QTest::mousePress(b->CaptionLabel, Qt::LeftButton);
            // The release at x = -20 lies outside the label, so the press is cancelled.
            QTest::mouseRelease(b->CaptionLabel, Qt::LeftButton, {}, QPoint(-20, 5));
            break;
        }
        EXPECT_EQ(PeerFrames(c.sent.size()), c.sent);
        // The animation shows one Sent colour for each frame sent, and none when nothing is sent.
        EXPECT_EQ(AnimColors(b), std::vector<TColor>(c.sent.size(), Sent));
        EndRun();
        delete b;
    }
}

// Each click flips the position and sends its digit, after the mode's prefix.
TEST_F(BitmapControls, SwitchSendsTheNewPositionDigitThroughAUdpPort)
{
    struct TCase {
        int mode;
        std::string freeText;
        double freeNumber;
        char sep;
        TFrames sent;
    };
    // The position digit is appended right after the mode's prefix: free number 2.5 becomes
    // "2.51", and 12 becomes "121" with no decimals.
    const TCase cases[] = {
        {TPMBmpSwitch::ModeStandard, "", 0, '.', {"#3F1;", "#3F0;"}},
        {TPMBmpSwitch::ModeFreeText, "Pumpe", 0, ',', {"#3SPumpe1;", "#3SPumpe0;"}},
        {TPMBmpSwitch::ModeFreeNumber, "", 2.5, '.', {"#3F2.51;", "#3F2.50;"}},
        {TPMBmpSwitch::ModeFreeNumber, "", 2.5, ',', {"#3F2,51;", "#3F2,50;"}},
        {TPMBmpSwitch::ModeFreeNumber, "", 12, ',', {"#3F121;", "#3F120;"}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " sep " << c.sep);
        TSettingsSepGuard sep(c.sep);
        auto *s = NewControl<TPMBmpSwitch>("#3");
        int mode = c.mode;
        std::string text = c.freeText;
        double number = c.freeNumber;
        s->SetMode(mode);
        s->SetFreeText(text);
        s->SetFreeNumber(number);
        CompileAll();
        ConnectUdp();
        QTest::mouseClick(s->CaptionLabel, Qt::LeftButton);
        // The first click leaves position 0: Image1 is shown and Image0 hidden.
        EXPECT_FALSE(s->SwitchOff);
        EXPECT_FALSE(s->Image1->isHidden());
        EXPECT_TRUE(s->Image0->isHidden());
        QTest::mouseClick(s->CaptionLabel, Qt::LeftButton);
        EXPECT_TRUE(s->SwitchOff);
        // The right click comes after the two left clicks; only two frames are expected.
        QTest::mouseClick(s->CaptionLabel, Qt::RightButton);
        EXPECT_EQ(PeerFrames(c.sent.size()), c.sent);
        EndRun();
        delete s;
    }
}

// The position flips also when nothing can be sent; the animation says why.
TEST_F(BitmapControls, SwitchFlipsAlsoWhenNothingIsSent)
{
    struct TCase {
        std::string source;
        bool connected;
        TColor anim;
    };
    // "#3" without a run shows NotSent. "#3+1" with a run is expected to fail compilation and
    // shows NotCompiled. In both cases the position still flips.
    for (const TCase &c : {TCase{"#3", false, NotSent}, TCase{"#3+1", true, NotCompiled}}) {
        auto *s = NewControl<TPMBmpSwitch>(c.source);
        CompileAll();
        if (c.connected)
            Connect();
        // B1MouseClick is called directly, without a mouse event, as a click on the switch.
        s->B1MouseClick();
        EXPECT_FALSE(s->SwitchOff) << c.source;
        EXPECT_EQ(AnimColors(s), std::vector<TColor>{c.anim}) << c.source;
        EndRun();
        delete s;
    }
}

TEST_F(BitmapControls, SwitchHighlightsTheFaceOfItsPosition)
{
    TPMBmpSwitch *s = TPMBmpSwitch::ElemCreate();
    Enter(s->CaptionLabel);
    // While hovered, only the highlighted face of the current position is visible.
    EXPECT_FALSE(s->Image0Marked->isHidden());
    EXPECT_TRUE(s->Image1Marked->isHidden());
    s->B1MouseClick();
    EXPECT_TRUE(s->Image0Marked->isHidden());
    EXPECT_FALSE(s->Image1Marked->isHidden());
    EXPECT_FALSE(s->Image1->isHidden()) << "the highlight lies over the plain face";
    Leave(s->CaptionLabel);
    EXPECT_TRUE(s->Image1Marked->isHidden());

    // A custom position-0 picture without highlighted ones: hovering changes nothing.
    std::string file = WritePicture("pos0.png", 60, 120);
    // Slot 1 is the position-0 picture. A 60x120 picture gives 72x132, and Image1 takes the same
    // rectangle.
    s->SetFileImage(1, file);
    EXPECT_EQ(s->size(), QSize(72, 132));
    EXPECT_EQ(s->Image1->geometry(), QRect(6, 6, 60, 120));
    Enter(s->CaptionLabel);
    EXPECT_TRUE(s->Image0Marked->isHidden());
    EXPECT_TRUE(s->Image1Marked->isHidden());
    std::string marked = WritePicture("mark1.png", 60, 120);
    // Slot 4 is the highlighted picture for position 1. Leaving and re-entering shows it in
    // position 1, where the earlier click left the switch.
    s->SetFileImage(4, marked);
    Leave(s->CaptionLabel);
    Enter(s->CaptionLabel);
    EXPECT_FALSE(s->Image1Marked->isHidden()) << "position 1 has its own highlighted picture now";
}

// Where a release on the travel sends, with steps, ranges, decimals and both
// separators; steps cut toward position 0.
TEST_F(BitmapControls, SliderSendsItsPositionScaledToTheRangeOnRelease)
{
    struct TCase {
        int steps;
        double min, max;
        int decimal;
        bool fixed;
        char sep;
        int y; // label coordinate; the travel runs from 41 (position 1) to 189 (0)
        std::string sent;
    };
    // The travel is 148 long, so y = 115 gives (189 - 115) / 148 = 0.5. Steps cut toward 0: y = 42
    // gives 147 / 148 * 20 = 19.86, which becomes 19, so 0.95 and 95. With 4 steps over -10..10, y
    // = 79 gives 2.97 steps, cut to 2, so 0. A falling range 100..0 at 0.25 gives 75. With
    // -1e308..1e308, max - min overflows a double, yet 1e308..-1e308 at 14/20 = 0.7 still sends
    // the finite -4E+307.
    const TCase cases[] = {
        {20, 0, 100, 20, false, '.', 115, "#4F50;"},
        {20, 0, 100, 20, false, '.', 41, "#4F100;"},
        {20, 0, 100, 20, false, '.', 42, "#4F95;"},
        {20, 0, 100, 20, false, '.', 189, "#4F0;"},
        {20, 0, 100, 20, false, '.', 300, "#4F0;"}, // beyond the ends, along the travel
        {20, 0, 100, 20, false, '.', -50, "#4F100;"},
        {4, -10, 10, 20, false, '.', 189, "#4F-10;"},
        {4, -10, 10, 20, false, '.', 152, "#4F-5;"},
        {4, -10, 10, 20, false, '.', 79, "#4F0;"},
        {4, -10, 10, 20, false, '.', 42, "#4F5;"},
        {4, -10, 10, 20, false, '.', 41, "#4F10;"},
        {20, 0, 1, 2, true, '.', 115, "#4F0.50;"},
        {20, 0, 1, 2, true, ',', 115, "#4F0,50;"},
        {20, 0, 10, 2, true, ',', 115, "#4F5,00;"},
        {20, 0, 10, 2, true, '.', 41, "#4F10.00;"},
        {20, 0, 1, 0, false, ',', 152, "#4F0;"},
        {20, 0, 1, 1, false, ',', 152, "#4F0,2;"},
        {20, 100, 0, 20, false, '.', 152, "#4F75;"}, // a falling range
        {20, 0, 148, 20, false, '.', 150, "#4F37;"},
        {0, 0, 148, 20, false, '.', 150, "#4F39;"}, // no steps: continuous
        {-3, 0, 148, 20, false, ',', 150, "#4F39;"},
        {20, 7, 7, 20, false, '.', 115, "#4F7;"},    // an empty range
        {20, -1e308, 1e308, 20, false, '.', 189, "#4F-1E+308;"}, // wider than a double holds
        {20, -1e308, 1e308, 20, false, '.', 115, "#4F0;"},
        {20, -1e308, 1e308, 20, false, '.', 41, "#4F1E+308;"},
        {20, 1e308, -1e308, 20, false, '.', 79, "#4F-4E+307;"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.steps << " steps, " << c.min << ".." << c.max << ", y " << c.y);
        TSettingsSepGuard sep(c.sep);
        auto *s = NewControl<TPMBmpSlider>("#4");
        int steps = c.steps, decimal = c.decimal;
        double min = c.min, max = c.max;
        bool fixed = c.fixed;
        s->SetSlideSteps(steps);
        s->SetMinScale(min);
        s->SetMaxScale(max);
        s->SetDecimal(decimal);
        s->SetFixedDecimal(fixed);
        CompileAll();
        ConnectUdp();
        // Each case presses mid-travel at y = 115 and releases at the case's y, so only the
        // release point decides what is sent.
        DragTo(s, QPoint(30, 115), QPoint(30, c.y));
        EXPECT_EQ(PeerFrames(1), TFrames{c.sent});
        // Releases beyond either end of the travel still leave Position within 0..1.
        EXPECT_GE(s->Position, 0.0);
        EXPECT_LE(s->Position, 1.0);
        // After the send the handle rests at the position that was sent.
        EXPECT_EQ(s->HandleImage->y(), HandleTopAt(s, s->Position));
        EndRun();
        delete s;
    }
}

// Dragging moves the handle but sends nothing; leaving the band across the
// travel brings the handle back to the last value sent, and a release there
// sends that value again, never one outside the range.
TEST_F(BitmapControls, SliderReleaseOutsideTheBandReturnsToTheLastValue)
{
    auto *s = NewControl<TPMBmpSlider>("#4");
    CompileAll();
    ConnectUdp();
    // The first send sets the last value to 50, which the rest of the test falls back to.
    DragTo(s, QPoint(30, 115), QPoint(30, 115));
    EXPECT_EQ(PeerFrames(1), TFrames{"#4F50;"});
    EXPECT_EQ(s->GetValue(), 50);

    // y = 78 is (189 - 78) / 148 = 0.75. Moving to y = 152 gives 0.25, and the handle follows, but
    // nothing is sent while dragging.
    QTest::mousePress(s->CaptionLabel, Qt::LeftButton, {}, QPoint(30, 78));
    EXPECT_EQ(s->HandleImage->y(), HandleTopAt(s, 0.75));
    QTest::mouseMove(s->CaptionLabel, QPoint(30, 152));
    EXPECT_EQ(s->HandleImage->y(), HandleTopAt(s, 0.25));
    // x = -5 is outside the band across the travel, so the handle returns to the last value sent,
    // 0.5.
    QTest::mouseMove(s->CaptionLabel, QPoint(-5, 152));
    EXPECT_EQ(s->HandleImage->y(), HandleTopAt(s, 0.5));
    // x = 80 is also outside the 72-wide control; the release sends the last value, 50, again.
    QTest::mouseRelease(s->CaptionLabel, Qt::LeftButton, {}, QPoint(80, 152));
    EXPECT_EQ(PeerFrames(1), TFrames{"#4F50;"});

    struct TCase {
        double min, max, stored;
        std::string sent;
    };
    // Each case stores a value and then presses and releases outside the band, so the stored value
    // is what gets sent. The value is first brought into the current range: NaN becomes the
    // minimum and infinity the maximum.
    const TCase cases[] = {
        {0, 40, 50, "#4F40;"},   // the range shrank below the last value
        {60, 100, 50, "#4F60;"}, // or above it
        {5, 5, 50, "#4F5;"},     // an empty range
        {0, 100, NAN, "#4F0;"},  // no number
        {0, 100, INFINITY, "#4F100;"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.sent);
        double min = c.min, max = c.max;
        s->SetMinScale(min);
        s->SetMaxScale(max);
        s->StoreValue(c.stored);
        DragTo(s, QPoint(-5, 100), QPoint(-5, 100));
        EXPECT_EQ(PeerFrames(1), TFrames{c.sent});
    }
    EndRun();
}

// Only the left button drags; another button ends a drag without a send.
TEST_F(BitmapControls, SliderMovesOnlyWithTheLeftButton)
{
    auto *s = NewControl<TPMBmpSlider>("#4");
    CompileAll();
    ConnectUdp();
    // A right press at the top of the travel does not move the handle.
    QTest::mousePress(s->CaptionLabel, Qt::RightButton, {}, QPoint(30, 41));
    QTest::mouseRelease(s->CaptionLabel, Qt::RightButton, {}, QPoint(30, 41));
    EXPECT_EQ(s->Position, 0);
    QTest::mousePress(s->CaptionLabel, Qt::LeftButton, {}, QPoint(30, 41));
    EXPECT_TRUE(s->Dragging);
    // The right press arrives while the left drag is still on; it ends the drag, and the following
    // left release sends nothing.
    QTest::mousePress(s->CaptionLabel, Qt::RightButton, {}, QPoint(30, 41), -1);
    EXPECT_FALSE(s->Dragging);
    QTest::mouseRelease(s->CaptionLabel, Qt::LeftButton, {}, QPoint(30, 41));
    EXPECT_EQ(PeerFrames(0), TFrames{});
    EndRun();
}

// The travel's ends follow orientation, end offsets and the pictures; the
// handle stays centred across the travel, also after a new handle picture.
TEST_F(BitmapControls, SliderTravelFollowsOrientationOffsetsAndPictures)
{
    struct TCase {
        bool vert;
        int end1, end2, axial;
        std::string bar, handle; // files, empty for the built-in faces
        QSize size;
        int start, end;
        QPoint handleAtZero;
    };
    WritePicture("hbar.png", 200, 40);
    WritePicture("hhandle.png", 20, 30);
    WritePicture("wide.png", 40, 71);
    // Vertically, end offset 1 moves the end (position 0) up and end offset 2 moves the start up:
    // 10 and 5 give 179 and 36. Horizontally both shift inward by 3 and 4. The axial offset shifts
    // the handle across the travel. A 40-wide handle is centred on the 60-wide bar at x = 16. End
    // offset 148 would make the travel empty, so it keeps a length of 1.
    const TCase cases[] = {
        {true, 0, 0, 0, "", "", {72, 231}, 41, 189, {21, 154}},
        {true, 10, 5, 0, "", "", {72, 231}, 36, 179, {21, 144}},
        {true, 0, 0, 4, "", "", {72, 231}, 41, 189, {25, 154}},
        {false, 0, 0, 0, "", "", {72, 231}, 21, 51, {6, 80}},
        {false, 3, 4, 2, "", "", {72, 231}, 24, 55, {9, 82}},
        {false, 0, 0, 0, "hbar.png", "hhandle.png", {212, 52}, 16, 196, {6, 11}},
        {true, 0, 0, 0, "", "wide.png", {72, 231}, 41, 189, {16, 154}},
        {true, 148, 0, 0, "", "", {72, 231}, 41, 42, {21, 7}}, // never of zero length
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.vert << " " << c.end1 << "/" << c.end2 << " " << c.bar << c.handle);
        TPMBmpSlider *s = TPMBmpSlider::ElemCreate();
        int vert = c.vert, end1 = c.end1, end2 = c.end2, axial = c.axial;
        std::string bar = c.bar, handle = c.handle;
        // SetIsVert takes an int by reference; 0 makes the slider horizontal.
        s->SetIsVert(vert);
        s->SetEndOffset1(end1);
        s->SetEndOffset2(end2);
        s->SetAxialOffset(axial);
        // Slot 1 is the bar and slot 2 the handle; empty names keep the built-in faces.
        s->SetFileImage(1, bar);
        s->SetFileImage(2, handle);
        EXPECT_EQ(s->size(), c.size);
        EXPECT_EQ(s->TravelStart, c.start);
        EXPECT_EQ(s->TravelEnd, c.end);
        EXPECT_EQ(s->HandleImage->pos(), c.handleAtZero);
        // The highlighted handle is placed with the plain one and follows the same rules.
        EXPECT_EQ(s->HandleMarkedImage->pos(), c.handleAtZero);
        delete s;
    }
}

TEST_F(BitmapControls, SliderHighlightsBarAndHandleOverThePlainOnes)
{
    TPMBmpSlider *s = TPMBmpSlider::ElemCreate();
    Enter(s->CaptionLabel);
    // While hovered, the highlighted bar and handle show on top of the plain ones, which stay
    // visible.
    for (TImage *face : {s->BarImage, s->BarMarkedImage, s->HandleImage, s->HandleMarkedImage})
        EXPECT_FALSE(face->isHidden());
    Leave(s->CaptionLabel);
    EXPECT_TRUE(s->BarMarkedImage->isHidden());
    EXPECT_TRUE(s->HandleMarkedImage->isHidden());
    std::string bar = WritePicture("bar.png", 50, 150), handleMarked = WritePicture("hm.png", 30, 71);
    // A custom bar drops the built-in highlighted bar, while the slot-4 file gives the handle its
    // own highlighted picture.
    s->SetFileImage(1, bar);
    s->SetFileImage(4, handleMarked);
    Enter(s->CaptionLabel);
    EXPECT_TRUE(s->BarMarkedImage->isHidden()) << "a custom bar has no built-in highlight";
    EXPECT_FALSE(s->HandleMarkedImage->isHidden());
}

// Only the keys in use are written: no size, and the free value of the mode only.
TEST_F(BitmapControls, SetsWriteOnlyTheKeysInUse)
{
    using TKeys = std::vector<std::string>;
    auto *b = TPMBmpButton::ElemCreate();
    auto *s = TPMBmpSwitch::ElemCreate();
    auto *sl = TPMBmpSlider::ElemCreate();
    // The headers differ in case: the button writes "PMBMPBUTTON" while the switch and slider
    // write mixed case. None of the three writes a size key, because the pictures decide the size.
    EXPECT_EQ(SavedText(b).substr(0, 12), "PMBMPBUTTON\n");
    EXPECT_EQ(SavedKeys(b), (TKeys{"disabled", "denom", "source", "showDenom", "showSource", "position", "mode",
                                   "fileImageUp", "fileImageDown", "fileImageOver", "font", "frameColor",
                                   "framewidth", "showAnim"}));
    EXPECT_EQ(SavedText(s).substr(0, 12), "PMBmpSwitch\n");
    EXPECT_EQ(SavedKeys(s), (TKeys{"disabled", "denom", "source", "showDenom", "showSource", "position", "mode",
                                   "fileImage1", "fileImage2", "fileImage3", "fileImage4", "font", "frameColor",
                                   "framewidth", "showAnim"}));
    EXPECT_EQ(SavedText(sl).substr(0, 12), "PMBmpSlider\n");
    EXPECT_EQ(SavedKeys(sl), (TKeys{"disabled", "denom", "source", "showDenom", "showSource", "position",
                                    "orientation", "fileImage1", "fileImage2", "fileImage3", "fileImage4",
                                    "endOffset1", "endOffset2", "axialOffset", "slideSteps", "minScale", "maxScale",
                                    "decimal", "fixedDecimal", "font", "frameColor", "framewidth", "showAnim"}));
    // A slider saves its orientation as a word, and the switch saves its denomination quoted.
    EXPECT_NE(SavedText(sl).find("\norientation vert\n"), std::string::npos);
    EXPECT_NE(SavedText(s).find("\ndenom \"Schalter\"\n"), std::string::npos);

    struct TCase {
        TPMElement *e;
        int mode;
        std::string item;
        bool text, number;
    };
    // Each mode is saved by name. freeText is written only in the text mode and freeNumber only in
    // the number mode. The switch has no double-notify mode, so its modes are numbered one lower
    // than the button's from freeText on.
    const TCase cases[] = {
        {b, 0, "standard", false, false},   {b, 1, "doubleNotify", false, false},
        {b, 2, "freeText", true, false},    {b, 3, "freeNumber", false, true},
        {s, 0, "standard", false, false},   {s, 1, "freeText", true, false},
        {s, 2, "freeNumber", false, true},
    };
    for (const TCase &c : cases) {
        int mode = c.mode;
        // SetMode takes an int by reference, so the mode is copied into a local first.
        if (c.e == b)
            b->SetMode(mode);
        else
            s->SetMode(mode);
        const std::string text = SavedText(c.e);
        EXPECT_NE(text.find("\nmode " + c.item + "\n"), std::string::npos) << c.item;
        EXPECT_EQ(text.find("\nfreeText") != std::string::npos, c.text) << c.item;
        EXPECT_EQ(text.find("\nfreeNumber") != std::string::npos, c.number) << c.item;
    }
}

// A copy and a read-back block keep the settings and take their sizes from
// the pictures; the switch starts in position 0, the slider at position 0.
TEST_F(BitmapControls, ReadBackAndCopiesKeepEverySavedValue)
{
    std::string big = WritePicture("b.png", 100, 50), tall = WritePicture("t.png", 30, 90);
    std::string text = "Go", source = "#7";
    int mode = 2, decimal = 3, steps = 8, end = 5, horz = 0, x = 70, y = 80;
    double number = 1.5, min = -2, max = 2;
    bool on = true;

    auto *b = TPMBmpButton::ElemCreate();
    b->SetFileImage(TPMBmpButton::FaceUp, big);
    b->SetMode(mode);
    b->SetFreeText(text);
    auto *s = TPMBmpSwitch::ElemCreate();
    s->SetFileImage(1, tall);
    s->SetMode(mode);
    s->SetFreeNumber(number);
    // The click moves the switch to position 1. The read-back copy below still starts in position
    // 0, because the position is not restored.
    s->B1MouseClick();
    auto *sl = TPMBmpSlider::ElemCreate();
    sl->SetIsVert(horz);
    sl->SetSlideSteps(steps);
    sl->SetMinScale(min);
    sl->SetMaxScale(max);
    sl->SetDecimal(decimal);
    sl->SetFixedDecimal(on);
    sl->SetEndOffset1(end);
    sl->SetFileImage(2, tall);
    // The slider is moved to position 1 by hand; its read-back copy also starts at 0.
    sl->Position = 1;
    sl->PlaceHandle();
    for (TPMBmpControl *c : std::initializer_list<TPMBmpControl *>{b, s, sl}) {
        c->SetSource(source);
        c->SetShowSource(on);
        c->SetPosX(x);
        c->SetPosY(y);
        ExpectCopiesKeepEverySavedValue(c);
    }
    auto *b2 = static_cast<TPMBmpButton *>(LoadedCopy(b));
    auto *s2 = static_cast<TPMBmpSwitch *>(LoadedCopy(s));
    auto *sl2 = static_cast<TPMBmpSlider *>(LoadedCopy(sl));
    ASSERT_TRUE(b2 && s2 && sl2);
    // The 100x50 released picture plus the 6-pixel frame gives 112x62. With the source shown, the
    // caption appends " =>" and the source.
    EXPECT_EQ(b2->size(), QSize(112, 62));
    EXPECT_EQ(b2->CaptionLabel->text(), Iso("Taster") + " =>" + Iso("#7"));
    EXPECT_EQ(s2->size(), QSize(42, 102));
    EXPECT_TRUE(s2->SwitchOff);
    EXPECT_EQ(sl2->HandleImage->size(), QSize(30, 90));
    EXPECT_EQ(sl2->Position, 0);
    // For the horizontal slider, the start is the 6-pixel frame, plus half of the 30-wide handle,
    // plus end offset 1 of 5.
    EXPECT_EQ(sl2->TravelStart, 6 + 15 + 5);
}

// The offsets and decimals are bounded where they enter.
TEST_F(BitmapControls, SliderBoundsItsSettings)
{
    TPMBmpSlider *s = TPMBmpSlider::ElemCreate();
    struct TCase {
        void (TPMBmpSlider::*set)(int &);
        int given, kept;
    };
    // Decimals are clamped to 0..20 and the offsets to -9000..9000. Each setter writes the kept
    // value back into its argument.
    for (const TCase &c : {TCase{&TPMBmpSlider::SetDecimal, -1, 0}, {&TPMBmpSlider::SetDecimal, 21, 20},
                           {&TPMBmpSlider::SetEndOffset1, INT32_MIN, -9000},
                           {&TPMBmpSlider::SetEndOffset2, INT32_MAX, 9000},
                           {&TPMBmpSlider::SetAxialOffset, -100000, -9000}}) {
        int v = c.given;
        (s->*c.set)(v);
        EXPECT_EQ(v, c.kept) << c.given;
    }
    // Even with the extreme end offsets, the travel does not collapse to zero length.
    EXPECT_NE(s->TravelEnd, s->TravelStart);
}

TEST_F(BitmapControls, AddMenuCreatesThePictureInstruments)
{
    for (const char *name : {"TPMPicture", "TPMBmpButton", "TPMBmpSwitch", "TPMBmpSlider"}) {
        EXPECT_TRUE(TPMElement::KnowsClass(name)) << name;
        TPMElement *e = TPMElement::CreateByClassName(name);
        ASSERT_NE(e, nullptr) << name;
        // Each class name is "T" followed by its type name, and each class has a load set, so the
        // add menu can create and read it.
        EXPECT_EQ("T" + e->GetTypeName(), name);
        EXPECT_NE(e->PMFileLoadSet, nullptr);
    }
}

using BitmapListings = Listings;

TEST_F(BitmapListings, RowsOfTheBitmapControls)
{
    struct TCase {
        TEEListing *listing;
        std::size_t rows;
    };
    // Row 6 is the size row. Its two edits are disabled for all three controls, because the
    // picture sets the size.
    for (const TCase &c : {TCase{TPMBmpButton::Listing, 25}, {TPMBmpSwitch::Listing, 26}, {TPMBmpSlider::Listing, 32}}) {
        EXPECT_EQ(c.listing->Entries.size(), c.rows);
        auto *size = dynamic_cast<TEEEIntPaar *>(c.listing->Entries[6]);
        ASSERT_NE(size, nullptr);
        EXPECT_FALSE(size->Edit1->isEnabled()) << "the picture decides the size";
        EXPECT_FALSE(size->Edit2->isEnabled());
    }
    auto *b = TPMBmpButton::ElemCreate();
    auto *s = TPMBmpSwitch::ElemCreate();
    // Rows 9 and 10 are the free text and free number rows. Only the row of the current mode is
    // visible: button mode 2 or 3, switch mode 1 or 2.
    for (auto [mode, text, number] : {std::tuple{0, false, false}, {2, true, false}, {3, false, true}}) {
        int m = mode;
        b->SetMode(m);
        ShowListing(b);
        EXPECT_EQ(!TPMBmpButton::Listing->Entries[9]->isHidden(), text) << mode;
        EXPECT_EQ(!TPMBmpButton::Listing->Entries[10]->isHidden(), number) << mode;
    }
    for (auto [mode, text, number] : {std::tuple{0, false, false}, {1, true, false}, {2, false, true}}) {
        int m = mode;
        s->SetMode(m);
        ShowListing(s);
        EXPECT_EQ(!TPMBmpSwitch::Listing->Entries[9]->isHidden(), text) << mode;
        EXPECT_EQ(!TPMBmpSwitch::Listing->Entries[10]->isHidden(), number) << mode;
    }
    // The third file row of the switch writes its third picture.
    QTemporaryDir dir;
    const QString file = dir.filePath("m0.png");
    QImage(43, 76, QImage::Format_ARGB32).save(file);
    // Row 15 of the switch listing is file slot 3, the highlighted picture for position 0.
    // Finishing the edit stores the path unchanged.
    auto *row = dynamic_cast<TEEEBildDatei *>(TPMBmpSwitch::Listing->Entries[15]);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->CaptionLabel->text(), "Stellung 0 markiert");
    row->Edit->setText(file);
    emit row->Edit->editingFinished();
    std::string stored;
    s->GetFileImage(3, stored);
    EXPECT_EQ(stored, file.toStdString());
    TPropertyEditor::Hide();
}

// The free text and number rows of every sending-mode class read and write
// the instrument shown.
TEST_F(BitmapListings, FreeValueRowsEditTheInstrumentShown)
{
    auto *button = TPMButton::ElemCreate();
    auto *bmpButton = TPMBmpButton::ElemCreate();
    auto *bmpSwitch = TPMBmpSwitch::ElemCreate();
    // The pair holds the same object twice: once as the element whose listing is shown, once as
    // its TSendModes side for setting and reading the free values. TPMButton is included alongside
    // the bitmap controls.
    for (auto [e, modes] : {std::pair<TPMElement *, TSendModes *>{button, button}, {bmpButton, bmpButton},
                            {bmpSwitch, bmpSwitch}}) {
        std::string text = "Pumpe";
        double number = 2.5;
        modes->SetFreeText(text);
        modes->SetFreeNumber(number);
        ShowListing(e);
        // Rows 9 and 10 are at the same index for every class, so one check covers all three.
        auto *textRow = dynamic_cast<TEEEZeichenfeld *>(e->GetListing()->Entries[9]);
        auto *numberRow = dynamic_cast<TEEERealFeld *>(e->GetListing()->Entries[10]);
        ASSERT_NE(textRow, nullptr);
        ASSERT_NE(numberRow, nullptr);
        EXPECT_EQ(textRow->Edit->text(), "Pumpe");
        EXPECT_EQ(numberRow->Edit->text(), "2.5");
        textRow->Edit->setText("Ventil");
        // The edits are written back only when editingFinished is emitted.
        emit textRow->Edit->editingFinished();
        numberRow->Edit->setText("7");
        emit numberRow->Edit->editingFinished();
        modes->GetFreeText(text);
        modes->GetFreeNumber(number);
        EXPECT_EQ(text, "Ventil");
        EXPECT_EQ(number, 7);
    }
    TPropertyEditor::Hide();
}

// After a language change the rebuilt listings show the new language's texts.
// A free text keeps what its editor row can show, from a file or the clipboard.
TEST_F(BitmapListings, FreeTextsAreCutAtTheLengthOfTheirRow)
{
    // 40000 characters, both read from a saved block and pasted into the row, are cut to
    // MaxSendTextLength.
    const std::string kept(MaxSendTextLength, 'z');
    for (const char *set : {"PMBUTTON", "PMBMPBUTTON", "PMBmpSwitch"}) {
        SCOPED_TRACE(set);
        // SetOfHeader finds the load set for the header, so the long text goes through the same
        // reader as a saved file.
        TPMElement *e = LoadedFromText(TFileLoad::SetOfHeader(set),
                                       std::string(set) + "\nfreeText \"" + std::string(40000, 'z') + "\"\n");
        ASSERT_NE(e, nullptr);
        auto *modes = dynamic_cast<TSendModes *>(e);
        ASSERT_NE(modes, nullptr);
        std::string text;
        modes->GetFreeText(text);
        EXPECT_EQ(text, kept);
        ShowListing(e);
        auto *textRow = dynamic_cast<TEEEZeichenfeld *>(e->GetListing()->Entries[9]);
        ASSERT_NE(textRow, nullptr);
        // The row shows the already cut text, so nothing beyond what was kept shows up in the
        // editor.
        EXPECT_EQ(textRow->Edit->text().toStdString(), kept);
        PasteAndFinish(textRow->Edit, QString(40000, 'y'));
        modes->GetFreeText(text);
        EXPECT_EQ(text, std::string(MaxSendTextLength, 'y'));
    }
    TPropertyEditor::Hide();
}

TEST_F(BitmapListings, TextsFollowTheLanguage)
{
    TPoFile po;
    // The English translations are loaded from the resource, and the listings are rebuilt so their
    // captions use them.
    ASSERT_TRUE(po.Load(QStringLiteral(":/lang/Pelmora.en")));
    TResStrings::Translate(po.Translations());
    TPMElement::BuildAllListings();
    QStringList shown;
    for (TEEListing *l : {TPMPicture::Listing, TPMBmpButton::Listing, TPMBmpSwitch::Listing, TPMBmpSlider::Listing})
        for (const TEEEintrag *row : l->Entries)
            for (const QLabel *label : row->findChildren<QLabel *>())
                shown << label->text();
    // Sample captions from each of the four listings, including the picture instrument's, checked
    // after the rebuild.
    for (const char *text : {"Picture display", "Picture file (=10)", "Bitmap button", "Button highlighted",
                             "Bitmap switch", "Position 1 marked", "Bitmap slider", "End stop offset",
                             "Bitmap files for the instrument's look"})
        EXPECT_TRUE(shown.contains(QString::fromUtf8(text))) << text;
    // Restoring the defaults and rebuilding again keeps later tests on the default texts; the
    // rebuild has to come after the restore.
    TResStrings::RestoreDefaults();
    TPMElement::BuildAllListings();
}
