/*
 * Tests the blinking LED instrument: its defaults, which incoming values start a blink, the lit
 * and pause phases driven by BlinkTimer, the clamping setters for on time and colours, and saving,
 * loading, copying and its property listing. Each test makes the LED through ElemCreate and drives
 * it through SetValue followed by DeliverPosted, plus explicit BlinkTimerTick calls, so no real
 * time passes. Whether a run is active comes from the fixture's Connect and EndRun.
 */
#include "ListingFixture.h"
#include "VisualOrder.h"
#include "uPMBlinkLED.h"
#include "uShape.h"

#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <cmath>

using BlinkLed = InstrumentTest;

TEST_F(BlinkLed, NewBlinkLedDefaults)
{
    TPMBlinkLED *led = TPMBlinkLED::ElemCreate();
    EXPECT_EQ(led->ElementType, 15);
    EXPECT_EQ(led->GetTypeName(), "PMBlinkLed");
    EXPECT_EQ(led->IOMode, IOModeInput);
    EXPECT_EQ(led->size(), QSize(50, 50));
    // A new LED shows its night colour. With the default light 0x00FF00, the 0xFF channel becomes
    // 0x19, the same ratio the red case further down shows.
    EXPECT_EQ(led->ShownColor(), 0x001900u);
    EXPECT_EQ(led->BlinkState(), TPMBlinkLED::Idle);
    EXPECT_FALSE(led->BlinkTimer->isActive());
    EXPECT_EQ(led->BlinkTimer->interval(), 500);
    EXPECT_EQ(TextColor(led->NameLabel), 0x808080u);
    EXPECT_EQ(led->NameLabel->geometry(), QRect(6, 6, 38, 38));
    // A new LED adds nothing to the refresh list.
    TPMElement::BuildRefreshList();
    EXPECT_TRUE(TPMElement::RefreshList.empty());
}

// Only numbers above the tolerance blink, and only during a run; the values
// are stored in any case.
TEST_F(BlinkLed, OnlyValuesAboveZeroDuringARunBlink)
{
    struct TCase {
        bool connected;
        double value;
        bool blinks;
    };
    // 0.000001 stays dark and 0.0000011 blinks, so the tolerance lies between the two. NaN stays
    // dark, 1e300 blinks, and 5 without a run stays dark.
    const TCase cases[] = {
        {true, 0, false},   {true, -1, false},      {true, 0.000001, false}, {true, 0.0000011, true},
        {true, NAN, false}, {true, 1e300, true},    {false, 5, false},
    };
    TPMBlinkLED *led = TPMBlinkLED::ElemCreate();
    for (const TCase &c : cases) {
        // Only connected cases start a run, so the last case exercises a value set while nothing
        // runs.
        if (c.connected)
            Connect();
        led->SetValue(c.value);
        // The state is checked only after DeliverPosted has handled what SetValue posted.
        DeliverPosted();
        EXPECT_EQ(led->BlinkState() == TPMBlinkLED::Lit, c.blinks) << c.value;
        EXPECT_EQ(led->ShownColor(), c.blinks ? 0x00FF00u : 0x001900u) << c.value;
        // Ending the run and restarting the stream between cases lets each case start from Idle
        // and the night colour.
        EndRun();
        led->StreamStop();
        led->StreamStart();
    }
}

// One value lights the LED for a tick and keeps it dark for the next; values
// during a blink add one more blink right after the pause, never more.
TEST_F(BlinkLed, ValuesDuringABlinkAddOneBlinkAfterThePause)
{
    TPMBlinkLED *led = TPMBlinkLED::ElemCreate();
    Connect();
    led->SetValue(1);
    DeliverPosted();
    // These two values arrive while the first blink is lit and before anything is delivered;
    // together they leave a single pending blink.
    led->SetValue(1);
    led->SetValue(2);
    EXPECT_TRUE(led->Pending());
    struct TStep {
        int state;
        TColor shown;
        bool timer;
    };
    // Expected state after each tick: the pause after the first blink, the one extra blink, its
    // pause, then Idle with the timer stopped.
    const TStep steps[] = {
        {TPMBlinkLED::Pause, 0x001900, true}, {TPMBlinkLED::Lit, 0x00FF00, true},
        {TPMBlinkLED::Pause, 0x001900, true}, {TPMBlinkLED::Idle, 0x001900, false},
    };
    EXPECT_EQ(led->BlinkState(), TPMBlinkLED::Lit);
    EXPECT_TRUE(led->BlinkTimer->isActive());
    for (const TStep &s : steps) {
        led->BlinkTimerTick();
        EXPECT_EQ(led->BlinkState(), s.state);
        EXPECT_EQ(led->ShownColor(), s.shown);
        EXPECT_EQ(led->BlinkTimer->isActive(), s.timer);
    }
    EXPECT_FALSE(led->Pending());
    // A blink under way ends by itself after the run ends.
    led->SetValue(1);
    DeliverPosted();
    EndRun();
    led->BlinkTimerTick();
    led->BlinkTimerTick();
    EXPECT_EQ(led->BlinkState(), TPMBlinkLED::Idle);
}

TEST_F(BlinkLed, SettersClampTheOnTimeAndDimTheLightColour)
{
    TPMBlinkLED *led = TPMBlinkLED::ElemCreate();
    // Each tuple holds the given on time, the kept value and the timer interval. The kept value is
    // clamped to 0.1..10000 seconds, and the interval is the kept value in milliseconds, so 1.0005
    // s gives 1000 ms.
    for (auto [in, stored, interval] : {std::tuple{0.05, 0.1, 100}, {20000.0, 10000.0, 10000000}, {0.0125, 0.1, 100},
                                        {1.0005, 1.0005, 1000}, {0.25, 0.25, 250}}) {
        // SetOnTime takes the value by reference and writes the kept value back into v.
        double v = in, back = 0;
        led->SetOnTime(v);
        led->GetOnTime(back);
        EXPECT_EQ(v, stored);
        EXPECT_EQ(back, stored);
        EXPECT_EQ(led->BlinkTimer->interval(), interval) << in;
    }
    // Setting a light colour also sets the night colour: 0x0000FF becomes 0x000019, and the dark
    // LED shows that colour at once.
    TColor red = 0x0000FF;
    led->SetLightColor(red);
    TColor night = 0;
    led->GetNightColor(night);
    EXPECT_EQ(night, 0x000019u);
    EXPECT_EQ(led->ShownColor(), 0x000019u);
    TColor grey = 0x202020;
    // A night colour set afterwards replaces the derived one.
    led->SetNightColor(grey);
    EXPECT_EQ(led->ShownColor(), 0x202020u);
}

TEST_F(BlinkLed, ReadBackAndCopyKeepEverySavedValue)
{
    using TKeys = std::vector<std::string>;
    TPMElement::BuildAllLoadSets();
    TPMBlinkLED *led = TPMBlinkLED::ElemCreate();
    // The saved block starts with the set's header line: 10 letters plus the newline make the 11
    // characters compared.
    EXPECT_EQ(SavedText(led).substr(0, 11), "PMBLINKLED\n");
    // Saved keys in written order. Unlike the bitmap controls, this set writes its size.
    EXPECT_EQ(SavedKeys(led), (TKeys{"disabled", "denom", "source", "showDenom", "showSource", "position", "size",
                                     "ledOffColor", "ledColor", "onTime", "font", "frameColor", "framewidth"}));
    // The markup in the name must come out as literal characters, because the label is plain text.
    std::string name = "<i>Puls</i>", source = "#9";
    bool on = true;
    double onTime = 1.5;
    TColor light = 0x0000FF;
    int x = 12, y = 34;
    led->SetDenom(name);
    led->SetSource(source);
    led->SetShowDenom(on);
    led->SetShowSource(on);
    led->SetOnTime(onTime);
    led->SetLightColor(light);
    led->SetPosX(x);
    led->SetPosY(y);
    // The label joins name and source with "=", each converted through Iso.
    EXPECT_EQ(FullText(led->NameLabel), Iso("<i>Puls</i>") + "=" + Iso("#9"));
    EXPECT_EQ(led->NameLabel->textFormat(), Qt::PlainText);
    ExpectCopiesKeepEverySavedValue(led);
    auto *loaded = static_cast<TPMBlinkLED *>(LoadedCopy(led));
    ASSERT_NE(loaded, nullptr);
    // A read-back LED rebuilds its timer from the saved on time: 1.5 s gives 1500 ms.
    EXPECT_EQ(loaded->BlinkTimer->interval(), 1500);
    EXPECT_EQ(FullText(loaded->NameLabel), Iso("<i>Puls</i>") + "=" + Iso("#9"));
}

// Choosing a light colour in the editor brings its night colour along; reading
// a saved LED or copying one keeps the night colour that was saved beside it.
TEST_F(BlinkLed, ReadingAndCopyingKeepTheSavedNightColour)
{
    TPMElement::BuildAllLoadSets();
    TPMBlinkLED *led = TPMBlinkLED::ElemCreate();
    TColor light = 0x0000FF, night = 0x123456;
    led->SetLightColor(light);
    led->SetNightColor(night);
    // Both a read-back block and Duplicate must keep the saved night colour, not derive a new one
    // from the light colour.
    for (TPMElement *e : {LoadedCopy(led), led->Duplicate()}) {
        auto *copy = dynamic_cast<TPMBlinkLED *>(e);
        ASSERT_NE(copy, nullptr);
        TColor c = 0;
        copy->GetNightColor(c);
        EXPECT_EQ(c, 0x123456u);
        copy->GetLightColor(c);
        EXPECT_EQ(c, 0x0000FFu);
        EXPECT_EQ(copy->ShownColor(), 0x123456u);
    }
}

using BlinkLedListing = Listings;

TEST_F(BlinkLedListing, RowsReadTheBlinkLed)
{
    ASSERT_NE(TPMBlinkLED::Listing, nullptr);
    const auto &rows = TPMBlinkLED::Listing->Entries;
    ASSERT_EQ(rows.size(), 19u);
    // The LED is made by class name, as the add menu does, before its listing is shown.
    auto *led = static_cast<TPMBlinkLED *>(TPMElement::CreateByClassName("TPMBlinkLED"));
    ASSERT_NE(led, nullptr);
    ShowListing(led);
    // Row 8 of the 19 rows edits the night colour; its edit shows the default 0x001900 as hex.
    auto *night = dynamic_cast<TEEEFarbe *>(rows[8]);
    ASSERT_NE(night, nullptr);
    EXPECT_EQ(night->CaptionLabel->text(), "Nachtfarbe  (=0)");
    EXPECT_EQ(night->Edit->text(), QString::fromStdString(IntToHexStr(0x001900)));
    // Hiding the editor keeps the shown listing from reaching later tests.
    TPropertyEditor::Hide();
}
