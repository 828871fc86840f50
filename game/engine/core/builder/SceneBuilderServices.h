#pragma once
// What the hidden-object scene builder makes and asks of the scene objects: new service and task-list
// objects by class name, the objects of a scene's data, the scene's items of one kind, and the
// conditions of its complete-condition object. The engine's start-up sets the real answers as the
// defaults; without them every object asked for is missing and the builder adds only what it is given.
#include "game/logic/Actions.h"
#include "game/logic/ObjectTree.h"

#include <memory>
#include <string>
#include <vector>

namespace tovak::popcap_game::kr_engine {

class SceneBuilderServices {
public:
    using Objects = std::vector<logic::SceneObjectPtr>;
    enum class ItemKind { by_name, by_type, by_contour };

    virtual ~SceneBuilderServices() = default;

    // The one installed; the defaults when none is.
    static std::shared_ptr<SceneBuilderServices> get();
    static void install(std::shared_ptr<SceneBuilderServices> services); // null restores the defaults
    // The services answering while none is installed (the engine's, set while the program starts);
    // null puts the empty answers back.
    static void set_defaults(std::shared_ptr<SceneBuilderServices> services);

    // A new object of the class ("SceneResourcesObject", "KeyHolderSceneObject", ...,
    // "ClickPenaltySceneObject"); empty for a class it cannot make.
    virtual logic::SceneObjectPtr create(const std::string& class_name);
    // Clears the list and creates the objects of the scene's data, then its multi-object groups.
    virtual void create_scene_objects(const std::string& scene_name, const logic::SceneObjectPtr& resources,
                                      Objects& out);
    // Clears the list and appends the scene's items to find of that kind, in scene order.
    virtual void collect_items(ItemKind kind, const logic::BaseScene& scene, Objects& out);
    // Whether the object is of the class (or derived from it).
    virtual bool is_of_class(const logic::BaseSceneObject& object, const std::string& class_name);
    // Adds an action the complete-condition object waits for.
    virtual void add_condition(logic::BaseSceneObject& complete_condition, logic::ActionId id);
};

} // namespace tovak::popcap_game::kr_engine
