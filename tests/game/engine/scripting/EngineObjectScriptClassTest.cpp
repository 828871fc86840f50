// "Object" and "Scene" as scripts reach them.
#include "ScriptTestState.h"

#include "game/engine/objects/MaterialSceneObject.h"
#include "game/engine/objects/TextSceneObject.h"
#include "game/engine/scripting/EngineScriptRegistration.h"
#include "game/engine/scripting/LuaSceneWrapper.h"
#include "support/TestSupport.h"
#include "support/engine/life/LifeWorld.h"

#include "tovak/popcap/gui/ResourceManager.h"
#include "tovak/popcap/gui/Skin.h"
#include "tovak/popcap/gui/TextMarkup.h"

#include <gtest/gtest.h>
#include <luabind/luabind.hpp>
#include <luabind/std_shared_ptr_converter.hpp>

using namespace lifetest;

namespace {

struct Bound {
    Bound()
    {
        w.load("hall", "<root><scenes><hall><objects/></hall></scenes></root>");
        w.enter();
        L = scripttest::state();
        kr::register_engine_script_classes(L);
        w.hall->add_object(vase);
        luabind::globals(L)["o"] = std::static_pointer_cast<kr::RenderableSceneObject>(vase);
        luabind::globals(L)["scene"] = &w.hall->script_wrapper();
    }
    ~Bound()
    {
        luabind::globals(L)["o"] = luabind::nil;
        luabind::globals(L)["scene"] = luabind::nil;
    }
    std::string eval(const std::string& expression) { return scripttest::eval(expression); }

    LifeWorld w;
    lua_State* L = nullptr;
    std::shared_ptr<kr::MaterialSceneObject> vase = std::make_shared<kr::MaterialSceneObject>("vase", 1);
};

} // namespace

TEST(ObjectScriptClass, DrawModesColoursAnglesAndNeutralAnswers)
{
    Bound b;
    for (const char* name : {"Add", "additive", ""}) {
        ASSERT_TRUE(scripttest::run(std::string("o:set_draw_mode('") + name + "')"));
        EXPECT_EQ(b.eval("o:draw_mode()"), "normal") << name;
    }
    ASSERT_TRUE(scripttest::run("o:set_draw_mode('mul')"));
    EXPECT_EQ(b.eval("o:draw_mode()"), "mul");
    ASSERT_TRUE(scripttest::run("o:set_color(1, 2, 3)"));
    EXPECT_EQ(b.vase->color().mAlpha, 255);
    ASSERT_TRUE(scripttest::run("o:set_angle(90)"));
    EXPECT_EQ(b.eval("math.abs(o:angle() - 90) < 1e-4"), "true");
    EXPECT_EQ(b.eval("o:animation_point_name(0)"), "");
    EXPECT_EQ(b.eval("o:animation_time()"), "-1");
    EXPECT_EQ(b.eval("o:contour_exist()"), "false");
    EXPECT_EQ(b.eval("o:name()"), "vase");

    auto loose = std::make_shared<kr::RenderableSceneObject>("loose", 0); // in no scene
    luabind::globals(b.L)["loose"] = loose;
    EXPECT_EQ(b.eval("loose:hiding()"), "true");
    EXPECT_EQ(b.eval("loose:showing()"), "false");
    ASSERT_TRUE(scripttest::run("loose:remove()")); // nothing to remove it from
    luabind::globals(b.L)["loose"] = luabind::nil;
}

TEST(ObjectScriptClass, ARotationCentreMovesWithoutAJumpAtAngleZero)
{
    Bound b;
    b.vase->set_position(tovak::math::Point2<float>(40, 30));
    ASSERT_TRUE(scripttest::run("o:prepare_new_rotation_center(Position(10, 5))"));
    EXPECT_EQ(b.vase->position_f(), tovak::math::Point2<float>(40, 30));
    EXPECT_EQ(b.vase->rotation_center(), tovak::math::Point2<float>(10, 5));
}

TEST(SceneScriptClass, ObjectsByIndexHandAndNeutralAnswers)
{
    Bound b;
    EXPECT_EQ(b.eval("scene:objects_count() >= 1"), "true");
    EXPECT_EQ(b.eval("scene:object(0)"), "nil");
    EXPECT_EQ(b.eval("scene:object(scene:objects_count() + 1)"), "nil");
    EXPECT_EQ(b.eval("scene:object('vase'):name()"), "vase");
    EXPECT_EQ(b.eval("scene:test_condition('')"), "true");
    EXPECT_EQ(b.eval("scene:skip_progress()"), "1");
    EXPECT_EQ(b.eval("scene:container_rect():width()"), "0");
    EXPECT_EQ(b.eval("scene:top_container()"), "");
    ASSERT_TRUE(
        scripttest::run("scene:enable_pan_zoom(false) scene:enable_pan_zoom(false) scene:enable_pan_zoom(true)"));
    EXPECT_FALSE(b.w.hall->pan_zoom_enabled());
    ASSERT_TRUE(scripttest::run("scene:enable_pan_zoom(true)"));
    EXPECT_TRUE(b.w.hall->pan_zoom_enabled());
    EXPECT_EQ(b.eval("scene:add_object('vase', 'other'):name()"), "vase");
    ASSERT_TRUE(scripttest::run("local a = scene:sound('a') local c = scene:play_sound('a')"));
    EXPECT_EQ(b.w.hall->script_wrapper().sounds().size(), 2u);
}

TEST(ObjectScriptClass, TextsAndScriptObjectsAreObjectsWithMethodsOfTheirOwn)
{
    Bound b;
    testsupport::TempDir texts;
    testsupport::write_file(texts.file("texts.xml"), R"(<root><texts found="found %count%"/></root>)");
    tovak::popcap::Skin::set_lang_text_file(texts.file("texts.xml"));
    tovak::popcap::ResourceManager skin_resources{nullptr};
    tovak::popcap::Skin::create(&skin_resources);
    auto text = std::make_shared<kr::TextSceneObject>("label", 2);
    b.w.hall->add_object(text);
    b.w.hall->update(0); // starts it: the markup is made
    ASSERT_TRUE(text->markup());
    luabind::globals(b.L)["t"] = std::static_pointer_cast<kr::RenderableSceneObject>(text);
    // Handed over as an "Object", seen as what it is: its own methods and every "Object" method.
    ASSERT_TRUE(scripttest::run("local m = Matching() m:match('%count%', '3') t:set_text_key('root/texts/@found', m)"));
    EXPECT_EQ(text->markup()->text(), L"found 3");
    ASSERT_TRUE(scripttest::run("t:set_text_key('root/texts/@found', nil)"));
    EXPECT_EQ(text->markup()->text(), L"found %count%");
    ASSERT_TRUE(scripttest::run("t:set_text_key('root/texts/@found')"));
    EXPECT_EQ(text->markup()->text(), L"found %count%");
    EXPECT_EQ(b.eval("t:name()"), "label");
    ASSERT_TRUE(scripttest::run("t:set_alpha(0.5)"));
    EXPECT_FLOAT_EQ(text->alpha(), 0.5f);
    // The plain object has no text to set.
    EXPECT_FALSE(scripttest::run("o:set_text_key('root/texts/@found')"));

    // The scene's script-made objects answer "exist": the hall's resources know no "coin".
    EXPECT_EQ(b.eval("scene:add_object('coin', 'coin'):exist()"), "false");
    EXPECT_EQ(b.eval("scene:add_material_object('gem', 'gem'):exist()"), "false");
    EXPECT_EQ(b.eval("scene:object('gem'):position():x()"), "0");
    EXPECT_FALSE(scripttest::run("o:exist()"));
    luabind::globals(b.L)["t"] = luabind::nil;
    tovak::popcap::Skin::destroy();
    tovak::popcap::Skin::set_lang_text_file("");
}
