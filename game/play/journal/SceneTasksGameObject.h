#pragma once
// The scene tasks: per scene, the things left to do there that the global map lists. A task is
// registered by "activate_scene_task", by an opened container and by the scene's "set_hint"; it stays
// open until its completion conditions hold or, without conditions, while its object is visible (an
// opened container's task while it still holds something to take).
#include "game/logic/GameObjects.h"

#include <list>
#include <map>
#include <memory>
#include <string>

namespace tovak::popcap_game::kr_engine {

struct SceneTask {
    std::string name;
    std::string object;
    std::string conditions_prop_base; // ends in "/task_complete_conditions"; empty without conditions
    std::string property_manager_id;
    bool done = false;

    bool has_conditions() const { return !conditions_prop_base.empty() && !property_manager_id.empty(); }
};

class SceneTasksGameObject : public BaseSceneTasksGameObject {
public:
    using Tasks = std::map<std::string, std::list<SceneTask>>;

    const char* class_name() const override { return "class tovak::popcap_game::kr_engine::SceneTasksGameObject"; }
    void save(io::OStream& out) const override;
    // Raises IOVersionException for a form newer than 0, io::Failure for a damaged one.
    void load(io::IStream& in) override;
    void attach() override;
    void detach() override;

    void add_scene_task(const std::string& scene, const std::string& object, const std::string& name,
                        const std::string& conditions_path, const std::string& property_manager_id) override;
    bool has_task(const std::string& scene, const std::string& name) const override;
    // The names of the scene's open tasks; a task found finished becomes done. Empty for a scene the
    // game has not loaded.
    void collect_open_tasks(const std::string& scene, std::list<std::string>& out);
    const Tasks& tasks() const { return tasks_; }

private:
    void on_action(const logic::BaseAction& action);
    std::shared_ptr<logic::BaseScene> loaded_scene(const std::string& name) const;

    Tasks tasks_;
    std::shared_ptr<logic::PacketActionRegistrator> registrator_;
};

} // namespace tovak::popcap_game::kr_engine
