#include "game/scripting/WayGraph.h"

#include <gtest/gtest.h>

using tovak::popcap_game::WayGraph;
using tovak::popcap_game::WayTable;
using Way = std::vector<uint32_t>;

namespace {

enum : uint32_t { A = 1, B = 2, C = 3, D = 4, E = 5 };

// A–B 1, B–C 1, A–C 3.
class WayGraphTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (uint32_t id : {A, B, C})
            graph.add_node(id);
        graph.link(A, B, 1);
        graph.link(B, C, 1);
        graph.link(A, C, 3);
    }

    Way way(uint32_t from, uint32_t to, WayTable* cache = nullptr)
    {
        Way out = {99};
        found = graph.find_way(from, to, out, cache);
        return out;
    }

    WayGraph graph;
    bool found = false;
};

} // namespace

TEST_F(WayGraphTest, TakesTheShortestWayAroundOccupiedNodes)
{
    EXPECT_EQ(way(A, C), (Way{A, B, C}));
    EXPECT_TRUE(found);
    EXPECT_EQ(way(C, A), (Way{C, B, A}));
    EXPECT_EQ(way(A, A), (Way{A}));
    graph.occupy(B);
    EXPECT_EQ(way(A, C), (Way{A, C}));
    graph.free(B);
    EXPECT_EQ(way(A, C), (Way{A, B, C}));
}

TEST_F(WayGraphTest, UnreachableOccupiedOrUnknownTargetsGiveNothing)
{
    graph.add_node(D);
    graph.link(A, E, 1); // E is no node
    graph.occupy(C);
    for (uint32_t target : {uint32_t(D), uint32_t(C), uint32_t(E), 77u}) {
        EXPECT_EQ(way(A, target), Way{}) << target;
        EXPECT_FALSE(found) << target;
    }
    EXPECT_EQ(way(C, A), Way{}); // an occupied start
    EXPECT_EQ(way(77, A), Way{});
}

TEST_F(WayGraphTest, AKeptTableAnswersFromTheSameStartAndIsRebuiltForAnother)
{
    WayTable table;
    EXPECT_EQ(way(A, C, &table), (Way{A, B, C}));
    // The kept distances stand until the caller drops the table: B's mark does not reach them.
    graph.occupy(B);
    EXPECT_EQ(way(A, C, &table), (Way{A, B, C}));
    EXPECT_EQ(way(A, B, &table), (Way{A, B}));
    EXPECT_EQ(way(A, 77, &table), Way{});
    // Another start builds the table again, now without B.
    EXPECT_EQ(way(C, A, &table), (Way{C, A}));
    EXPECT_EQ(table.entries.size(), 2u);
}

TEST(WayGraph, EqualWaysFollowTheLowerIdAndLinksAreSymmetric)
{
    WayGraph graph;
    for (uint32_t id : {1, 2, 3, 4})
        graph.add_node(id);
    graph.link(1, 3, 1);
    graph.link(3, 4, 1);
    graph.link(1, 2, 1);
    graph.link(2, 4, 1);
    Way out;
    ASSERT_TRUE(graph.find_way(1, 4, out));
    EXPECT_EQ(out, (Way{1, 2, 4}));

    graph.unlink(4, 2);
    EXPECT_FALSE(graph.is_linked(2, 4));
    EXPECT_FALSE(graph.is_linked(4, 2));
    EXPECT_TRUE(graph.is_linked(3, 4));
    graph.link(3, 3, 0);
    graph.remove_node(3);
    EXPECT_FALSE(graph.is_linked(1, 3));
    EXPECT_FALSE(graph.is_linked(4, 3));
    EXPECT_EQ(graph.links(3), nullptr);
    ASSERT_NE(graph.links(1), nullptr);
    EXPECT_EQ(graph.links(1)->size(), 1u);
    EXPECT_FALSE(graph.find_way(1, 4, out));
    graph.clear();
    EXPECT_TRUE(graph.nodes().empty());
    EXPECT_EQ(graph.links(1), nullptr);
}

TEST(WayGraph, ABranchThatMissesTheStartLeavesNothingInTheWay)
{
    // 0 hangs off 2 by a weight-0 link and is 3's lowest neighbour, so the walk back from 3 steps
    // into it first (it has 2's distance, but no way on to the start): the way must not carry it.
    WayGraph graph;
    for (uint32_t id : {0, 1, 2, 3})
        graph.add_node(id);
    graph.link(1, 2, 1);
    graph.link(2, 0, 0);
    graph.link(0, 3, 1);
    graph.link(2, 3, 1);
    Way out;
    ASSERT_TRUE(graph.find_way(1, 3, out));
    EXPECT_EQ(out, (Way{1, 2, 3}));
}
