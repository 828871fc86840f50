#include "game/render/RenderLayers.h"

#include "tests/game/render/LoggingRenderables.h"

#include "sexy/MemoryImage.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>

using tovak::popcap_game::BaseRenderable;
using tovak::popcap_game::RenderLayers;
using namespace rendertest;

namespace {

struct Layers : ::testing::Test {
    Sexy::MemoryImage screen{800, 600};
    Sexy::Graphics g{&screen};
    Log log; // outlives the layers, whose end kills what they hold
    RenderLayers layers;

    std::shared_ptr<Named> add(const std::string& name, int deep_level, int layer = 0)
    {
        auto r = std::make_shared<Named>(log, name, deep_level);
        layers.add(r, layer);
        return r;
    }
    std::string drawn()
    {
        log.lines.clear();
        layers.draw(g);
        return log.draws();
    }
    // A missing layer answers its own minimum priority; the tests set no such minimum.
    bool exists(int layer) const { return layers.sub_layer_min_priority(layer) != 2147483646; }
    size_t members(int layer)
    {
        RenderLayers::Renderables list;
        layers.layer_renderables(layer, list);
        return list.size();
    }
};

} // namespace

// Sorting happens at an update only: a changed deep level or a new member keeps its place until then,
// and equal deep levels keep the order they were added in.
TEST_F(Layers, DrawOrderFollowsDeepLevelsFromTheNextUpdate)
{
    auto a = add("A", 5);
    add("B", 5);
    add("C", 1);
    EXPECT_EQ(a->owner(), &layers);
    EXPECT_EQ(a->layer(), 0);
    EXPECT_EQ(a->insertions, 1);
    layers.update(0);
    EXPECT_EQ(drawn(), "C A B");

    a->set_deep_level(0);
    EXPECT_EQ(drawn(), "C A B");
    layers.update(0);
    EXPECT_EQ(drawn(), "A C B");

    add("D", 0); // above all until sorted, then after A, which was there first
    EXPECT_EQ(drawn(), "A C B D");
    layers.update(0);
    EXPECT_EQ(drawn(), "A D C B");
}

TEST_F(Layers, LayersDrawInIndexOrderAndHiddenMembersAreStillUpdated)
{
    add("top", 0, 2);
    add("bottom", 9, 0);
    auto hidden = add("hidden", 1, 0);
    hidden->hide();
    layers.update(0.5f);
    EXPECT_EQ(log.joined(), "hidden.update hidden.after bottom.update bottom.after top.update top.after");
    EXPECT_EQ(drawn(), "bottom top");
    EXPECT_TRUE(exists(2));
    EXPECT_FALSE(exists(3));
}

TEST_F(Layers, ARenderableKillingItselfStaysListedUntilTheNextUpdate)
{
    auto a = add("A", 0);
    auto b = add("B", 1);
    b->on_update = [&] { b->kill(); };
    layers.update(0);
    EXPECT_EQ(drawn(), "A");
    EXPECT_EQ(members(0), 2u);
    EXPECT_EQ(b->owner(), &layers);
    EXPECT_EQ(b->kills, 1);

    log.lines.clear();
    layers.update(0);
    EXPECT_EQ(log.joined(), "A.update A.after");
    EXPECT_EQ(members(0), 1u);
    EXPECT_EQ(b->owner(), nullptr);
    EXPECT_EQ(b->kills, 1);
    EXPECT_EQ(b.use_count(), 1);

    // Revived and added again, it is back.
    b->revive();
    b->on_update = nullptr;
    layers.add(b, 0);
    layers.update(0);
    EXPECT_EQ(drawn(), "A B");
}

TEST_F(Layers, ClearKillsAndReleasesEveryMemberAtOnce)
{
    auto a = add("A", 0);
    auto b = add("B", 0, 3);
    b->kill();
    layers.set_sub_layer_min_priority(1, 7);
    layers.clear();
    EXPECT_FALSE(exists(0));
    EXPECT_EQ(a->owner(), nullptr);
    EXPECT_EQ(a->kills, 1);
    EXPECT_EQ(b->kills, 1);
    EXPECT_EQ(a.use_count(), 1);
    EXPECT_EQ(layers.sub_layer_min_priority(1), 2147483646);
}

TEST_F(Layers, MembersBelowTheMinimumPriorityOnlyGetAfterUpdate)
{
    layers.set_sub_layer_min_priority(0, 10);
    add("low", 9);
    add("high", 10);
    layers.update(0);
    EXPECT_EQ(log.joined(), "low.after high.update high.after");
    EXPECT_EQ(drawn(), "high");
}

TEST_F(Layers, MinimumPriorityOfAMissingLayerMakesNoLayer)
{
    add("A", 0, 1);
    EXPECT_EQ(layers.sub_layer_min_priority(1), INT_MIN);
    EXPECT_EQ(layers.sub_layer_min_priority(5), 2147483646);
    EXPECT_EQ(layers.sub_layer_min_priority(-1), 2147483646);
    EXPECT_TRUE(exists(1));
    EXPECT_FALSE(exists(2));
    layers.set_sub_layer_min_priority(5, 0);
    EXPECT_TRUE(exists(5));
    EXPECT_FALSE(exists(6));
    EXPECT_EQ(layers.sub_layer_min_priority(5), 0);
    EXPECT_EQ(layers.sub_layer_min_priority(3), INT_MIN);
    EXPECT_EQ(members(9), 0u);
}

// Members may add others from inside a pass. An addition to a layer being walked is reached later in
// the same pass; one that makes new layers must leave the walked layer in place (which AddressSanitizer
// would catch) and is updated from the next pass.
TEST_F(Layers, AddingDuringAPassKeepsTheWalkedLayersValid)
{
    auto spawner = add("S", 0);
    std::shared_ptr<Named> same, far, from_draw;
    spawner->on_update = [&] {
        if (same)
            return;
        same = add("same", 0);
        for (int i = 1; i <= 64; ++i) // enough new layers to move any array of layers held by value
            add("far" + std::to_string(i), 0, i * 8);
        far = add("far", 0, 600);
    };
    spawner->on_draw = [&] {
        if (!from_draw)
            from_draw = add("late", 0, 900);
    };
    layers.update(0);
    EXPECT_EQ(log.joined(), "S.update S.after same.update same.after");
    EXPECT_TRUE(exists(600));
    EXPECT_FALSE(exists(601));

    log.lines.clear();
    layers.draw(g);
    EXPECT_EQ(log.lines.front(), "S");
    EXPECT_EQ(log.lines.size(), 67u); // the layer made by the draw waits for the next one
    EXPECT_TRUE(exists(900));
    EXPECT_FALSE(exists(901));

    log.lines.clear();
    layers.update(0);
    EXPECT_NE(log.joined().find("far.update"), std::string::npos);
    const std::string all = drawn();
    EXPECT_EQ(all.substr(all.size() - 4), "late");
}

TEST_F(Layers, NegativeAndEmptyAdditionsAreIgnored)
{
    auto r = std::make_shared<Named>(log, "R");
    EXPECT_EQ(r->layer(), -1);
    layers.add(r, -1);
    layers.add(nullptr, 0);
    layers.set_sub_layer_min_priority(-3, 5);
    layers.push_clip_rect(-1, tovak::math::Box2<int>::from_corners(0, 0, 1, 1), 0, 0, false);
    EXPECT_FALSE(exists(0));
    EXPECT_EQ(r->owner(), nullptr);
}

// Only the top clip entry clips, and only the members of its band; each of them sees the layer's clip
// narrowed to the rectangle, and the members after the band the whole clip again.
TEST_F(Layers, AClipBandClipsOnlyItsDeepLevels)
{
    auto a = add("A", 50);
    auto b = add("B", 150);
    auto c = add("C", 250);
    layers.push_clip_rect(0, tovak::math::Box2<int>::from_corners(0, 0, 300, 300), 0, 1000, false);
    layers.push_clip_rect(0, tovak::math::Box2<int>::from_corners(700, 500, 900, 700), 100, 200, false);
    layers.update(0);
    g.mClipRect = Sexy::Rect(10, 10, 780, 580);
    EXPECT_EQ(drawn(), "A B C");
    EXPECT_EQ(rect_text(a->last_clip), "10,10,780x580");
    EXPECT_EQ(rect_text(b->last_clip), "700,500,90x90");
    EXPECT_EQ(rect_text(c->last_clip), "10,10,780x580");
    EXPECT_EQ(rect_text(g.mClipRect), "10,10,780x580");

    std::vector<Sexy::Rect> chain;
    ASSERT_TRUE(layers.clip_chain(0, 150, chain));
    ASSERT_EQ(chain.size(), 2u);
    EXPECT_EQ(rect_text(chain[0]), "0,0,300x300");
    EXPECT_EQ(rect_text(chain[1]), "700,500,200x200");
    EXPECT_FALSE(layers.clip_chain(0, 1001, chain));
    EXPECT_TRUE(chain.empty());

    // Popping the band leaves the bottom entry, which clips all three; popping past the end does nothing.
    layers.pop_clip_rect(0);
    drawn();
    EXPECT_EQ(rect_text(c->last_clip), "10,10,290x290");
    layers.pop_clip_rect(0);
    layers.pop_clip_rect(0);
    drawn();
    EXPECT_EQ(rect_text(b->last_clip), "10,10,780x580");
    EXPECT_THROW(layers.clip_chain(1, 0, chain), std::out_of_range);
}
