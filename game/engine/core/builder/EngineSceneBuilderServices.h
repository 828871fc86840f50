#pragma once
// The scene objects' answers to the hidden-object scene builder: service objects made by the saved
// games' class factories, a scene's objects built from the ids of its resources object, its items
// to find by class, and the class test of the object lists and of a class's own name. The defaults
// from the program's start on.
#include "game/engine/core/builder/SceneBuilderServices.h"

namespace tovak::popcap_game::kr_engine {

class EngineSceneBuilderServices : public SceneBuilderServices {
public:
    logic::SceneObjectPtr create(const std::string& class_name) override;
    // Nothing when the resources object does not answer the objects' look-ups. A scene whose
    // password pad gives a code gets its password holder last.
    void create_scene_objects(const std::string& scene_name, const logic::SceneObjectPtr& resources,
                              Objects& out) override;
    void collect_items(ItemKind kind, const logic::BaseScene& scene, Objects& out) override;
    bool is_of_class(const logic::BaseSceneObject& object, const std::string& class_name) override;
};

} // namespace tovak::popcap_game::kr_engine
