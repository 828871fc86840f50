// "Object" members that read and paint the object's picture.
#include "ScriptTestState.h"

#include "game/engine/objects/SceneObjectRenderable.h"
#include "game/engine/scripting/EngineScriptRegistration.h"
#include "media/ExtendedMemoryImage.h"
#include "support/engine/objects/ObjectsHarness.h"

#include <gtest/gtest.h>
#include <luabind/luabind.hpp>
#include <luabind/std_shared_ptr_converter.hpp>

using namespace objectstest;

namespace {

std::shared_ptr<Sexy::MemoryImage> filled(int w, int h, uint32_t colour)
{
    auto image = std::make_shared<Sexy::ExtendedMemoryImage>();
    image->Create(w, h);
    std::fill(image->GetBits(), image->GetBits() + w * h, colour);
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
    h.add_and_start(vase);
    auto* drawable = dynamic_cast<SceneObjectRenderable*>(vase->renderable().get());
    ASSERT_TRUE(drawable);
    ASSERT_EQ(drawable->image(), shared);

    lua_State* L = scripttest::state();
    register_engine_script_classes(L);
    luabind::globals(L)["o"] = std::static_pointer_cast<RenderableSceneObject>(vase);
    EXPECT_EQ(scripttest::eval("o:pixel(Position(0, 0)):blue()"), "255");
    EXPECT_EQ(scripttest::eval("o:pixel(Position(9, 0)):alpha()"), "0"); // outside the picture
    ASSERT_TRUE(scripttest::run("o:apply_image(Position(1.5, 1.4), 'stamp') o:apply_image(Position(0, 0), 'none')"));
    EXPECT_NE(drawable->image(), shared);
    EXPECT_EQ(scripttest::eval("o:pixel(Position(2, 1)):red()"), "255"); // (1.5, 1.4) rounds to (2, 1)
    EXPECT_EQ(scripttest::eval("o:pixel(Position(1, 1)):red()"), "0");
    EXPECT_EQ(shared->GetBits()[1 * 4 + 2], 0xFF0000FFu) << "the resource's picture is unchanged";

    // An unknown operation still makes the picture private but combines nothing.
    auto jar = std::make_shared<RenderableSceneObject>("jar", 1);
    h.scene->resources->images["jar"] = filled(2, 2, 0xFF00FF00u);
    h.add_and_start(jar);
    luabind::globals(L)["j"] = std::static_pointer_cast<RenderableSceneObject>(jar);
    ASSERT_TRUE(scripttest::run("j:apply_alpha(Position(0, 0), 'stamp', 'xor')"));
    auto* jar_drawable = dynamic_cast<SceneObjectRenderable*>(jar->renderable().get());
    EXPECT_NE(jar_drawable->image(), h.scene->resources->images["jar"]);
    EXPECT_EQ(scripttest::eval("j:pixel(Position(0, 0)):green()"), "255");
    luabind::globals(L)["o"] = luabind::nil;
    luabind::globals(L)["j"] = luabind::nil;
}
