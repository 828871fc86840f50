#pragma once
// The inventory item task: the items the player has to collect, each with how many are still
// missing. Level data sets it ("inventory_item_task"), every take counts its entry down, the task
// panel shows it, and while nothing is needed the inventory panel is held open.
#include "game/logic/GameObjects.h"
#include "tovak/popcap/gui/Control.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tovak::popcap_game::kr_engine {

class BaseInventoryGameObject;
class InventoryItemTaskGameObject;
class InventoryItemTaskControl;

class InventoryItemTaskGameObject : public BaseInventoryItemTaskGameObject {
public:
    struct Entry {
        std::string name;
        int32_t remaining = 0;
        int32_t total = 0;
    };

    InventoryItemTaskGameObject();
    const char* class_name() const override
    {
        return "class tovak::popcap_game::kr_engine::InventoryItemTaskGameObject";
    }
    void save(io::OStream& out) const override;
    // Raises IOVersionException for a form newer than 0, io::Failure for a damaged one.
    void load(io::IStream& in) override;
    void update(float dt) override;
    void attach() override;
    void detach() override;
    virtual void attach_task_panel(logic::ActionDispatcher& dispatcher,
                                   const std::shared_ptr<InventoryItemTaskControl>& control);

    // The entry accessors raise std::out_of_range ("invalid vector<T> subscript") for a bad index.
    unsigned item_task_size() const { return unsigned(entries_.size()); }
    const std::string& entry_name(unsigned index) const;
    bool entry_collected(unsigned index) const;
    int32_t entry_remaining(unsigned index) const;
    int32_t entry_total(unsigned index) const;
    int32_t view_type() const { return view_type_; }
    bool interface_off() const override { return control_concealed_; }
    bool inventory_held_open() const { return inventory_held_open_; }
    const std::shared_ptr<InventoryItemTaskControl>& control() const { return control_; }

private:
    void on_action(const logic::BaseAction& action);
    void on_custom_action(const NamedProperties& params);
    const Entry& entry(unsigned index) const;
    std::shared_ptr<BaseInventoryGameObject> inventory();

    int32_t view_type_ = 0;
    std::vector<Entry> entries_;
    std::weak_ptr<BaseInventoryGameObject> inventory_;
    std::shared_ptr<InventoryItemTaskControl> control_;
    bool control_concealed_;
    bool inventory_held_open_ = false;
    std::shared_ptr<logic::PacketActionRegistrator> registrator_;
};

} // namespace tovak::popcap_game::kr_engine
