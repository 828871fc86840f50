// The container's design-mode support: its exit rectangle, the links of its items' nodes, the
// centring of its items and the value choosers of its node.
#include "game/engine/objects/ContainerSceneObject.h"
#include "game/engine/objects/SelectMaterialObjectPropertyValueSelecter.h"

#include "game/engine/objects/container_local.h"
#include "game/engine/objects/objects_local.h"

#include "game/engine/base/data/LevelPaths.h"

#include "properties/Properties.h"
#include "properties/Property.h"
#include "properties/PropertyManager.h"
#include "properties/PropertyWndStyleHolder.h"
#include "properties/ValueSelecter.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"

#include <cstdio>

namespace tovak::popcap_game::kr_engine {

// Adds the name to the scene's list of exit rectangles and gives it a node whose action closes the
// container. The set sorts the names and merges duplicates: b and a, with a registered again, are
// written as "a; b".
void ContainerSceneObject::register_exit_rect(const std::string& name)
{
    const std::string path = "root/scenes/" + scene_name() + "/params/exit_rects";
    popcap::PopCapPropertyHolder rects(path, scene_name());
    if (!rects.properties())
        return;
    std::set<std::string> names = name_set(rects.value("rects", ""));
    names.insert(name);
    std::string text;
    for (const std::string& n : names)
        text += (text.empty() ? "" : "; ") + n;
    rects.get_property("rects", "", {})->set_value(text);
    properties::PropertyManager* manager = popcap::property_manager(scene_name());
    // An existing node is left alone, so actions already set on it are kept.
    if (manager && !manager->find(path + "/" + name)) {
        popcap::PopCapPropertyHolder exit(path + "/" + name, scene_name());
        exit.value("actions", "close_container");
    }
}

// Works on the difference of the two sets: from {a, b} to {b, c} the link a is removed, c is
// created and b is not touched.
void ContainerSceneObject::link_items(const std::set<std::string>& old_names, const std::set<std::string>& new_names)
{
    properties::PropertyManager* manager = popcap::property_manager(scene_name());
    if (!manager || !owner())
        return;
    const std::string base = container_node() + "/items/";
    for (const std::string& name : old_names) {
        if (new_names.count(name))
            continue;
        // A node of that name that is not a link holds its own data and stays.
        if (auto node = manager->find(base + name); node && node->is_link())
            manager->remove(base + name);
    }
    for (const std::string& name : new_names) {
        if (old_names.count(name))
            continue;
        const std::string object_path = scene_object_path(scene_name(), sub_scene(), name);
        auto object = manager->find(object_path);
        // Skips an object that has no node in the scene, and a name already taken below items,
        // which would otherwise be created twice.
        if (!object || manager->find(base + name))
            continue;
        manager->create_node(base + name, object.get());
        // The editor shows the link as the object's node, marked as an alias.
        if (properties::PropertyWndStyleHolder* styles = properties::PropertyWndStyleHolder::instance()) {
            const properties::PropertyWndStyle* own = styles->style(BasicStrDup(object_path));
            // The style is copied before the alias mark is set, so the object's own node keeps its
            // look.
            properties::PropertyWndStyle style = own ? *own : properties::PropertyWndStyle();
            style.set_alias(true);
            styles->set_style(BasicStrDup(base + name), style);
        }
    }
}

// Shifts the container's items by dx through the stored text of their positions, not through the
// objects: with dx 15, "120; 40" becomes "135; 40".
void ContainerSceneObject::move_items(int dx)
{
    if (!owner())
        return;
    for (const auto& object : scene_objects()) {
        // The scene's other objects stay where they are.
        if (!items_.count(object->name()))
            continue;
        popcap::PopCapPropertyHolder node(object->node_path(), scene_name());
        std::shared_ptr<properties::Property> position =
            node.properties() ? node.properties()->find_property("position") : nullptr;
        int x = 0, y = 0;
        // An item without a position, or whose text does not begin with two integers, is skipped
        // and not reset to 0. The blank in the format matches any run of white space, so "120;40"
        // is read too.
        if (!position || std::sscanf(position->value().str().c_str(), "%d; %d", &x, &y) != 2)
            continue;
        position->set_value(std::to_string(x + dx) + "; " + std::to_string(y));
    }
}

void ContainerSceneObject::register_value_choosers()
{
    properties::SelecterRegistry* registry = properties::selecter_registry();
    if (!registry || !owner())
        return;
    // A copy of the names as they are now; an item added later is not among these choices.
    const std::vector<std::string> items(item_names_.begin(), item_names_.end());
    const std::string node = container_node();
    // The items themselves are chosen through a selecter for material objects of the current
    // scene, while the three lists below offer just names that are already items.
    properties::register_value_selecter(
        *registry, node, "items",
        std::make_shared<SelectMaterialObjectPropertyValueSelecter>(
            true, SelectMaterialObjectPropertyValueSelecter::current_scene_of(RenderableSceneObject::self())));
    for (const char* key : {"initially_hidden", "over_frame_objects", "closers"})
        properties::register_value_selecter(*registry, node, key, properties::make_strings_selecter(items, true));
    properties::register_value_selecter(*registry, node, "open_close_effect",
                                        properties::make_strings_selecter("alpha_fade; zoom_from_point"));
}
} // namespace tovak::popcap_game::kr_engine
