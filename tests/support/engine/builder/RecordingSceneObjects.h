#pragma once
// Stand-ins of the scene objects the hidden-object scene builder makes and asks for, in tests: each
// object records its class; the scene's data is a list of item classes; the complete-condition
// object records its conditions.
#include "game/engine/core/builder/SceneBuilderServices.h"

#include <set>
#include <string>
#include <vector>

namespace enginetest {

class RecordedObject : public tovak::popcap_game::logic::BaseSceneObject {
public:
    explicit RecordedObject(std::string kind) : kind(std::move(kind)) {}
    void save(tovak::io::OStream&) const override {}
    void load(tovak::io::IStream&) override {}
    const char* class_name() const override { return "class enginetest::RecordedObject"; }
    std::string kind;
    std::vector<std::string> conditions; // of a complete-condition object
};

class RecordingBuilderServices : public tovak::popcap_game::kr_engine::SceneBuilderServices {
public:
    // The item classes of the scene's data ("ItemByNameSceneObject", ... or any other kind).
    std::vector<std::string> data;
    std::string resources_seen;    // the kind of the resources object handed to create_scene_objects
    std::set<std::string> refused; // classes create makes nothing for

    tovak::popcap_game::logic::SceneObjectPtr create(const std::string& class_name) override
    {
        if (refused.count(class_name))
            return {};
        return std::make_shared<RecordedObject>(class_name);
    }
    void create_scene_objects(const std::string&, const tovak::popcap_game::logic::SceneObjectPtr& resources,
                              Objects& out) override
    {
        out.clear();
        resources_seen = resources ? kind_of(*resources) : "";
        for (const std::string& kind : data)
            out.push_back(std::make_shared<RecordedObject>(kind));
    }
    void collect_items(ItemKind kind, const tovak::popcap_game::logic::BaseScene& scene, Objects& out) override
    {
        static const char* const names[] = {"ItemByNameSceneObject", "ItemByTypeSceneObject",
                                            "ItemByContourSceneObject"};
        out.clear();
        for (size_t i = 0; i < scene.objects_count(); ++i)
            if (kind_of(*scene.object_at(unsigned(i))) == names[int(kind)])
                out.push_back(scene.object_at(unsigned(i)));
    }
    bool is_of_class(const tovak::popcap_game::logic::BaseSceneObject& object, const std::string& class_name) override
    {
        const std::string kind = kind_of(object);
        return kind == class_name || (class_name == "NecessaryObjectsByNameSceneObject" &&
                                      kind == "Ferrowick3NecessaryObjectsByNameSceneObject");
    }
    void add_condition(tovak::popcap_game::logic::BaseSceneObject& complete,
                       tovak::popcap_game::logic::ActionId id) override
    {
        static_cast<RecordedObject&>(complete).conditions.push_back(id.name());
    }

    static std::string kind_of(const tovak::popcap_game::logic::BaseSceneObject& object)
    {
        auto* recorded = dynamic_cast<const RecordedObject*>(&object);
        return recorded ? recorded->kind : std::string();
    }
};

} // namespace enginetest
