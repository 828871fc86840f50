// Animation controls: the button's state entries and time, the shared animation player, the
// cursor drawer, and what each of them draws through the renderer.
#include "tovak/popcap/gui/Animation3D.h"
#include "animation/render/AnimationRender.h"
#include "media/Graphics3D.h"
#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"
#include "tests/media/RendererFixture.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tovak::popcap;

namespace {

// Checks the animation controls in two ways: by pixels read back from a 32 x 32 frame, and by
// time, state and ownership without a renderer. A drawing test fills the frame with this colour,
// lets a control draw a white 8 x 8 square tinted by its own colour, and samples one pixel inside
// the square and others around it, which proves both tint and place. The other tests use empty
// animations, or none, since they look at numbers and pointers alone.
const uint32_t backdrop = 0xFF202020u;

// An 8 x 8 square with its top-left at the animation's origin (y up), white, its vertices taking
// the draw colour.
std::shared_ptr<a3d::Animation> white_square()
{
    auto object = std::make_shared<a3d::Object>();
    auto mesh = std::make_shared<a3d::Mesh>();
    // With y up, -8 lies eight pixels below the origin on the screen. The corners run top left,
    // top right, bottom right, bottom left.
    mesh->vertices = {{0, 0, 0, 0, 0, 0}, {8, 0, 0, 1, 0, 0}, {8, -8, 0, 1, 1, 0}, {0, -8, 0, 0, 1, 0}};
    // Two triangles share the diagonal from corner 0 to corner 2 and together cover the square.
    mesh->indices = {0, 1, 2, 0, 2, 3};
    object->set_mesh(mesh);
    object->material.set_alpha(1);
    object->material.diffuse_color = Sexy::Color(255, 255, 255, 255);
    // A plain white texture leaves the tint unchanged, so the colour read back is the control's.
    // The released image passes to the shared pointer, which then owns it.
    object->material.maps[0].set_image(
        std::shared_ptr<Sexy::Image>(rendertest::make_image(4, 4, [](int, int) { return 0xFFFFFFFFu; }).release()));
    object->set_kind(a3d::Object::draws_mesh);
    auto animation = std::make_shared<a3d::Animation>();
    animation->objects.push_back(object);
    return animation;
}

// The renderer opens first: the images made afterwards are its images.
class Animation3DDrawing : public rendertest::RendererTest {
protected:
    void SetUp() override
    {
        rendertest::RendererTest::SetUp();
        open(32, 32);
    }
    // The 32 x 32 screen after the drawing, on a dark backdrop.
    std::vector<uint32_t> drawn(const std::function<void(Sexy::Graphics&)>& draw)
    {
        Sexy::D3DInterface& r = *renderer;
        Sexy::Graphics3D g(r.screen_image());
        g.SetColor(Sexy::Color::FromInt(backdrop));
        g.FillRect(0, 0, 32, 32);
        // The draw colour is still the backdrop when the callback starts, so a red or white pixel
        // cannot come from this set-up.
        draw(g);
        int w = 0, h = 0;
        return rendertest::back_buffer(r, w, h);
    }
    static uint32_t at(const std::vector<uint32_t>& frame, int x, int y)
    {
        // Rows are 32 wide, so (4, 4) is index 132. The checked access throws for a row beyond the
        // frame, but an x of 32 or more would silently read from the next row.
        return frame.at(size_t(y) * 32 + size_t(x));
    }
};

TEST_F(Animation3DDrawing, TheButtonDrawsItsStatesAnimationInItsColour)
{
    Animation3dButton button;
    button.set_dimensions({8, 8});
    button.set_animation(0, white_square());
    // The colour has to follow the animation, because set_animation puts the entry's colour back
    // to white.
    button.set_color(0, Sexy::Color(255, 0, 0, 255));
    button.set_animation(2, white_square()); // white
    const std::vector<uint32_t> normal = drawn([&](Sexy::Graphics& g) { button.draw(g); });
    // The square covers 0 to 7 both ways: (4, 4) is inside, (12, 4) is to its right and (4, 12)
    // below.
    EXPECT_EQ(at(normal, 4, 4), 0xFFFF0000u);
    EXPECT_EQ(at(normal, 12, 4), backdrop);
    EXPECT_EQ(at(normal, 4, 12), backdrop);

    // Selecting moves the button to state 2, whose white entry proves that the red belongs to
    // state 0 and not to the whole button.
    button.set_selected(true);
    EXPECT_EQ(at(drawn([&](Sexy::Graphics& g) { button.draw(g); }), 4, 4), 0xFFFFFFFFu);
    button.set_enabled(false); // state 3 has no animation: nothing is drawn
    EXPECT_EQ(at(drawn([&](Sexy::Graphics& g) { button.draw(g); }), 4, 4), backdrop);
}

TEST_F(Animation3DDrawing, TheStaticAnimationDrawsItsPlayerWhereThePlayerIs)
{
    auto player = std::make_shared<a3d::AnimationRender>();
    player->set_animation(white_square());
    // The square now covers x 16 to 23 and y 8 to 15. The two backdrop samples lie to its left and
    // above it, where a square drawn without the offset or with y the wrong way up could show.
    player->set_position(16, 8);
    player->set_color(Sexy::Color(0, 255, 0, 255));
    StaticAnimation3D still(player), empty;
    const std::vector<uint32_t> frame = drawn([&](Sexy::Graphics& g) {
        still.draw(g);
        empty.draw(g);
    });
    EXPECT_EQ(at(frame, 20, 12), 0xFF00FF00u);
    EXPECT_EQ(at(frame, 12, 12), backdrop);
    EXPECT_EQ(at(frame, 20, 4), backdrop);
}

TEST_F(Animation3DDrawing, TheCursorDrawerDrawsAtTheCursor)
{
    A3DCursorDrawer drawer(white_square());
    const std::vector<uint32_t> frame = drawn([&](Sexy::Graphics& g) {
        drawer.draw(&g, 20, 10);
        // Had this call drawn at (0, 0) after all, the backdrop check at (4, 4) would catch it.
        drawer.draw(nullptr, 0, 0); // no graphics: nothing, and no fault
    });
    EXPECT_EQ(at(frame, 24, 14), 0xFFFFFFFFu);
    EXPECT_EQ(at(frame, 4, 4), backdrop);
    EXPECT_EQ(at(frame, 16, 14), backdrop);
}

TEST(Animation3dButton, EntriesGrowAndColoursResetWithTheAnimation)
{
    Animation3dButton button;
    auto animation = std::make_shared<a3d::Animation>();
    // Set before the animation on purpose: the entry ends up white, so a colour given early is
    // lost.
    button.set_color(3, Sexy::Color(1, 2, 3));
    button.set_animation(3, animation);
    EXPECT_EQ(button.animation_count(), 4u);
    EXPECT_EQ(button.animation(0), nullptr);
    EXPECT_EQ(button.color(3), Sexy::Color(255, 255, 255, 255));
    // Reading past the last entry gives null and does not grow the list. The length is 0 because
    // the current state's entry has no animation.
    EXPECT_EQ(button.animation(7), nullptr);
    EXPECT_EQ(button.current_length(), 0.0f);
}

TEST(Animation3dButton, TimeRunsOnlyWhilePlayingAndResetsOnStateChange)
{
    Animation3dButton button;
    button.update(1.0f);
    EXPECT_EQ(button.time(), 0.0f);
    button.set_playing(true);
    button.update(0.5f);
    EXPECT_EQ(button.time(), 0.5f);
    // A change of state keeps the time by default; after the flag is set, the next change puts it
    // back to 0.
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
    // Both controls hold one player, so a frame that updates both moves it by 0.25 + 0.25 = 0.5. A
    // player shared between controls runs faster with each holder that updates it.
    a.update(0.25f);
    b.update(0.25f);
    empty.update(0.25f);
    EXPECT_FLOAT_EQ(player->time(), 0.5f);
    // Letting go of the player in one control must not take it from the other.
    a.set_animation(nullptr);
    EXPECT_EQ(b.animation(), player);
}

TEST(A3DCursorDrawer, TimeAlwaysAdvances)
{
    // The drawer has no play switch, and its time runs even without an animation.
    A3DCursorDrawer drawer(nullptr);
    drawer.update(0.1f);
    drawer.update(0.1f);
    EXPECT_FLOAT_EQ(drawer.time(), 0.2f);
}

} // namespace
