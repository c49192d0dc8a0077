/*
 * Checks the element core's helpers and stored state: the colour picked from the compile flags,
 * the limits on position and size, how texts are cut by characters rather than bytes, how a
 * formula source is kept whole or cut and marked, which setters raise the changed flag, and that
 * the string value is never read half written. Each test builds its own TPMElementCore, so no
 * state passes between tests.
 */
#include "uPMElementCore.h"

#include <gtest/gtest.h>
#include <thread>

TEST(ElementCore, CompileStateColourOrder)
{
    // Each row gives the three flags in the order CompileStateColor takes them, with the colour
    // expected. An empty formula that failed gets the same colour as a disabled element, while a
    // failed non-empty one gets a colour of its own.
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
    // Positions from -9000 to 9000 inclusive are accepted, so small negative offsets such as -20
    // pass.
    EXPECT_TRUE(AcceptPosition(-20));
    EXPECT_TRUE(AcceptPosition(9000));
    EXPECT_FALSE(AcceptPosition(9001));
    EXPECT_TRUE(AcceptPosition(-9000));
    EXPECT_FALSE(AcceptPosition(-9001));

    // AcceptSize may rewrite its argument. A negative size becomes 0 and is accepted only when the
    // current size is not already 0. A size above 9000 is refused and left as it is. A size equal
    // to the current one counts as not accepted.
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
    // 40 plain letters are cut to 32. The 40 two-byte characters below also keep 32 characters,
    // which is 64 bytes, so the limit counts characters, not bytes.
    e.StoreDenom(std::string(40, 'a'));
    EXPECT_EQ(e.GetDenomText(), std::string(32, 'a'));
    std::string umlauts;
    for (int i = 0; i < 40; ++i)
        umlauts += "\xC3\xA4"; // ä
    e.StoreDenom(umlauts);
    EXPECT_EQ(e.GetDenomText().size(), 64u);
    // A limit of zero gives an empty string.
    EXPECT_EQ(CutToChars("abc", 0), "");
}

// A formula is kept whole up to the length the editor takes, counted as the
// editor counts (a character beyond the basic plane takes two); a longer one is
// cut shorter, never inside a character, and ends with the cut mark.
TEST(ElementCore, ALongFormulaIsKeptWholeOrCutAndMarked)
{
    const std::string umlaut = "\xC3\xA4", emoji = "\xF0\x9F\x94\xA5"; // ä, U+1F525
    // Head, then n times Part.
    auto times = [](const std::string &part, int n, std::string head = {}) {
        for (int i = 0; i < n; ++i)
            head += part;
        return head;
    };
    const std::string mark = SourceCutMark;
    struct TCase {
        std::string in, kept;
    };
    // The limit is 255 units. 256 letters keep 254 before the mark. 128 emoji are 256 units and
    // keep 127 (254 units). "a" plus 128 emoji are 257 units and keep only "a" plus 126 emoji (253
    // units), because a cut at 254 would fall inside the 127th emoji.
    const TCase cases[] = {
        {"", ""},
        {std::string(255, 'a'), std::string(255, 'a')},
        {std::string(256, 'a'), std::string(254, 'a') + mark},
        {times(umlaut, 255), times(umlaut, 255)},
        {times(umlaut, 300), times(umlaut, 254) + mark},
        {times(emoji, 127, "a"), times(emoji, 127, "a")},         // 255 units
        {times(emoji, 128), times(emoji, 127) + mark},            // 256 units
        {times(emoji, 128, "a"), times(emoji, 126, "a") + mark},  // no half character
    };
    // The element is reused, so each StoreSource must replace the previous source rather than add
    // to it.
    TPMElementCore e;
    for (const TCase &c : cases) {
        e.StoreSource(c.in);
        EXPECT_EQ(e.GetSourceText(), c.kept) << c.in.size() << " bytes";
    }
}

TEST(ElementCore, SetValueMarksChangedAndNumericStoreDoesNot)
{
    TPMElementCore e;
    // StoreValue sets the number without raising the changed flag. SetStrValue and SetValue both
    // raise it and switch whether the value reads as numeric.
    e.StoreValue(3);
    EXPECT_FALSE(e.IsChanged());
    EXPECT_EQ(e.GetValue(), 3);
    e.SetStrValue("Test");
    EXPECT_TRUE(e.IsChanged());
    EXPECT_FALSE(e.IsValueNumeric());
    EXPECT_EQ(e.GetStrValue(), "Test");
    // The flag is cleared here so that the next check proves SetValue raises it on its own.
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
    // The writer keeps switching between a 200-letter and a 100-letter text, so a read that caught
    // part of each would match neither.
    std::thread writer([&] {
        for (int i = 0; !stop; ++i)
            e.SetStrValue(i % 2 ? a : b);
    });
    for (int i = 0; i < 20000; ++i) {
        const std::string s = e.GetStrValue();
        // An empty string is allowed because the reader may run before the writer's first store.
        ASSERT_TRUE(s.empty() || s == a || s == b);
    }
    // stop must be set before join, or the writer's loop never ends and join waits for ever.
    stop = true;
    writer.join();
}
