/*
 * Checks the list types. A TIntList built with a count starts with that many zeroed entries, and
 * Clear empties its items. Pointer lists keep insertion order and duplicates and leave the
 * pointees alone. A TRealList's constructor argument is its growth step.
 */
#include "uLists.h"

#include <gtest/gtest.h>

TEST(Lists, IntListHoldsExactlyCountEntries)
{
    TIntList Empty;
    EXPECT_EQ(Empty.Count(), 0);
    TIntList L(2);
    EXPECT_EQ(L.Count(), 2);
    L.Add(7);
    L.Add(-3);
    ASSERT_EQ(L.Count(), 4);
    EXPECT_EQ(L.Items().size(), 4u);
    EXPECT_EQ(L[0], 0);
    EXPECT_EQ(L[2], 7);
    EXPECT_EQ(L[3], -3);
    L.Clear();
    EXPECT_EQ(L.Count(), 0);
    EXPECT_TRUE(L.Items().empty());
}

TEST(Lists, PtrListKeepsOrderAndOwnsNothing)
{
    int A = 1, B = 2;
    TPtrListOf<int> L;
    L.Add(&A);
    L.Add(&B);
    L.Add(&A);
    ASSERT_EQ(L.Count(), 3);
    EXPECT_EQ(L[0], &A);
    EXPECT_EQ(L[1], &B);
    int Sum = 0;
    for (int* P : L)
        Sum += *P;
    EXPECT_EQ(Sum, 4);
    L.Clear();
    EXPECT_EQ(L.Count(), 0);
    EXPECT_EQ(A, 1);

    TPtrList Untyped;
    Untyped.Add(&A);
    EXPECT_EQ(Untyped[0], static_cast<void*>(&A));
}

TEST(Lists, RealListGrowsInSteps)
{
    // With step 1000, Items holds 2000 slots after 1001 Adds while Count is 1001. Trim cuts it to
    // 1001, and one more Add grows it by a step to 2001.
    TRealList L(1000);
    for (int I = 0; I < 1001; ++I)
        L.Add(I * 0.5);
    EXPECT_EQ(L.Count(), 1001);
    EXPECT_EQ(L.Items().size(), 2000u);
    EXPECT_DOUBLE_EQ(L[1000], 500.0);
    L.Trim();
    EXPECT_EQ(L.Count(), 1001);
    EXPECT_EQ(L.Items().size(), 1001u);
    L.Add(1);
    EXPECT_EQ(L.Items().size(), 2001u);

    TRealList Tiny(0); // a step below 1 would never make room
    Tiny.Add(1);
    Tiny.Add(2);
    EXPECT_EQ(Tiny.Count(), 2);
    EXPECT_EQ(Tiny.Step(), 1);
}
