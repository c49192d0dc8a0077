/*
 * Tests the LED row instrument, which lights one LED for each bit of its rounded value and can
 * show a caption line with a name, a formula and the number. Its LED bar paints into an off-screen
 * buffer, so the helpers read lit LEDs from pixels instead of from state. Unlike the single LED,
 * values do not go through the refresh list: SetValue posts an action to the GUI target, and the
 * bar changes only when posted events are delivered. The tests also check how the caption line
 * shares height and width with the LEDs, the colour derivations, the clamping of the bit count,
 * saving and the listing.
 */
#include "ListingFixture.h"
#include "VisualOrder.h"
#include "uPMMultiLED.h"
#include "uShape.h"

#include <QLabel>
#include <QLineEdit>
#include <cmath>

using MultiLed = InstrumentTest;

namespace {

// Which LEDs the painted row shows lit, bit 0 first, read from the middle
// row of its picture at the first pixel of each LED from the right.
std::string LitLeds(TLEDBar *bar)
{
    // Paints into Buffer so that the pixels can be read without showing the widget.
    bar->PaintBuffer();
    const int w = bar->width(), y = bar->height() / 2;
    // Takes away a 2-pixel separator between each pair of LEDs. For the default 188-pixel bar with
    // 8 bits, 174 pixels are left, so each LED is 21 pixels wide with 6 pixels over.
    const int available = w - 2 * (bar->Bits - 1);
    const int ledWidth = available / bar->Bits;
    // The spare pixels go one each to the rightmost LEDs, so for the first `extra` LEDs the step
    // left is one pixel wider.
    int extra = available % bar->Bits;
    std::string lit;
    // The rightmost LED is bit 0, and each LED is sampled at its rightmost column.
    int x = w - 1;
    for (int i = 0; i < bar->Bits; ++i) {
        lit += FromQColor(bar->Buffer.pixelColor(x, y)) == bar->OnColor ? '1' : '0';
        x -= ledWidth + (extra-- > 0 ? 1 : 0) + 2;
    }
    return lit;
}

// Stores a value the way a receive thread does and shows it.
void ShowValue(TPMMultiLED *m, double v, TPostTarget &target)
{
    m->SetValue(v);
    // Delivers only the events posted to this target, so the bar and the number are updated before
    // the test reads them.
    QCoreApplication::sendPostedEvents(&target);
}

} // namespace

TEST_F(MultiLed, NewRowDefaults)
{
    TPMMultiLED *m = TPMMultiLED::ElemCreate();
    EXPECT_EQ(m->ElementType, 17);
    EXPECT_EQ(m->GetTypeName(), "PMMultiLed");
    EXPECT_EQ(m->IOMode, IOModeInput);
    EXPECT_EQ(m->size(), QSize(200, 40));
    EXPECT_EQ(m->LEDBar->Bits, 8);
    EXPECT_EQ(m->LEDBar->OnColor, 0x11BCEEu);
    EXPECT_EQ(m->LEDBar->OffColor, 0x064B5Fu);
    EXPECT_EQ(m->LEDBar->SepColor, 0xC0C0C0u);
    // The bar is inset by the 6-pixel frame: 200 - 12 by 40 - 12.
    EXPECT_EQ(m->LEDBar->geometry(), QRect(6, 6, 188, 28));
    EXPECT_EQ(m->Frame()->BrushColor(), 0xC0C0C0u);
    EXPECT_EQ(LitLeds(m->LEDBar), "00000000");
    TPMElement::BuildRefreshList();
    // The row is left off the refresh list, because its values arrive through posted actions
    // instead.
    EXPECT_TRUE(TPMElement::RefreshList.empty());
}

TEST_F(MultiLed, ValueLightsItsBitsFromTheRight)
{
    struct TCase {
        int bits;
        double value;
        std::string lit; // bit 0 first
        QString number;
    };
    // The value is rounded half to even, so 5.5 and 6.5 both light bits 1 and 2 for 6. Only the
    // low bits light, so 256 on 8 bits lights none while the number still reads 256. 4294967301 is
    // 2^32 + 5 and shows as 5. Negative values, NaN and 1e300 show 0. With 32 bits, 2^31 lights
    // only the top LED.
    const TCase cases[] = {
        {8, 5, "10100000", "5"},          {8, 5.5, "01100000", "6"},   {8, 6.5, "01100000", "6"},
        {8, -3, "00000000", "0"},         {8, 256, "00000000", "256"}, {8, 4294967301.0, "10100000", "5"},
        {8, NAN, "00000000", "0"},        {8, 1e300, "00000000", "0"}, {2, 3, "11", "3"},
        {32, 2147483648.0, std::string(31, '0') + "1", "2147483648"},
    };
    TPMMultiLED *m = TPMMultiLED::ElemCreate();
    bool on = true;
    m->SetShowValue(on);
    for (const TCase &c : cases) {
        int bits = c.bits;
        m->SetBits(bits);
        ShowValue(m, c.value, Target);
        EXPECT_EQ(LitLeds(m->LEDBar), c.lit) << c.value;
        EXPECT_EQ(m->ValueLabel->text(), c.number) << c.value;
    }
    m->Reset();
    // Reset also goes through the posted queue, so it has to be delivered before the value reads
    // 0.
    DeliverPosted();
    EXPECT_EQ(m->LEDBar->Value(), 0);
}

// A flood of values leaves one action in the GUI's queue, which shows the latest;
// a value after it posts the next.
TEST_F(MultiLed, AFloodOfValuesKeepsOneActionWaiting)
{
    TPMMultiLED *m = TPMMultiLED::ElemCreate();
    // Flushes what creating the row posted, so that the count starts clean.
    DeliverPosted();
    const int before = Target.Actions;
    // While one action waits, each further value only replaces the stored one, which is why 1000
    // calls add a single action.
    for (int i = 1; i <= 1000; ++i)
        m->SetValue(i);
    DeliverPosted();
    EXPECT_EQ(Target.Actions - before, 1);
    EXPECT_EQ(m->LEDBar->Value(), 1000);
    m->SetValue(7);
    DeliverPosted();
    EXPECT_EQ(Target.Actions - before, 2);
    EXPECT_EQ(m->LEDBar->Value(), 7);
}

// 200 pixels, 8 bits: 186 left after the separators, 23 each, and the two
// rightmost LEDs take the two pixels over.
TEST_F(MultiLed, LedWidthsShareTheRowAndBitZeroIsMarked)
{
    TPMMultiLED *m = TPMMultiLED::ElemCreate();
    TLEDBar *bar = m->LEDBar;
    // 200 - 14 separator pixels leaves 186, which gives 23 pixels per LED with 2 over.
    bar->resize(200, 20);
    bar->SetValue(0xFF);
    bar->PaintBuffer();
    std::vector<int> widths;
    int run = 0;
    // Scans right to left along row 5 and counts runs of the lit colour. The run still open when
    // the scan ends is the leftmost LED and is pushed after the loop.
    for (int x = 199; x >= 0; --x) {
        if (FromQColor(bar->Buffer.pixelColor(x, 5)) == bar->OnColor) {
            ++run;
        } else if (run > 0) {
            widths.push_back(run);
            run = 0;
        }
    }
    widths.push_back(run);
    EXPECT_EQ(widths, (std::vector<int>{24, 24, 23, 23, 23, 23, 23, 23}));
    // The rightmost LED covers x 176 to 199, so this separator-coloured pixel lies inside bit 0's
    // LED, next to a lit pixel.
    EXPECT_EQ(FromQColor(bar->Buffer.pixelColor(197, 17)), bar->SepColor);
    EXPECT_EQ(FromQColor(bar->Buffer.pixelColor(195, 17)), bar->OnColor);
}

TEST_F(MultiLed, SettersClampAndDeriveTheNightColour)
{
    TPMMultiLED *m = TPMMultiLED::ElemCreate();
    // The bit count is clamped to 2 to 32, and the clamped value is written back into the
    // argument.
    for (auto [in, stored] : {std::pair{1, 2}, {40, 32}, {12, 12}}) {
        int v = in, back = 0;
        m->SetBits(v);
        m->GetBits(back);
        EXPECT_EQ(v, stored);
        EXPECT_EQ(back, stored);
    }
    TColor red = 0x0000FF;
    m->SetOnColor(red);
    // Setting the light colour derives the off colour: 0xFF in its one channel becomes 0x66 here.
    EXPECT_EQ(m->LEDBar->OffColor, 0x000066u);
    TColor frame = 0x00FF00;
    m->SetFrameColor(frame);
    // The frame colour also becomes the separator colour between the LEDs.
    EXPECT_EQ(m->LEDBar->SepColor, 0x00FF00u);
}

TEST_F(MultiLed, CaptionLineComesAndGoesWithTheShowFlags)
{
    TPMMultiLED *m = TPMMultiLED::ElemCreate();
    std::string name = "<b>Bits</b>", source = "#3";
    m->SetDenom(name);
    m->SetSource(source);
    ShowValue(m, 5.5, Target);
    // The line height is measured while the number shows, so it is the height the row grows by.
    const int line = m->NameLabel->height();
    ASSERT_GT(line, 0);
    struct TCase {
        bool denom, source, value;
        QString caption, number;
        int height;
    };
    // Each case is the three show flags, the expected caption, number and height. If anything
    // shows, the row is 40 plus one line; if nothing shows, it stays 40. With the number hidden,
    // the caption drops its trailing "="; with only the formula, it reads "=" formula "=".
    for (const TCase &c : {TCase{false, false, true, "", "6", 40 + line},
                           TCase{true, false, true, Iso("<b>Bits</b>") + "=", "6", 40 + line},
                           TCase{true, true, false, Iso("<b>Bits</b>") + "=" + Iso("#3"), "", 40 + line},
                           TCase{false, true, true, "=" + Iso("#3") + "=", "6", 40 + line},
                           TCase{false, false, false, "", "", 40}}) {
        bool d = c.denom, s = c.source, v = c.value;
        m->SetShowDenom(d);
        m->SetShowSource(s);
        m->SetShowValue(v);
        EXPECT_EQ(m->NameLabel->text(), c.caption);
        EXPECT_EQ(m->ValueLabel->text(), c.number);
        EXPECT_EQ(m->height(), c.height) << c.caption.toStdString();
        // Whatever the height, the bar ends one pixel above the 6-pixel frame.
        EXPECT_EQ(m->LEDBar->geometry().bottom(), m->height() - 7);
    }
    EXPECT_EQ(m->NameLabel->textFormat(), Qt::PlainText);
}

// A name too long for the caption line gives way to the number, and a number that
// does not fit shows the overflow mark, never a part of itself.
TEST_F(MultiLed, ANameGivesWayToItsNumberWhichIsNeverCut)
{
    TPMMultiLED *m = TPMMultiLED::ElemCreate();
    std::string name = "Betriebszustand der Pumpe";
    bool on = true;
    m->SetDenom(name);
    m->SetShowDenom(on);
    m->SetShowValue(on);
    ShowValue(m, 4294967295.0, Target);
    const int number = GetTextWidth("4294967295", m->ValueLabel->font());
    // Needs the number width plus 2 * 6 frame pixels plus 3 more. The last width is one pixel
    // short, so the overflow mark must show there.
    for (int width : {600, 200, number + 2 * 6 + 3, number + 2 * 6 + 2}) {
        m->resize(width, m->height());
        ExpectCaptionLine(m->NameLabel, m->ValueLabel, Iso("Betriebszustand der Pumpe") + "=", "4294967295",
                          width - 2 * 6 - 3 >= number);
    }
}

// The LEDs are what the row is for. A caption line that would leave them less
// than their least height, or whose texts all give way, gives its room back to
// them, and the line shows whole as their tooltip; a line that stands above them
// shows what gave way of it in the tooltip of what it still shows.
TEST_F(MultiLed, ALineThatGivesWayGivesItsRoomToTheLeds)
{
    const QString line = Iso("Druck Kessel 2 #999") + "=" + Iso("#900") + "=170";
    struct TCase {
        int points, width, height;
        bool lineShown;
    };
    // Each case is the point size and the row size, and whether the caption line stays. 24 pt in
    // 40 or 50 pixels, and 16 pt in 30, would squeeze the LEDs, so the line goes. 10 pt in 60
    // pixels keeps it, unless a width of 16 leaves none of its texts room.
    const TCase cases[] = {{24, 200, 40, false}, {16, 200, 30, false}, {24, 200, 50, false},
                           {10, 200, 60, true},  {10, 60, 60, true},   {10, 16, 60, false}};
    for (const TCase &c : cases) {
        const std::string where =
            std::to_string(c.points) + " pt, " + std::to_string(c.width) + " x " + std::to_string(c.height);
        // Each case builds its own row and deletes it at the end, so that no setting carries into
        // the next case.
        TPMMultiLED *m = TPMMultiLED::ElemCreate();
        std::string name = "Druck Kessel 2 #999", source = "#900";
        bool on = true;
        m->SetDenom(name);
        m->SetSource(source);
        m->SetShowDenom(on);
        m->SetShowSource(on);
        m->SetShowValue(on);
        TFont font{m->NameLabel->font(), 0};
        font.Font.setPointSize(c.points);
        m->SetFont(font);
        m->resize(c.width, c.height);
        CompileAll();
        Receive("#900F170;");
        DeliverPosted();
        const int f = m->FrameWidth();
        EXPECT_EQ(m->NameLabel->isVisible(), c.lineShown) << where;
        EXPECT_EQ(m->ValueLabel->isVisible(), c.lineShown) << where;
        // The bar starts just inside the frame, or just under the caption line when the line
        // shows.
        EXPECT_EQ(m->LEDBar->y(), c.lineShown ? f + m->NameLabel->height() : f) << where;
        EXPECT_EQ(m->LEDBar->geometry().bottom(), c.height - f - 1) << where;
        EXPECT_GE(m->LEDBar->height(), TPMMultiLED::MinLEDHeight) << where;
        // Below 4 pixels per bit the LEDs are too narrow to sample. 170 is binary 10101010, so odd
        // bits light.
        if (m->LEDBar->width() >= 4 * m->LEDBar->Bits) {
            EXPECT_EQ(LitLeds(m->LEDBar), "01010101") << where;
        }
        EXPECT_EQ(m->LEDBar->toolTip(), c.lineShown ? QString() : line) << where;
        // What of a line that shows gave way shows in the tooltip of a label that
        // shows, elided or left out.
        const QString caption = Iso("Druck Kessel 2 #999") + "=" + Iso("#900") + "=", shownName = m->NameLabel->text();
        if (c.lineShown && shownName.isEmpty()) {
            EXPECT_GT(m->ValueLabel->width(), 0) << where;
            EXPECT_EQ(m->ValueLabel->toolTip(), line) << where;
        } else if (c.lineShown && shownName != caption) {
            EXPECT_GT(m->NameLabel->width(), 0) << where;
            EXPECT_EQ(m->NameLabel->toolTip(), caption) << where;
        }
        delete m;
    }
}

TEST_F(MultiLed, FramesThroughTheHubLightTheRow)
{
    TPMMultiLED *m = TPMMultiLED::ElemCreate();
    std::string source = "#5+1";
    m->SetSource(source);
    CompileAll();
    ASSERT_TRUE(m->SourceOK);
    Receive("#5F4;");
    // Frame #5F4 through #5+1 gives 5, but that value stays posted until delivery.
    EXPECT_EQ(m->LEDBar->Value(), 0); // shown on the GUI thread's turn only
    DeliverPosted();
    EXPECT_EQ(LitLeds(m->LEDBar), "10100000");
}

TEST_F(MultiLed, ReadBackAndCopyKeepEverySavedValue)
{
    using TKeys = std::vector<std::string>;
    // Load sets are needed before the saved keys can be read.
    TPMElement::BuildAllLoadSets();
    TPMMultiLED *m = TPMMultiLED::ElemCreate();
    EXPECT_EQ(SavedText(m).substr(0, 11), "PMMultiLED\n");
    EXPECT_EQ(SavedKeys(m), (TKeys{"disabled", "denom", "source", "showDenom", "showSource", "showValue",
                                   "position", "size", "bits", "ledColor", "ledOffColor", "font", "backGndColor",
                                   "frameColor", "framewidth"}));
    std::string name = "Bits";
    int bits = 12, x = 5, y = 15, w = 300;
    bool on = true;
    TColor light = 0x00FF00, night = 0x101010, back = 0x202020;
    m->SetDenom(name);
    m->SetShowDenom(on);
    m->SetShowValue(on);
    m->SetBits(bits);
    m->SetOnColor(light);
    m->SetOffColor(night);
    m->SetBckGndColor(back);
    m->SetPosX(x);
    m->SetPosY(y);
    m->SetSizeX(w);

    ExpectCopiesKeepEverySavedValue(m);
    auto *loaded = static_cast<TPMMultiLED *>(LoadedCopy(m));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->size(), m->size()); // the saved size, not grown twice
    // The off colour was set after the light colour, and the copy must keep it rather than derive
    // a new one from 0x00FF00.
    EXPECT_EQ(loaded->LEDBar->OffColor, 0x101010u);
}

using MultiLedListing = Listings;

TEST_F(MultiLedListing, NightColourRowFollowsTheLightColour)
{
    ASSERT_NE(TPMMultiLED::Listing, nullptr);
    EXPECT_EQ(TPMMultiLED::Listing->Entries.size(), 21u);
    auto *m = static_cast<TPMMultiLED *>(TPMElement::CreateByClassName("TPMMultiLED"));
    ASSERT_NE(m, nullptr);
    ShowListing(m);
    // Row 11 is the off colour. It follows a change of the light colour at once, without the
    // listing being shown again.
    auto *night = dynamic_cast<TEEEFarbe *>(TPMMultiLED::Listing->Entries[11]);
    ASSERT_NE(night, nullptr);
    TColor red = 0x0000FF;
    m->SetOnColor(red);
    EXPECT_EQ(night->Edit->text(), QString::fromStdString(IntToHexStr(0x000066)));
    TPropertyEditor::Hide();
}
