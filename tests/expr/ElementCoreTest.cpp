#include "uPMElementCore.h"

#include <gtest/gtest.h>
#include <thread>

TEST(ElementCore, CompileStateColourOrder)
{
    struct Case { bool disabled, ok, empty; std::uint32_t colour; };
    const Case cases[] = {
        {true, true, false, 0xC0C0C0},  // disabled wins over a good formula
        {false, true, false, 0x85C47D},
        {false, false, true, 0xC0C0C0},
        {false, false, false, 0x2222BD},
        {true, false, false, 0xC0C0C0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CompileStateColor(c.disabled, c.ok, c.empty), c.colour);
}

TEST(ElementCore, GeometryRules)
{
    EXPECT_TRUE(AcceptPosition(-20));
    EXPECT_TRUE(AcceptPosition(9000));
    EXPECT_FALSE(AcceptPosition(9001));
    EXPECT_TRUE(AcceptPosition(-9000));
    EXPECT_FALSE(AcceptPosition(-9001));

    struct Case { int in, current; bool accepted; int out; };
    const Case cases[] = {
        {-5, 10, true, 0}, {-5, 0, false, 0}, {9001, 10, false, 9001},
        {9000, 10, true, 9000}, {10, 10, false, 10}, {11, 10, true, 11},
    };
    for (const Case &c : cases) {
        int v = c.in;
        EXPECT_EQ(AcceptSize(v, c.current), c.accepted) << c.in;
        EXPECT_EQ(v, c.out) << c.in;
    }
}

TEST(ElementCore, TextsAreCutByCharacters)
{
    TPMElementCore e;
    e.StoreDenom(std::string(40, 'a'));
    EXPECT_EQ(e.GetDenomText(), std::string(32, 'a'));
    std::string umlauts;
    for (int i = 0; i < 40; ++i)
        umlauts += "\xC3\xA4"; // ä
    e.StoreDenom(umlauts);
    EXPECT_EQ(e.GetDenomText().size(), 64u);
    e.StoreSource(std::string(300, '#'));
    EXPECT_EQ(e.GetSourceText().size(), 255u);
    EXPECT_EQ(CutToChars("abc", 0), "");
}

TEST(ElementCore, SetValueMarksChangedAndNumericStoreDoesNot)
{
    TPMElementCore e;
    e.StoreValue(3);
    EXPECT_FALSE(e.IsChanged());
    EXPECT_EQ(e.GetValue(), 3);
    e.SetStrValue("Test");
    EXPECT_TRUE(e.IsChanged());
    EXPECT_FALSE(e.IsValueNumeric());
    EXPECT_EQ(e.GetStrValue(), "Test");
    e.ClearChanged();
    e.SetValue(4.5);
    EXPECT_TRUE(e.IsChanged());
    EXPECT_TRUE(e.IsValueNumeric());
    EXPECT_EQ(e.GetValue(), 4.5);
}

TEST(ElementCore, ValueLockPreventsTornTexts)
{
    TPMElementCore e;
    const std::string a(200, 'a'), b(100, 'b');
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        for (int i = 0; !stop; ++i)
            e.SetStrValue(i % 2 ? a : b);
    });
    for (int i = 0; i < 20000; ++i) {
        const std::string s = e.GetStrValue();
        ASSERT_TRUE(s.empty() || s == a || s == b);
    }
    stop = true;
    writer.join();
}
