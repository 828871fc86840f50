/*
 * Pins down the defaults and state changes that the renderable base classes hand to their
 * subclasses. Named logs its draws and kills into a shared Log and counts its notifications, so
 * the tests can tell a real change of state from a repeated call. One test drives such an object
 * through RenderLayers to compare the layers' skipping of dead members with a direct
 * draw_if_visible call. Two small local types fill in the missing overrides and leave the
 * inherited scale and progress behaviour as it is.
 */
#include "game/render/BaseRenderable.h"
#include "game/render/BaseProgressRenderable.h"
#include "game/render/RenderLayers.h"

#include "tests/game/render/LoggingRenderables.h"

#include "sexy/MemoryImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using tovak::popcap_game::BaseProgressRenderable;
using tovak::popcap_game::RenderLayers;
using tovak::popcap_game::TransformationRenderable;
using namespace rendertest;

TEST(BaseRenderable, StartsVisibleAliveAndInNoLayer)
{
    Log log;
    Named r(log, "R");
    EXPECT_EQ(r.owner(), nullptr);
    EXPECT_EQ(r.deep_level(), 0);
    EXPECT_EQ(r.layer(), -1);
    EXPECT_TRUE(r.is_visible());
    EXPECT_FALSE(r.is_dead());
}

TEST(BaseRenderable, KillAndVisibilityNotifyOnlyOnAChange)
{
    Log log;
    Named r(log, "R");
    r.set_visible(true);
    EXPECT_EQ(r.visibility_changes, 0);
    // Three requests to hide make one change from visible to hidden, so the counter stops at 1.
    r.hide();
    r.hide();
    r.set_visible(false);
    EXPECT_EQ(r.visibility_changes, 1);
    r.set_visible(true);
    EXPECT_EQ(r.visibility_changes, 2);

    r.kill();
    r.kill();
    EXPECT_EQ(r.kills, 1);
    // Reviving clears the dead flag without a kill notification and arms the next one: the second
    // kill() above was ignored, the one after this counts.
    r.revive();
    EXPECT_FALSE(r.is_dead());
    EXPECT_EQ(r.kills, 1);
    r.kill();
    EXPECT_EQ(r.kills, 2);
}

// A dead member is neither updated nor drawn, visible or not; draw_if_visible looks at visibility only.
TEST(BaseRenderable, DeadMembersAreSkippedButDrawIfVisibleDrawsThem)
{
    Log log;
    RenderLayers layers;
    Sexy::MemoryImage screen(16, 16);
    Sexy::Graphics g(&screen);
    auto r = std::make_shared<Named>(log, "R");
    layers.add(r, 0);
    r->kill();
    layers.draw(g);
    layers.update(0);
    // The single entry comes from kill() itself; the layers' draw and update added nothing. The
    // direct call below then adds "R" although the object is still dead, and hiding it stops even
    // that.
    EXPECT_EQ(log.joined(), "R.kill");
    r->draw_if_visible(g);
    r->hide();
    r->draw_if_visible(g);
    EXPECT_EQ(log.joined(), "R.kill R");
}

namespace {
// Overrides position and draw but not the scale methods, so set_scale(3, 4) reaches the inherited
// version and the scale still reads 1.
struct Fixed : TransformationRenderable {
    void set_x(float) override {}
    void set_y(float) override {}
    float x() const override { return 0; }
    float y() const override { return 0; }
    void draw(Sexy::Graphics&) override {}
};
struct Bar : BaseProgressRenderable {
    void draw(Sexy::Graphics&) override {}
};
} // namespace

TEST(BaseRenderable, AMovableRenderableKeepsScaleOneByDefault)
{
    Fixed f;
    f.set_scale(3, 4);
    EXPECT_EQ(f.scale_x(), 1.0f);
    EXPECT_EQ(f.scale_y(), 1.0f);
}

TEST(BaseRenderable, ProgressIsClampedIntoZeroToOneAndNoNumberIsZero)
{
    // NAN needs its own row because it compares false with both limits, so a clamp made of two
    // comparisons could let it through.
    const struct {
        float given, stored;
    } cases[] = {{-0.5f, 0.0f}, {3.0f, 1.0f}, {0.25f, 0.25f}, {0.0f, 0.0f}, {1.0f, 1.0f}, {NAN, 0.0f}};
    for (const auto& c : cases) {
        Bar bar;
        EXPECT_EQ(bar.progress(), 0.0f);
        bar.set_progress(c.given);
        EXPECT_EQ(bar.progress(), c.stored) << c.given;
    }
}
