#pragma once
// The builder of every hidden-object scene: it adds the scene's service objects, the objects of its
// data, its task lists with the conditions of its completion, and its group manager, in that order.
// Stateless: one builder serves every scene of its type.
#include "game/logic/Scenario.h"

namespace tovak::popcap_game::kr_engine {

class HiddenObjectsSceneBuilder : public SceneBuilder {
public:
    // Populates the scene; the node is not read. Always true: failures of the objects' constructors
    // and of the object factory propagate, leaving what was added in the scene.
    bool build(const popcap::xml::Node& node, logic::BaseScene* scene) override;

    // The list of objects to find by name; empty: the scene gets none.
    virtual logic::SceneObjectPtr create_by_name_task();
    // The list of objects to find by contour; empty: the scene gets none.
    virtual logic::SceneObjectPtr create_by_contour_task();
    // One more object added last; empty: none.
    virtual logic::SceneObjectPtr create_extra_object(logic::BaseScene& scene);
};

// The ferrowick_3 builder: its own list by name, and a click-penalty object in scenes with a task list.
class Ferrowick3HiddenObjectsSceneBuilder : public HiddenObjectsSceneBuilder {
public:
    logic::SceneObjectPtr create_by_name_task() override;
    logic::SceneObjectPtr create_extra_object(logic::BaseScene& scene) override;
};

// The engine's builders of scene types: "hidden_objects" (replacing what was there).
void register_scene_builders(SceneBuilders& builders);
void register_ferrowick3_scene_builders(SceneBuilders& builders);

} // namespace tovak::popcap_game::kr_engine
