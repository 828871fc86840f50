/*
 * Checks the plain functions behind the trophy room, with no screen or fixture: which trophies are
 * listed, what a layer name means, how the room is fitted to the screen and how a reveal advances.
 * Most cases sit in small tables that are run through one call each.
 */
#include "game/gui/menus/TrophyRoom.h"

#include <gtest/gtest.h>

namespace kr = tovak::popcap_game::kr_engine;
using Names = std::vector<std::string>;

TEST(TrophyRoom, OfALevelChainTheHighestEarnedLevelIsListed)
{
    // The vase has no level and "2024" is digits alone, so neither belongs to a chain and both are
    // listed in every case.
    const std::set<std::string> room{"cup_1", "cup_2", "cup_3", "vase", "2024"};
    const std::set<std::string> mains{"cup_1", "cup_2", "cup_3", "vase", "2024"};
    struct Case {
        std::set<std::string> earned;
        std::set<std::string> unstackable;
        Names listed;
    };
    // With nothing earned a chain shows its first level. An earned cup_3 without cup_2 leaves
    // cup_1 listed too, since only the next level up replaces it. Naming "cup" unstackable breaks
    // the chain, and all its levels are listed.
    for (const Case& c : {Case{{"cup_2"}, {}, {"2024", "cup_2", "vase"}}, Case{{}, {}, {"2024", "cup_1", "vase"}},
                          Case{{"cup_1", "cup_2", "cup_3"}, {}, {"2024", "cup_3", "vase"}},
                          Case{{"cup_3"}, {}, {"2024", "cup_1", "cup_3", "vase"}},
                          Case{{}, {"cup"}, {"2024", "cup_1", "cup_2", "cup_3", "vase"}}}) {
        auto earned = [&](const std::string& n) { return c.earned.count(n) != 0; };
        EXPECT_EQ(kr::listed_trophies(room, mains, earned, c.unstackable), c.listed);
    }
}

TEST(TrophyRoom, ALayerNamesItsTrophyAndItsRole)
{
    struct Case {
        const char* layer;
        const char* trophy;
        kr::TrophyRole role;
    };
    // Only the role ending is cut off; the level number stays part of the trophy's name.
    for (const Case& c :
         {Case{"cup_1_phantom", "cup_1", kr::TrophyRole::phantom}, Case{"vase_decor", "vase", kr::TrophyRole::decor},
          Case{"cup_2", "cup_2", kr::TrophyRole::main}, Case{"cup_1_mask", "cup_1", kr::TrophyRole::mask},
          Case{"cup_1_select", "cup_1", kr::TrophyRole::select}}) {
        const kr::TrophyLayer layer = kr::trophy_layer(c.layer);
        EXPECT_EQ(layer.trophy, c.trophy) << c.layer;
        EXPECT_EQ(layer.role, c.role) << c.layer;
    }
}

TEST(TrophyRoom, TheFullRoomIsFittedAroundItsActiveZoneNeverEnlarged)
{
    struct Case {
        kr::TrophyRect zone;
        kr::TrophyRect fitted;
    };
    // The first zone is 1024 by 768 and fits unscaled, so the room just shifts by its corner. The
    // second could be doubled but stays at scale 1. The third needs 1024 / 1280 = 0.8.
    for (const Case& c : {Case{{128, 96, 1152, 864}, {-128, -96, 1152, 864}}, Case{{0, 0, 512, 384}, {0, 0, 1280, 960}},
                          Case{{0, 0, 1280, 960}, {0, 0, 1024, 768}}}) {
        const kr::TrophyRect r = kr::fit_rectangle(c.zone, 1280, 960, 1024, 768);
        EXPECT_EQ(r, c.fitted) << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom;
    }
}

TEST(TrophyRoom, ARevealRunsFromZeroToOneAndAHalfSeconds)
{
    EXPECT_FLOAT_EQ(kr::advance_reveal(0, 0.75f), 0.75f); // main and phantom both at 0.5
    EXPECT_FLOAT_EQ(kr::advance_reveal(0.75f, 0.75f) / kr::trophy_reveal_seconds, 1.0f);
    // 1.4 + 1.0 would be 2.4, so the result is held at 1.5.
    EXPECT_FLOAT_EQ(kr::advance_reveal(1.4f, 1.0f), 1.5f);
    // A negative time stays as it is, however much time passes.
    EXPECT_FLOAT_EQ(kr::advance_reveal(-1, 1.0f), -1);
}
