// The game's script vocabulary as one registration: its globals, the script classes' bases, and the
// members of "Game", "Scene", "Object" and the controllers that answer from the engine's objects.
#include "ScriptTestState.h"

#include "game/engine/objects/Animation3dSceneObjectRenderable.h"
#include "game/engine/objects/LuaRenderableSceneObject.h"
#include "game/engine/objects/RenderableSceneObject.h"
#include "game/engine/objects/SceneObjectRenderable.h"
#include "game/engine/scripting/EngineScriptRegistration.h"
#include "game/engine/scripting/LuaObjectController.h"
#include "game/engine/scripting/LuaRenderableWrapperBase.h"
#include "game/engine/scripting/LuaSceneScriptWrapper.h"
#include "game/engine/scripting/LuaSceneWrapper.h"
#include "game/gui/base/GuiApp.h"
#include "game/logic/Difficulty.h"
#include "game/logic/LuaGameWrapper.h"
#include "support/engine/life/LifeWorld.h"

#include "animation/render/AnimationLoader.h"
#include "tests/support/engine/inventory/TestInventory.h"

#include <gtest/gtest.h>
#include <luabind/luabind.hpp>
#include <luabind/std_shared_ptr_converter.hpp>

#include <set>
#include <string>
#include <vector>

using namespace lifetest;
using scripttest::eval;
using scripttest::run;

namespace {

// A script renderable over a given one, attached at once (the test keeps the renderable alive).
class HeldRenderable : public tovak::popcap_game::kr_engine::LuaRenderableWrapperBase {
public:
    explicit HeldRenderable(std::shared_ptr<tovak::popcap_game::kr_engine::SceneObjectRenderableInterface> held)
        : held_(std::move(held))
    {
        attach();
    }
    std::shared_ptr<tovak::popcap_game::kr_engine::SceneObjectRenderableInterface> create_renderable() override
    {
        return held_;
    }

private:
    std::shared_ptr<tovak::popcap_game::kr_engine::SceneObjectRenderableInterface> held_;
};

// The hall with a plain object "vase", bound as `o`, the scene as `scene` and the game as `game`.
struct Bound {
    Bound()
    {
        w.load("hall", "<root><scenes><hall><objects/></hall></scenes></root>");
        w.enter();
        L = scripttest::state();
        kr::register_script_game_classes(L);
        w.hall->add_object(vase);
        luabind::globals(L)["o"] = vase;
        luabind::globals(L)["scene"] = &w.hall->script_wrapper();
        luabind::globals(L)["game"] = &game;
    }
    ~Bound()
    {
        for (const char* name : {"o", "scene", "game", "g", "m", "s"})
            luabind::globals(L)[name] = luabind::nil;
    }

    LifeWorld w;
    lua_State* L = nullptr;
    std::shared_ptr<kr::RenderableSceneObject> vase = std::make_shared<kr::RenderableSceneObject>("vase", 1);
    kr::LuaGameWrapper game{w.game.get()};
};

bool fails_without_overload(const std::string& chunk)
{
    std::string error;
    return !run(chunk, &error) && error.find("No matching overload") != std::string::npos;
}

// Slots given by the name of each slot's item, an empty name an empty slot.
class SlotsInventory : public enginetest::InventoryGameObject {
public:
    explicit SlotsInventory(std::vector<std::string> slots) : slots_(std::move(slots)) {}
    unsigned slots_count() const override { return unsigned(slots_.size()); }
    unsigned slot_size(unsigned i) const override { return slots_.at(i).empty() ? 0u : 1u; }
    std::shared_ptr<kr::BaseInventorySlotGameObject> slot_object(unsigned i, unsigned) const override
    {
        return std::make_shared<enginetest::InventoryItemGameObject>(slots_.at(i));
    }

private:
    std::vector<std::string> slots_;
};

// An application that writes down the trophy rooms it is asked to open.
class TrophyApp : public tovak::popcap_game::gui::App {
public:
    TrophyApp() { mWindowDriverName = "headless"; }
    void open_trophy_room(const std::set<std::string>& trophies) override { opened.push_back(trophies); }
    std::vector<std::set<std::string>> opened;
};

} // namespace

TEST(ScriptGameClasses, TheClassesAndFunctionsAreGlobalsAndEachClassHasItsBasesNames)
{
    Bound b;
    for (const char* name :
         {"Game", "Scene", "LuaRenderableController", "LuaObjectController", "Script", "MiniGame", "GlobalScript",
          "ObjectWrapper", "Object", "TextSceneObject", "LuaObject", "LuaMaterialObject", "Renderable", "Sound",
          "WayNodesMap", "WayNode", "WayNodeWay", "Graphics"})
        EXPECT_EQ(eval(std::string("type(") + name + ")"), "userdata") << name;
    for (const char* name :
         {"wide_screen_offset", "screen_original_dimensions", "screen_alternative_dimensions", "screen_dimensions",
          "alternative_screen_mode", "touch_drag_offset", "ignore_touch_begin_drag_radius", "review_was_showed",
          "add_actions_value_selecter", "wrap_object", "xml_from_property_mananger_id", "property_id_by_file",
          "set_cursor_position", "active_zone_dev_mode"})
        EXPECT_EQ(eval(std::string("type(") + name + ")"), "function") << name;

    std::string error;
    ASSERT_TRUE(run("class 'BasesGame' (GlobalScript) function BasesGame:__init() GlobalScript.__init(self) end "
                    "class 'BasesMini' (MiniGame) function BasesMini:__init() MiniGame.__init(self) end "
                    "class 'BasesScene' (Script) function BasesScene:__init() Script.__init(self) end "
                    "g = BasesGame() m = BasesMini() s = BasesScene()",
                    &error))
        << error;
    // A mini-game is a scene script: every name of "Script" works on it.
    EXPECT_EQ(eval("m:param_1()"), "");
    EXPECT_EQ(eval("m:scene() == nil"), "true");
    EXPECT_EQ(eval("m:is_complete()"), "false");
    // A game script takes the names of "Script" it lacks, bound to the scene script: they fail there.
    EXPECT_TRUE(fails_without_overload("g:param_1()"));
    EXPECT_TRUE(fails_without_overload("g:scene()"));
    EXPECT_TRUE(fails_without_overload("g:create_way_map('run')"));
    EXPECT_TRUE(fails_without_overload("g:on_button('b')"));
    // Its own names are its own registrations: its capture takes a renderable, not an object.
    EXPECT_EQ(eval("g:name()"), "");
    EXPECT_TRUE(fails_without_overload("g:capture_object(o)"));
    luabind::globals(b.L)["r"] = std::static_pointer_cast<kr::LuaRenderableWrapperBase>(
        std::make_shared<HeldRenderable>(std::make_shared<kr::SceneObjectRenderable>(nullptr, 0)));
    EXPECT_TRUE(run("g:capture_object(r) g:release_capture(r)"));
    EXPECT_TRUE(run("s:capture_object(o) s:release_capture(o)"));
    luabind::globals(b.L)["r"] = luabind::nil;
    // The callbacks' built-ins answer when a class leaves them alone.
    EXPECT_EQ(eval("g:on_bot_step()"), "false");
    EXPECT_EQ(eval("m:on_hint_step()"), "false");
    EXPECT_EQ(eval("m:can_complete()"), "true");
    EXPECT_TRUE(run("s:on_create() s:on_update(0.5) s:on_touch_down(1, Position(1, 2)) g:on_event('e')"));

    // Derived scene-object classes answer their base's names.
    auto label = std::make_shared<kr::LuaObject>("label", "label_image");
    label->set_deep_level(2);
    luabind::globals(b.L)["label"] = label;
    EXPECT_EQ(eval("label:name()"), "label");
    EXPECT_EQ(eval("label:deep_level()"), "2");
    luabind::globals(b.L)["label"] = luabind::nil;

    // A wrapper made by a script holds nothing.
    EXPECT_EQ(eval("ObjectWrapper():obj()"), "nil");
    EXPECT_EQ(eval("wrap_object(o):obj() == o"), "true");
}

TEST(ScriptGameClasses, TheScenesObjectListIsTheOneItsLastCountMade)
{
    Bound b;
    EXPECT_EQ(eval("scene:object(1)"), "nil"); // no count yet
    EXPECT_EQ(eval("scene:objects_count()"), "1");
    EXPECT_EQ(eval("scene:object(0)"), "nil");
    EXPECT_EQ(eval("scene:object(1):name()"), "vase");
    EXPECT_EQ(eval("scene:object(2)"), "nil");
}

TEST(ScriptGameClasses, TheInventoryAsTheGameAndTheSceneSeeIt)
{
    Bound b;
    EXPECT_EQ(eval("game:item_in_inventory('key')"), "false"); // no inventory
    EXPECT_EQ(eval("next(scene:items_in_inventory_table())"), "nil");
    b.w.game->add_game_object(std::make_shared<SlotsInventory>(std::vector<std::string>{"key", "", "coin"}));
    ASSERT_TRUE(run("t = scene:items_in_inventory_table() n = 0 for _ in pairs(t) do n = n + 1 end"));
    EXPECT_EQ(eval("n"), "2");
    EXPECT_EQ(eval("t[1]"), "key");
    EXPECT_EQ(eval("t[2]"), "nil");
    EXPECT_EQ(eval("t[3]"), "coin");
    EXPECT_EQ(eval("scene:inventory_item_name(0)"), "key");
    EXPECT_EQ(eval("scene:inventory_item_name(1)"), "");
    EXPECT_EQ(eval("game:item_in_inventory('coin')"), "true");
    EXPECT_EQ(eval("game:item_in_inventory('Coin')"), "false");
    ASSERT_TRUE(run("t = nil n = nil"));
}

TEST(ScriptGameClasses, TheTrophyRoomOpensWithNoTrophySingledOutAndTheEventNamesIt)
{
    Bound b;
    std::vector<std::string> events;
    kr::set_statistics_poster([&events](const std::string& e) { events.push_back(e); });
    ASSERT_TRUE(run("game:open_trophy_room('x')")); // no application: nothing
    {
        TrophyApp app;
        ASSERT_TRUE(run("game:open_trophy_room('x') game:open_trophy_room() game:open_trophy_room('')"));
        EXPECT_EQ(app.opened, (std::vector<std::set<std::string>>(3)));
    }
    kr::set_statistics_poster(nullptr);
    EXPECT_EQ(events, (std::vector<std::string>{"game_screen&to=trophy_room&open_trophies=x",
                                                "game_screen&to=trophy_room", "game_screen&to=trophy_room"}));
}

TEST(ScriptGameClasses, TheGamesHintInfoAndSceneAnswersWithoutTheirObjects)
{
    Bound b;
    const struct {
        const char* expression;
        const char* expected;
    } cases[] = {
        {"game:current_scene()", "nil"}, // not an engine game
        {"game:hint_energy()", "0"},     {"game:hint_charge_time()", "0"},  {"game:hint_hidden_mode()", "true"},
        {"game:game_info()", ""},        {"game:is_diary_open()", "false"}, {"game:is_touch_mode()", "false"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(eval(c.expression), c.expected) << c.expression;
    EXPECT_TRUE(run("game:charge_hint(0.5)")); // no hint object to charge
}

TEST(ScriptGameClasses, ObjectSettersClampConvertAndRaiseOnlyTheirOwnSaveFlags)
{
    Bound b;
    ASSERT_TRUE(run("o:set_angle(90)"));
    EXPECT_FLOAT_EQ(b.vase->angle(), 1.5707964f);
    EXPECT_EQ(eval("math.abs(o:angle() - 90) < 1e-4"), "true");
    const struct {
        const char* set;
        const char* get;
        const char* expected;
    } cases[] = {
        {"o:set_alpha(1.5)", "o:alpha()", "1"},
        {"o:set_alpha(1.5)", "o:color():alpha()", "255"},
        {"o:set_alpha(-1)", "o:alpha()", "0"},
        {"o:set_scale(-2)", "o:scale()", "0"},
        {"o:set_scale(1.5)", "o:scale()", "1.5"},
        {"o:set_draw_mode('foo')", "o:draw_mode()", "normal"},
        {"o:set_deep_level(7)", "o:deep_level()", "7"},
        {"o:set_play_k(2)", "o:play_k()", "2"},
        {"o:button_enable(true)", "o:is_button()", "false"}, // not a button: nothing happens
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(run(c.set)) << c.set;
        EXPECT_EQ(eval(c.get), c.expected) << c.set << " then " << c.get;
    }
    EXPECT_FALSE(b.vase->position_saveable());
    ASSERT_TRUE(run("o:set_position(Position(3, 4), true)"));
    EXPECT_TRUE(b.vase->position_saveable());
    EXPECT_FALSE(b.vase->color_saveable());
    EXPECT_FALSE(b.vase->deep_level_saveable());
    EXPECT_EQ(b.vase->position_f().x(), 3);
    auto other = std::make_shared<kr::RenderableSceneObject>("other", 0);
    luabind::globals(b.L)["other"] = other;
    ASSERT_TRUE(run("other:set_position_saveable()"));
    EXPECT_TRUE(other->position_saveable());
    EXPECT_EQ(other->position_f().x(), 0);

    // Two handles of one object are equal, of two objects not.
    EXPECT_EQ(eval("o == scene:object('vase')"), "true");
    EXPECT_EQ(eval("o == other"), "false");
    luabind::globals(b.L)["other"] = luabind::nil;
}

TEST(ScriptGameClasses, ControllerKeysWithANegativeDelayAreIgnoredAndTheShortMoveHasNoDelay)
{
    Bound b;
    auto moved = [&b](const std::string& keys) {
        b.vase->set_position(tovak::math::Point2<float>(0, 0));
        luabind::globals(b.L)["c"] = std::make_shared<kr::LuaObjectController<kr::RenderableSceneObject>>(b.vase);
        EXPECT_TRUE(run(keys + " c:set_time(1)")) << keys;
        return eval("c:total_time()") + " " + eval("o:position()");
    };
    EXPECT_EQ(moved("c:move(Position(10, 0), 2)"), moved("c:move(Position(10, 0), 2, 0)"));
    EXPECT_EQ(moved("c:move(Position(10, 0), 2, -1)"), "0 0; 0");
    EXPECT_EQ(moved("c:alpha(0, 1, -0.5) c:move(Position(10, 0), 2)"), "2 5; 0");
    ASSERT_TRUE(run("c = nil"));
}

namespace {

// Textures and sounds stay out: only the animation's objects and tracks matter here.
class BareLoader : public tovak::popcap::a3d::AnimationLoaderBase {
public:
    std::shared_ptr<Sexy::Image> load_image(const std::string&, bool) override { return nullptr; }
    std::string resolve_path(const std::string& path) override { return path; }
    int load_sound(const std::string&, std::shared_ptr<void>&) override { return -1; }
};

} // namespace

TEST(ScriptGameClasses, TheDemoIntrosPanelsAreWhereTheirTracksPutThemNow)
{
    Bound b;
    BareLoader loader;
    const std::string path =
        std::string(VELMORA_TEST_DATA) + "/../../demo/packages/data/data/animations/intro/intro.a3d";
    auto animation = tovak::popcap::a3d::load_animation(path, tovak::popcap::a3d::missing_silent, loader);
    ASSERT_TRUE(animation);
    auto animated = std::make_shared<kr::Animation3dSceneObjectRenderable>(animation, 0);
    luabind::globals(b.L)["intro"] =
        std::static_pointer_cast<kr::LuaRenderableWrapperBase>(std::make_shared<HeldRenderable>(animated));
    // The panels slide in from the sides.
    const struct {
        float time;
        const char* left;
        const char* right;
    } cases[] = {{0, "-900; 0", "900; 0"}, {0.5f, "-750; 0", "750; 0"}, {1, "-600; 0", "600; 0"}};
    for (const auto& c : cases) {
        animated->set_time(c.time);
        EXPECT_EQ(eval("intro:animation_object_position('left_panel')"), c.left) << c.time;
        EXPECT_EQ(eval("intro:animation_object_position('right_panel')"), c.right) << c.time;
    }
    EXPECT_EQ(eval("intro:animation_object_position('none')"), "0; 0");
    luabind::globals(b.L)["p"] = std::static_pointer_cast<kr::LuaRenderableWrapperBase>(
        std::make_shared<HeldRenderable>(std::make_shared<kr::SceneObjectRenderable>(nullptr, 0)));
    EXPECT_EQ(eval("p:animation_object_position('left_panel')"), "0; 0"); // a picture, no animation
    luabind::globals(b.L)["intro"] = luabind::nil;
    luabind::globals(b.L)["p"] = luabind::nil;
}
