/*
 * Checks how a scene order file turns into names with ranks, and how the lowest rank picks one
 * scene from several names.
 */
#include "game/engine/hints/HintProcedure.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace kr = tovak::popcap_game::kr_engine;

namespace {

kr::SceneOrder order_of(const std::string& text)
{
    testsupport::TempDir dir;
    testsupport::write_file(dir.file("scenes.txt"), text);
    return kr::read_scene_order(dir.file("scenes.txt"));
}

TEST(SceneOrder, RanksNonEmptyLinesAndKeepsBlanks)
{
    // A carriage return ending a line is not part of the name; blank lines take no rank.
    EXPECT_EQ(order_of("b\n\nc\r\na"), (kr::SceneOrder{{"b", 0}, {"c", 1}, {"a", 2}}));
    // Ranks count lines, not distinct names: x takes 0, y takes 1, then x again takes 2, which
    // replaces its 0.
    EXPECT_EQ(order_of("x\ny\nx"), (kr::SceneOrder{{"x", 2}, {"y", 1}})) << "a repeated name keeps its last rank";
    EXPECT_EQ(order_of(" hall \nat\rtic\r\n"), (kr::SceneOrder{{" hall ", 0}, {"at\rtic", 1}}))
        << "nothing else is trimmed";
    // The carriage return is dropped only together with a line feed after it, so here it stays in
    // the name.
    EXPECT_EQ(order_of("last\r"), (kr::SceneOrder{{"last\r", 0}})) << "no line feed ends it";

    const std::string long_name(1500, 'n');
    EXPECT_EQ(order_of("a\n" + long_name + "\nb\n"), (kr::SceneOrder{{"a", 0}, {long_name, 1}, {"b", 2}}))
        << "a name over two blocks is one name";
    EXPECT_TRUE(kr::read_scene_order("/nonexistent/scenes.txt").empty());
}

TEST(SceneOrder, EarliestSceneTakesTheLowestRank)
{
    kr::set_scene_order(kr::SceneOrder{{"b", 0}, {"c", 1}, {"a", 2}});
    EXPECT_EQ(kr::first_in_scene_order({"a", "b", "c"}), "b");
    kr::set_scene_order(kr::SceneOrder{{"c", 0}});
    EXPECT_EQ(kr::first_in_scene_order({"b", "a", "c"}), "c") << "unlisted names rank last";
    // The order is global, so ending on an empty one also leaves no ranks behind for other tests.
    kr::set_scene_order(kr::SceneOrder{});
    EXPECT_EQ(kr::first_in_scene_order({"b", "a", "c"}), "a") << "no file: name order";
    EXPECT_EQ(kr::first_in_scene_order({}), "");
}

} // namespace
