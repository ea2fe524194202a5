// The generator's sequences are part of the game: a seed must replay exactly.
#include <gtest/gtest.h>

#include "game/Random.h"

using kolvain::Random;

TEST(Random, ProcessStartSeedingMakesTheFirstPieceAnS)
{
    Random random;
    EXPECT_EQ(random.Low(), 22695478u);
    EXPECT_EQ(random.High(), 0u);
    EXPECT_EQ(random.Below(7), 3u);
}

// Reference values worked out independently with arbitrary-precision arithmetic.
TEST(Random, KnownSeedGivesKnownSequences)
{
    Random random;
    random.Seed(2026);
    for (int expected : {22170, 31465, 24298, 9908, 23352})
        EXPECT_EQ(random.Draw(), expected);

    random.Seed(2026);
    for (unsigned expected : {0u, 1u, 6u, 0u, 1u, 3u, 3u, 6u, 2u, 5u, 3u, 6u})
        EXPECT_EQ(random.Below(7), expected);
}

TEST(Random, PlainDrawLeavesTheHighWordForTheBoundedDraw)
{
    Random random;
    random.Seed(2026);
    EXPECT_EQ(random.Draw(), 22170);
    EXPECT_EQ(random.Below(7), 1u);
    EXPECT_EQ(random.Draw(), 24298);
    EXPECT_EQ(random.Below(1000000), 689005u);
    EXPECT_EQ(random.Below(0), 0u);
}
