#pragma once
// A collected thing of the inventory: its state ("normal" when made), and the action lists its
// property node defines: the click actions of the state, the take actions, and the lists of the use
// targets, over and leave objects named in "objects" of "inventory_actions",
// "inventory_on_over_actions" and "inventory_on_leave_actions". Every list follows edits of its
// attribute. The holders are bound to the manager named by `scene_name`.
#include "game/engine/base/inventory/BaseInventorySlotGameObject.h"

#include "properties/popcap/PopCapPropertyHolder.h"

#include <map>
#include <memory>
#include <set>
#include <string>

namespace tovak::popcap_game::kr_engine {

class InventorySlotGameObject : public BaseInventorySlotGameObject {
public:
    // The settings of one use target, over object or leave object; `actions` is the map's list of
    // the name, which stays where it is while the map lives.
    struct ObjectData {
        BasicStrDup name;
        ActionList* actions = nullptr;
        bool remove_after_use = false;
        bool need_fly_back = false;
        bool remove_from_inventory = false;
        BasicStrDup scene_name;
        BasicStrDup over_object_cursor;
        std::shared_ptr<popcap::PopCapPropertyHolder> holder;
    };
    using Targets = std::map<BasicStrDup, ObjectData, BasicStrDup::Less>;

    InventorySlotGameObject();
    ~InventorySlotGameObject() override;

    // A version word 0, then the state.
    void save(io::OStream& out) const override;
    // Raises IOVersionException for a form newer than 0.
    void load(io::IStream& in) override;
    void update(float dt) override;
    void attach() override;
    void detach() override;

    const BasicStrDup& state() const override { return state_; }
    void set_state(const std::string& state) override;

    bool removes_from_hand(const std::string& target) const override;
    bool flies_back(const std::string& target) const override;
    bool removes_from_inventory(const std::string& target) const override;
    BasicStrDup over_object_cursor(const std::string& target) const override;
    std::shared_ptr<popcap::PopCapPropertyHolder> target_holder(const std::string& target) const override;
    void target_scenes(const std::string& target, std::set<std::string>& out) const override;
    bool is_target_in_scene(const std::string& target, const std::string& scene) const override;
    void add_target_scene(const std::string& target, const std::string& scene) override;
    const ActionList* target_actions(const std::string& target) const override;
    std::vector<std::string> use_target_names() const override;
    const ActionList& over_actions_of(const std::string& object) const override;
    const ActionList& leave_actions_of(const std::string& object) const override;

    const ActionList& click_actions() const override { return click_actions_; }
    const ActionList& take_actions() const { return take_actions_; }
    const Targets& use_targets() const { return use_targets_; }
    const Targets& over_targets() const { return over_targets_; }
    const Targets& leave_targets() const { return leave_targets_; }
    const std::map<std::string, ActionList>& use_actions() const { return use_actions_; }

    // The readers, each also the updater of its attribute.
    void read_click_actions(const std::string& text);
    void read_take_actions(const std::string& text);
    void read_target_actions(const std::string& text, ObjectData& entry);
    void read_use_targets(const std::string& text);
    void read_over_targets(const std::string& text);
    void read_leave_targets(const std::string& text);

private:
    void read_state();
    void read_side_targets(const std::string& text, Targets& targets, std::map<std::string, ActionList>& lists,
                           const popcap::PopCapPropertyHolder* node);
    const ObjectData* use_entry(const std::string& target) const;

    BasicStrDup state_;
    std::map<std::string, ActionList> use_actions_;
    std::map<std::string, ActionList> over_actions_;
    std::map<std::string, ActionList> leave_actions_;
    ActionList click_actions_;
    ActionList take_actions_;
    bool state_changed_ = false;
    Targets use_targets_;
    Targets over_targets_;
    Targets leave_targets_;
    std::shared_ptr<popcap::PopCapPropertyHolder> inventory_actions_holder_;
    std::shared_ptr<popcap::PopCapPropertyHolder> on_over_holder_;
    std::shared_ptr<popcap::PopCapPropertyHolder> on_leave_holder_;
    std::shared_ptr<popcap::PopCapPropertyHolder> state_holder_;
    std::shared_ptr<popcap::PopCapPropertyHolder> take_actions_holder_;
    // The updaters' way back to this object, cut when it goes.
    std::shared_ptr<InventorySlotGameObject*> self_ = std::make_shared<InventorySlotGameObject*>(this);
};

} // namespace tovak::popcap_game::kr_engine
