/*
 * Checks the lookups that lead from the application to the current game, its scene and the objects
 * in it, and the questions asked of what they find. The first tests run the finder templates on
 * small types of their own, which offer just the members the finders read. The later ones use the
 * engine's containers, input handler and mini-game scripts, mostly on an inputtest::Bench. The
 * current game is reached through the application and its session, so tests that need it create a
 * LeastApp and give it a session first. Tests with scripts also need a Lua state with the base
 * classes registered before the script object is made.
 */
#include "game/engine/util/Lookups.h"
#include "game/engine/core/scene/SceneLookups.h"
#include "game/engine/objects/ContainerSceneObject.h"
#include "game/engine/objects/ObjectInHandSceneObject.h"
#include "game/engine/objects/OpenContainers.h"
#include "game/engine/objects/SceneObjectRenderable.h"
#include "media/ExtendedMemoryImage.h"

#include "support/GlobalGuard.h"
#include "support/engine/actions/LeastEngine.h"
#include "support/engine/input/InputTestObjects.h"

#include "game/engine/base/data/EngineRuntimeHooks.h"
#include "game/engine/scripting/LuaSceneMiniGameWrapper.h"
#include "game/engine/scripting/LuaScriptSceneObject.h"
#include "game/logic/Difficulty.h"
#include "game/logic/GameStat.h"
#include "game/logic/User.h"
#include "game/scripting/BaseScriptRegistration.h"
#include "game/scripting/ScriptHost.h"
#include "win32/MessageBox.h"

#include "sexy/Rand.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

#include <gtest/gtest.h>

using namespace tovak::popcap_game::kr_engine;
namespace logic = tovak::popcap_game::logic;

namespace {

// A scene object with the members the finders read.
struct Thing : logic::BaseSceneObject {
    Thing(const std::string& name, int deep) : name_(name), deep_(deep) {}
    void save(tovak::io::OStream&) const override {}
    void load(tovak::io::IStream&) override {}
    const tovak::BasicStrDup& name() const { return name_; }
    int deep_level() const { return deep_; }
    // Both visibility questions read the one flag, so hiding a Thing hides it for either.
    bool is_visible() const { return visible; }
    bool own_visible() const { return visible; }
    bool can_take() const { return takeable; }
    const std::string& type_name() const { return type; }
    // On a Fader this is the name of the container it shows, which is separate from the fader's
    // own name.
    std::string container_name() const { return shows; }
    bool contains_item(const std::string& item) const { return items.count(item) != 0; }

    tovak::BasicStrDup name_;
    int deep_;
    bool visible = true;
    bool takeable = true;
    std::string type;
    // Only the names held directly. Nesting comes from a name in here being that of another
    // container in the scene.
    std::set<std::string> items;
    std::string shows;
};
// This type and the three after it add nothing; they differ only in class, which is what the typed
// finders select by.
struct Renderable : Thing {
    using Thing::Thing;
};
struct Container : Thing {
    using Thing::Thing;
};
struct Fader : Thing {
    using Thing::Thing;
};
struct Item : Thing {
    using Thing::Thing;
};

// A scene keeping its material objects sorted by deep level, equal levels in order of addition.
struct MaterialScene : logic::BaseScene {
    MaterialScene() : BaseScene("s1") {}
    template <class T>
    std::shared_ptr<T> add(std::shared_ptr<T> object, bool material = true)
    {
        // Each object joins the scene's list, which gives the order of addition; only material
        // ones also join the sorted list.
        add_object(object);
        if (material) {
            // The new object goes in front of the first one that is strictly deeper. Adding levels
            // 5 and then 3 gives 3, 5, while an equal level goes behind those already there. The
            // list holds weak pointers, and lock() relies on the scene still owning the objects.
            auto at = std::find_if(materials.begin(), materials.end(), [&](const std::weak_ptr<Thing>& w) {
                return w.lock()->deep_level() > object->deep_level();
            });
            materials.insert(at, object);
        }
        return object;
    }
    const std::vector<std::weak_ptr<Thing>>& material_objects() const { return materials; }
    std::vector<std::weak_ptr<Thing>> materials;
};

// An application of the framework that is not the engine's class, for the case where an
// application exists but is of the wrong kind.
struct OtherApp : tovak::popcap::App {
    bool should_quit() override { return false; }
};

} // namespace

TEST(EngineLookups, WideScreenIsAnyShapeButFourByThree)
{
    struct Case {
        int width, height;
        bool wide;
    };
    // 4:3 means that three widths equal four heights: 1024 × 3 = 768 × 4 = 3072, but 1280 × 3 =
    // 3840. An empty size of 0 × 0 has to be answered as well, and counts as not wide.
    for (const Case& c : {Case{1024, 768, false}, Case{800, 600, false}, Case{1280, 768, true}, Case{1280, 720, true},
                          Case{0, 0, false}})
        EXPECT_EQ(is_wide_screen(c.width, c.height), c.wide) << c.width << "x" << c.height;
    EXPECT_FALSE(is_wide_screen()); // no application
}

TEST(EngineLookups, TheChainAnswersEmptyAtEveryMissingLink)
{
    EXPECT_EQ(game_screen_system(), nullptr);
    EXPECT_EQ(current_game(), nullptr);
    EXPECT_EQ(current_scene(), nullptr);

    // The world holds a game and a scene, yet the lookups stay empty until an application points
    // to its session.
    actiontest::ActionWorld world;
    {
        // The inner block ends this application before the engine's own is created below.
        OtherApp other; // the framework's application, not the engine's
        EXPECT_EQ(engine_application(), nullptr);
        EXPECT_EQ(current_game(), nullptr);
        EXPECT_EQ(current_scene(), nullptr);
    }
    actiontest::LeastApp app;
    EXPECT_EQ(current_game(), nullptr); // no session yet
    app.session = &world.session;
    EXPECT_EQ(current_game(), world.game.get());
    EXPECT_EQ(current_scene(), world.hall);
    // Losing the scene breaks only the last link; the game itself is still there for the next
    // check.
    world.game->current.reset();
    EXPECT_EQ(current_scene(), nullptr);
    EXPECT_EQ(resources_of_game(*world.game), world.session.resources());
}

TEST(EngineLookups, MaterialFindersGoByDrawingOrderTypedOnesByAddition)
{
    MaterialScene scene;
    // The deeper object is added first, so the two orders disagree and each result shows which one
    // a finder follows.
    auto deep5 = scene.add(std::make_shared<Renderable>("key", 5));
    auto deep3 = scene.add(std::make_shared<Renderable>("key", 3));
    scene.add(std::make_shared<Thing>("handler", 0), false);
    EXPECT_EQ(find_scene_object(scene, "key"), deep3);
    EXPECT_EQ(find_scene_object<Renderable>(scene, "key"), deep5);
    EXPECT_EQ(find_scene_object(scene, "handler"), nullptr); // not a material object
    EXPECT_EQ(find_scene_object(scene, "Key"), nullptr);     // names compare exactly
    EXPECT_EQ(find_first_scene_object<Renderable>(scene), deep5);
    std::vector<std::shared_ptr<Renderable>> all;
    collect_scene_objects<Renderable>(scene, all);
    EXPECT_EQ(all.size(), 2u);
}

TEST(EngineLookups, ContainersHoldThroughNestingAndEndFalseOnACycle)
{
    MaterialScene scene;
    auto chest = scene.add(std::make_shared<Container>("chest", 1));
    auto box = scene.add(std::make_shared<Container>("box", 2));
    chest->items = {"box"};
    box->items = {"ring"};
    // The chest does not list the ring itself: it lists the box, and the box lists the ring.
    EXPECT_TRUE(container_holds<Container>(scene, chest, "ring"));
    // A null container does not make the answer false; the ring is still found in the scene.
    EXPECT_TRUE(container_holds<Container>(scene, std::shared_ptr<Container>(), "ring"));
    EXPECT_FALSE(container_holds<Container>(scene, box, "coin"));

    auto a = scene.add(std::make_shared<Container>("a", 3));
    auto b = scene.add(std::make_shared<Container>("b", 4));
    a->items = {"b"};
    b->items = {"a", "gem"};
    // This container is on no chain leading to the gem, so the search meets only a and b in turn.
    // Without a stop for holders already seen it would go round them for ever.
    auto other = scene.add(std::make_shared<Container>("other", 5));
    EXPECT_FALSE(container_holds<Container>(scene, other, "gem")); // b holds gem, a holds b, b holds a ...
}

TEST(EngineLookups, AnOpenCloseUpLetsOnlyItemsAboveItBePicked)
{
    MaterialScene scene;
    // The fader's level 100 separates the items: the low ones lie at 50 to 53, the high ones at
    // 150 to 153. It is not added as a material object.
    auto fader = scene.add(std::make_shared<Fader>("container/fader/chest", 100), false);
    std::vector<std::shared_ptr<Item>> below, above;
    for (int i = 0; i < 4; ++i) {
        below.push_back(scene.add(std::make_shared<Item>("low" + std::to_string(i), 50 + i)));
        above.push_back(scene.add(std::make_shared<Item>("high" + std::to_string(i), 150 + i)));
        below.back()->type = above.back()->type = "coin";
    }
    // The fixed seed makes the random picks repeatable. An even choice among all eight items would
    // stay above 100 for twenty rounds only about once in a million, so the loop really tests the
    // limit.
    Sexy::SRand(7);
    for (int round = 0; round < 20; ++round) {
        auto picked = pick_item_of_type<Item, Fader, Container>(scene, "coin");
        ASSERT_TRUE(picked);
        EXPECT_GT(picked->deep_level(), 100);
    }
    // The picks above worked while the fader named no container. Finding the open container needs
    // this name, which leads to the chest in the scene.
    fader->shows = "chest";
    auto chest = scene.add(std::make_shared<Container>("chest", 10));
    EXPECT_EQ((find_open_container_of<Container, Fader>(scene)), chest);
    EXPECT_EQ(find_container_fader<Fader>(scene, "chest"), fader);
    // With nothing takeable above the close-up the pick comes back empty; it does not fall back to
    // the low items.
    for (auto& item : above)
        item->takeable = false;
    EXPECT_FALSE((pick_item_of_type<Item, Fader, Container>(scene, "coin")));
    fader->visible = false; // closed: any takeable one
    EXPECT_FALSE(container_fader_open<Fader>(scene));
    // The high items are still not takeable, so with the limit gone only the low ones are left to
    // choose from.
    auto picked = pick_item_of_type<Item, Fader, Container>(scene, "coin");
    ASSERT_TRUE(picked);
    EXPECT_LT(picked->deep_level(), 100);
    EXPECT_FALSE((pick_item_of_type<Item, Fader, Container>(scene, "key")));
}

TEST(Lookups, TheOpenCloseUpOfTheEngineContainerClasses)
{
    MaterialScene scene;
    auto chest = std::make_shared<ContainerSceneObject>("chest", 0);
    auto fader = std::make_shared<ContainerFaderSceneObject>("chest", false);
    scene.add_object(chest);
    scene.add_object(fader);
    // The fader counts as open from its creation, without a call to show it. The container is then
    // found through it.
    EXPECT_EQ(find_open_container_fader(scene), fader);
    EXPECT_EQ(find_open_container(scene), chest);
    // Hiding the fader ends both answers although both objects stay in the scene.
    fader->hide();
    EXPECT_EQ(find_open_container(scene), nullptr);
    EXPECT_EQ(find_open_container_fader(scene), nullptr);

    // Asked every frame while the scene's objects come and go, and across scenes.
    auto drawer = std::make_shared<ContainerFaderSceneObject>("drawer", false);
    // The hidden chest fader is still in front of this one in the scene, so the finder has to pass
    // over it.
    scene.add_object(drawer);
    EXPECT_EQ(find_open_container_fader(scene), drawer);
    // A second scene is asked between two questions to the first, so an answer kept for one scene
    // must not be given for the other.
    MaterialScene other;
    EXPECT_EQ(find_open_container_fader(other), nullptr);
    EXPECT_EQ(find_open_container_fader(scene), drawer);
    // The test still holds the drawer and it is still visible, so the answer has to follow
    // membership in the scene and not the life of the object.
    scene.remove_object(drawer.get());
    EXPECT_EQ(find_open_container_fader(scene), nullptr);
    fader->set_visible(true);
    EXPECT_EQ(find_open_container_fader(scene), fader);
    scene.remove_object(fader.get());
    EXPECT_EQ(find_open_container_fader(scene), nullptr);
    // The same fader moves to the other scene and is found there, whatever was answered for that
    // scene before.
    other.add_object(fader);
    EXPECT_EQ(find_open_container_fader(other), fader);
}

namespace {

struct ScriptObject : LuaScriptSceneObject {
    using LuaScriptSceneObject::LuaScriptSceneObject;
    void save(tovak::io::OStream&) const override {}
    void load(tovak::io::IStream&) override {}
};

// A mini-game script object whose script answers "can_complete" as the global "answer" says.
std::shared_ptr<LuaSceneMiniGameWrapper> mini_game_script(inputtest::Bench& bench, const std::string& name)
{
    std::string error;
    // The function reads the global "answer" at each call, so a test changes the reply by setting
    // that global and need not build a new object. The text 'raise' makes it throw a Lua error
    // instead.
    EXPECT_TRUE(tovak::popcap_game::run_script_text(
        "mini = { can_complete = function(self) if answer == 'raise' then error('no') end return answer end }", &error))
        << error;
    lua_State* L = tovak::popcap_game::lua_state();
    // The wrapper is built on the table just defined, so the caller must have created the script
    // state and registered the base classes before.
    auto wrapper = std::make_shared<LuaSceneMiniGameWrapper>(luabind::globals(L)["mini"]);
    auto object = std::make_shared<ScriptObject>(name);
    object->set_script_wrapper(wrapper);
    // The finders start from the scene's objects, so the wrapper can be reached only once the
    // object carrying it has been added.
    bench.scene->add_object(object);
    return wrapper;
}

} // namespace

TEST(Lookups, TheInputHandlerOfTheSceneAnswersIdlePointerAndCarriedObject)
{
    inputtest::Bench bench;
    const auto handler = scene_input_handler(*bench.scene);
    ASSERT_TRUE(handler);
    EXPECT_TRUE(scene_input_idle(*bench.scene));
    // The first argument says whether input is allowed: false sets the lock, true takes it off.
    // The second tells a saved lock from a script's passing one.
    handler->lock_input(false, false);
    EXPECT_FALSE(scene_input_idle(*bench.scene)); // a script's lock
    handler->lock_input(true, false);
    EXPECT_TRUE(scene_input_idle(*bench.scene));
    EXPECT_FALSE(scene_carries_object(*bench.scene));

    // Any other scene: the first handler among its objects; none gives false and (0, 0).
    actiontest::LeastGame game;
    game.current = std::make_shared<actiontest::LeastScene>("plain");
    EXPECT_FALSE(scene_input_handler(*game.current));
    EXPECT_FALSE(scene_input_idle(*game.current));
    EXPECT_EQ(current_pointer_position(&game), (tovak::math::Point2<int>(0, 0)));
    auto own = std::make_shared<KestrelRoadSceneInputHandler>();
    // Adding the handler as an ordinary object is enough; the game needs no separate registration
    // for the pointer position to be read from it.
    game.current->add_object(own);
    EXPECT_EQ(scene_input_handler(*game.current), own);
    own->set_cursor_position({10, 20}, false);
    EXPECT_EQ(current_pointer_position(&game), (tovak::math::Point2<int>(10, 20)));
    EXPECT_EQ(current_pointer_position(nullptr), (tovak::math::Point2<int>(0, 0)));

    // A detached object has no scene resources.
    auto loose = std::make_shared<ScriptObject>("loose");
    EXPECT_FALSE(scene_resources_of(*loose));
}

namespace {

// A carried object with a picture, so that a drop can fly it back.
struct Vase : inputtest::Box<ObjectInHandSceneObject> {
    // The numbers agree with the position and size set below: 100 + 41 = 141 and 100 + 31 = 131.
    // The picture has the same 41 × 31 size.
    Vase() : Box("vase", 5, 100, 100, 141, 131)
    {
        set_position(inputtest::Point{100, 100});
        set_dimensions({41, 31});
    }
    Renderable create_renderable(const std::shared_ptr<ObjectResources>&) override
    {
        auto image = std::make_shared<Sexy::ExtendedMemoryImage>();
        image->Create(41, 31);
        return std::make_shared<SceneObjectRenderable>(image, 0);
    }
};

} // namespace

// Idle is the handler's own readiness: its locks and its own effect, not the scene's motions.
TEST(Lookups, TheSceneIsIdleWhileItsHandlerHoldsNoLockAndNoEffectOfItsOwn)
{
    using Setup = std::function<void(inputtest::Bench&, const std::shared_ptr<Vase>&)>;
    // Each setup brings a new bench into one state, and the flag says whether the scene must then
    // count as idle.
    const struct {
        const char* name;
        Setup setup;
        bool idle;
    } cases[] = {
        {"nothing held", [](auto&, auto&) {}, true},
        {"a script's lock", [](auto& b, auto&) { b.handler().lock_input(false, false); }, false},
        {"a saved lock", [](auto& b, auto&) { b.handler().lock_input(false, true); }, false},
        {"a lock taken off again",
         [](auto& b, auto&) {
             // The saved lock is set and taken off with the same second argument.
             b.handler().lock_input(false, true);
             b.handler().lock_input(true, true);
         },
         true},
        {"an object flying back",
         [](auto& b, auto& vase) {
             b.handler().take_object_into_hand(vase, true);
             b.handler().drop_object_in_hand(true);
             // A failed ASSERT_TRUE leaves only this lambda. The check proves that a flight has
             // begun, since otherwise the case would not test what its name says.
             ASSERT_TRUE(b.handler().object_fly_back_renderable());
         },
         false},
        {"its flight ended, before the update lets it go",
         [](auto& b, auto& vase) {
             b.handler().take_object_into_hand(vase, true);
             b.handler().drop_object_in_hand(true);
             // Ending the picture directly, without an update, gives the moment when the flight is
             // over but the handler has not yet cleaned up. Idle must already be true then.
             b.handler().object_fly_back_renderable()->kill();
         },
         true},
        {"an object carried", [](auto& b, auto& vase) { b.handler().take_object_into_hand(vase, true); }, true},
        {"an object turning and another dropping",
         [](auto& b, auto& vase) {
             // The turning and the dropping belong to the scene and not to the handler. No update
             // follows, so both are still under way when the question is asked.
             b.scene->rotations().rotate(vase, 1.0f, {0, 0}, 2.0f);
             auto other = std::make_shared<Vase>();
             b.scene->add_object(other);
             b.scene->drops().drop(other, {300, 300}, 2.0f, {}, {}, {}, {}, false);
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new bench for each case, so that no lock, carried object or flight is left over from
        // the one before.
        inputtest::Bench bench;
        auto vase = std::make_shared<Vase>();
        bench.scene->add_object(vase);
        vase->on_start();
        bench.handler().set_cursor_position({60, 60}, false);
        c.setup(bench, vase);
        EXPECT_EQ(scene_input_idle(*bench.scene), c.idle);
    }
}

TEST(Lookups, TheCompletableMiniGameIsActiveNotCompletedAndAnswersYes)
{
    inputtest::Bench bench;
    tovak::popcap_game::create_script_state();
    tovak::popcap_game::register_script_base_classes(tovak::popcap_game::lua_state());
    // Some of the answers below make the script call fail. The hook replies OK to any message box,
    // so the run cannot stop to wait for a person; the former hook is put back at the end.
    const auto boxes = win32::set_message_box_hook([](const auto&) { return win32::IDOK; });
    const auto wrapper = mini_game_script(bench, "puzzle");
    struct Case {
        bool active, completed;
        const char* answer;
        bool found;
    };
    // An answer that is no boolean fails the call, which counts as yes, as an error does.
    for (const Case& c :
         {Case{false, false, "true", false}, Case{true, false, "true", true}, Case{true, false, "false", false},
          Case{true, false, "nil", true}, Case{true, true, "true", false}, Case{true, false, "'raise'", true}}) {
        wrapper->set_active(c.active);
        wrapper->set_completed(c.completed);
        // The answer is pasted in as Lua source, which is why the raise case has quotes of its own
        // and nil has none.
        ASSERT_TRUE(tovak::popcap_game::run_script_text(std::string("answer = ") + c.answer));
        EXPECT_EQ(find_completable_mini_game(*bench.scene) == wrapper, c.found) << c.active << c.completed << c.answer;
    }
    win32::set_message_box_hook(boxes);
}

TEST(Lookups, ActivatingANamedMiniGameMakesItActiveAndEntersItsBlockOnceItCanComplete)
{
    inputtest::Bench bench;
    tovak::popcap_game::create_script_state();
    tovak::popcap_game::register_script_base_classes(tovak::popcap_game::lua_state());
    const auto wrapper = mini_game_script(bench, "Puzzle");
    std::vector<std::string> ran, entered;
    // Starts from the hooks already installed, so that only run_actions differs from them.
    EngineRuntimeHooks hooks = engine_runtime_hooks();
    hooks.run_actions = [&](const EngineRuntimeHooks::Actions& list, logic::BaseScene& scene) {
        EXPECT_EQ(&scene, bench.scene.get());
        for (const auto& a : list) {
            std::string text = a->name.str();
            // The keys are tried in a fixed order and absent ones left out, so each action becomes
            // one predictable line, such as the bare "disable_pan_zoom".
            for (const char* key : {"name", "time", "text_key"}) {
                std::string value;
                if (a->get_text(tovak::BasicStrDup(std::string(key)), value))
                    text += std::string(" ") + key + "=" + value;
            }
            ran.push_back(text);
        }
    };
    // The hook refers to the local lists above, so it must not stay installed after the test.
    testsupport::Replaced<EngineRuntimeHooks> installed(set_engine_runtime_hooks, hooks);
    bench.connections.add(tovak::popcap_game::ids::minigame_enter, [&](const logic::BaseAction& a) {
        entered.push_back(static_cast<const logic::TextEvent&>(a).text);
    });

    // Being activated and being entered are separate steps: with this answer the first request
    // only makes the mini-game active.
    ASSERT_TRUE(tovak::popcap_game::run_script_text("answer = false"));
    bench.custom("activate_minigame", {{"name", "Puzzle"}});
    EXPECT_TRUE(wrapper->active());
    EXPECT_TRUE(ran.empty()); // it cannot complete yet: not entered
    ASSERT_TRUE(tovak::popcap_game::run_script_text("answer = true"));
    // The same request again now enters the block, as the script says yes: three actions run and
    // one event is sent. The block keeps the name "Puzzle", while the info key has it in small
    // letters.
    bench.custom("activate_minigame", {{"name", "Puzzle"}});
    EXPECT_EQ(ran, (std::vector<std::string>{"enter_skipable_block name=Puzzle time=120.00", "disable_pan_zoom",
                                             "set_game_info text_key=root/game_info/@puzzle"}));
    EXPECT_EQ(entered, std::vector<std::string>{"Puzzle"});
    EXPECT_TRUE(wrapper->block_entered());
    // The block is already entered, so a third request adds nothing and the counts stay at three
    // and one.
    bench.custom("activate_minigame", {{"name", "Puzzle"}});
    EXPECT_EQ(ran.size(), 3u);
    EXPECT_EQ(entered.size(), 1u);
}

TEST(Lookups, TheCurrentPlayersDifficultyRulesAndGameStat)
{
    EXPECT_FALSE(current_difficulty_rules()); // no application
    actiontest::LeastApp app;
    logic::BaseGameSession session;
    app.session = &session;
    EXPECT_FALSE(current_difficulty_rules()); // no player
    // There is no player yet, so these rules have nowhere to go. They are not kept for later
    // either: the player set next still has none.
    set_current_difficulty_rules(std::make_shared<KRGameDifficultRules>(2));
    auto user = std::make_shared<logic::User>(u"player", "p1");
    session.set_user(user);
    EXPECT_FALSE(current_game_stat());
    EXPECT_FALSE(current_difficulty_rules()); // no holder
    // The holder among the player's profile objects is where the rules are kept, so setting them
    // takes effect only from here on.
    auto holder = std::make_shared<DifficultHolderProfileObject>();
    user->add_profile_object(holder);
    auto stat = std::make_shared<GameStatProfileObject>();
    user->add_profile_object(stat);
    set_current_difficulty_rules(std::make_shared<KRGameDifficultRules>(KRGameDifficultRules::expert));
    ASSERT_TRUE(current_difficulty_rules());
    // The name shows that the rules set last are the ones returned, not those offered before there
    // was a player.
    EXPECT_EQ(current_difficulty_rules()->name(), "expert");
    EXPECT_EQ(current_game_stat(), stat);
}
