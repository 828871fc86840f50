// The global map's judgements of scenes: the marks of scenes that still hold work, and the walk: the way from the current scene to a clicked one, each step run
// with the scene's own actions as a click would, the scenes entered on the way given their waiting
// and visit actions, and a scene not made yet that an object of the scene before it leads to.
#include "game/play/journal/GlobalMapWalk.h"
#include "tests/game/play/journal/GlobalMapWalkFixture.h"

#include "game/engine/objects/MaterialSceneObject.h"
#include "game/engine/scripting/LuaSceneMiniGameWrapper.h"
#include "game/engine/scripting/LuaScriptSceneObject.h"
#include "game/engine/support/SceneExitRectsHolder.h"
#include "game/play/journal/GlobalMapMarks.h"
#include "support/engine/life/LifeWorld.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace maptest;

// C was never made, so it becomes reachable through the static data built from B, where door_c
// names C as its target. A has no such data.
TEST(GlobalMapWalk, WalksThroughTheMadeScenesToTheOneAnObjectLeadsTo)
{
    Walk walk;
    EXPECT_TRUE(kr::is_walkable(walk, "C"));
    EXPECT_FALSE(kr::is_walkable(walk, "B")) << "the scene before it is the current one's, without static data";
    EXPECT_EQ(kr::walk_to_scene(walk, "C"), "C");
    // door_b's change_scene is left out and its play_sound runs in A. Then B's waiting action runs
    // before its visit actions. The delay of -1 is added by the fixture's run_queued_actions to
    // records that have none. C gets no entry, because the walk only names it.
    EXPECT_EQ(walk.ran, (std::vector<std::string>{"A, play_sound", "B, show_object name=lamp action_delay=-1",
                                                  "B, execute name=on_visit"}));
    EXPECT_TRUE(walk.queued.empty()) << "the waiting actions are forgotten";
    // The fixture does not switch scenes, so A is still current after the walk, and a walk to it
    // has no step to take.
    EXPECT_EQ(kr::walk_to_scene(walk, "A"), "") << "the current scene";
    EXPECT_EQ(kr::walk_to_scene(walk, "D"), "") << "no way there";
}

TEST(GlobalMapWalk, AVisitThatBreaksTheWalkOffEndsItThere)
{
    Walk walk;
    // The fixture raises the break while B's on_visit runs, so B has been entered by then and is
    // the scene returned, not C.
    walk.break_on_visit = true;
    EXPECT_EQ(kr::walk_to_scene(walk, "C"), "B");
    EXPECT_FALSE(kr::walk_break_requested()) << "cleared where the walk stopped";
    walk.break_on_visit = false;
    // The request is held outside the Walk object and could survive from earlier play. The walk
    // must drop it at its start, or this one would end before it reached B.
    kr::request_walk_break();
    EXPECT_EQ(kr::walk_to_scene(walk, "B"), "B") << "a break left from before is cleared when a walk starts";
}

TEST(GlobalMapWalk, ABlockedStepStopsBeforeItAndQueuesTheObjectsOtherActions)
{
    Walk walk;
    // The door keeps both kinds of action, but its change to B is inactive, so the step from A to
    // B cannot be taken.
    auto blocked = action("change_scene", "B");
    blocked->set_text(BasicStrDup(std::string("active")), "false");
    // The list holds weak pointers, and the scene keeps the door alive, so lock gives it here. The
    // new actions replace those that Walk gave the door.
    walk.w.hall->material_objects().front().lock()->set_state_actions({action("play_sound"), blocked});
    EXPECT_EQ(kr::walk_to_scene(walk, "C"), "");
    EXPECT_TRUE(walk.ran.empty());
    // The sound waits in the hall's own delayed actions with delay 0 instead of passing through
    // run_actions, which is why walk.ran stays empty.
    ASSERT_EQ(walk.w.hall->delayed_actions().size(), 1u) << "what a click on the blocked door would do";
    EXPECT_EQ(walk.w.hall->delayed_actions().front().params.name.str(), "play_sound");
    EXPECT_EQ(walk.w.hall->delayed_actions().front().delay, 0.f);
}

namespace {

// Saving and loading do nothing, because the tests just put the object into a scene and ask for
// that scene's marks.
struct ScriptObject : kr::LuaScriptSceneObject {
    using LuaScriptSceneObject::LuaScriptSceneObject;
    void save(tovak::io::OStream&) const override {}
    void load(tovak::io::IStream&) override {}
};

// The map "marks": one chapter "ch" whose containers are the scenes "m" and "x".
struct MarksMap {
    MarksMap()
    {
        // The parser looks under a relative data folder, so the temporary folder becomes current
        // before the parser is made. The pictures are empty files: these tests use names and
        // containers, not pixels.
        std::filesystem::current_path(dir.path());
        for (const char* picture : {"m.png", "x.png"})
            testsupport::write_file(dir.file(std::string("data/gui/global_map/marks/ch/") + picture), "");
        testsupport::write_file(dir.file("data/gui/global_map/marks/ch/layer_positions.xml"),
                                "<root><m><container items=\"m\"/></m><x><container items=\"x\"/></x></root>");
        map = std::make_unique<kr::GlobalMapResourcesParser>("marks");
    }
    // The old folder is restored before the members are destroyed, so TempDir does not try to
    // remove the current folder.
    ~MarksMap() { std::filesystem::current_path(previous); }
    testsupport::TempDir dir;
    // The member initializer runs before the constructor's body, so it still sees the folder from
    // before the change.
    std::filesystem::path previous = std::filesystem::current_path();
    std::unique_ptr<kr::GlobalMapResourcesParser> map;
};

} // namespace

TEST(GlobalMapMarks, AnOffMapSceneLeavesItsReasonOnTheLastMapSceneOfTheWay)
{
    MarksMap map;
    Scenes game({"m", "hall", "s", "x"});
    // The way to s is m, x, s. Neither s nor hall has a container on the map, so what s holds is
    // written on x, the last scene of the way that has one.
    game.links = {{"m", {"x"}}, {"x", {"s"}}};
    // The wrapper holds an empty Lua object. Its active and completed flags are set by hand, and
    // they alone decide the mark.
    auto wrapper = std::make_shared<kr::LuaSceneMiniGameWrapper>(luabind::object());
    wrapper->set_active(true);
    auto puzzle = std::make_shared<ScriptObject>("puzzle");
    puzzle->set_script_wrapper(wrapper);
    game.made["s"]->add_object(puzzle);
    Scenes::door("entrance", *game.made["hall"], {})->set_blink_type("hos");

    kr::GlobalMapMarks marks = kr::find_scene_marks(game, *map.map, "m");
    EXPECT_EQ(marks.scene_reasons, (std::map<std::string, std::string>{{"x", "s[active_minigame]"}}));
    EXPECT_EQ(marks.hos_scenes, (std::set<std::string>{"hall"})) << "an entrance alone gives no reason";

    // A finished minigame is no work left, so the same search now finds no reason for x.
    wrapper->set_completed(true);
    marks = kr::find_scene_marks(game, *map.map, "m");
    EXPECT_TRUE(marks.scene_reasons.empty());
}

// A scene off the map still holds work when it leads to an unmade scene without a marker, or when
// actions wait for it.
TEST(GlobalMapMarks, AnUnmappedUnvisitedNeighbourAndWaitingActionsAreReasons)
{
    MarksMap map;
    Scenes game({"m", "hall"});
    game.links = {{"m", {"hall"}}};
    // Exits are stored under their own name, so two exits to different targets stand side by side
    // in one scene.
    const auto exit = [](kr::KestrelRoadScene& scene, const std::string& target) {
        auto data = std::make_shared<kr::SceneExitRectsHolder::ExitRectData>();
        data->name = "to_" + target;
        data->target_scene = target;
        data->dimensions = {10, 10};
        scene.exit_rects().exits()[data->name] = data;
    };
    exit(*game.made["hall"], "x");
    EXPECT_TRUE(kr::find_scene_marks(game, *map.map, "m").scene_reasons.empty()) << "x has a marker of its own";
    // The exit to x gave no reason, so this queue is the first one. It is written on m, since hall
    // has no marker.
    game.queued["hall"] = {action("show_object", "lamp")};
    EXPECT_EQ(kr::find_scene_marks(game, *map.map, "m").scene_reasons,
              (std::map<std::string, std::string>{{"m", "hall[prestart_actions]"}}));
    // The queue is still waiting, yet the reason changes: a scene gives one reason, and the
    // unvisited neighbour goes before the waiting actions.
    exit(*game.made["hall"], "cellar");
    EXPECT_EQ(kr::find_scene_marks(game, *map.map, "m").scene_reasons,
              (std::map<std::string, std::string>{{"m", "hall[not_visited_scene]"}}));
}

TEST(GlobalMapMarks, TheToldChapterWinsAndAnOffMapSceneStandsAtTheRememberedOne)
{
    MarksMap map;
    // The arguments after the map are the current scene, the remembered one and the told chapter.
    // x is on the map, so it stands for itself and m is not used.
    EXPECT_EQ(kr::find_map_scene(*map.map, "x", "m", "").map_scene, "x");
    EXPECT_EQ(kr::find_map_scene(*map.map, "x", "m", "").chapter, "ch");
    const kr::GlobalMapScene told = kr::find_map_scene(*map.map, "s", "m", "ch9");
    EXPECT_EQ(told.map_scene, "m");
    EXPECT_EQ(told.chapter, "ch9");
    // With no scene remembered and no chapter told, nothing is left to take a chapter from.
    EXPECT_EQ(kr::find_map_scene(*map.map, "s", "", "").chapter, "");
}

TEST(GlobalMapMarks, ActionsRevealAnEntranceOnlyWhenTheyCanRunInTheScene)
{
    Scenes game({"hall"});
    auto entrance = Scenes::door("entrance", *game.w.hall, {});
    entrance->set_blink_type("hos");
    entrance->set_visible(false);
    EXPECT_FALSE(kr::scene_has_hos_to_do(game, *game.w.hall));
    // The record is changed in place and handed back, so calls can be nested to set several keys.
    // Each use starts from a fresh action.
    const auto with = [](std::shared_ptr<NamedProperties> record, const char* key, const char* value) {
        record->set_text(BasicStrDup(std::string(key)), value);
        return record;
    };
    struct Case {
        const char* what;
        std::shared_ptr<NamedProperties> record;
        bool reveals;
    };
    const std::vector<Case> cases = {
        {"shown", action("show_object", "entrance"), true},
        {"inactive", with(action("show_object", "entrance"), "active", "false"), false},
        {"for another scene", with(action("show_object", "entrance"), "scene_name", "attic"), false},
        {"for this scene", with(action("show_object", "entrance"), "scene_name", "hall"), true},
        {"another object", action("show_object", "lamp"), false},
        {"blinking a hidden entrance", with(action("enable_blink"), "object_name", "entrance"), false},
    };
    // Each record is judged alone while the entrance is hidden, which is why the blink case gives
    // false here.
    for (const Case& c : cases)
        EXPECT_EQ(kr::actions_reveal_hos(*game.w.hall, {c.record}), c.reveals) << c.what;
    // Blinking an entrance counts once it can be seen, and "enable" set to "false" cancels that.
    // The entrance is hidden again below, so that only the actions can reveal it.
    entrance->set_visible(true);
    EXPECT_TRUE(kr::actions_reveal_hos(*game.w.hall, {with(action("enable_blink"), "object_name", "entrance")}));
    EXPECT_FALSE(kr::actions_reveal_hos(
        *game.w.hall, {with(with(action("enable_blink"), "object_name", "entrance"), "enable", "false")}));
    game.queued["hall"] = {action("show_object", "entrance")};
    entrance->set_visible(false);
    EXPECT_TRUE(kr::scene_has_hos_to_do(game, *game.w.hall)) << "waiting actions show it";
    game.queued.clear();
    EXPECT_FALSE(kr::scene_has_hos_to_do(game, *game.w.hall));
    // The names in the actions attribute refer to the child elements that hold the records. With
    // the queue cleared and the entrance hidden, these visit actions are the one thing left that
    // can show it.
    game.w.load("hall", R"(<root><scenes><hall><stored_actions>
        <on_visit actions="play_sound; show_object"><play_sound/><show_object name="entrance"/></on_visit>
        </stored_actions></hall></scenes></root>)");
    EXPECT_TRUE(kr::scene_has_hos_to_do(game, *game.w.hall)) << "the visit actions show it";
}

// In design mode the way is shown with Ctrl held, and a way no object or exit takes is reported.
TEST(GlobalMapWalk, DesignModeShowsTheWayAndAMissingStep)
{
    Walk walk;
    walk.design = true;
    EXPECT_EQ(kr::walk_to_scene(walk, "C"), "C");
    EXPECT_TRUE(walk.messages.empty());
    walk.ctrl = true;
    // The new links lead through D, but no object or exit of A goes there, so the first step fails
    // and the result is empty.
    walk.links = {{"A", {"D"}}, {"D", {"C"}}};
    EXPECT_EQ(kr::walk_to_scene(walk, "C"), "");
    // The fixture puts the caption before the text: "Way" comes first, then "Error", whose Russian
    // text says that no passage A -> D was found.
    EXPECT_EQ(walk.messages,
              (std::vector<std::string>{"Way: A; D; C", "Error: GlobalMap: не найден переход A -> D. (A; D; C)"}));
}

// The change to the walk's target is asked once; a refused change gives the map back.
TEST(GlobalMapWalk, TheEndOfAWalkAsksTheChangeOnceAndNoticesARefusal)
{
    std::vector<std::string> asked;
    // Unlike the fixture's recorder, this one also writes keys that are present but empty, hence
    // "close_container name=" below.
    const auto run = [&](const kr::ActionList& actions) {
        for (const auto& record : actions) {
            std::string entry = record->name.str();
            for (const char* key : {"name", "immediate", "start_new", "effect"}) {
                std::string value;
                if (record->get_text(BasicStrDup(std::string(key)), value))
                    entry += std::string(" ") + key + "=" + value;
            }
            asked.push_back(entry);
        }
    };
    using View = kr::SceneSwitchView;
    kr::WalkFinish finish("C");
    // A view is the scene's name, whether it has started and whether a switch is under way. The
    // first update makes both requests and waits, as no answer can be known yet.
    EXPECT_EQ(finish.update(View{"A", true, false}, run), kr::WalkEnd::waiting);
    EXPECT_EQ(asked, (std::vector<std::string>{"close_container name= immediate=true",
                                               "change_scene name=C start_new=false effect=none"}));
    EXPECT_EQ(finish.update(View{"A", true, true}, run), kr::WalkEnd::waiting) << "the switch is under way";
    EXPECT_EQ(finish.update(View{"C", false, true}, run), kr::WalkEnd::waiting) << "entered, not started yet";
    EXPECT_EQ(finish.update(View{"C", true, false}, run), kr::WalkEnd::arrived);
    EXPECT_EQ(asked.size(), 2u) << "asked once";

    kr::WalkFinish refused("C");
    EXPECT_EQ(refused.update(View{"A", true, false}, run), kr::WalkEnd::waiting);
    // The second look finds A still current with no switch running, and this alone tells a refusal
    // from a slow change.
    EXPECT_EQ(refused.update(View{"A", true, false}, run), kr::WalkEnd::refused) << "no switch came of it";
    EXPECT_EQ(asked.size(), 4u);
    EXPECT_EQ(kr::WalkFinish("A").update(View{"A", true, false}, run), kr::WalkEnd::arrived)
        << "a walk that did not leave the scene closes the map";
}
