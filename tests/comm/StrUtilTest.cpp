/*
 * Tests the string helpers. Positions count from 1, and 0 means not found. A From..To range
 * includes both ends and is clipped to the text. The Short copies give an empty result instead of
 * anything longer than 255 characters, and Isolated wraps an outside text in FSI and PDI marks
 * that stay balanced.
 */
#include "uStrUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct PosCase {
    const char* What;
    int Result;
    int Expected;
};

// Each case carries its own label, so a failure names the call that went wrong.
void CheckAll(const std::vector<PosCase>& Cases)
{
    for (const auto& C : Cases)
        EXPECT_EQ(C.Result, C.Expected) << C.What;
}

} // namespace

// In "xabyab" the range 1..6 finds "ab" at 2 and 3..6 finds it at 5; 1..2 gives 0 because the
// match would end at 3, outside To; an empty Sub also gives 0.
TEST(StrUtil, PosFromToFindsTheFirstOccurrenceInsideTheRange)
{
    // The text holds a backslash and an n as two characters per pair, so starting at 3 skips the
    // pair at 2 and finds the next at 5.
    const std::string Nl3 = "a\\nb\\nc\\n";
    CheckAll({
        {"1..6", PosFromTo("xabyab", "ab", 1, 6), 2},
        {"3..6", PosFromTo("xabyab", "ab", 3, 6), 5},
        {"must end inside", PosFromTo("xabyab", "ab", 1, 2), 0},
        {"To beyond text", PosFromTo("xabyab", "ab", 3, 99), 5},
        {"From beyond text", PosFromTo("xabyab", "ab", 7, 9), 0},
        {"empty Sub", PosFromTo("xabyab", "", 1, 6), 0},
        {"one character", PosFrom("xabyab", "b", 4), 6},
        {"first of three pairs", PosFrom(Nl3, "\\n", 1), 2},
        {"next pair", PosFrom(Nl3, "\\n", 3), 5},
    });
}

// The Any searches find the first character in the set, the NotOf searches the first outside it:
// "123x5" gives 4; starting at 2 in "-" is an empty range and gives 0.
TEST(StrUtil, CharacterClassSearches)
{
    CheckAll({
        {"any", PosOfAny("ab,c.d", ",."), 3},
        {"any from", PosOfAnyFrom("ab,c.d", ",.", 4), 5},
        {"any range", PosOfAnyFromTo("ab,c.d", ",.", 4, 4), 0},
        {"none", PosOfAny("abc", ",."), 0},
        {"not of", PosNotOfFrom("123x5", "0123456789", 1), 4},
        {"all digits", PosNotOfFrom("12345", "0123456789", 1), 0},
        {"lone minus, empty range", PosNotOfFrom("-", "0123456789", 2), 0},
        {"not of range", PosNotOfFromTo("12x", "0123456789", 1, 2), 0},
    });
}

TEST(StrUtil, SkipBlanksBothWays)
{
    CheckAll({
        {"forward", SkipBlanks("  \tx y", 1), 4},
        {"all blanks", SkipBlanks("   ", 1), 4},
        {"empty range", SkipBlanksFromTo("abc", 3, 2), 3},
        {"range all blanks", SkipBlanksFromTo("a  b", 2, 3), 4},
        {"back", SkipBlanksBack("x y \t ", 1), 3},
        {"back all blanks", SkipBlanksBack("   ", 1), 0},
        {"back range", SkipBlanksBackFromTo("ab  c", 2, 4), 2},
        {"back range all blanks", SkipBlanksBackFromTo("a  b", 2, 3), 1},
        {"back empty range", SkipBlanksBackFromTo("abc", 3, 2), 2},
    });
}

// A reversed range copies nothing and To is clipped; a 300-character text gives 255 characters for
// 1..255 but nothing for 1..256, and nothing from 2 since 299 would be taken.
TEST(StrUtil, Copies)
{
    const std::string Long(300, 'z');
    EXPECT_EQ(CopyFromTo("abcdef", 2, 4), "bcd");
    EXPECT_EQ(CopyFromTo("abcdef", 4, 3), "");
    EXPECT_EQ(CopyFromTo("abcdef", 5, 99), "ef");
    EXPECT_EQ(CopyFrom("abcdef", 3), "cdef");
    EXPECT_EQ(CopyFrom("abcdef", 9), "");
    EXPECT_EQ(ShortCopyFromTo(Long, 1, 255), std::string(255, 'z'));
    EXPECT_EQ(ShortCopyFromTo(Long, 1, 256), "");
    EXPECT_EQ(ShortCopyFromTo(Long, 11, 10), "");
    EXPECT_EQ(ShortCopyFrom("abcdef", 2), "bcdef");
    EXPECT_EQ(ShortCopyFrom(Long, 2), "");
}

// TextAt is case-sensitive and an empty needle never matches; TextAtTo needs the match to end by
// To, so "cd" at 3 needs To 4; an empty prefix makes StartsWith false, and LowerWordAt fails when
// the text ends before the word does.
TEST(StrUtil, TextComparisons)
{
    EXPECT_TRUE(TextAt("#12F3;", "F", 4));
    EXPECT_FALSE(TextAt("#12F3;", "f", 4));
    EXPECT_FALSE(TextAt("#12F3;", "", 1));
    EXPECT_TRUE(TextAtTo("abcdef", "cd", 3, 4));
    EXPECT_FALSE(TextAtTo("abcdef", "cd", 3, 3));
    EXPECT_FALSE(TextAt("abc", "cd", 3));
    EXPECT_TRUE(StartsWith("PMSHEET", "PM"));
    EXPECT_FALSE(StartsWith("", ""));
    EXPECT_FALSE(StartsWith("P", "PM"));
    EXPECT_TRUE(LowerWordAt("SIN(x)", "sin", 1));
    EXPECT_TRUE(LowerWordAt("a+Sin(x)", "sin", 3));
    EXPECT_FALSE(LowerWordAt("xsi", "sin", 2));
    EXPECT_FALSE(LowerWordAt("COS", "sin", 1));
    EXPECT_FALSE(LowerWordAt("\xC4sin", "\xE4sin", 1)); // only A to Z fold
}

// An outside text stands between a first strong isolate and its pop. A pop
// of its own that no isolate of its own opened would end the program's
// isolate early and let a U+202E after it reverse the words that follow the
// text: it is left out. Isolates it leaves open are closed before the
// program's pop, and a paragraph end, which ends every isolate, closes and
// opens the isolate again.
TEST(StrUtil, AnIsolatedTextKeepsItsIsolateClosedWhateverMarksItHolds)
{
    // Traces: RLI LRI "a" leaves two isolates open, so three PDIs follow; in RLI "a\r\nb" PDI the
    // RLI is closed before the line break, which stays whole, and the final PDI has no isolate of
    // its own in the new paragraph, so it is dropped; a text ending in a paragraph end still gets
    // an empty isolate after it.
    const std::string FSI = "\xE2\x81\xA8", PDI = "\xE2\x81\xA9", RLI = "\xE2\x81\xA7", LRI = "\xE2\x81\xA6",
                      RLO = "\xE2\x80\xAE";
    const struct {
        std::string Text, Expected;
    } Cases[] = {
        {"Pumpe", FSI + "Pumpe" + PDI},
        {"", FSI + PDI},
        {"a" + RLO + "b", FSI + "a" + RLO + "b" + PDI},
        {"a" + PDI + RLO + "b", FSI + "a" + RLO + "b" + PDI},
        {PDI + PDI + "a", FSI + "a" + PDI},
        {RLI + "a" + PDI + PDI + "b", FSI + RLI + "a" + PDI + "b" + PDI},
        {RLI + LRI + "a", FSI + RLI + LRI + "a" + PDI + PDI + PDI},
        {RLO + "a\nb", FSI + RLO + "a" + PDI + "\n" + FSI + "b" + PDI},
        {RLI + "a\r\nb" + PDI, FSI + RLI + "a" + PDI + PDI + "\r\n" + FSI + "b" + PDI},
        {"a\xE2\x80\xA9" "b\xC2\x85", FSI + "a" + PDI + "\xE2\x80\xA9" + FSI + "b" + PDI + "\xC2\x85" + FSI + PDI},
        {"\xE2\x81", FSI + "\xE2\x81" + PDI}, // a sequence cut short stays as it came
    };
    for (const auto &C : Cases)
        EXPECT_EQ(Isolated(C.Text), C.Expected) << C.Text;
}
