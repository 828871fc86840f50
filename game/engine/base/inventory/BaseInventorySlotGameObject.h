#pragma once
// What the engine asks of a collected thing of the inventory (an item, a global item, a count of
// objects of one kind): its names, its state and the action lists of its use targets, over and
// leave objects. The inventory's library makes them; the engine sees them through this.
#include "game/logic/ObjectTree.h"

#include "resources/NamedProperties.h"
#include "tovak/BasicStrDup.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace tovak::popcap {
class PopCapPropertyHolder;
}

namespace tovak::popcap_game::kr_engine {

class BaseInventorySlotGameObject : public logic::BaseGameObject {
public:
    using ActionList = std::vector<std::shared_ptr<NamedProperties>>;

    // Also the id of the property manager that holds the object's settings.
    virtual BasicStrDup scene_name() const = 0;
    virtual BasicStrDup sub_scene() const = 0;
    virtual BasicStrDup item_name() const = 0;
    virtual BasicStrDup slot_name() const = 0;
    virtual BasicStrDup property_path() const = 0;
    virtual const BasicStrDup& state() const = 0;
    virtual void set_state(const std::string& state) = 0;
    // What a click on the item's slot runs in its current state (taking it into the hand).
    virtual const ActionList& click_actions() const = 0;

    // The use target look-ups; a name without an entry answers the defaults.
    virtual bool removes_from_hand(const std::string& target) const = 0;
    virtual bool flies_back(const std::string& target) const = 0;
    virtual bool removes_from_inventory(const std::string& target) const = 0;
    virtual BasicStrDup over_object_cursor(const std::string& target) const = 0;
    virtual std::shared_ptr<popcap::PopCapPropertyHolder> target_holder(const std::string& target) const = 0;
    virtual void target_scenes(const std::string& target, std::set<std::string>& out) const = 0;
    virtual bool is_target_in_scene(const std::string& target, const std::string& scene) const = 0;
    virtual void add_target_scene(const std::string& target, const std::string& scene) = 0;
    // The use entry's list of the target, null without an entry; the names of the use entries in
    // name order; the over and leave lists of an object (empty without one).
    virtual const ActionList* target_actions(const std::string& target) const = 0;
    virtual std::vector<std::string> use_target_names() const = 0;
    virtual const ActionList& over_actions_of(const std::string& object) const = 0;
    virtual const ActionList& leave_actions_of(const std::string& object) const = 0;

    // "default" and "any_click": entries, but never targets.
    static bool is_special_target(const std::string& name) { return name == "default" || name == "any_click"; }
};

} // namespace tovak::popcap_game::kr_engine
