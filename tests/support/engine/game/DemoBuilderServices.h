#pragma once
// A stand-in for the scene objects' answers to the hidden-object scene builder while they are not
// installed: service objects are made by their saved class names, and a scene's data gives one
// drawn object per entry of its level's "objects" node, showing the picture of its name. Enough to play the demo scenes through the
// engine's game.
#include "game/engine/core/builder/SceneBuilderServices.h"
#include "game/engine/core/data/LevelFiles.h"
#include "game/engine/objects/RenderableSceneObject.h"

#include "properties/PropertyManager.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "tovak/AbstractFactory.h"

#include <memory>
#include <set>
#include <string>

namespace enginetest {

class DemoBuilderServices : public tovak::popcap_game::kr_engine::SceneBuilderServices {
public:
    tovak::popcap_game::logic::SceneObjectPtr create(const std::string& class_name) override
    {
        tovak::AbstractFactory* factory =
            tovak::AbstractFactory::find(("class tovak::popcap_game::kr_engine::" + class_name).c_str());
        if (!factory)
            return {};
        auto* object = static_cast<tovak::io::Object*>(factory->create());
        if (auto* scene_object = dynamic_cast<tovak::popcap_game::logic::BaseSceneObject*>(object))
            return tovak::popcap_game::logic::SceneObjectPtr(scene_object);
        delete object;
        return {};
    }
    void create_scene_objects(const std::string& scene, const tovak::popcap_game::logic::SceneObjectPtr&,
                              Objects& out) override
    {
        out.clear();
        tovak::popcap_game::kr_engine::level_files(scene);
        auto* selecter = tovak::popcap::PropertyManagerSelecter::instance();
        tovak::properties::PropertyManager* manager = selecter ? selecter->manager(scene) : nullptr;
        if (!manager)
            return;
        std::set<std::string> names;
        tovak::properties::child_names(*manager, "root/scenes/" + scene + "/objects", names);
        for (const std::string& name : names) {
            auto object = std::make_shared<Drawn>();
            object->set_name(name);
            object->set_resource_name(name); // its picture in the scene's folder
            out.push_back(object);
        }
    }

private:
    struct Drawn : tovak::popcap_game::kr_engine::RenderableSceneObject {
        const char* class_name() const override { return "class tovak::popcap_game::kr_engine::RenderableSceneObject"; }
    };
};

} // namespace enginetest
