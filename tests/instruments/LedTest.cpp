/*
 * Tests the single-LED instrument, which shows one of a table of colours chosen by its value. The
 * colour on screen changes only when the LED is refreshed, either directly or through the shared
 * refresh list that the receive path feeds. The tests cover the defaults, how a value chooses a
 * colour, the clamping of the colour count, the caption text, the save keys and the property
 * listing. The number of colours in use decides which colours are saved and which listing rows are
 * shown.
 */
#include "ListingFixture.h"
#include "VisualOrder.h"
#include "uPMled.h"
#include "uShape.h"

#include <QLabel>
#include <QLineEdit>
#include <cmath>

using Led = InstrumentTest;

namespace {

// Stores the value and refreshes, then returns the colour actually displayed; without the refresh
// the old colour would still show.
TColor Shown(TPMled *led, double v)
{
    led->SetValue(v);
    led->Refresh();
    return led->ShownColor();
}

} // namespace

TEST_F(Led, NewLedDefaults)
{
    TPMled *led = TPMled::ElemCreate();
    EXPECT_EQ(led->ElementType, 9);
    EXPECT_EQ(led->GetTypeName(), "PMLed");
    EXPECT_EQ(led->IOMode, IOModeInput);
    EXPECT_EQ(led->size(), QSize(50, 50));
    EXPECT_EQ(led->ShownColor(), 0x001122u);
    EXPECT_EQ(led->FrameColor(), 0xC0C0C0u);
    EXPECT_EQ(led->FrameWidth(), 6);
    EXPECT_TRUE(led->NameLabel->text().isEmpty());
    // The label sits inside the default 6-pixel frame: 50 - 2 * 6 = 38 on each side.
    EXPECT_EQ(led->NameLabel->geometry(), QRect(6, 6, 38, 38));
    EXPECT_EQ(TextColor(led->NameLabel), 0x808080u);
    int qty = 0;
    led->GetColorQty(qty);
    EXPECT_EQ(qty, 1);
    // Reads indexes 0 through MaxColors inclusive, so the table has one entry for index 0, the
    // colour that value 0 shows, plus one entry for each colour.
    for (int i = 0; i <= TPMled::MaxColors; ++i) {
        TColor c = 0;
        led->GetLedColor(i, c);
        EXPECT_EQ(c, TPMled::DefaultColors[i]) << i;
    }
    EXPECT_EQ(TPMled::DefaultColors[1], 0x07F113u);
    EXPECT_EQ(TPMled::DefaultColors[10], 0xF5F5F5u);
    // Unlike the multi-LED row, this instrument is put on the refresh list, which is how received
    // values reach its colour.
    TPMElement::BuildRefreshList();
    EXPECT_EQ(TPMElement::RefreshList, std::vector<TPMElement *>{led});
}

// A value is rounded up to the next colour with a small tolerance; values
// beyond the colours in use, and values that are no number, show the last one.
TEST_F(Led, ValueChoosesTheColourRoundedUp)
{
    struct TCase {
        int qty;
        double value;
        int index;
    };
    // Each case is colour count, value and expected index. With one colour, 0.0000005 stays at
    // index 0 but 0.0000011 goes to 1. With three colours, 1.2 goes up to 2, 2.0000005 stays at 2
    // and 2.5 goes to 3. Seven and NaN show 3, and -3 and -INFINITY show 0.
    const TCase cases[] = {
        {1, 0, 0},         {1, 0.0000005, 0}, {1, 0.0000011, 1}, {1, 0.01, 1}, {1, 1, 1},
        {1, 250, 1},       {1, -3, 0},        {3, 1.2, 2},      {3, 2.0000005, 2}, {3, 2.5, 3},
        {3, 7, 3},         {3, NAN, 3},       {10, 9.5, 10},    {10, 1e300, 10}, {10, -INFINITY, 0},
    };
    TPMled *led = TPMled::ElemCreate();
    for (const TCase &c : cases) {
        int qty = c.qty;
        led->SetColorQty(qty);
        EXPECT_EQ(Shown(led, c.value), TPMled::DefaultColors[c.index]) << c.qty << " colours, value " << c.value;
        // The refresh inside Shown leaves the LED marked as unchanged.
        EXPECT_FALSE(led->IsChanged());
    }
    // A text on the channel keeps the colour of the last number.
    int qty = 3;
    led->SetColorQty(qty);
    Shown(led, 2);
    led->SetStrValue("An");
    led->Refresh();
    EXPECT_EQ(led->ShownColor(), TPMled::DefaultColors[2]);
}

TEST_F(Led, ColourCountIsClampedAndNewColoursShowAtOnce)
{
    TPMled *led = TPMled::ElemCreate();
    // The setter writes the clamped count back into its argument: 12 becomes 10, and 0 and -4
    // become 1.
    for (auto [in, stored] : {std::pair{12, 10}, {0, 1}, {-4, 1}, {3, 3}}) {
        int v = in, back = 0;
        led->SetColorQty(v);
        led->GetColorQty(back);
        EXPECT_EQ(v, stored);
        EXPECT_EQ(back, stored);
    }
    Shown(led, 2);
    TColor c = 0x123456;
    // Value 2 is showing, so replacing colour 2 changes the display without a refresh.
    led->SetLedColor(2, c);
    EXPECT_EQ(led->ShownColor(), 0x123456u);
    TColor night = 0x010203;
    // The night colour is the one that value 0 shows.
    led->SetNightColor(night);
    EXPECT_EQ(Shown(led, 0), 0x010203u);
}

TEST_F(Led, CaptionShowsNameAndFormulaAsPlainText)
{
    TPMled *led = TPMled::ElemCreate();
    std::string name = "Pumpe", source = "#4";
    led->SetDenom(name);
    led->SetSource(source);
    struct TCase {
        bool denom, source;
        QString caption;
    };
    // The name and the formula are joined with "=". A formula shown alone keeps its leading "=",
    // and with neither shown the caption is empty.
    for (const TCase &c : {TCase{true, true, Iso("Pumpe") + "=" + Iso("#4")}, TCase{true, false, "Pumpe"},
                           TCase{false, true, "=" + Iso("#4")}, TCase{false, false, ""}}) {
        bool d = c.denom, s = c.source;
        led->SetShowDenom(d);
        led->SetShowSource(s);
        EXPECT_EQ(FullText(led->NameLabel), c.caption);
    }
    std::string markup = "<b>P</b>";
    bool on = true;
    led->SetDenom(markup);
    led->SetShowDenom(on);
    EXPECT_EQ(led->NameLabel->textFormat(), Qt::PlainText);
    EXPECT_EQ(FullText(led->NameLabel), "<b>P</b>");
    int frame = 10;
    // A 10-pixel frame shrinks the label to 50 - 2 * 10 = 30 pixels on each side.
    led->SetFrameWidth(frame);
    EXPECT_EQ(led->NameLabel->geometry(), QRect(10, 10, 30, 30));
}

// The whole receive road: a frame through the hub, the formula, the refresh.
TEST_F(Led, FramesThroughTheHubChooseTheColour)
{
    TPMled *led = TPMled::ElemCreate();
    std::string source = "#5*2";
    led->SetSource(source);
    int qty = 3;
    led->SetColorQty(qty);
    CompileAll();
    ASSERT_TRUE(led->SourceOK);
    // The frame gives #5 the value 1, which the formula doubles to 2, so with three colours index
    // 2 is expected once the refresh list runs.
    Receive("#5F1;");
    EXPECT_EQ(led->ShownColor(), TPMled::DefaultColors[0]); // shown by the next refresh only
    TPMElement::RefreshAll();
    EXPECT_EQ(led->ShownColor(), TPMled::DefaultColors[2]);
}

class LedSets : public InstrumentTest {
protected:
    void SetUp() override
    {
        InstrumentTest::SetUp();
        // Load sets are built before each test because the saved-text and saved-key helpers below
        // read them.
        TPMElement::BuildAllLoadSets();
    }
};

TEST_F(LedSets, OnlyTheColoursInUseAreWritten)
{
    using TKeys = std::vector<std::string>;
    TPMled *led = TPMled::ElemCreate();
    EXPECT_EQ(SavedText(led).substr(0, 6), "PMLED\n");
    EXPECT_EQ(SavedKeys(led), (TKeys{"disabled", "denom", "source", "showDenom", "showSource", "position", "size",
                                     "colorQty", "ledOff", "ledColor1", "font", "frameColor", "framewidth"}));
    int qty = 3;
    led->SetColorQty(qty);
    const TKeys keys = SavedKeys(led);
    // Three colours add ledColor2 and ledColor3 after ledColor1, so the key count grows from 13 to
    // 15.
    EXPECT_EQ(TKeys(keys.begin() + 8, keys.begin() + 12), (TKeys{"ledOff", "ledColor1", "ledColor2", "ledColor3"}));
    EXPECT_EQ(keys.size(), 15u);
    EXPECT_NE(SavedText(led).find("\nsize x=50 y=50\n"), std::string::npos);
}

TEST_F(LedSets, ReadBackAndCopyKeepEverySavedValue)
{
    TPMled *led = TPMled::ElemCreate();
    std::string name = "Pumpe", source = "#4";
    int qty = 4, x = 30, y = 70, frame = 3;
    bool on = true;
    led->SetDenom(name);
    led->SetSource(source);
    led->SetShowDenom(on);
    led->SetShowSource(on);
    led->SetColorQty(qty);
    led->SetPosX(x);
    led->SetPosY(y);
    led->SetFrameWidth(frame);
    // Indexes 0 to 4 get 0x102030 to 0x102034, so the reloaded LED at value 3 must show 0x102033.
    for (int i = 0; i <= 4; ++i) {
        TColor c = 0x102030 + TColor(i);
        led->SetLedColor(i, c);
    }
    TFont font{led->NameLabel->font(), 0x0000FF};
    font.Font.setBold(true);
    led->SetFont(font);

    ExpectCopiesKeepEverySavedValue(led);
    EXPECT_NE(SavedText(led).find("\nledColor4 "), std::string::npos);
    auto *loaded = static_cast<TPMled *>(LoadedCopy(led));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(FullText(loaded->NameLabel), Iso("Pumpe") + "=" + Iso("#4"));
    EXPECT_EQ(Shown(loaded, 3), 0x102033u);
}

using LedListing = Listings;

TEST_F(LedListing, RowsOfTheColoursInUseAreShown)
{
    ASSERT_NE(TPMled::Listing, nullptr);
    const auto &rows = TPMled::Listing->Entries;
    ASSERT_EQ(rows.size(), 27u);
    auto *led = static_cast<TPMled *>(TPMElement::CreateByClassName("TPMled"));
    ASSERT_NE(led, nullptr);
    EXPECT_EQ(led->GetListing(), TPMled::Listing);
    int qty = 3;
    led->SetColorQty(qty);
    ShowListing(led);
    // Rows 10 to 19 are colour rows 1 to 10, and only the first three are visible when three
    // colours are in use.
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(!rows[9 + i]->isHidden(), i <= 3) << i;
    auto *third = dynamic_cast<TEEEFarbe *>(rows[12]);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->CaptionLabel->text(), "LeuchtFarbe (=3)");
    EXPECT_EQ(third->Edit->text(), QString::fromStdString(IntToHexStr(int(TPMled::DefaultColors[3]))));
    // Hides the panel so that it no longer points at this LED when the fixture tears it down.
    TPropertyEditor::Hide();
}
