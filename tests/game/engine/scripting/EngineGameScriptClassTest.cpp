// "Game" from Lua: counters, the controls of the game objects, the touch hints, difficulty answers
// without a player, the cursor's move, and the neutral answers without a game or a manager.
#include "ScriptTestState.h"
#include "support/HeadlessDisplay.h"

#include "game/engine/base/data/Screen.h"
#include "game/engine/core/game/KestrelRoadGame.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/hints/HintRenderables.h"
#include "game/engine/objects/NecessaryObjectsByContourSceneObject.h"
#include "game/engine/objects/NecessaryObjectsByNameSceneObject.h"
#include "game/engine/objects/RenderableSceneObject.h"
#include "game/engine/scripting/EngineGameScript.h"
#include "game/engine/scripting/EngineScriptRegistration.h"
#include "game/engine/scripting/LuaSceneScriptWrapper.h"
#include "game/logic/GameObjects.h"
#include "game/logic/GameResourcesSetup.h"
#include "game/logic/GameSession.h"
#include "game/logic/LuaGameWrapper.h"
#include "game/render/ImageRenderable.h"

#include "app/App.h"
#include "properties/ValueSelecter.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "sexy/SexyAppBase.h"
#include "sexy/WidgetManager.h"
#include "sexy/WindowDriver.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"
#include "tovak/popcap/gui/Control.h"

#include "game/play/hints/HintGameObject.h"
#include "tests/support/engine/inventory/TestInventory.h"

#include <gtest/gtest.h>
#include <luabind/luabind.hpp>
#include <luabind/std_shared_ptr_converter.hpp>

#include <sstream>
#include <string>

using namespace tovak::popcap_game;
using namespace tovak::popcap_game::kr_engine;
using enginetest::GlobalInventoryItemGameObject;
using enginetest::InventoryGameObject;
using enginetest::InventoryItemGameObject;

namespace {

// The hint object with the test's button.
struct ButtonHint : HintGameObject {
    // The button is handed in, not made here, so the test and the hint object hold the same
    // control: a position set from Lua can be read back from GameWorld::button.
    explicit ButtonHint(std::shared_ptr<tovak::popcap::Control> button) : button(std::move(button)) {}
    std::shared_ptr<tovak::popcap::Control> make_control() override { return button; }
    std::shared_ptr<tovak::popcap::Control> button;
};

// A task list switched off the interface.
struct TasksOff : BaseTasksGameObject {
    const char* class_name() const override { return "class TasksOff"; }
    void save(tovak::io::OStream&) const override {}
    void load(tovak::io::IStream&) override {}
    bool is_task_active(const std::string&) const override { return false; }
    bool is_task_complete(const std::string&) const override { return false; }
    // With this answer "tasks" reads as switched off although a task list is in the game, which
    // tells the case apart from a game that has no list at all.
    bool interface_off() const override { return true; }
};

// A diary playing its add-record animation, and an open map, each with a button.
struct FakeDiary : BaseDiaryGameObject {
    const char* class_name() const override { return "class FakeDiary"; }
    void save(tovak::io::OStream&) const override {}
    void load(tovak::io::IStream&) override {}
    bool is_open() const override { return false; }
    // The diary is closed while the effect plays, so a "true" from
    // diary_playing_add_record_effect() has to come from this method and not from is_open().
    bool is_playing_add_record_effect() const override { return true; }
    std::shared_ptr<tovak::popcap::Control> button_control() const override { return button; }
    // Made together with the diary, so button_control() has a control to return from the start and
    // 'diary_button' is valid as soon as the diary is in the game.
    std::shared_ptr<tovak::popcap::Control> button = std::make_shared<tovak::popcap::Control>();
};

struct FakeMap : BaseGlobalMapGameObject {
    const char* class_name() const override { return "class FakeMap"; }
    void save(tovak::io::OStream&) const override {}
    void load(tovak::io::IStream&) override {}
    bool is_map_open() const override { return true; }
    std::shared_ptr<tovak::popcap::Control> button_control() const override { return button; }
    std::shared_ptr<tovak::popcap::Control> button = std::make_shared<tovak::popcap::Control>();
};

// An engine game whose current scene a test names.
struct SceneGame : KestrelRoadGame {
    // Answers with the pointer below and looks at nothing else, so a scene becomes current without
    // being added to the game. Until a test sets it the pointer is null, which Lua sees as nil.
    ScenePtr current_scene() const override { return shown; }
    ScenePtr shown;
};

// Sets up one session with one game for the length of a test and publishes the game's wrapper to
// Lua as "game". The hint object and the touch mode object are there from the start; a test adds
// what else it needs, such as a map or an inventory. Any further global a test sets, such as "key"
// or "wrapped", it has to clear itself, since the destructor clears "game" alone.
struct GameWorld {
    GameWorld()
    {
        L = scripttest::state();
        register_script_game_classes(L);
        session.attach_game(game, false);
        // The member initialisers have all run before this body starts, so the button exists here
        // even though it is declared after the game.
        game->add_game_object(std::make_shared<ButtonHint>(button));
        game->add_game_object(std::make_shared<BaseTouchModeGameObject>());
        // A raw pointer goes to Lua, which does not own what it points to. The wrapper belongs to
        // the game, so this global must not be used once the game is gone.
        luabind::globals(L)["game"] = &game->script_wrapper();
    }
    ~GameWorld()
    {
        // Cleared first, while the game is still attached and alive: members are destroyed after
        // this body, so Lua never holds a pointer to a wrapper that has already gone.
        luabind::globals(L)["game"] = luabind::nil;
        session.detach_game();
    }
    lua_State* L = nullptr;
    logic::BaseGameSession session;
    // Declared after the session and so destroyed before it; the detach in the destructor body has
    // by then parted the two.
    std::shared_ptr<SceneGame> game = std::make_shared<SceneGame>();
    std::shared_ptr<tovak::popcap::Control> button = std::make_shared<tovak::popcap::Control>();
};

} // namespace

TEST(EngineGameScript, TheGamesMembersAnswerFromItsObjects)
{
    GameWorld w;
    // The rows run in order on one game, and the order counts. set_touch_hints_visible answers
    // with the state before the call, so the same call gives "false" the first time and "true" the
    // second, and touch_hints_visible then reads what they left behind. Names are matched by case,
    // so 'Hint' finds nothing where 'hint' does, and 'map_button' is not valid because no map is
    // in this game.
    const struct {
        const char* expression;
        const char* expected;
    } cases[] = {
        {"game:counter_value('never_set')", "0"},
        {"game:control('hint'):valid()", "true"},
        {"game:control('hint_button'):valid()", "true"},
        {"game:control('Hint'):valid()", "false"},
        {"game:control('map_button'):valid()", "false"},
        {"game:set_touch_hints_visible(true)", "false"},
        {"game:set_touch_hints_visible(true)", "true"},
        {"game:touch_hints_visible()", "true"},
        {"game:difficult_rules_name()", "casual"},
        {"game:can_skip()", "true"},
        {"game:can_hint()", "true"},
        {"game:is_interface_mode_switched_on('tasks')", "false"},
        {"game:is_interface_mode_switched_on('unknown')", "false"},
        {"game:have_global_mark('none')", "false"},
        {"game:global_script('none')", "nil"},
        {"touch_drag_offset():y()", "-100"},
        {"xml_from_property_mananger_id('no_such_manager')", ""},
    };
    // eval gives results as text, so numbers, booleans and nil are compared as strings. EXPECT
    // lets the later rows run after a failure, and the printed expression tells which row it was.
    for (const auto& c : cases)
        EXPECT_EQ(scripttest::eval(c.expression), c.expected) << c.expression;
    // "hint" and "hint_button" are one control.
    ASSERT_TRUE(scripttest::run("game:control('hint'):set_position(Position(7, 8))"));
    // The position was set through one name and is read through the other, then from the C++
    // control itself, so all three must be the same object and not copies.
    EXPECT_EQ(scripttest::eval("game:control('hint_button'):position():x()"), "7");
    EXPECT_EQ(w.button->position().x(), 7);
    ASSERT_TRUE(scripttest::run("ignore_touch_begin_drag_radius()")); // no running game: nothing
}

TEST(EngineGameScript, TheCursorMovesToTheRoundedPointUnlessTouchLeadsIt)
{
    GameWorld w;
    std::vector<tovak::math::Point2<int>> moves;
    // The mover stands in for the real cursor and notes each point it is given. It holds a
    // reference to the local vector, so it has to be taken out again before the test ends.
    set_cursor_mover([&moves](const tovak::math::Point2<int>& p) { moves.push_back(p); });
    ASSERT_TRUE(scripttest::run("set_cursor_position(Position(10.4, 10.6)) set_cursor_position(Position(-0.7, 5))"));
    // Touch mode is set through a free function, not on the game of this test, so it would carry
    // over into later tests if it were not switched back below.
    set_touch_mode(true);
    ASSERT_TRUE(scripttest::run("set_cursor_position(Position(1, 1))"));
    set_touch_mode(false);
    set_cursor_mover(nullptr);
    // Two points from three calls: the one made in touch mode never reaches the mover. 10.4
    // becomes 10 and 10.6 becomes 11, but -0.7 becomes 0 where rounding to the nearest would give
    // -1; adding a half and cutting towards zero (-0.2 to 0) does give it.
    EXPECT_EQ(moves, (std::vector<tovak::math::Point2<int>>{{10, 11}, {0, 5}}));
}

TEST(EngineGameScript, AGlobalScriptOfALuaClassRunsWithItsGame)
{
    GameWorld w;
    // Has to come before start(): this installs what builds a script object from the name of a Lua
    // class.
    install_game_script_maker();
    std::string error;
    // A luabind class must call its base's __init itself before it uses self. on_create already
    // asks self:game() for a counter, so the script has to be tied to its game before on_create
    // runs; 'x' was never set, so the counter reads 0.
    ASSERT_TRUE(scripttest::run(R"(
class 'Ticker' (GlobalScript)
function Ticker:__init() GlobalScript.__init(self) self.ticks = 0 self.created = 0 end
function Ticker:on_create() self.created = self.created + 1 self.counter = self:game():counter_value('x') end
function Ticker:on_update(elapsed) self.ticks = self.ticks + 1 end
)",
                                &error))
        << error;
    w.game->scripts().start("ticker", "Ticker");
    // An unknown class name is no error for the caller: start() returns, no script is added, the
    // count stays at 1 and global_script('broken') answers nil.
    w.game->scripts().start("broken", "NoSuchClass");
    EXPECT_EQ(w.game->scripts().count(), 1u);
    w.game->scripts().update(0.5f);
    w.game->scripts().update(0.5f);
    // ticks counts calls and not time: two updates of half a second give 2. created stays at 1
    // across both, so on_create runs once and is not repeated with each update.
    EXPECT_EQ(scripttest::eval("game:global_script('ticker').ticks"), "2");
    EXPECT_EQ(scripttest::eval("game:global_script('ticker').created"), "1");
    EXPECT_EQ(scripttest::eval("game:global_script('ticker').counter"), "0");
    EXPECT_EQ(scripttest::eval("game:global_script('broken')"), "nil");
    // The scripts are let go and stopped while the game and the Lua state are still there. The
    // adopter is a static setting of LuaGameScripts, so it is put back to null for the tests that
    // follow.
    w.game->scripts().detach_all();
    w.game->scripts().stop_all();
    LuaGameScripts::set_script_adopter(nullptr);
}

TEST(EngineGameScript, TheGameObjectsElementsHintsAndZoomScenes)
{
    GameWorld w;
    auto diary = std::make_shared<FakeDiary>();
    auto map = std::make_shared<FakeMap>();
    auto inventory = std::make_shared<InventoryGameObject>();
    inventory->set_inventory_control(std::make_shared<enginetest::InventoryControl>());
    auto tasks = std::make_shared<TasksOff>();
    // The four pointers have different types, so a plain braced list would not compile here;
    // naming the base pointer type converts them one by one. The list lives until the loop ends,
    // which keeps the references in it valid.
    for (const std::shared_ptr<logic::BaseGameObject>& o :
         std::initializer_list<std::shared_ptr<logic::BaseGameObject>>{diary, map, inventory, tasks})
        w.game->add_game_object(o);
    // One hint shown at (3, 4): 5 from the origin.
    auto hint = find_game_object<BaseHintGameObject>(*w.game);
    auto shown = std::make_shared<HintRenderable>();
    shown->set_target_position(3, 4);
    hint->show_hint_renderable(std::make_shared<ImageRenderable>(nullptr), 0, false,
                               false); // only hint renderables count
    hint->show_hint_renderable(shown, 0, false, false);
    // The distance test is strict and works on the rounded point. (0.4, -0.4) rounds to (0, 0),
    // which is exactly 5 from the hint at (3, 4): not within 5, but within 6. (0.6, 0) rounds to
    // (1, 0), where the distance is the root of 4 + 16, about 4.47, and so within 5.
    const struct {
        const char* expression;
        const char* expected;
    } cases[] = {
        {"game:diary_playing_add_record_effect()", "true"},
        {"game:global_map_opened()", "true"},
        {"game:control('map_button'):valid()", "true"},
        {"game:control('diary_button'):valid()", "true"},
        {"game:control('inventory'):valid()", "true"},
        {"game:is_interface_mode_switched_on('inventory')", "true"},
        {"game:is_interface_mode_switched_on('Inventory')", "false"},
        {"game:is_interface_mode_switched_on('tasks')", "false"},               // switched off
        {"game:is_interface_mode_switched_on('inventory_item_task')", "false"}, // none
        {"game:is_interface_mode_switched_on('item_by_name')", "false"},        // no current scene
        {"game:have_hint_in_position(Position(0.4, -0.4), 5)", "false"},        // exactly the distance
        {"game:have_hint_in_position(Position(0.4, -0.4), 6)", "true"},
        {"game:have_hint_in_position(Position(0.6, 0), 5)", "true"}, // rounds to (1, 0)
        {"game:current_zoom_scene()", "nil"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(scripttest::eval(c.expression), c.expected) << c.expression;
}

namespace {

// Gives the object's saved bytes as a string, which may hold zero bytes and so must be handled by
// its size and not as a C string.
std::string saved_form(const tovak::io::Object& object)
{
    std::stringbuf buf;
    tovak::io::OStream out(&buf);
    object.save(out);
    return buf.str();
}

// The opposite of saved_form. ASSERT_TRUE needs a function that returns void and leaves just this
// helper when it fails; the caller goes on. A good stream means that load did not run past the
// end, not that it used up all the bytes.
void load_form(tovak::io::Object& object, const std::string& bytes)
{
    std::stringbuf buf(bytes);
    tovak::io::IStream in(&buf);
    object.load(in);
    ASSERT_TRUE(in.good());
}

// The list's saved form with its interface-off flag, at the given place from the end, set to off.
template <class List>
std::shared_ptr<List> task_list(bool off, size_t flag_from_end)
{
    // Saves a fresh list, changes one byte and loads the result into the same list, so the other
    // fields keep their defaults. The place counts from 1 for the last byte: with 10 bytes, 2
    // changes index 8. It must lie between 1 and the size of the saved form, and a field added
    // after the flag in that form moves the place.
    auto list = std::make_shared<List>();
    std::string bytes = saved_form(*list);
    bytes[bytes.size() - flag_from_end] = off ? 1 : 0;
    load_form(*list, bytes);
    return list;
}

} // namespace

// The task lists of the current scene answer by their own interface-off flag.
TEST(EngineGameScript, TheTaskListsOfTheCurrentSceneAnswerByTheirInterfaceFlag)
{
    GameWorld w;
    const char* by_name = "game:is_interface_mode_switched_on('item_by_name')";
    const char* by_contour = "game:is_interface_mode_switched_on('item_by_contour')";
    EXPECT_EQ(scripttest::eval("game:current_scene()"), "nil");
    // A scene that is shown but holds no list gives "false" for both modes, the same answer as a
    // list whose interface is switched off.
    w.game->shown = std::make_shared<KestrelRoadScene>("hall");
    EXPECT_EQ(scripttest::eval("game:current_scene():name()"), "hall");
    EXPECT_EQ(scripttest::eval(by_name), "false"); // no list in the scene
    EXPECT_EQ(scripttest::eval(by_contour), "false");

    for (bool off : {true, false}) {
        SCOPED_TRACE(off ? "switched off" : "switched on");
        // A new scene for each pass, so the lists of the first pass are not found in the second.
        auto hall = std::make_shared<KestrelRoadScene>("hall");
        w.game->shown = hall;
        auto names = task_list<NecessaryObjectsByNameSceneObject>(off, 2); // then the filled-once flag
        auto contours = task_list<NecessaryObjectsByContourSceneObject>(off, 1);
        // These checks guard the byte places given above: if the saved form changes and another
        // byte is hit, the test stops here and does not go on to misleading answers from Lua.
        ASSERT_EQ(names->panel_off(), off);
        ASSERT_EQ(contours->panel_off_screen(), off);
        hall->add_object(names);
        hall->add_object(contours);
        EXPECT_EQ(scripttest::eval(by_name), off ? "false" : "true");
        EXPECT_EQ(scripttest::eval(by_contour), off ? "false" : "true");
    }
    // The scene is let go before GameWorld detaches the game from its session.
    w.game->shown.reset();
}

TEST(EngineGameScript, TheScreenFunctionsReadTheApplicationsSizes)
{
    GameWorld w;
    // The sizes differ so that a mixed-up field shows: the expected "1280x600" takes its width
    // from screen_width and its height from original_height. The offset of 128 is half of what the
    // wide screen has over the alternative one, (1280 - 1024) / 2.
    ScreenMetrics metrics;
    metrics.screen_width = 1280;
    metrics.screen_height = 768;
    metrics.alternative_width = 1024;
    metrics.alternative_height = 768;
    metrics.original_height = 600;
    metrics.offset_x = 128;
    set_screen_metrics_override(&metrics);
    const struct {
        const char* expression;
        const char* expected;
    } cases[] = {
        {"screen_dimensions():width() .. 'x' .. screen_dimensions():height()", "1280x768"},
        {"screen_alternative_dimensions():width()", "1024"},
        {"screen_original_dimensions():width() .. 'x' .. screen_original_dimensions():height()", "1280x600"},
        {"alternative_screen_mode()", "false"},
        {"wide_screen_offset():x() .. ',' .. wide_screen_offset():y()", "128,0"},
        {"active_zone_dev_mode()", "false"},
        {"review_was_showed()", "false"},
        {"wrap_object(nil):exist()", "false"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(scripttest::eval(c.expression), c.expected) << c.expression;
    // With 1024 against a screen width of 1280 the mode was "false"; once both widths are 1280 it
    // is "true". The metrics are handed over again after the change.
    metrics.alternative_width = 1280;
    set_screen_metrics_override(&metrics);
    EXPECT_EQ(scripttest::eval("alternative_screen_mode()"), "true");
    // The override was given as a pointer to a local, so it is taken back before that local goes
    // out of scope.
    set_screen_metrics_override(nullptr);

    // The actions' value selector goes in only while the property editor is on.
    ASSERT_TRUE(scripttest::run("add_actions_value_selecter('root/scenes/hall', 'on_click')"));
    // The same call ran just before without a registry and succeeded without effect. Once the
    // registry exists it stores the selecter under the path and the attribute name, and the lookup
    // must return the one shared instance, compared by its address.
    tovak::properties::create_selecter_registry();
    ASSERT_TRUE(scripttest::run("add_actions_value_selecter('root/scenes/hall', 'on_click')"));
    EXPECT_EQ(
        tovak::properties::find_value_selecter(*tovak::properties::selecter_registry(), "root/scenes/hall", "on_click"),
        ActionsPropertyValueSelecter::instance());
    tovak::properties::destroy_selecter_registry();
}

// Without an override the screen functions ask the application: in the 4:3 shape the window
// shows, the wide size is the alternative one and the screen is in its alternative mode.
TEST(EngineGameScript, TheScreenFunctionsAskTheApplication)
{
    // The driver's name is set in the constructor and so before Init() runs, which lets the window
    // be made by the headless driver.
    struct ShellApp : tovak::popcap::App {
        ShellApp() { mWindowDriverName = "headless"; }
        bool should_quit() override { return false; }
    };
    GameWorld w;
    // Declared before the app, so the display is there when Init() runs and is destroyed after the
    // app.
    const testsupport::HeadlessDisplay display(Sexy::Rect(0, 0, 1280, 1024));
    ShellApp app;
    app.mWidth = 1280;
    app.mHeight = 768;
    app.m3x4Width = 1024;
    app.m3x4Height = 768;
    app.mIs3x4 = true;
    // The sizes and the shape are set beforehand because the window is made from them. The
    // qualified call runs SexyAppBase's own Init() and no override of a derived class.
    app.Sexy::SexyAppBase::Init();
    const char* alternative =
        "screen_alternative_dimensions():width() .. 'x' .. screen_alternative_dimensions():height()";
    const char* original = "screen_original_dimensions():width() .. 'x' .. screen_original_dimensions():height()";
    EXPECT_EQ(scripttest::eval(alternative), "1280x768");
    EXPECT_EQ(scripttest::eval(original), "1280x768");
    EXPECT_EQ(scripttest::eval("alternative_screen_mode()"), "true");
    EXPECT_EQ(scripttest::eval("wide_screen_offset():x()"), "128");

    // The change of shape and width counts once MakeWindow() has run. Outside the 4:3 shape there
    // is no alternative size, so it reads 0x0, while the original size stays at 1280 although the
    // width is now 1200.
    app.mIs3x4 = false;
    app.mWidth = 1200;
    app.MakeWindow();
    EXPECT_EQ(scripttest::eval(alternative), "0x0");
    EXPECT_EQ(scripttest::eval(original), "1280x768"); // the first window's
    EXPECT_EQ(scripttest::eval("alternative_screen_mode()"), "false");
}

TEST(EngineGameScript, AWrappedObjectIsTheOneItsSceneKnowsByItsName)
{
    GameWorld w;
    auto hall = std::make_shared<KestrelRoadScene>("hall");
    w.game->add_game_object(hall);
    auto key = std::make_shared<RenderableSceneObject>("key", 0);
    hall->add_object(key);
    luabind::globals(w.L)["key"] = std::static_pointer_cast<RenderableSceneObject>(key);
    luabind::globals(w.L)["loose"] = std::make_shared<RenderableSceneObject>("loose", 0);
    EXPECT_EQ(scripttest::eval("wrap_object(key):exist()"), "true");
    EXPECT_EQ(scripttest::eval("wrap_object(loose):exist()"), "false"); // in no scene
    ASSERT_TRUE(scripttest::run("wrapped = wrap_object(key)"));
    // The wrapper can be seen to be weak only when no strong pointer to the key is left: the
    // scene's, the local one and Lua's own all go, and the collector must run because Lua frees
    // its copy no sooner. remove_object() takes a raw pointer, so it comes before the reset.
    hall->remove_object(key.get());
    key.reset();
    luabind::globals(w.L)["key"] = luabind::nil;
    luabind::globals(w.L)["loose"] = luabind::nil;
    ASSERT_TRUE(scripttest::run("collectgarbage()"));
    EXPECT_EQ(scripttest::eval("wrapped:exist()"), "false"); // weak
    luabind::globals(w.L)["wrapped"] = luabind::nil;
}

TEST(EngineGameScript, TheCursorPointIsMappedIntoTheWidgetManagersArea)
{
    GameWorld w;
    // The application is a global pointer, so the value found here is kept and put back
    // afterwards.
    Sexy::SexyAppBase* previous = Sexy::gSexyAppBase;
    {
        Sexy::SexyAppBase app;                                                               // makes its widget manager
        app.mWidgetManager->Resize(Sexy::Rect(0, 0, 640, 480), Sexy::Rect(0, 0, 1280, 960)); // half size
        // With an application set, the point goes through its widget manager; in the earlier
        // cursor test it reached the mover unscaled.
        Sexy::gSexyAppBase = &app;
        std::vector<tovak::math::Point2<int>> moves;
        set_cursor_mover([&moves](const tovak::math::Point2<int>& p) { moves.push_back(p); });
        ASSERT_TRUE(
            scripttest::run("set_cursor_position(Position(100.4, 50.6)) set_cursor_position(Position(5000, -3))"));
        set_cursor_mover(nullptr);
        // Put back while the app is still alive, so the global does not point at a destroyed
        // object after the block.
        Sexy::gSexyAppBase = previous;
        // The mouse area of 1280x960 maps onto 640x480, so values halve: 100.4 gives 50 and 50.6
        // gives 25. 5000 would give 2500 and is held at 639, the last column of a width of 640; -3
        // is held at 0.
        EXPECT_EQ(moves, (std::vector<tovak::math::Point2<int>>{{50, 25}, {639, 0}})); // clamped into the area
    }
    // Set once more after the app's destructor has run, so the former value stands whatever that
    // destructor did to the global.
    Sexy::gSexyAppBase = previous;
}
