// Animation controls: the button's state entries and time, and the shared animation player.
#include "tovak/popcap/gui/Animation3D.h"
#include "animation/render/AnimationRender.h"
#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"

#include <gtest/gtest.h>

using namespace tovak::popcap;

namespace {

TEST(Animation3dButton, EntriesGrowAndColoursResetWithTheAnimation)
{
    Animation3dButton button;
    auto animation = std::make_shared<a3d::Animation>();
    button.set_color(3, Sexy::Color(1, 2, 3));
    button.set_animation(3, animation);
    EXPECT_EQ(button.animation_count(), 4u);
    EXPECT_EQ(button.animation(0), nullptr);
    EXPECT_EQ(button.color(3), Sexy::Color(255, 255, 255, 255));
    EXPECT_EQ(button.animation(7), nullptr);
    EXPECT_EQ(button.current_length(), 0.0f);
    Sexy::MemoryImage target(8, 8);
    Sexy::Graphics g(&target);
    button.draw(g); // state 0 has no animation: nothing drawn
}

TEST(Animation3dButton, TimeRunsOnlyWhilePlayingAndResetsOnStateChange)
{
    Animation3dButton button;
    button.update(1.0f);
    EXPECT_EQ(button.time(), 0.0f);
    button.set_playing(true);
    button.update(0.5f);
    EXPECT_EQ(button.time(), 0.5f);
    button.on_activated();
    EXPECT_EQ(button.time(), 0.5f);
    button.set_reset_time_on_state_change(true);
    button.on_selected();
    EXPECT_EQ(button.time(), 0.0f);
}

TEST(StaticAnimation3D, ASharedPlayerAdvancesOncePerHolder)
{
    auto player = std::make_shared<a3d::AnimationRender>();
    player->set_animation(std::make_shared<a3d::Animation>());
    StaticAnimation3D a(player), b(player), empty;
    a.update(0.25f);
    b.update(0.25f);
    empty.update(0.25f);
    EXPECT_FLOAT_EQ(player->time(), 0.5f);
    a.set_animation(nullptr);
    EXPECT_EQ(b.animation(), player);
}

TEST(A3DCursorDrawer, TimeAlwaysAdvances)
{
    A3DCursorDrawer drawer(nullptr);
    drawer.update(0.1f);
    drawer.update(0.1f);
    EXPECT_FLOAT_EQ(drawer.time(), 0.2f);
    drawer.draw(nullptr, 0, 0);
}

} // namespace
