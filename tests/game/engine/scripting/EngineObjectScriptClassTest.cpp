// "Object" and "Scene" as scripts reach them.
#include "ScriptTestState.h"

#include "game/engine/hints/HintData.h"
#include "game/engine/objects/ContainerSceneObject.h"
#include "game/engine/objects/MaterialSceneObject.h"
#include "game/engine/objects/NecessaryObjectsByNameSceneObject.h"
#include "game/engine/objects/TextSceneObject.h"
#include "game/engine/scripting/EngineScriptRegistration.h"
#include "game/engine/scripting/LuaSceneWrapper.h"
#include "game/logic/GameObjects.h"
#include "game/logic/LuaGameWrapper.h"
#include "game/play/hints/HintGameObject.h"
#include "game/render/BaseRenderable.h"
#include "support/TestSupport.h"
#include "support/engine/life/LifeWorld.h"

#include "tovak/popcap/gui/ResourceManager.h"
#include "tovak/popcap/gui/Skin.h"
#include "tovak/popcap/gui/TextMarkup.h"

#include "tests/support/engine/inventory/CountingShowController.h"

#include "tests/support/engine/inventory/TestInventory.h"

#include <gtest/gtest.h>
#include <luabind/luabind.hpp>
#include <luabind/std_shared_ptr_converter.hpp>

using namespace lifetest;

namespace {

// Gives a test the hall as the entered scene, reachable from Lua as "scene", with one vase in it,
// reachable as "o". Tests change the vase and the hall from either side and read the outcome from
// the other. Globals a test adds, such as "loose" or "t", are its own to clear.
struct Bound {
    Bound()
    {
        // The level data must be loaded before enter() can go into the hall. Its object list is
        // empty, so the objects a test works with are the vase and those it adds itself.
        w.load("hall", "<root><scenes><hall><objects/></hall></scenes></root>");
        w.enter();
        L = scripttest::state();
        kr::register_script_game_classes(L);
        w.hall->add_object(vase);
        // Cast to the base type, so Lua gets an "Object" and not a material object. This global
        // shares ownership and keeps the vase alive until it is set to nil.
        luabind::globals(L)["o"] = std::static_pointer_cast<kr::RenderableSceneObject>(vase);
        // Unlike "o" this is a raw pointer that Lua does not own, so it is good only as long as
        // the hall is.
        luabind::globals(L)["scene"] = &w.hall->script_wrapper();
    }
    ~Bound()
    {
        // Both are cleared in the body, which runs before the members are destroyed, so the hall
        // and the vase still exist at this point.
        luabind::globals(L)["o"] = luabind::nil;
        luabind::globals(L)["scene"] = luabind::nil;
    }
    std::string eval(const std::string& expression) { return scripttest::eval(expression); }

    // Declared first and so destroyed last, after the vase pointer below.
    LifeWorld w;
    lua_State* L = nullptr;
    std::shared_ptr<kr::MaterialSceneObject> vase = std::make_shared<kr::MaterialSceneObject>("vase", 1);
};

} // namespace

TEST(ObjectScriptClass, DrawModesColoursAnglesAndNeutralAnswers)
{
    Bound b;
    // An unknown or empty name does not make the call fail; the mode simply reads "normal"
    // afterwards. A known one such as 'mul' reads back as it was given.
    for (const char* name : {"Add", "additive", ""}) {
        ASSERT_TRUE(scripttest::run(std::string("o:set_draw_mode('") + name + "')"));
        EXPECT_EQ(b.eval("o:draw_mode()"), "normal") << name;
    }
    ASSERT_TRUE(scripttest::run("o:set_draw_mode('mul')"));
    EXPECT_EQ(b.eval("o:draw_mode()"), "mul");
    ASSERT_TRUE(scripttest::run("o:set_color(1, 2, 3)"));
    // The colour was given as three parts; the missing alpha is filled in as 255, fully opaque.
    EXPECT_EQ(b.vase->color().mAlpha, 255);
    ASSERT_TRUE(scripttest::run("o:set_angle(90)"));
    // Compared within a small tolerance, since the angle is a floating-point value and need not
    // come back as exactly 90.
    EXPECT_EQ(b.eval("math.abs(o:angle() - 90) < 1e-4"), "true");
    // The vase has no animation and no contour, and none of these calls raises an error. The time
    // answers -1, which cannot be taken for an animation standing at its start, as 0 could.
    EXPECT_EQ(b.eval("o:animation_point_name(0)"), "");
    EXPECT_EQ(b.eval("o:animation_time()"), "-1");
    EXPECT_EQ(b.eval("o:contour_exist()"), "false");
    EXPECT_EQ(b.eval("o:name()"), "vase");

    // Without a scene an object counts as hiding, although nothing has hidden it, and its methods
    // can still be called.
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
    // At angle 0 a rotation leaves all points where they are, whatever its centre, so the new
    // centre is stored and the position needs no correction: it stays at (40, 30).
    EXPECT_EQ(b.vase->position_f(), tovak::math::Point2<float>(40, 30));
    EXPECT_EQ(b.vase->rotation_center(), tovak::math::Point2<float>(10, 5));
}

TEST(SceneScriptClass, ObjectsByIndexHandAndNeutralAnswers)
{
    Bound b;
    EXPECT_EQ(b.eval("scene:objects_count() >= 1"), "true");
    // Indices follow Lua and start at 1, so 0 and the count plus 1 both lie outside and give nil,
    // not an error. With a string the same method looks an object up by its name.
    EXPECT_EQ(b.eval("scene:object(0)"), "nil");
    EXPECT_EQ(b.eval("scene:object(scene:objects_count() + 1)"), "nil");
    EXPECT_EQ(b.eval("scene:object('vase'):name()"), "vase");
    // An empty condition counts as met, so a script may pass on a condition that was left out.
    EXPECT_EQ(b.eval("scene:test_condition('')"), "true");
    EXPECT_EQ(b.eval("scene:skip_progress()"), "1");
    EXPECT_EQ(b.eval("scene:container_rect():width()"), "0");
    EXPECT_EQ(b.eval("scene:top_container()"), "");
    // The calls are counted, not just the last one obeyed: two that disable and one that enables
    // leave one outstanding, so pan and zoom stay off. The next enabling call brings the count
    // back to zero and they come on.
    ASSERT_TRUE(
        scripttest::run("scene:enable_pan_zoom(false) scene:enable_pan_zoom(false) scene:enable_pan_zoom(true)"));
    EXPECT_FALSE(b.w.hall->pan_zoom_enabled());
    ASSERT_TRUE(scripttest::run("scene:enable_pan_zoom(true)"));
    EXPECT_TRUE(b.w.hall->pan_zoom_enabled());
    // In touch input the touch mode's pan and zoom follow the count.
    auto touch = std::make_shared<kr::BaseTouchModeGameObject>();
    // The touch object is added after the count is back at zero, so one disabling call is enough
    // to switch its pan and zoom off and one enabling call to switch them on.
    b.w.game->add_game_object(touch);
    kr::set_touch_mode(true);
    ASSERT_TRUE(scripttest::run("scene:enable_pan_zoom(false)"));
    EXPECT_FALSE(touch->pan_zoom().enabled);
    ASSERT_TRUE(scripttest::run("scene:enable_pan_zoom(true)"));
    EXPECT_TRUE(touch->pan_zoom().enabled);
    // Touch mode is not part of this test's world, so it is switched back by hand.
    kr::set_touch_mode(false);
    // The hall already holds a "vase", and the returned object goes by that name; the second
    // argument does not show in it.
    EXPECT_EQ(b.eval("scene:add_object('vase', 'other'):name()"), "vase");
    ASSERT_TRUE(scripttest::run("local a = scene:sound('a') local c = scene:play_sound('a')"));
    // Asking twice for 'a' leaves two sounds in the wrapper, so play_sound does not reuse the one
    // that sound made.
    EXPECT_EQ(b.w.hall->script_wrapper().sounds().size(), 2u);
}

TEST(SceneScriptClass, MembersAnswerNeutrallyThenReachWhatTheSceneAndGameHold)
{
    Bound b;
    // A second object beside the vase, needed because the hint for an object in hand takes both an
    // object and a target.
    auto smoke = std::make_shared<kr::RenderableSceneObject>("smoke", 2);
    b.w.hall->add_object(smoke);
    // Runs pairs of a Lua expression and its expected text; a failure prints the expression and
    // the remaining pairs still run.
    const auto table = [&b](const std::vector<std::pair<std::string, std::string>>& cases) {
        for (const auto& [call, expected] : cases)
            EXPECT_EQ(b.eval(call), expected) << call;
    };
    // A scene in no game has no input handler: its members answer false or nothing.
    auto bare = std::make_shared<kr::KestrelRoadScene>("bare");
    // The cases below mean something only without a handler, so the test stops here if the scene
    // has one.
    ASSERT_FALSE(bare->input_handler());
    luabind::globals(b.L)["bare"] = &bare->script_wrapper();
    table({{"bare:cursor_event_handled()", "false"},
           {"bare:input_enabled()", "false"},
           {"bare:permanent_cursor()", ""},
           {"bare:game()", "nil"}});
    // Calls that would act on the handler do nothing and raise no error. The script ends by
    // clearing its own global, as "bare" is a raw pointer to the wrapper of a local scene.
    ASSERT_TRUE(scripttest::run("bare:cancel_input_event() bare:set_cursor('hand') bare = nil"));

    // Nothing of the scene's or the game's parts is there yet.
    table({{"scene:is_hos()", "false"},
           {"scene:music_mode()", ""},
           {"scene:current_dialog_base()", ""},
           {"scene:container_open_close_effect_active('chest')", "false"},
           {"scene:container_active_zone('chest'):width()", "0"},
           {"scene:container_opaque_full_screen('chest')", "false"},
           {"scene:inventory_items_count()", "0"},
           {"scene:inventory_item_name(5)", ""}});
    // run() returns false when a script raises an error, so this single check covers all the
    // calls: without an inventory, a hint object or a dialog they pass without effect.
    ASSERT_TRUE(scripttest::run("scene:cancel_input_event() scene:close_all_dialogs() scene:enable_blinks(false) "
                                "scene:show_inventory_item_slot('coin') scene:hide_inventory_item_slot('coin') "
                                "scene:show_hint_inventory_item_on_target(0, 'vase') "
                                "scene:show_hint_object_in_hand_on_target('vase', 'smoke')"));

    // A list of objects to find is what makes the scene answer is_hos() with "true"; it was
    // "false" just before.
    b.w.hall->add_object(std::make_shared<kr::NecessaryObjectsByNameSceneObject>());
    auto inventory = std::make_shared<enginetest::InventoryGameObject>();
    // Three items go in, but the two keys share a slot: the count is 2, with the coin at 0 and the
    // key at 1. These indices start at 0, unlike those of scene:object().
    inventory->add_item("coin", "coin");
    inventory->add_item("key", "key");
    inventory->add_item("key", "key");
    auto hint = std::make_shared<kr::HintGameObject>();
    b.w.game->add_game_object(inventory);
    b.w.game->add_game_object(hint);
    b.w.hall->dialogs().push_text_dialog(nullptr, "dialogs/intro", "hall", "intro_text");
    b.w.hall->dialogs().push_text_dialog(nullptr, "dialogs/outro", "hall", "outro_text");
    // Pushing only queues the dialogs. An update, even one of no length, takes the first of the
    // queue as the current one, so the base is 'dialogs/intro' while the outro waits.
    b.w.hall->dialogs().update(0);
    table({{"scene:is_hos()", "true"},
           {"scene:current_dialog_base()", "dialogs/intro"},
           {"scene:inventory_items_count()", "2"},
           {"scene:inventory_item_name(0)", "coin"},
           {"scene:inventory_item_name(1)", "key"}});
    // An index past the end is an error once there is an inventory, and eval() returns its
    // message; without an inventory the same method answered with an empty string. With two slots
    // the last good index is 1.
    EXPECT_NE(b.eval("scene:inventory_item_name(2)").find("invalid vector<T> subscript"), std::string::npos);

    ASSERT_TRUE(scripttest::run("scene:hide_inventory_item_slot('key')"));
    // Hiding works by the item's name and is read here from the inventory's control, so it is seen
    // to have reached the panel and not just a flag in the script's wrapper.
    EXPECT_TRUE(inventory->inventory_control()->item_slot_hidden("key"));
    ASSERT_TRUE(scripttest::run("scene:show_inventory_item_slot('key')"));
    EXPECT_FALSE(inventory->inventory_control()->item_slot_hidden("key"));

    // Every dialog shown or queued closes.
    ASSERT_TRUE(scripttest::run("scene:close_all_dialogs()"));
    EXPECT_EQ(b.eval("scene:current_dialog_base()"), "");
    // Both matter: the outro was still waiting, and closing the current dialog alone would let the
    // next update bring it up.
    EXPECT_TRUE(b.w.hall->dialogs().queue().empty());

    // The hints show only with their objects; the inventory hint opens the panel at the same time.
    std::vector<std::shared_ptr<tovak::popcap_game::BaseRenderable>> shown;
    // No object is called 'none', so both calls succeed and show nothing. They are not errors,
    // which lets a script name an object that has already left the scene.
    ASSERT_TRUE(scripttest::run("scene:show_hint_inventory_item_on_target(1, 'none') "
                                "scene:show_hint_object_in_hand_on_target('vase', 'none')"));
    hint->renderables()->renderables(shown);
    EXPECT_TRUE(shown.empty());
    ASSERT_TRUE(scripttest::run("scene:show_hint_inventory_item_on_target(1, 'vase')"));
    hint->renderables()->renderables(shown);
    EXPECT_EQ(shown.size(), 1u);
    // The hint holds the inventory panel open once, besides drawing its one marker.
    EXPECT_EQ(enginetest::holds(*inventory), 1);
    ASSERT_TRUE(scripttest::run("scene:show_hint_object_in_hand_on_target('vase', 'smoke')"));
    // The list is emptied before it is filled again, so its size is the number of renderables now
    // shown. There are two: the second hint joined the first and did not replace it.
    shown.clear();
    hint->renderables()->renderables(shown);
    EXPECT_EQ(shown.size(), 2u);
    EXPECT_TRUE(hint->hint_sound_due());

    // A closed container on the way is pointed at instead: no marker from the inventory.
    b.w.hall->add_object(std::make_shared<kr::ContainerSceneObject>("chest", 1));
    ASSERT_TRUE(scripttest::run("scene:show_hint_inventory_item_on_target(1, 'chest')"));
    shown.clear();
    hint->renderables()->renderables(shown);
    EXPECT_EQ(shown.size(), 2u);
}

TEST(HintDatas, DescribeTheirStepWithPlaceholdersForWhatIsMissing)
{
    Bound b;
    auto inventory = std::make_shared<enginetest::InventoryGameObject>();
    inventory->add_item("coin", "coin");
    b.w.game->add_game_object(inventory);
    kr::InventoryItemOnTargetHintData on_target;
    // describe() works on data that is not filled in yet and puts a placeholder for each missing
    // side, so it can be called at any time.
    EXPECT_EQ(on_target.describe(), "<unknown_item> -> <unknown_target>");
    on_target.set_slot_index(0);
    on_target.set_target(b.vase);
    EXPECT_EQ(on_target.describe(), "coin -> vase"); // the item is found through the target's game
    on_target.set_slot_index(4);
    // Slot 4 does not exist, but the name was looked up for slot 0 and stays. To describe another
    // slot, make a new object, as the next lines do.
    EXPECT_EQ(on_target.describe(), "coin -> vase") << "a found name is kept";
    kr::InventoryItemOnTargetHintData beyond;
    beyond.set_slot_index(4);
    beyond.set_target(b.vase);
    // The same slot 4 on data that never found a name: the lookup fails and the placeholder stays,
    // while the target is still named.
    EXPECT_EQ(beyond.describe(), "<unknown_item> -> vase");

    // The hint object goes into the game before execute() is called, so there is something to show
    // the hint with.
    auto hint = std::make_shared<kr::HintGameObject>();
    b.w.game->add_game_object(hint);
    kr::UseObjectInHandHintData in_hand;
    in_hand.set_object(b.vase);
    EXPECT_EQ(in_hand.describe(), "vase -> <unknown_target>");
    EXPECT_FALSE(in_hand.execute(*b.w.hall)) << "both objects are needed";
    // The object itself is accepted as its own target: execute() asks for both to be set, not for
    // two different ones.
    in_hand.set_target(b.vase);
    EXPECT_TRUE(in_hand.execute(*b.w.hall));
}

namespace {

// Music output that makes no sound and keeps no state. Loading reports success, so a switch of the
// music is not stopped by a failed load, and nothing ever counts as playing. A mode read from the
// scene can therefore not come from here; it comes from the manager that was told to switch.
struct SilentMusic : Sexy::MusicInterface {
    bool load_music(int32_t, const std::string&) override { return true; }
    void play_music(int32_t, int32_t, bool) override {}
    void stop_music(int32_t) override {}
    void pause_music(int32_t) override {}
    void resume_music(int32_t) override {}
    void stop_all_music() override {}
    void unload_music(int32_t) override {}
    void unload_all_music() override {}
    void pause_all_music() override {}
    void resume_all_music() override {}
    void fade_in_music(int32_t, int32_t, double, bool) override {}
    void fade_out_music(int32_t, bool, double) override {}
    void fade_out_all_music(bool, double) override {}
    void set_song_volume(int32_t, double) override {}
    void set_song_max_volume(int32_t, double) override {}
    double song_volume(int32_t) override { return 1; }
    bool is_music_playing(int32_t) override { return false; }
    void set_volume(double) override {}
};

} // namespace

TEST(SceneScriptClass, TheMusicModeIsTheSetTheSessionsMusicPlays)
{
    testsupport::TempDir dir;
    // Handed to the manager by reference and so declared before the session that owns the manager:
    // locals are destroyed in reverse order, and the music outlives its user.
    SilentMusic music;
    kr::KestrelRoadGameSession session(dir.file("profiles"));
    session.set_music(std::make_unique<kr::MusicManager>(music, dir.file("data")));
    auto game = std::make_shared<LifeGame>();
    session.attach_game(game, 1);
    auto scene = std::make_shared<kr::KestrelRoadScene>("hall");
    game->add_game_object(scene);
    lua_State* L = scripttest::state();
    kr::register_script_game_classes(L);
    luabind::globals(L)["scene"] = &scene->script_wrapper();
    // A manager without a chosen set answers with an empty mode, the same as a scene whose session
    // has no music.
    EXPECT_EQ(scripttest::eval("scene:music_mode()"), "");
    session.music()->switch_to("night_forest");
    // The switch was made on the session's manager and not through the scene, so the scene looks
    // the mode up at each call and keeps no copy of it.
    EXPECT_EQ(scripttest::eval("scene:music_mode()"), "night_forest");
    // Taken down from the outside in: first Lua's raw pointer to the scene's wrapper, then the
    // scene from the game, then the game from the session.
    luabind::globals(L)["scene"] = luabind::nil;
    game->remove_game_object(scene.get());
    session.detach_game();
}

TEST(ObjectScriptClass, TextsAndScriptObjectsAreObjectsWithMethodsOfTheirOwn)
{
    Bound b;
    testsupport::TempDir texts;
    testsupport::write_file(texts.file("texts.xml"), R"(<root><texts found="found %count%"/></root>)");
    // The file is named before create() is called, so the skin has the text 'root/texts/@found'
    // when the label asks for it: the "found" attribute of the "texts" element.
    tovak::popcap::Skin::set_lang_text_file(texts.file("texts.xml"));
    // The skin is given a pointer to this local, so Skin::destroy() has to run before the test
    // returns.
    tovak::popcap::ResourceManager skin_resources{nullptr};
    tovak::popcap::Skin::create(&skin_resources);
    auto text = std::make_shared<kr::TextSceneObject>("label", 2);
    b.w.hall->add_object(text);
    b.w.hall->update(0); // starts it: the markup is made
    ASSERT_TRUE(text->markup());
    luabind::globals(b.L)["t"] = std::static_pointer_cast<kr::RenderableSceneObject>(text);
    // Handed over as an "Object", seen as what it is: its own methods and every "Object" method.
    ASSERT_TRUE(scripttest::run("local m = Matching() m:match('%count%', '3') t:set_text_key('root/texts/@found', m)"));
    // The key is looked up first and the matching is then applied to its text: "found %count%"
    // with %count% matched to 3 gives "found 3".
    EXPECT_EQ(text->markup()->text(), L"found 3");
    // nil and a missing argument mean the same: no matching is applied, the one from the call
    // before is not kept, and the placeholder shows as it is written.
    ASSERT_TRUE(scripttest::run("t:set_text_key('root/texts/@found', nil)"));
    EXPECT_EQ(text->markup()->text(), L"found %count%");
    ASSERT_TRUE(scripttest::run("t:set_text_key('root/texts/@found')"));
    EXPECT_EQ(text->markup()->text(), L"found %count%");
    EXPECT_EQ(b.eval("t:name()"), "label");
    ASSERT_TRUE(scripttest::run("t:set_alpha(0.5)"));
    // set_alpha comes from "Object" and is read here from the C++ object, so the text keeps the
    // base methods beside its own.
    EXPECT_FLOAT_EQ(text->alpha(), 0.5f);
    // The plain object has no text to set.
    EXPECT_FALSE(scripttest::run("o:set_text_key('root/texts/@found')"));

    // The scene's script-made objects answer "exist": the hall's resources know no "coin".
    EXPECT_EQ(b.eval("scene:add_object('coin', 'coin'):exist()"), "false");
    EXPECT_EQ(b.eval("scene:add_material_object('gem', 'gem'):exist()"), "false");
    // An object without its resource is still in the scene: 'gem' is found by name and gives a
    // position of 0. A script therefore has to ask exist() and cannot rely on a nil.
    EXPECT_EQ(b.eval("scene:object('gem'):position():x()"), "0");
    // exist() belongs to objects made by a script; on the plain vase the call is an error and
    // run() returns false.
    EXPECT_FALSE(scripttest::run("o:exist()"));
    // This global shares ownership of the label, so it is cleared before the skin that its text
    // came from is destroyed.
    luabind::globals(b.L)["t"] = luabind::nil;
    tovak::popcap::Skin::destroy();
    tovak::popcap::Skin::set_lang_text_file("");
}
