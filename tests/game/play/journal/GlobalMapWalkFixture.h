#pragma once
// A game of made scenes for the global map's walk and control: the first scene is current (the
// life world's), links, waiting actions and what the actions run, the map's cursors and sounds,
// and the links A -> B -> C with doors as the walk's tests use them.
#include "game/engine/objects/MaterialSceneObject.h"
#include "game/logic/ObjectsStaticData.h"
#include "game/play/journal/GlobalMapControl.h"
#include "game/play/journal/GlobalMapWalk.h"
#include "support/engine/life/LifeWorld.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace maptest {

namespace kr = tovak::popcap_game::kr_engine;
using tovak::BasicStrDup;
using tovak::popcap_game::NamedProperties;

inline std::shared_ptr<NamedProperties> action(const char* type, const std::string& name = {})
{
    auto record = std::make_shared<NamedProperties>(BasicStrDup(std::string(type)));
    if (!name.empty())
        record->set_text(BasicStrDup(std::string("name")), name);
    return record;
}

inline std::string text(const NamedProperties& record, const char* key)
{
    std::string value;
    record.get_text(BasicStrDup(std::string(key)), value);
    return value;
}

// A game of made scenes: the first is current and is the life world's scene.
struct Scenes : kr::MapControlGame {
    explicit Scenes(const std::vector<std::string>& names) : w(std::make_shared<kr::KestrelRoadScene>(names.front()))
    {
        w.enter();
        made[names.front()] = w.hall;
        for (size_t i = 1; i < names.size(); ++i) {
            made[names[i]] = std::make_shared<kr::KestrelRoadScene>(names[i]);
            w.game->add_game_object(made[names[i]]);
        }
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

    std::shared_ptr<kr::KestrelRoadScene> current_scene() const override { return current ? current : w.hall; }
    std::shared_ptr<kr::KestrelRoadScene> created_scene(const std::string& name) const override
    {
        const auto found = made.find(name);
        return found == made.end() ? nullptr : found->second;
    }
    std::vector<std::shared_ptr<kr::KestrelRoadScene>> created_scenes() const override
    {
        std::vector<std::shared_ptr<kr::KestrelRoadScene>> scenes;
        for (const auto& [name, scene] : made)
            scenes.push_back(scene);
        return scenes;
    }
    bool queued_actions(const std::string& scene, kr::ActionList& out) const override
    {
        const auto found = queued.find(scene);
        if (found == queued.end())
            return false;
        out = found->second;
        return true;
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
            for (const char* key : {"name", "action_delay", "immediate", "start_new", "effect"})
                if (!text(*record, key).empty())
                    entry += std::string(" ") + key + "=" + text(*record, key);
            ran.push_back(entry);
            if (entry == "B, execute name=on_visit" && break_on_visit)
                kr::request_walk_break(); // B's visit actions break the walk off
        }
    }

    bool design_mode() const override { return design; }
    bool ctrl_held() const override { return ctrl; }
    void show_message(const std::string& text, const std::string& caption) override
    {
        messages.push_back(caption + ": " + text);
    }

    // The map's asks: the cursors set, the sounds played, the scene switch as the test tells it.
    std::string map_id() const override { return map; }
    std::shared_ptr<tovak::popcap_game::GameResources> resources() const override { return pictures; }
    void set_cursor(const std::string& name) override { cursors.push_back(name); }
    void play_sound(const std::string& name) override { sounds.push_back(name); }
    kr::SceneSwitchView switch_view() const override { return {current_scene()->name(), started, switching}; }
    bool touch_mode() const override { return touch; }
    tovak::math::Point2<int> screen_offset() const override { return offset; }
    tovak::math::Dimensions2<int> screen_size() const override { return {1024, 768}; }
    std::string told_chapter() const override { return told; }

    lifetest::LifeWorld w;
    bool design = false, ctrl = false;
    std::vector<std::string> messages;
    std::map<std::string, std::shared_ptr<kr::KestrelRoadScene>> made;
    kr::SceneLinks links;
    std::map<std::string, kr::ActionList> queued;
    std::vector<std::string> ran;
    bool break_on_visit = false;
    std::string map = "walk", told;
    std::shared_ptr<tovak::popcap_game::GameResources> pictures;
    std::vector<std::string> cursors, sounds;
    std::shared_ptr<kr::KestrelRoadScene> current; // empty: the life world's scene
    bool started = true, switching = false, touch = false;
    tovak::math::Point2<int> offset{0, 0};
};

// Links A -> B -> C, current A; B made, C not. A's "door_b" plays a sound and changes to B; B's
// "door_c" changes to C, in the static data as well; a "show_object" waits for B.
struct Walk : Scenes {
    Walk() : Scenes({"A", "B"})
    {
        links = {{"A", {"B"}}, {"B", {"C"}}};
        door("door_b", *w.hall, {action("play_sound"), action("change_scene", "B")});
        door("door_c", *made["B"], {action("change_scene", "C")});
        kr::ObjectsStaticData::set_scene_builder(
            [](const tovak::popcap_game::logic::BaseScene&, kr::ObjectsStaticData::SceneStaticData& data) {
                data.change_scene_targets["root/scenes/B/objects/door_c"] = "C";
            });
        w.game->static_data.build_from_scene(*made["B"]);
        kr::ObjectsStaticData::set_scene_builder({});
        w.game->static_data_used = true;
        queued["B"] = {action("show_object", "lamp")};
    }
};

} // namespace maptest
