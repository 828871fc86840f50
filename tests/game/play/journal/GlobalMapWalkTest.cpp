// The walk across the global map: the way from the current scene to a clicked one, each step run
// with the scene's own actions as a click would, the scenes entered on the way given their waiting
// and visit actions, and a scene not made yet that an object of the scene before it leads to.
#include "game/play/journal/GlobalMapWalk.h"

#include "game/engine/objects/MaterialSceneObject.h"
#include "support/engine/life/LifeWorld.h"

#include <gtest/gtest.h>

namespace kr = tovak::popcap_game::kr_engine;
using tovak::BasicStrDup;
using tovak::popcap_game::NamedProperties;

namespace {

std::shared_ptr<NamedProperties> action(const char* type, const std::string& name = {})
{
    auto record = std::make_shared<NamedProperties>(BasicStrDup(std::string(type)));
    if (!name.empty())
        record->set_text(BasicStrDup(std::string("name")), name);
    return record;
}

std::string text(const NamedProperties& record, const char* key)
{
    std::string value;
    record.get_text(BasicStrDup(std::string(key)), value);
    return value;
}

// Links A -> B -> C, current A; B made, C not. A's "door_b" plays a sound and changes to B; B's
// "door_c" changes to C, in the static data as well; a "show_object" waits for B.
struct Walk : kr::MapWalkGame {
    Walk() : w(std::make_shared<kr::KestrelRoadScene>("A")), b(std::make_shared<kr::KestrelRoadScene>("B"))
    {
        w.enter();
        w.game->add_game_object(b);
        links = {{"A", {"B"}}, {"B", {"C"}}};
        door("door_b", *w.hall, {action("play_sound"), action("change_scene", "B")});
        door("door_c", *b, {action("change_scene", "C")});
        kr::ObjectsStaticData::set_scene_builder(
            [](const tovak::popcap_game::logic::BaseScene&, kr::ObjectsStaticData::SceneStaticData& data) {
                data.change_scene_targets["root/scenes/B/objects/door_c"] = "C";
            });
        w.game->static_data.build_from_scene(*b);
        kr::ObjectsStaticData::set_scene_builder({});
        w.game->static_data_used = true;
        queued["B"] = {action("show_object", "lamp")};
    }
    static std::shared_ptr<kr::MaterialSceneObject> door(const std::string& name, kr::KestrelRoadScene& scene,
                                                         const kr::ActionList& actions)
    {
        auto object = std::make_shared<kr::MaterialSceneObject>(name, 1);
        object->set_dimensions({40, 60});
        scene.add_object(object);
        object->set_state_actions(actions);
        return object;
    }

    std::shared_ptr<kr::KestrelRoadScene> current_scene() const override { return w.hall; }
    std::shared_ptr<kr::KestrelRoadScene> created_scene(const std::string& name) const override
    {
        return name == "A" ? w.hall : name == "B" ? b : nullptr;
    }
    const kr::SceneLinks& scene_links() const override { return links; }
    const kr::ObjectsStaticData* static_data() const override { return &w.game->static_data; }
    void run_queued_actions(const std::shared_ptr<kr::KestrelRoadScene>& scene) override
    {
        kr::ActionList actions = std::move(queued[scene->name()]);
        queued.erase(scene->name());
        for (const auto& record : actions)
            if (text(*record, "action_delay").empty())
                record->set_text(BasicStrDup(std::string("action_delay")), "-1");
        run_actions(actions, *scene);
    }
    void run_actions(const kr::ActionList& actions, kr::KestrelRoadScene& scene) override
    {
        for (const auto& record : actions) {
            std::string entry = scene.name() + ", " + record->name.str();
            for (const char* key : {"name", "action_delay"})
                if (!text(*record, key).empty())
                    entry += std::string(" ") + key + "=" + text(*record, key);
            ran.push_back(entry);
            if (entry == "B, execute name=on_visit" && break_on_visit)
                kr::request_walk_break(); // B's visit actions break the walk off
        }
    }

    lifetest::LifeWorld w;
    std::shared_ptr<kr::KestrelRoadScene> b;
    kr::SceneLinks links;
    std::map<std::string, kr::ActionList> queued;
    std::vector<std::string> ran;
    bool break_on_visit = false;
};

} // namespace

TEST(GlobalMapWalk, WalksThroughTheMadeScenesToTheOneAnObjectLeadsTo)
{
    Walk walk;
    EXPECT_TRUE(kr::is_walkable(walk, "C"));
    EXPECT_FALSE(kr::is_walkable(walk, "B")) << "the scene before it is the current one's, without static data";
    EXPECT_EQ(kr::walk_to_scene(walk, "C"), "C");
    EXPECT_EQ(walk.ran, (std::vector<std::string>{"A, play_sound", "B, show_object name=lamp action_delay=-1",
                                                  "B, execute name=on_visit"}));
    EXPECT_TRUE(walk.queued.empty()) << "the waiting actions are forgotten";
    EXPECT_EQ(kr::walk_to_scene(walk, "A"), "") << "the current scene";
    EXPECT_EQ(kr::walk_to_scene(walk, "D"), "") << "no way there";
}

TEST(GlobalMapWalk, AVisitThatBreaksTheWalkOffEndsItThere)
{
    Walk walk;
    walk.break_on_visit = true;
    EXPECT_EQ(kr::walk_to_scene(walk, "C"), "B");
    EXPECT_FALSE(kr::walk_break_requested()) << "cleared where the walk stopped";
    walk.break_on_visit = false;
    kr::request_walk_break();
    EXPECT_EQ(kr::walk_to_scene(walk, "B"), "B") << "a break left from before is cleared when a walk starts";
}

TEST(GlobalMapWalk, ABlockedStepStopsBeforeItAndQueuesTheObjectsOtherActions)
{
    Walk walk;
    auto blocked = action("change_scene", "B");
    blocked->set_text(BasicStrDup(std::string("active")), "false");
    walk.w.hall->material_objects().front().lock()->set_state_actions({action("play_sound"), blocked});
    EXPECT_EQ(kr::walk_to_scene(walk, "C"), "");
    EXPECT_TRUE(walk.ran.empty());
    ASSERT_EQ(walk.w.hall->delayed_actions().size(), 1u) << "what a click on the blocked door would do";
    EXPECT_EQ(walk.w.hall->delayed_actions().front().params.name.str(), "play_sound");
    EXPECT_EQ(walk.w.hall->delayed_actions().front().delay, 0.f);
}
