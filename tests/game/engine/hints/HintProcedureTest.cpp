/*
 * Runs a HintProcedure against a small world of two scenes and checks what a hint request
 * searches, shows, charges and reports. Rooms builds that world and wires in a hinter that answers
 * from a table and a hint object that records what it is told. A request is driven by calling
 * give_hint until it returns true; false means that it still waits, for a zoom-out or for a
 * close-up to shut. The tests then compare the searches, the fired records, the charge and the
 * posted events. Several hooks used here are process-wide, so whoever sets one also has to put it
 * back.
 */
#include "game/engine/hints/HintProcedure.h"
#include "game/engine/core/input/KestrelRoadSceneInputHandler.h"
#include "game/engine/hints/HintData.h"
#include "game/engine/hints/HintRenderables.h"
#include "game/engine/hints/LuaHinter.h"
#include "game/engine/objects/ContainerSceneObject.h"
#include "game/engine/objects/InventoryItemSceneObject.h"
#include "game/logic/Difficulty.h"
#include "game/logic/GameObjects.h"
#include "support/engine/life/LifeWorld.h"

#include "app/ConfigValue.h"
#include "app/Configuration.h"
#include "resources/NamedProperties.h"
#include "win32/MessageBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <utility>

namespace kr = tovak::popcap_game::kr_engine;
using tovak::BasicStrDup;

namespace {

// Records every search and answers from its table of (scene, mode) → names to point at.
struct SpyHinter : kr::Hinter {
    std::shared_ptr<kr::BaseHintData> find_hint(kr::KestrelRoadScene& scene, kr::BaseInventoryGameObject*,
                                                kr::HintSearchMode mode) override
    {
        // Logged before the lookup, so that searches which find nothing are listed too; the tests
        // on search order depend on that.
        calls.emplace_back(scene.name(), mode);
        const auto found = answers.find({scene.name(), mode});
        // A pair missing from the table gives an empty pointer, which makes the procedure go on to
        // its next scene or mode.
        if (found == answers.end())
            return {};
        auto data = std::make_shared<kr::SimpleHintData>();
        data->add_name(found->second);
        return data;
    }
    std::vector<std::pair<std::string, int>> calls;
    std::map<std::pair<std::string, int>, std::string> answers;
};

// Records what the procedure does to the hint object. It starts fully charged, and
// remove_all_hints only counts its calls, so shown keeps each renderable passed to it for the
// whole test.
struct FakeHint : kr::BaseHintGameObject {
    void save(tovak::io::OStream&) const override {}
    void load(tovak::io::IStream&) override {}
    float charge() const override { return charge_; }
    // Clamped to the range 0 to 1: at 0 a further -1 changes nothing, so a test that must notice
    // an unwanted charge has to start from a charge above 0.
    void add_charge(float delta) override { charge_ = std::clamp(charge_ + delta, 0.0f, 1.0f); }
    float charge_time() const override { return 0; }
    bool button_concealed() const override { return false; }
    std::shared_ptr<tovak::popcap::Control> control() const override { return {}; }
    void show_hint_renderable(std::shared_ptr<tovak::popcap_game::BaseRenderable> renderable, int, bool, bool) override
    {
        shown.push_back(std::move(renderable));
    }
    bool hints_shown() const override { return !shown.empty(); }
    void remove_all_hints() override { ++hidden; }
    // Equal to the full charge, so a hint paid at this price takes the charge from 1 to exactly 0.
    float direct_hint_price() const override { return 1; }
    void set_delayed_hint_scene(const std::string& scene) override { target_scene = scene; }
    bool has_hint_near(const tovak::math::Point2<int>&, int) const override { return false; }

    float charge_ = 1;
    int hidden = 0;
    std::string target_scene;
    std::vector<std::shared_ptr<tovak::popcap_game::BaseRenderable>> shown;
};

// "room" is current, with one exit rectangle to "hall", which the game holds and which has no exits.
struct Rooms {
    explicit Rooms(std::shared_ptr<kr::KestrelRoadScene> room = std::make_shared<kr::KestrelRoadScene>("room"))
        : w(std::move(room))
    {
        w.enter();
        hall = std::make_shared<kr::KestrelRoadScene>("hall");
        w.game->held["hall"] = hall;
        // Two names are easy to confuse: w.hall is the world's current scene, here "room", while
        // the member hall is the scene named "hall".
        exit(*w.hall, "to_hall", "hall", {100, 200}, {40, 20});
        hint = std::make_shared<FakeHint>();
        w.game->add_game_object(hint);
        // The procedure gets a raw pointer. The member hint is declared before procedure and is
        // therefore destroyed after it.
        procedure = std::make_unique<kr::HintProcedure>(hint.get());
        spy = std::make_shared<SpyHinter>();
        procedure->set_hinter(spy);
        // The poster is global and captures this, so the destructor has to clear it; otherwise an
        // event posted later would be written into a destroyed list.
        kr::set_statistics_poster([this](const std::string& event) { events.push_back(event); });
    }
    ~Rooms() { kr::set_statistics_poster(nullptr); }
    // Exits are keyed by name, so a second exit of the same name in one scene replaces the first.
    // The target is only a name and need not be a scene that the game holds.
    static void exit(kr::KestrelRoadScene& scene, const std::string& name, const std::string& target,
                     tovak::math::Point2<int> at, tovak::math::Dimensions2<int> size)
    {
        auto data = std::make_shared<kr::SceneExitRectsHolder::ExitRectData>();
        data->name = name;
        data->target_scene = target;
        data->position = at;
        data->dimensions = size;
        scene.exit_rects().exits()[name] = data;
    }
    // The fired records of the type, as "type name" (the name empty without one), then forgotten.
    std::vector<std::string> fired()
    {
        std::vector<std::string> out;
        for (const auto& record : w.fired) {
            std::string name;
            record.get_text(BasicStrDup("name"), name);
            out.push_back(record.name.str() + (name.empty() ? "" : " " + name));
        }
        // Emptying the log makes each call return just the records fired since the call before it.
        w.fired.clear();
        return out;
    }

    lifetest::LifeWorld w;
    std::shared_ptr<kr::KestrelRoadScene> hall;
    std::shared_ptr<FakeHint> hint;
    std::unique_ptr<kr::HintProcedure> procedure;
    std::shared_ptr<SpyHinter> spy;
    std::vector<std::string> events;
};

} // namespace

TEST(HintProcedure, TheModesRunHereThenInTheOtherScenesUnderTheInHintMark)
{
    Rooms rooms;
    const kr::HintSearchResult result = rooms.procedure->find_hint(*rooms.w.hall);
    EXPECT_FALSE(result.hint);
    // Mode 12 is asked of the current scene alone. Modes 0 to 10 then each ask the room first and
    // the hall second, which makes 1 + 11 * 2 = 23 searches when nothing is found.
    std::vector<std::pair<std::string, int>> expected = {{"room", 12}};
    for (int mode = 0; mode <= 10; ++mode) {
        expected.emplace_back("room", mode);
        expected.emplace_back("hall", mode);
    }
    EXPECT_EQ(rooms.spy->calls, expected);
    EXPECT_EQ(rooms.spy->calls.size(), 23u);
    const std::vector<std::string> fired = rooms.fired();
    // Guards front() and back(), which are undefined on an empty vector, and makes sure that the
    // two marks checked below are separate records.
    ASSERT_GE(fired.size(), 2u);
    EXPECT_EQ(fired.front(), "set_global_mark in_hint");
    EXPECT_EQ(fired.back(), "reset_global_mark in_hint");

    // "local_hint": mode 11 here, then for the others.
    rooms.spy->calls.clear();
    rooms.w.hall->set_local_hint(true);
    rooms.procedure->find_hint(*rooms.w.hall);
    // The whole list is compared, so this also shows that mode 12 and modes 0 to 10 are left out
    // once the scene has a local hint.
    EXPECT_EQ(rooms.spy->calls, (std::vector<std::pair<std::string, int>>{{"room", 11}, {"hall", 11}}));
}

TEST(HintProcedure, GiveHintZoomsOutThenShowsChargesAndReports)
{
    Rooms rooms;
    rooms.spy->answers[{"room", 12}] = "cup";
    EXPECT_FALSE(rooms.procedure->give_hint());
    // The first call only asks for the zoom-out and returns false. Reading the log here also
    // empties it, so the next read holds the second call's records.
    EXPECT_EQ(rooms.fired(), std::vector<std::string>{"zoom_out"});
    EXPECT_TRUE(rooms.procedure->give_hint());
    const std::vector<std::string> fired = rooms.fired();
    // Looked up with find because the search may fire other records around this one.
    EXPECT_NE(std::find(fired.begin(), fired.end(), "hint_object cup"), fired.end());
    EXPECT_EQ(rooms.hint->charge(), 0);
    // Earlier hints are removed once for the whole request, not once for each give_hint call.
    EXPECT_EQ(rooms.hint->hidden, 1);
    EXPECT_EQ(rooms.events, std::vector<std::string>{"hint&target=cup"});

    // A hint only in the hall: the exit's marker, no charge, the hall as the target scene.
    rooms.spy->answers.clear();
    rooms.spy->answers[{"hall", 0}] = "cup";
    // The hint in the room took the charge to 0, where the clamp would hide another payment;
    // starting again from 1 makes it visible.
    rooms.hint->charge_ = 1;
    rooms.events.clear();
    EXPECT_FALSE(rooms.procedure->give_hint());
    EXPECT_TRUE(rooms.procedure->give_hint());
    EXPECT_EQ(rooms.hint->charge(), 1);
    EXPECT_EQ(rooms.hint->target_scene, "hall");
    // shown is not emptied between the requests, so its single entry is the exit's marker and the
    // earlier hint in the room added none.
    ASSERT_EQ(rooms.hint->shown.size(), 1u);
    // A hint found elsewhere is reported with the scene's name in front, where the one in the room
    // was reported as "cup" alone.
    EXPECT_EQ(rooms.events, std::vector<std::string>{"hint&target=hall: cup"});

    // Nothing anywhere: finished, nothing charged or reported.
    rooms.spy->answers.clear();
    rooms.events.clear();
    // With nothing to find the request still takes two calls: the zoom-out comes before the
    // search, so its result cannot yet matter. The final true means finished, not found.
    EXPECT_FALSE(rooms.procedure->give_hint());
    EXPECT_TRUE(rooms.procedure->give_hint());
    EXPECT_TRUE(rooms.events.empty());
    EXPECT_EQ(rooms.hint->charge(), 1);
}

TEST(HintProcedure, ALockedInputEndsTheRequestAtOnce)
{
    Rooms rooms;
    // An answer is ready, so the empty search log below is due to the lock and not to a lack of
    // hints.
    rooms.spy->answers[{"room", 12}] = "cup";
    auto handler = std::dynamic_pointer_cast<kr::KestrelRoadSceneInputHandler>(rooms.w.hall->input_handler());
    ASSERT_TRUE(handler);
    handler->lock_input(false, false);
    // True on the very first call: the lock is checked before the zoom-out, so nothing is fired
    // and no second call is needed.
    EXPECT_TRUE(rooms.procedure->give_hint());
    EXPECT_TRUE(rooms.spy->calls.empty());
    EXPECT_TRUE(rooms.fired().empty());
    EXPECT_EQ(rooms.hint->charge(), 1);
    EXPECT_TRUE(rooms.events.empty());
}

TEST(HintProcedure, AnOpenCloseUpWithNothingInItClosesAndTheSearchRunsAgain)
{
    Rooms rooms;
    auto chest = std::make_shared<kr::ContainerSceneObject>("chest", 1);
    chest->set_enabled(true);
    rooms.w.hall->add_object(chest);
    chest->open(false, false, false);
    chest->set_open(true);
    // Drops whatever the opening fired, so that the next comparison sees the records of the
    // request alone.
    rooms.fired();
    EXPECT_FALSE(rooms.procedure->give_hint()) << "no zoom-out with a close-up open";
    // The search runs first and fails, its mark is reset, and only then is the chest told to
    // close.
    EXPECT_EQ(rooms.fired(), (std::vector<std::string>{"set_global_mark in_hint", "reset_global_mark in_hint",
                                                       "close_container chest"}));
    EXPECT_EQ(rooms.procedure->closing_container(), chest);

    // Closed: the request waits for resume, which searches again.
    chest->set_open(false);
    rooms.spy->calls.clear();
    EXPECT_FALSE(rooms.procedure->give_hint());
    // Until resume is called, give_hint keeps returning false and starts no search, even though
    // the chest is already shut.
    EXPECT_TRUE(rooms.spy->calls.empty());
    rooms.spy->answers[{"room", 12}] = "cup";
    rooms.procedure->resume(); // its fader still fades: no zoom-out
    // resume finished the request by itself: it forgot the chest, searched again and posted the
    // event, with no further give_hint call.
    EXPECT_FALSE(rooms.procedure->closing_container());
    EXPECT_EQ(rooms.events, std::vector<std::string>{"hint&target=cup"});
}

TEST(HintProcedure, TheWaitForAClosingContainerEndsWhenTheCloseWasRefused)
{
    Rooms rooms;
    auto chest = std::make_shared<kr::ContainerSceneObject>("chest", 1);
    chest->set_enabled(true);
    rooms.w.hall->add_object(chest);
    chest->open(false, false, false);
    chest->set_open(true);
    EXPECT_FALSE(rooms.procedure->give_hint());
    ASSERT_EQ(rooms.procedure->closing_container(), chest);
    // Nobody closed it: the next call finishes the request, uncharged, and no longer waits.
    EXPECT_TRUE(rooms.procedure->give_hint());
    // The chest still reads as open on the second call, which is how the procedure knows that the
    // close did not happen; waiting on would leave the request hanging.
    EXPECT_FALSE(rooms.procedure->closing_container());
    EXPECT_EQ(rooms.hint->charge(), 1);
    EXPECT_TRUE(rooms.events.empty());

    // The scene changed while it closed: finished as well.
    EXPECT_FALSE(rooms.procedure->give_hint());
    // The wait was cleared and the chest is still open, so the call above counted as a new request
    // and asked for the close again.
    ASSERT_EQ(rooms.procedure->closing_container(), chest);
    chest->set_open(false);
    // A shut chest alone would keep the request waiting for resume, as in the test before; the
    // changed current scene is what ends it here.
    rooms.w.game->current = rooms.hall;
    EXPECT_TRUE(rooms.procedure->give_hint());
    EXPECT_FALSE(rooms.procedure->closing_container());
}

TEST(HintProcedure, OtherScenesAreReachedThroughTheExitsBreadthFirst)
{
    Rooms rooms;
    // hall → cellar → vault; the hint lies in the vault, two scenes away.
    auto cellar = std::make_shared<kr::KestrelRoadScene>("cellar");
    auto vault = std::make_shared<kr::KestrelRoadScene>("vault");
    rooms.w.game->held["cellar"] = cellar;
    rooms.w.game->held["vault"] = vault;
    Rooms::exit(*rooms.hall, "down", "cellar", {0, 0}, {10, 10});
    Rooms::exit(*cellar, "deeper", "vault", {0, 0}, {10, 10});
    // Mode 10 is the last of the modes tried in the other scenes, so the lower ones must first
    // come up empty in the vault as well.
    rooms.spy->answers[{"vault", 10}] = "coin";
    kr::HintSearchResult result = rooms.procedure->find_hint(*rooms.w.hall);
    ASSERT_TRUE(result.hint);
    EXPECT_EQ(result.found_scene, "vault");
    // found_scene is where the hint lies, first_scene the neighbour to enter first on the way
    // there: room to hall to cellar to vault gives "hall".
    EXPECT_EQ(result.first_scene, "hall");
    EXPECT_EQ(result.hint->describe(), "coin");

    // Mode 13: the unvisited scene listed first in the scene order, through the exit towards it.
    Rooms::exit(*cellar, "north", "tower", {0, 0}, {10, 10});
    Rooms::exit(*rooms.hall, "west", "garden", {0, 0}, {10, 10});
    // The tower lies behind the cellar and the garden directly behind the hall, so picking the
    // tower shows that the scene order outranks distance. The hall comes first in the list but is
    // held by the game and is passed over.
    kr::set_scene_order({"hall", "tower", "garden"});
    result = rooms.procedure->find_hint_in_other_scenes(*rooms.w.hall, kr::hint_modes::not_visited_scenes);
    ASSERT_TRUE(result.hint);
    EXPECT_EQ(result.found_scene, "tower");
    EXPECT_EQ(result.first_scene, "hall");
    EXPECT_EQ(result.hint->describe(), "not_visited_scene");
    // The order is global, so it is emptied for the tests that follow; the next check also needs
    // it empty.
    kr::set_scene_order(kr::SceneOrder{});
    EXPECT_EQ(kr::first_in_scene_order({"tower", "garden"}), "garden") << "unlisted: name order";

    kr::SceneNameSet unvisited = {"stale"};
    Rooms::exit(*rooms.w.hall, "gate", "garden", {0, 0}, {10, 10});
    rooms.procedure->unvisited_neighbours(*rooms.w.hall, unvisited);
    // The set is replaced, not added to: "stale" is gone. The hall is a neighbour too but does not
    // count as unvisited.
    EXPECT_EQ(unvisited, (kr::SceneNameSet{"garden"}));
}

// Mode 14 finds a neighbouring scene whose prestart actions offer a hint; actions that do not (an
// inactive one) leave the search empty, and mode 14 never searches the current scene.
TEST(HintProcedure, PrestartActionsAreFoundInANeighbouringScene)
{
    for (const bool active : {true, false}) {
        Rooms rooms;
        auto open_gate = std::make_shared<tovak::popcap_game::NamedProperties>(BasicStrDup("open_gate"));
        open_gate->set_bool(BasicStrDup("active"), active);
        rooms.w.game->prestart["hall"] = {open_gate};
        // The current scene gets the same actions, so a search that wrongly began there would
        // report "room" instead of "hall".
        rooms.w.game->prestart["room"] = {open_gate};
        const kr::HintSearchResult result =
            rooms.procedure->find_hint_in_other_scenes(*rooms.w.hall, kr::hint_modes::prestart_actions);
        if (!active) {
            EXPECT_FALSE(result.hint);
            // There is no hint to describe in this case, and the checks below dereference it.
            continue;
        }
        ASSERT_TRUE(result.hint);
        EXPECT_EQ(result.hint->describe(), "prestart_actions");
        EXPECT_EQ(result.found_scene, "hall");
        EXPECT_EQ(result.first_scene, "hall");
    }
}

TEST(HintProcedure, ExitObjectsAndRectanglesToOneTarget)
{
    Rooms rooms;
    // The fixture's own rectangle to the hall would take precedence over the door, so it has to go
    // first.
    rooms.w.hall->exit_rects().exits().clear();
    kr::ObjectsStaticData::set_scene_builder(
        [](const tovak::popcap_game::logic::BaseScene&, kr::ObjectsStaticData::SceneStaticData& data) {
            data.change_scene_targets["root/scenes/room/objects/door/actions"] = "hall";
        });
    rooms.w.game->static_data.build_from_scene(*rooms.w.hall);
    // The builder is needed only while the static data is built; it is global, so it is taken out
    // again at once.
    kr::ObjectsStaticData::set_scene_builder({});
    rooms.w.game->static_data_used = true;
    auto action = std::make_shared<tovak::popcap_game::NamedProperties>(BasicStrDup("change_scene"));
    // The action does not name its target scene. This path is the key into change_scene_targets,
    // where the door's actions lead to "hall".
    action->set_text(BasicStrDup("prop_base"), "root/scenes/room/objects/door/actions");
    auto door = std::make_shared<kr::MaterialSceneObject>("door", 1);
    door->set_dimensions({40, 60});
    rooms.w.hall->add_object(door);
    door->set_state_actions({action});

    // Collects into a fresh map on each call, so an exit that no longer counts after a change
    // cannot linger from an earlier result.
    const auto exits = [&] {
        kr::SceneExits found;
        kr::collect_scene_exits(*rooms.w.hall, found, *rooms.w.game, {"room"}, true);
        return found;
    };
    kr::SceneExits found = exits();
    ASSERT_EQ(found.count("hall"), 1u);
    EXPECT_EQ(found["hall"]->exit_name, "door");
    EXPECT_TRUE(found["hall"]->marker);

    // A hidden door in a visible, enabled chest that can open: the chest, with a plain marker.
    auto chest = std::make_shared<kr::ContainerSceneObject>("chest", 1);
    chest->add_item("door");
    chest->set_enabled(true);
    rooms.w.hall->add_object(chest);
    door->set_visible(false);
    found = exits();
    ASSERT_EQ(found.count("hall"), 1u);
    EXPECT_EQ(found["hall"]->exit_name, "chest");
    EXPECT_TRUE(std::dynamic_pointer_cast<kr::Ferrowick3HintRenderable>(found["hall"]->marker));
    // With the door hidden and its chest disabled, no way to the hall is left, so the scene drops
    // out of the map altogether.
    chest->set_enabled(false);
    EXPECT_EQ(exits().count("hall"), 0u);

    // A rectangle to the same target wins.
    door->set_visible(true);
    Rooms::exit(*rooms.w.hall, "arch", "hall", {0, 0}, {10, 10});
    found = exits();
    EXPECT_EQ(found["hall"]->exit_name, "arch");
}

TEST(HintProcedure, AScriptHintNoScriptListensToIsNeitherChargedNorReported)
{
    Rooms rooms;
    // Replaces the spy, so its answers table plays no part in this test.
    rooms.procedure->set_hinter(std::make_shared<kr::LuaHinter>());
    auto coin = std::make_shared<kr::InventoryItemSceneObject>("coin", 2);
    coin->set_dimensions({30, 20});
    rooms.w.hall->add_object(coin);
    EXPECT_FALSE(rooms.procedure->give_hint()); // the zoom-out
    EXPECT_TRUE(rooms.procedure->give_hint());
    // The request counts as finished, yet the charge stays at 1: payment depends on a script
    // taking the hint, not on something having been found.
    EXPECT_EQ(rooms.hint->charge(), 1);
    EXPECT_TRUE(rooms.events.empty());
}

// With cheats on, holding Control while the hint is given shows its step in a box titled "Hint".
TEST(HintProcedure, WithCheatsOnAndControlHeldTheStepShowsInABox)
{
    std::vector<std::pair<std::string, std::string>> boxes;
    // Answers with IDOK in place of a real box, which would block the test. The hook refers to the
    // local boxes, so the previous one must be restored before the function returns.
    const win32::MessageBoxHook previous = win32::set_message_box_hook([&](const win32::MessageBoxRequest& request) {
        boxes.emplace_back(request.caption, request.text);
        return win32::IDOK;
    });
    const auto set_cheats = [](bool on) {
        tovak::popcap::application_configuration().set_string("debug/@cheat_enabled", on ? "true" : "false");
        // cheat_enabled keeps a loaded value, so changing the configuration string has no effect
        // until load is called.
        tovak::popcap::config::cheat_enabled.load();
    };
    struct Case {
        bool cheats, control;
        std::vector<std::pair<std::string, std::string>> boxes;
    };
    // Both conditions are needed: together they give one box, and either one alone gives none.
    for (const Case& c : {Case{true, true, {{"Hint", "cup"}}}, Case{true, false, {}}, Case{false, true, {}}}) {
        set_cheats(c.cheats);
        kr::HintProcedure::set_control_key_query([&] { return c.control; });
        boxes.clear();
        Rooms rooms;
        rooms.spy->answers[{"room", 12}] = "cup";
        EXPECT_FALSE(rooms.procedure->give_hint());
        EXPECT_TRUE(rooms.procedure->give_hint());
        EXPECT_EQ(boxes, c.boxes) << c.cheats << c.control;
        // The event is the same in all three cases, so the box does not replace or alter the hint
        // itself.
        EXPECT_EQ(rooms.events, std::vector<std::string>{"hint&target=cup"});
    }
    set_cheats(false);
    // The query refers to the loop's case, which no longer exists here, so it must not stay
    // installed.
    kr::HintProcedure::set_control_key_query(nullptr);
    win32::set_message_box_hook(previous);
}

// The marker on the exit towards another scene's hint sounds the common "hint_exits".
TEST(HintProcedure, TheExitsMarkerSoundsTheCommonHintExits)
{
    // Keeps the name "room" so that it can take the place of the default current scene, and notes
    // whether a sound was asked for as common or as the scene's own.
    struct SoundRoom : kr::KestrelRoadScene {
        SoundRoom() : KestrelRoadScene("room") {}
        void play_sound(const std::string& name, bool common) override
        {
            sounds.push_back(name + (common ? " (common)" : " (scene)"));
        }
        std::vector<std::string> sounds;
    };
    // Held by its own type, because the world knows it only as a KestrelRoadScene and sounds must
    // be read at the end.
    auto room = std::make_shared<SoundRoom>();
    Rooms rooms(room);
    rooms.spy->answers[{"hall", 0}] = "cup";
    EXPECT_FALSE(rooms.procedure->give_hint());
    EXPECT_TRUE(rooms.procedure->give_hint());
    ASSERT_EQ(rooms.hint->shown.size(), 1u);
    EXPECT_EQ(room->sounds, std::vector<std::string>{"hint_exits (common)"});
}
