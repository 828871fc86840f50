/*
 * Builds a dialog's changeable spots from properties: an action names a base path and a property
 * manager, three lists under that base name the image, text and balloon spots, and each spot's
 * value comes from its own node.
 */
#include "game/engine/core/scene/ChangeableSpots.h"

#include "properties/ValueSelecter.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "resources/SplitList.h"
#include "tovak/popcap/gui/ValueSelecters.h"

#include <set>
#include <vector>

namespace tovak::popcap_game::kr_engine {

namespace {

// The set drops repeated names, so each spot is set once, in sorted rather than listed order.
std::set<std::string> name_set(const std::string& text)
{
    std::vector<std::string> parts;
    split_list(parts, text);
    return {parts.begin(), parts.end()};
}

} // namespace

// Null means the action lacks one of the two properties; empty lists still give an object.
std::shared_ptr<gui::DialogChangeableSpots> read_changeable_spots(const NamedProperties& action)
{
    std::string base, manager;
    if (!action.get_text(BasicStrDup(std::string("prop_base")), base) ||
        !action.get_text(BasicStrDup(std::string("property_manager_id")), manager))
        return nullptr;
    auto spots = std::make_shared<gui::DialogChangeableSpots>();
    const std::string root = base + "/changeable_spots";
    popcap::PopCapPropertyHolder lists(root, manager);
    // With base "a/b", image "door" is read from "a/b/changeable_spots/image/door".
    const auto value_of = [&](const std::string& path) {
        popcap::PopCapPropertyHolder node(path, manager);
        return node.value("value", std::string());
    };
    for (const std::string& name : name_set(lists.value("image", std::string())))
        spots->set_image(name, value_of(root + "/image/" + name));
    for (const std::string& name : name_set(lists.value("text", std::string()))) {
        const std::string path = root + "/text/" + name;
        spots->set_text(name, value_of(path));
        // Registered under the path just read; without a registry the text is still set.
        if (properties::SelecterRegistry* registry = properties::selecter_registry())
            properties::register_value_selecter(*registry, path, "value", popcap::make_skin_text_selecter(nullptr));
    }
    for (const std::string& name : name_set(lists.value("baloon", std::string())))
        spots->set_balloon(name, value_of(root + "/baloon/" + name));
    return spots;
}

} // namespace tovak::popcap_game::kr_engine
