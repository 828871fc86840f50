// The random one of a skin's numbered keys.
#include "game/engine/core/scene/RandomNumberedKey.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using tovak::popcap_game::kr_engine::random_numbered_key;

// The gap at number 4 ends the consecutive run, which leaves keys 1 to 3 as candidates. The drawn
// 7 gives 7 mod 3 = 1, the second key; counting hint_5 too would give 7 mod 4 = 3, the fourth.
TEST(RandomNumberedKey, PicksAmongTheConsecutiveKeysAndFallsBackOnTheFirst)
{
    const std::set<std::string> keys = {"root/hints/@hint_1", "root/hints/@hint_2", "root/hints/@hint_3",
                                        "root/hints/@hint_5"};
    const auto exists = [&](const std::string& k) { return keys.count(k) != 0; };
    int draws = 0;
    // The comma expression counts the call, then yields 7.
    const auto seven = [&] { return ++draws, 7; };
    EXPECT_EQ(random_numbered_key("root/hints", "hint", exists, seven), "root/hints/@hint_2");
    EXPECT_EQ(random_numbered_key("root/other", "hint", exists, seven), "root/other/@hint_1");
    EXPECT_EQ(draws, 1); // nothing is drawn without a key
}

} // namespace
