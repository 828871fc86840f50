#include "game/render/RenderLayers.h"

#include "tests/game/render/LoggingRenderables.h"

#include "sexy/MemoryImage.h"
#include "support/GlobalGuard.h"
#include "support/TestSupport.h"
#include "tovak/popcap/gui/GuiHost.h"

#include <gtest/gtest.h>

#include <memory>

using tovak::math::Box2;
using tovak::math::Dimensions2;
using tovak::math::Point2;
using tovak::popcap_game::Renderer;
using tovak::popcap_game::RenderLayers;
using namespace rendertest;

namespace {

Box2<float> box(float left, float top, float right, float bottom)
{
    return Box2<float>::from_corners(left, top, right, bottom);
}

// Two blocks over deep levels 0 to 10, applied by name: "a" doubles, then "b" moves by (50, 50).
struct Zoom : ::testing::Test {
    Sexy::MemoryImage screen{800, 600};
    Sexy::Graphics g{&screen};
    Log log; // outlives the layers, whose end kills what they hold
    RenderLayers layers;

    void SetUp() override
    {
        layers.add_zoom_block("b", box(0, 0, 100, 100), box(50, 50, 150, 150), 0, 0, 10);
        layers.add_zoom_block("a", box(0, 0, 100, 100), box(0, 0, 200, 200), 0, 0, 10);
    }
    std::shared_ptr<Movable> movable(float x, float y, int deep_level)
    {
        auto r = std::make_shared<Movable>(log, "M", x, y, deep_level);
        layers.add(r, 0);
        return r;
    }
    std::string drawn()
    {
        log.lines.clear();
        layers.draw(g);
        return log.joined();
    }
};

struct Host : tovak::popcap::GuiHost {
    int width() const override { return 250; }
    int height() const override { return 600; }
    tovak::math::Point2<int> screen_offset() const override { return {100, 0}; }
};

} // namespace

TEST_F(Zoom, BlocksMoveAndScaleAMovableRenderableForTheDrawOnly)
{
    auto m = movable(10, 10, 5);
    layers.update(0);
    EXPECT_EQ(drawn(), "M@70,70*2,2");
    EXPECT_EQ(m->x(), 10.0f);
    EXPECT_EQ(m->y(), 10.0f);
    EXPECT_EQ(m->scale_x(), 1.0f);
    EXPECT_EQ(m->scale_y(), 1.0f);

    // Outside the blocks' band nothing moves.
    m->set_deep_level(11);
    layers.update(0);
    EXPECT_EQ(drawn(), "M@10,10*1,1");
}

TEST_F(Zoom, PointsMapToTheScreenAndBack)
{
    auto m = movable(0, 0, 5);
    EXPECT_EQ(m->local_to_screen(Point2<float>(10, 10)), Point2<float>(70, 70));
    EXPECT_EQ(m->screen_to_local(Point2<float>(70, 70)), Point2<float>(10, 10));
    EXPECT_EQ(m->local_to_screen(Point2<int>(3, -4)), Point2<int>(56, 42));
    EXPECT_EQ(m->screen_to_local(Point2<int>(55, 49)), Point2<int>(3, -1)); // 2.5 and -0.5, away from zero
    EXPECT_EQ(m->local_to_screen_size(Dimensions2<float>(4, 5)), Dimensions2<float>(8, 10));
    EXPECT_EQ(m->local_to_screen_box(Box2<int>::from_corners(0, 0, 10, 20)), Box2<int>::from_corners(50, 50, 70, 90));

    // Without an owner, or outside every block, points stay as they are.
    Log other;
    Movable loose(other, "L", 0, 0, 5);
    EXPECT_EQ(loose.local_to_screen(Point2<float>(10, 10)), Point2<float>(10, 10));
    m->set_deep_level(-1);
    EXPECT_EQ(m->screen_to_local(Point2<int>(70, 70)), Point2<int>(70, 70));
}

TEST_F(Zoom, AnIdentityBlockRemovesItsName)
{
    auto m = movable(10, 10, 5);
    layers.add_zoom_block("a", box(1, 2, 3, 4), box(1, 2, 3, 4), 0, 0, 10);
    Renderer::ZoomChain chain;
    ASSERT_TRUE(layers.zoom_chain(0, 5, chain));
    ASSERT_EQ(chain.size(), 1u);
    EXPECT_EQ(chain[0].target, box(50, 50, 150, 150));
    EXPECT_EQ(drawn(), "M@60,60*1,1");

    layers.remove_zoom_block("b", 0);
    EXPECT_FALSE(layers.zoom_chain(0, 5, chain));
    EXPECT_EQ(drawn(), "M@10,10*1,1");
}

TEST_F(Zoom, ARenderableThatCannotMoveIsDrawnUnmoved)
{
    auto plain = std::make_shared<Named>(log, "P", 5);
    layers.add(plain, 0);
    EXPECT_EQ(drawn(), "P");
    EXPECT_EQ(plain->local_to_screen(Point2<float>(10, 10)), Point2<float>(70, 70)); // mapping still holds
}

TEST_F(Zoom, ChainsOfAMissingLayerRaise)
{
    Renderer::ZoomChain chain;
    EXPECT_THROW(layers.zoom_chain(1, 0, chain), std::out_of_range);
    EXPECT_THROW(layers.zoom_chain(-1, 0, chain), std::out_of_range);
}

// A block maps by the ratio of its boxes' sides; a box without width or height would divide by zero,
// so such a block is refused, logged, and the blocks of that name and layer stay as they were.
TEST_F(Zoom, ABoxWithoutWidthOrHeightIsNotStored)
{
    const struct {
        Box2<float> source, target;
    } cases[] = {
        {box(5, 0, 5, 100), box(0, 0, 200, 200)},
        {box(0, 5, 100, 5), box(0, 0, 200, 200)},
        {box(0, 0, 100, 100), box(7, 0, 7, 200)},
        {box(0, 0, 100, 100), box(0, 7, 200, 7)},
    };
    for (const auto& c : cases) {
        const std::string text = testsupport::log_of([&] {
            RenderLayers own;
            auto m = std::make_shared<Movable>(log, "M", 10, 10, 5);
            own.add(m, 0);
            own.add_zoom_block("a", box(0, 0, 100, 100), box(0, 0, 200, 200), 0, 0, 10);
            own.add_zoom_block("a", c.source, c.target, 0, 0, 10);
            own.add_zoom_block("z", c.source, c.target, 0, 0, 10);
            Renderer::ZoomChain chain;
            own.zoom_chain(0, 5, chain);
            if (chain.size() != 1 || chain[0].target != box(0, 0, 200, 200))
                throw std::runtime_error("a degenerate block was stored");
            if (m->screen_to_local(Point2<float>(20, 20)) != Point2<float>(10, 10))
                throw std::runtime_error("the mapping changed");
        });
        EXPECT_EQ(text.find("<child failed>"), std::string::npos) << text;
        EXPECT_NE(
            text.find("zoom block \"z\" of layer 0 is not stored: its source or target box has no width or height"),
            std::string::npos)
            << text;
    }
}

// A clip band with the transform flag follows the zoom of what it clips, measured on the screen (the
// play area's offset) and kept inside the application's area; afterwards the clip is as before.
TEST_F(Zoom, ATransformedClipFollowsTheZoom)
{
    Host host;
    tovak::popcap::GuiHost::install(&host);
    testsupport::OnScopeExit restore([] { tovak::popcap::GuiHost::install(nullptr); });

    layers.remove_zoom_block("b", 0);
    layers.push_clip_rect(0, Box2<int>::from_corners(0, 0, 100, 100), 0, 10, true);
    auto m = movable(10, 10, 5);
    auto fixed = std::make_shared<Named>(log, "P", 6);
    layers.add(fixed, 0);
    layers.update(0);
    EXPECT_EQ(drawn(), "M@20,20*2,2 P");
    // (0, 0) on the screen is (100, 0), doubled (200, 0), back in the area (100, 0); 200 wide but
    // the area ends at 250.
    EXPECT_EQ(rect_text(m->last_clip), "100,0,150x200");
    EXPECT_EQ(rect_text(fixed->last_clip), "0,0,100x100");
    EXPECT_EQ(rect_text(g.mClipRect), "0,0,800x600");
}
