/*
 * Reads shared settings through property holders on given paths, rewrites old button keys into
 * their current form and builds contour pictures. The set of interface modes is the state kept
 * between calls: is_interface_mode_enabled fills it, forget_interface_modes empties it, and both
 * do so under one mutex. The other functions open their settings anew at each call.
 */
#include "game/engine/objects/SettingsReaders.h"

#include "game/engine/actions/ActionLists.h"
#include "game/engine/objects/objects_local.h"
#include "game/engine/util/ValueSelecters.h"
#include "game/render/ContourImages.h"

#include "properties/Properties.h"
#include "properties/Property.h"
#include "properties/ValueSelecter.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "resources/SplitList.h"
#include "sexy/Image.h"

#include <mutex>
#include <set>
#include <utility>
#include <vector>

namespace tovak::popcap_game::kr_engine {

namespace {

std::mutex modes_lock;
// Empty means "not read yet", so a setting that names no modes is read again on every call.
std::set<std::string> modes;

} // namespace

bool is_interface_mode_enabled(const std::string& mode)
{
    std::lock_guard<std::mutex> guard(modes_lock);
    // Design mode passes over the kept set, so an edited setting takes effect at the next call.
    if (!modes.empty() && !in_design_mode())
        return modes.count(mode) != 0;
    popcap::PopCapPropertyHolder params("root/common/params", true);
    std::vector<std::string> parts;
    split_list(parts, params.value("enabled_interface_modes", "inventory; tasks"));
    std::set<std::string> read(parts.begin(), parts.end());
    // Looked up before the set is moved into modes below, which leaves it unspecified.
    const bool enabled = read.count(mode) != 0;
    if (!params.properties())
        return enabled; // no settings yet: the next call reads them
    modes = std::move(read);
    if (properties::SelecterRegistry* registry = properties::selecter_registry())
        properties::register_value_selecter(*registry, params.path().str(), "enabled_interface_modes",
                                            make_interface_modes_selecter());
    return enabled;
}

void forget_interface_modes()
{
    std::lock_guard<std::mutex> guard(modes_lock);
    modes.clear();
}

math::Point2<int> hint_start_position()
{
    popcap::PopCapPropertyHolder holder("root/gui/interface/hint/indicator", true);
    return holder.position_value("hint_start_pos", math::Point2<int>(980, 713));
}

// Works in two passes: the old values are collected and their properties flagged first, then the
// texts are written to the child node. For example, "animation_normal" with the text "idle"
// becomes "normal_animation" with "idle" under the holder's path plus "/animation".
void upgrade_animation_spot_keys(popcap::PopCapPropertyHolder& holder)
{
    properties::Properties* node = holder.properties();
    if (!node || !node->find_property("spots"))
        return;
    static const std::pair<const char*, const char*> renames[] = {{"animation_normal", "normal_animation"},
                                                                  {"animation_active", "active_animation"},
                                                                  {"animation_selected", "selected_animation"},
                                                                  {"animation_disabled", "disabled_animation"}};
    popcap::PopCapPropertyHolder animation(holder.path().str() + "/animation", holder.manager_id());
    // "spots" now holds the name of the child node that receives the moved keys.
    holder.get_property("spots", "", {})->set_value("animation");
    std::vector<std::pair<std::string, std::string>> moved;
    for (const auto& [old_key, new_key] : renames)
        if (auto old = node->find_property(old_key)) {
            moved.emplace_back(new_key, old->value().str());
            old->set_link_flag(true);
        }
    if (auto reset = node->find_property("reset_time_on_state_change"))
        reset->set_link_flag(true);
    if (!animation.properties())
        return;
    // set_value follows get_property because the text passed there is only a default; a value the
    // child already has is overwritten.
    for (const auto& [key, text] : moved)
        animation.get_property(key, text, {})->set_value(text);
}

std::shared_ptr<Sexy::Image> make_contour_image(Sexy::Image& image, const std::string& settings_path,
                                                const std::string& manager_id, math::Point2<float>* offset)
{
    // What the settings node leaves out comes from the contour template.
    add_template_base(settings_path, manager_id, "root/templates/object_types/contour");
    // Opened after the template is attached, so that the reads below can fall back on it.
    popcap::PopCapPropertyHolder holder(settings_path, manager_id);
    const ContourSettings settings = read_contour_settings(holder);
    return create_contour_image(image, settings, offset);
}

} // namespace tovak::popcap_game::kr_engine
