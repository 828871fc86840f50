#pragma once
// A picture in a scene the player takes into the inventory. It names its inventory slot, whether it
// is taken through the item dialog, the conditions under which it can be taken ("can_take") and the
// actions run on a click while it cannot ("cant_take_actions"). A click while it can be taken
// raises "click_inventory_item", which the inventory answers.
#include "game/engine/objects/MaterialSceneObject.h"

#include <functional>

namespace tovak::popcap_game::kr_engine {

class InventoryItemSceneObject : public MaterialSceneObject {
public:
    // Whether the player can reach and take the item now (the hint search's answer); until one is
    // installed every item counts as reachable.
    using ReachabilityTest = std::function<bool(InventoryItemSceneObject& item)>;
    static ReachabilityTest set_reachability_test(ReachabilityTest test);

    InventoryItemSceneObject() = default;
    InventoryItemSceneObject(const std::string& name, int deep_level);
    explicit InventoryItemSceneObject(const std::string& name) : InventoryItemSceneObject(name, 0) {}
    ~InventoryItemSceneObject() override;

    void save(io::OStream& out) const override;
    // Raises IOVersionException for a form newer than this class writes.
    void load(io::IStream& in) override;
    const char* class_name() const override { return "class tovak::popcap_game::kr_engine::InventoryItemSceneObject"; }
    void update(float dt) override;
    void attach() override;
    void detach() override;
    bool supports_auto_blink() const override { return true; }
    bool can_take() const override;
    void on_click(const math::Point2<int>& point) override;
    BasicStrDup default_cursor() const override;
    // Its own pictures and its inventory picture ("inventory/" and its name), which the inventory
    // slot draws as soon as it is taken.
    void collect_resources(ResourceList& list) override;

    const BasicStrDup& slot_name() const { return slot_name_; }
    bool take_by_dialog() const { return take_by_dialog_; }
    bool reachable_at_start() const { return reachable_at_start_; }
    bool reachability_pending() const { return reachability_pending_; }
    const std::shared_ptr<NamedProperties>& can_take_conditions() const { return can_take_conditions_; }
    const ActionList& cant_take_actions() const { return cant_take_actions_; }

protected:
    void save_item(io::OStream& out) const;
    void load_item(io::IStream& in);

private:
    BasicStrDup slot_name_;
    bool take_by_dialog_ = false;
    bool reachable_at_start_ = true;
    bool reachability_pending_ = true;
    std::shared_ptr<popcap::PopCapPropertyHolder> settings_holder_;
    ActionList cant_take_actions_;
    std::shared_ptr<popcap::PopCapPropertyHolder> cant_take_holder_;
    std::shared_ptr<NamedProperties> can_take_conditions_;
    std::shared_ptr<popcap::PopCapPropertyHolder> can_take_holder_;
    std::shared_ptr<InventoryItemSceneObject*> item_self_ = std::make_shared<InventoryItemSceneObject*>(this);
};

// An item the game treats as shared by all scenes.
class GlobalInventoryItemSceneObject : public InventoryItemSceneObject {
public:
    GlobalInventoryItemSceneObject() = default;
    GlobalInventoryItemSceneObject(const std::string& name, int deep_level) : InventoryItemSceneObject(name, deep_level)
    {}
    void save(io::OStream& out) const override;
    void load(io::IStream& in) override;
    const char* class_name() const override
    {
        return "class tovak::popcap_game::kr_engine::GlobalInventoryItemSceneObject";
    }
};

} // namespace tovak::popcap_game::kr_engine
