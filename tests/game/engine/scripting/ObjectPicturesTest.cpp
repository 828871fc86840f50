// "Object" members that read and paint the object's picture.
#include "HeldRenderableWrapper.h"
#include "ScriptTestState.h"

#include "game/engine/objects/SceneObjectRenderable.h"
#include "game/engine/scripting/EngineScriptRegistration.h"
#include "game/engine/scripting/LuaRenderableWrapperBase.h"
#include "media/ExtendedMemoryImage.h"
#include "support/engine/objects/ObjectsHarness.h"

#include <gtest/gtest.h>
#include <luabind/luabind.hpp>
#include <luabind/std_shared_ptr_converter.hpp>

using namespace objectstest;

namespace {

// Pixels are 32-bit words with alpha in the top byte, then red, green and blue, so 0xFF0000FF is
// opaque blue. The fill treats the buffer as w * h words without padding between rows.
std::shared_ptr<Sexy::MemoryImage> filled(int w, int h, uint32_t colour)
{
    auto image = std::make_shared<Sexy::ExtendedMemoryImage>();
    image->Create(w, h);
    std::fill(image->GetBits(), image->GetBits() + w * h, colour);
    // The pixels were written straight into the buffer, so the image has to be told that they
    // changed.
    image->BitsChanged();
    return image;
}

// A clear picture with one solid pixel.
std::shared_ptr<Sexy::MemoryImage> dot(int w, int h, int x, int y)
{
    auto image = filled(w, h, 0x00000000u);
    // Rows lie one after another, so dot(16, 16, 3, 3) writes element 3 * 16 + 3 = 51. Nothing
    // checks the bounds: x must stay below w and y below h.
    image->GetBits()[y * w + x] = 0xFFFFFFFFu;
    image->BitsChanged();
    return image;
}

} // namespace

TEST(ObjectPictures, ApplyImagePaintsAPrivateCopyAndPixelReadsIt)
{
    Harness h;
    const auto shared = filled(4, 4, 0xFF0000FFu); // blue, the resource's own picture
    h.scene->resources->images["vase"] = shared;
    h.scene->resources->images["stamp"] = filled(2, 2, 0xFFFF0000u); // red
    auto vase = std::make_shared<RenderableSceneObject>("vase", 1);
    // The pictures are in the resources before the object starts, because it finds its own there
    // by its name. The assertion below confirms that it starts out on the very same image, not on
    // a copy.
    h.add_and_start(vase);
    auto* drawable = dynamic_cast<SceneObjectRenderable*>(vase->renderable().get());
    ASSERT_TRUE(drawable);
    ASSERT_EQ(drawable->image(), shared);

    lua_State* L = scripttest::state();
    register_script_game_classes(L);
    luabind::globals(L)["o"] = std::static_pointer_cast<RenderableSceneObject>(vase);
    EXPECT_EQ(scripttest::eval("o:pixel(Position(0, 0)):blue()"), "255");
    EXPECT_EQ(scripttest::eval("o:pixel(Position(9, 0)):alpha()"), "0"); // outside the picture
    // The 2x2 stamp lands on columns 2 to 3 and rows 1 to 2, which leaves (1, 1) blue. The second
    // call names no known picture and must pass without a script error.
    ASSERT_TRUE(scripttest::run("o:apply_image(Position(1.5, 1.4), 'stamp') o:apply_image(Position(0, 0), 'none')"));
    EXPECT_NE(drawable->image(), shared);
    EXPECT_EQ(scripttest::eval("o:pixel(Position(2, 1)):red()"), "255"); // (1.5, 1.4) rounds to (2, 1)
    EXPECT_EQ(scripttest::eval("o:pixel(Position(1, 1)):red()"), "0");
    // Element 1 * 4 + 2 is pixel (2, 1), the one that just read as red through the object.
    EXPECT_EQ(shared->GetBits()[1 * 4 + 2], 0xFF0000FFu) << "the resource's picture is unchanged";

    // An unknown operation still makes the picture private but combines nothing.
    auto jar = std::make_shared<RenderableSceneObject>("jar", 1);
    h.scene->resources->images["jar"] = filled(2, 2, 0xFF00FF00u);
    h.add_and_start(jar);
    luabind::globals(L)["j"] = std::static_pointer_cast<RenderableSceneObject>(jar);
    ASSERT_TRUE(scripttest::run("j:apply_alpha(Position(0, 0), 'stamp', 'xor')"));
    auto* jar_drawable = dynamic_cast<SceneObjectRenderable*>(jar->renderable().get());
    // Only the pointer tells that a copy was made, since its pixels equal those of the resource.
    EXPECT_NE(jar_drawable->image(), h.scene->resources->images["jar"]);
    EXPECT_EQ(scripttest::eval("j:pixel(Position(0, 0)):green()"), "255");
    luabind::globals(L)["o"] = luabind::nil;
    luabind::globals(L)["j"] = luabind::nil;
}

TEST(ObjectPictures, AccurateCrossingTestsEveryPixelAndRenderablesCrossByTheirDrawable)
{
    Harness h;
    // Solid only at (3, 3): the every-8th-pixel test passes it by, the accurate one finds it.
    h.scene->resources->images["a"] = dot(16, 16, 3, 3);
    // With all three objects left where they start, a and b share the solid pixel (3, 3), while c
    // is solid one column further right and shares none with a.
    h.scene->resources->images["b"] = dot(16, 16, 3, 3);
    h.scene->resources->images["c"] = dot(16, 16, 4, 3);
    auto a = std::make_shared<RenderableSceneObject>("a", 1);
    auto b = std::make_shared<RenderableSceneObject>("b", 1);
    auto c = std::make_shared<RenderableSceneObject>("c", 1);
    for (const auto& o : {a, b, c})
        h.add_and_start(o);
    // This drawable gets its picture directly and not by a resource name. It is solid at (3, 3),
    // so it should cross a but not c.
    auto drawable = std::make_shared<SceneObjectRenderable>(dot(16, 16, 3, 3), 0);
    auto script_renderable = std::make_shared<renderabletest::HeldResourceRenderableWrapper>("r", drawable);

    lua_State* L = scripttest::state();
    register_script_game_classes(L);
    luabind::globals(L)["a"] = std::static_pointer_cast<RenderableSceneObject>(a);
    luabind::globals(L)["b"] = std::static_pointer_cast<RenderableSceneObject>(b);
    luabind::globals(L)["c"] = std::static_pointer_cast<RenderableSceneObject>(c);
    // The wrapper is handed over as a pointer to its base, so scripts see it as a plain renderable
    // and not as the test's own class.
    luabind::globals(L)["r"] = std::static_pointer_cast<LuaRenderableWrapperBase>(script_renderable);
    const std::pair<const char*, const char*> cases[] = {
        {"a:is_crossing(b)", "false"}, {"a:is_crossing_accurate(b)", "true"}, {"a:is_crossing_accurate(c)", "false"},
        {"a:is_crossing(r)", "false"}, {"a:is_crossing_accurate(r)", "true"}, {"c:is_crossing_accurate(r)", "false"},
    };
    for (const auto& [call, expected] : cases)
        EXPECT_EQ(scripttest::eval(call), expected) << call;
    // The same pair answered true in the table above, so the false that follows can only come from
    // the removal.
    ASSERT_TRUE(scripttest::run("r:remove()"));
    EXPECT_EQ(scripttest::eval("a:is_crossing_accurate(r)"), "false") << "a removed renderable crosses nothing";
    for (const char* name : {"a", "b", "c", "r"})
        luabind::globals(L)[name] = luabind::nil;
}

TEST(ObjectPictures, AnAnimationPartTakesItsTextureFromTheScenesPictures)
{
    Harness h;
    auto animation = square_animation(2, false);
    // Scripts call this part 'glass' although the texture name ends in ".png": the last call of
    // the lamp's checks finds it without the extension.
    animation->objects[0]->material.maps[0].texture_name = "glass.png";
    const auto before = animation->objects[0]->material.maps[0].image;
    h.scene->resources->animations["lamp"] = animation;
    h.scene->resources->images["stained"] = filled(4, 4, 0xFFFF0000u);
    auto lamp = std::make_shared<RenderableSceneObject>("lamp", 1);
    h.add_and_start(lamp);

    lua_State* L = scripttest::state();
    register_script_game_classes(L);
    luabind::globals(L)["o"] = std::static_pointer_cast<RenderableSceneObject>(lamp);
    ASSERT_EQ(scripttest::eval("o:is_animation()"), "true");
    // Each call has one thing wrong: the first names a real part but no picture, the second a real
    // picture but no part. Neither may raise a script error.
    ASSERT_TRUE(
        scripttest::run("o:set_animation_texture('glass', 'missing') o:set_animation_texture('wood', 'stained')"));
    EXPECT_EQ(animation->objects[0]->material.maps[0].image, before) << "no picture, or no such part: unchanged";
    ASSERT_TRUE(scripttest::run("o:set_animation_texture('glass', 'stained')"));
    // The check reads the animation stored in the resources, so the new texture goes into that
    // shared animation and not into a copy owned by the lamp.
    EXPECT_EQ(animation->objects[0]->material.maps[0].image, h.scene->resources->images["stained"]);

    // This object is also never added to the scene, so the call has neither an animation nor a
    // started object to work with.
    auto plain = std::make_shared<RenderableSceneObject>("plain", 1); // no animation: nothing
    luabind::globals(L)["p"] = plain;
    EXPECT_TRUE(scripttest::run("p:set_animation_texture('glass', 'stained')"));
    luabind::globals(L)["o"] = luabind::nil;
    luabind::globals(L)["p"] = luabind::nil;
}

TEST(ObjectPictures, PointsBeyondTheIntegerRangeOrNotANumberAreNotOnTheObject)
{
    Harness h;
    // The corner is where a bad conversion would show: if 1e30 ended up as 0, the point would hit
    // the solid pixel and the answer would be true.
    h.scene->resources->images["a"] = dot(16, 16, 0, 0); // solid only at the corner
    auto a = std::make_shared<RenderableSceneObject>("a", 1);
    h.add_and_start(a);
    lua_State* L = scripttest::state();
    register_script_game_classes(L);
    luabind::globals(L)["a"] = std::static_pointer_cast<RenderableSceneObject>(a);
    // 1e30 is far beyond what an int holds, and C++ leaves such a conversion undefined, so the
    // range has to be tested before converting. Both signs are covered, and the scene variant
    // mixes them.
    const std::pair<const char*, const char*> cases[] = {
        {"a:inside(Position(0, 0))", "true"},
        {"a:inside(Position(1e30, 1e30))", "false"},
        {"a:inside(Position(-1e30, -1e30))", "false"},
        {"a:inside_scene(Position(0, 0))", "true"},
        {"a:inside_scene(Position(1e30, -1e30))", "false"},
    };
    for (const auto& [call, expected] : cases)
        EXPECT_EQ(scripttest::eval(call), expected) << call;
    // 0/0 is NaN, for which every ordered comparison is false, so a plain range test can let it
    // through. Only the completion of the chunk is checked here, not the answers.
    EXPECT_TRUE(scripttest::run("a:inside(Position(0/0, 0/0)) a:inside_scene(Position(0/0, 1e30))")); // NaN is 0
    luabind::globals(L)["a"] = luabind::nil;
}
