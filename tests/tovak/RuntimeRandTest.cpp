/*
 * Pins the generator to known output: seed 1 gives 41, 18467, 6334, reseeding starts the sequence
 * again, and 100000 draws peak exactly at runtime_rand_max.
 */
#include "tovak/RuntimeRand.h"

#include <gtest/gtest.h>

TEST(RuntimeRand, TheClassicSequenceFromItsSeed)
{
    tovak::runtime_srand(1);
    EXPECT_EQ(tovak::runtime_rand(), 41);
    EXPECT_EQ(tovak::runtime_rand(), 18467);
    EXPECT_EQ(tovak::runtime_rand(), 6334);
    tovak::runtime_srand(1);
    EXPECT_EQ(tovak::runtime_rand(), 41);
    int highest = 0;
    for (int i = 0; i < 100000; ++i)
        highest = std::max(highest, tovak::runtime_rand());
    EXPECT_EQ(highest, tovak::runtime_rand_max);
}
