// What a script renderable answers about itself, and the small members the zoom views and the
// zoomed-scene fader rely on.
#include "game/engine/objects/ClickNotifyMaterialSceneObject.h"
#include "game/engine/scripting/LuaRenderableWrapperBase.h"
#include "game/engine/support/TransformationInfoRenderable.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tovak::popcap_game;
using namespace tovak::popcap_game::kr_engine;

TEST(ScriptRenderableReadBacks, ColoursAlphasAndFades)
{
    LuaRenderableWrapperBase r;
    EXPECT_EQ(r.get_position(), (tovak::math::Point2<float>(0, 0)));
    EXPECT_EQ(r.get_alpha(), 1.0f);
    const LuaColor white = r.get_color();
    EXPECT_EQ(white.alpha(), 255);
    EXPECT_EQ(white.red(), 255);
    EXPECT_EQ(white.green(), 255);
    EXPECT_EQ(white.blue(), 255);
    EXPECT_TRUE(r.is_visible());
    EXPECT_FALSE(r.is_showing());
    EXPECT_FALSE(r.is_hiding());
    EXPECT_FALSE(r.renderable_handle().lock()) << "nothing drawn yet";

    r.set_position({10.5f, 20});
    EXPECT_EQ(r.get_position(), (tovak::math::Point2<float>(10.5f, 20)));
    r.set_color(LuaColor(10, 20, 30, 51));
    // The alpha is the colour's alpha channel as a fraction: 51 / 255 = 0.2.
    EXPECT_FLOAT_EQ(r.get_alpha(), 0.2f);
    // Setting an alpha replaces the whole colour with white, so the 10, 20, 30 from above are
    // gone; 0.5 * 255 = 127.5 reads back as 128.
    r.set_alpha(0.5f);
    const LuaColor c = r.get_color();
    EXPECT_EQ(c.red(), 255);
    EXPECT_EQ(c.green(), 255);
    EXPECT_EQ(c.blue(), 255);
    EXPECT_EQ(c.alpha(), 128);

    r.hide();
    // A timed show makes the renderable visible at once but starts at alpha 0, where it stays here
    // because no update runs.
    r.show(1);
    EXPECT_TRUE(r.is_visible());
    EXPECT_TRUE(r.is_showing());
    EXPECT_EQ(r.get_alpha(), 0.0f);
    r.hide(1);
    EXPECT_TRUE(r.is_hiding());
    EXPECT_FALSE(r.is_showing());
    r.remove();
    // A second removal must do no harm; removal also ends the fade out that is still under way.
    r.remove();
    EXPECT_TRUE(r.is_removed());
    EXPECT_FALSE(r.is_showing());
    EXPECT_FALSE(r.is_hiding());
}

TEST(ZoomViewPoints, MappedRoundedOrLeftWithoutTransformations)
{
    TransformationInfoRenderable plain;
    int x = 10, y = -2;
    EXPECT_FALSE(plain.map_point(x, y));
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, -2);

    TransformationInfoRenderable mapped;
    // The second box starts at (0.5, -0.5), so 10 maps to 10.5 and -2 to -2.5. Both are ties, and
    // rounding half up would give -2 for the second.
    mapped.set_zoom_chain(
        {Renderer::ZoomData{tovak::math::Box2<float>(0, 0, 10, 10), tovak::math::Box2<float>(0.5f, -0.5f, 10, 10)}});
    EXPECT_TRUE(mapped.map_point(x, y));
    EXPECT_EQ(x, 11) << "10.5 rounded away from zero";
    EXPECT_EQ(y, -3) << "-2.5 rounded away from zero";
    EXPECT_EQ(mapped.x(), 0.0f) << "the position is put back";
}

TEST(ZoomSceneFader, DarkensWithAlpha150)
{
    // Compared as the nearest byte, so a small float error in the fraction does not matter.
    EXPECT_EQ(int(std::floor(ZoomSceneFaderSceneObject::dim_alpha() * 255.0f + 0.5f)), 150);
}
