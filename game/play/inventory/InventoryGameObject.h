#pragma once
// The player's inventory of one game: collected items as slot objects in stacks, one stack per slot
// (the last item on top, shown by the panel), the items flying into the panel, the items on their
// way out, the names that may not be taken now, the panel with its show controller, and the
// answers to the inventory's actions. No slot is empty; the items of a slot share its slot name.
#include "game/engine/base/inventory/BaseInventoryGameObject.h"
#include "game/engine/objects/MiniGameControls.h"
#include "game/play/inventory/InventorySlotGameObject.h"

#include "game/logic/Actions.h"

#include "tovak/Box2.h"

#include <functional>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Sexy {
class Image;
}

namespace tovak::popcap_game::kr_engine {

class CompoundItems;

// It is also the inventory a mini-game's lock takes its placed items out of.
class InventoryGameObject : public BaseInventoryGameObject, public ItemInventory {
public:
    using SlotPtr = std::shared_ptr<InventorySlotGameObject>;
    using Slot = std::vector<SlotPtr>;
    // Ordered by the owner's identity.
    using SlotSet = std::set<SlotPtr, std::owner_less<SlotPtr>>;
    using InFlight = std::map<SlotPtr, bool, std::owner_less<SlotPtr>>;
    using TakenItems = std::set<std::shared_ptr<InventoryItemSceneObject>, std::owner_less<>>;

    // Starts with the panel out of the interface when the interface mode "inventory" is off.
    InventoryGameObject();
    ~InventoryGameObject() override;

    // Version 4: the slots, the flights, the leaving items, the taken scene items, the names not
    // takeable, the interface-off byte, the first visible slot and the open count.
    void save(io::OStream& out) const override;
    // Reads every older version; a newer one raises IOVersionException, and a count the bytes left
    // cannot hold fails the stream.
    void load(io::IStream& in) override;
    const char* class_name() const override { return "class tovak::popcap_game::kr_engine::InventoryGameObject"; }
    void update(float dt) override;
    void added() override;
    void removed() override;
    void attach() override;
    void detach() override;

    virtual std::shared_ptr<BaseInventoryControl> create_control();
    virtual std::shared_ptr<InventoryShowController>
    create_show_controller(const std::shared_ptr<BaseInventoryControl>& control);
    virtual void attach_control(logic::ActionDispatcher& dispatcher,
                                const std::shared_ptr<BaseInventoryControl>& control);
    // Empty here: the caller flies the picture itself.
    virtual std::shared_ptr<BaseRenderable> create_fly_renderable(const std::shared_ptr<Sexy::Image>& picture,
                                                                  const math::Point2<int>& position,
                                                                  const std::shared_ptr<BaseInventoryControl>& control,
                                                                  int window_position);
    // The flight of an item taken from the item dialog, to the cell it will have in the opened panel.
    virtual std::shared_ptr<BaseRenderable>
    create_fly_from_dialog_renderable(const std::shared_ptr<Sexy::Image>& picture, const math::Point2<int>& start,
                                      const std::shared_ptr<BaseInventoryControl>& control, int cell);

    // BaseInventoryGameObject
    unsigned slots_count() const override { return unsigned(slots_.size()); }
    unsigned slot_size(unsigned index) const override;
    std::shared_ptr<BaseInventorySlotGameObject> slot_object(unsigned index, unsigned place) const override;
    int find_slot(const std::string& name) const override;
    bool find_item_slot(const BasicStrDup& name) const override;
    bool is_takeable(const BasicStrDup& name) const override { return not_takeable_.count(name.str()) == 0; }
    bool is_busy() const override { return !in_flight_.empty(); }
    bool is_interface_off() const override { return interface_off_; }
    void compact_slots(const std::string& name) override;
    // The lock's taking out of a placed item: as compact_slots.
    void remove_item(const std::string& name) override { compact_slots(name); }
    void move_slot(unsigned from, unsigned to) override;
    void make_slot_visible(int& index) override;
    std::weak_ptr<InventoryShowController> show_controller() const override { return show_controller_; }
    std::weak_ptr<BaseInventoryControl> inventory_panel() const override { return control_; }
    void add_scene_item(const std::shared_ptr<InventoryItemSceneObject>& item) override;
    void add_items_by_type(const std::string& scene, const std::shared_ptr<ItemsByType>& kind) override;
    bool find_compound_in_inventory(const std::string& name, std::string& result, std::string& partner) const override;

    // The top item of the slot; the standard out-of-range error for a bad index.
    std::weak_ptr<InventorySlotGameObject> slot_item(unsigned index) const;
    std::weak_ptr<BaseInventoryControl> inventory_control() const { return control_; }
    bool is_open() const { return open_count_ != 0; }
    int32_t open_count() const { return open_count_; }
    int32_t first_visible() const { return first_visible_; }
    void set_first_visible(int32_t first) { first_visible_ = first < 0 ? 0 : first; }
    void open();
    void close();
    // The index the item will have: its slot name's slot, else past the slots and the flights.
    unsigned slot_index_for(const InventorySlotGameObject& item) const;
    void place_item(const SlotPtr& item);
    void add_item(const SlotPtr& item);
    void item_landed(const std::weak_ptr<InventorySlotGameObject>& item);
    SlotPtr make_slot_object(const std::shared_ptr<InventoryItemSceneObject>& item) const;
    static const char* inventory_group_name() { return "inventory"; }

    const InFlight& in_flight() const { return in_flight_; }
    const std::list<SlotPtr>& leaving() const { return leaving_; }
    const TakenItems& taken_items() const { return taken_items_; }
    const std::list<float>& hide_timers() const { return hide_timers_; }
    const CompoundItems* compound_items() const { return compound_items_.get(); }

    // Where the usage-statistics events go (the statistics client when empty).
    using StatisticsSink = std::function<void(const std::string& event)>;
    static StatisticsSink set_statistics_sink(StatisticsSink sink);

private:
    void on_action(const logic::BaseAction& action);
    void on_custom_action(const NamedProperties& params);
    void make_control();
    void flush();
    void take_clicked_item(const std::shared_ptr<InventoryItemSceneObject>& item);
    void take_from_dialog(const std::string& name);
    void take_at_once(const std::shared_ptr<InventoryItemSceneObject>& item);
    SlotPtr make_global_item(const std::string& name);
    void fly(const SlotPtr& item, const std::shared_ptr<BaseRenderable>& flight, int layer);
    void show_panel(int32_t slots);
    void switch_interface_mode(const std::string& modes);
    logic::BaseScene* current_scene() const;

    std::vector<Slot> slots_;
    std::list<SlotPtr> leaving_;
    TakenItems taken_items_;
    std::map<std::string, int32_t> not_takeable_;
    InFlight in_flight_;
    std::shared_ptr<BaseInventoryControl> control_;
    std::shared_ptr<InventoryShowController> show_controller_;
    std::shared_ptr<CompoundItems> compound_items_;
    bool interface_off_ = false;
    int32_t open_count_ = 0;
    int32_t first_visible_ = 0;
    std::shared_ptr<logic::PacketActionRegistrator> registrator_;
    std::shared_ptr<EventConnections> renderables_;
    std::list<float> hide_timers_;
    // The renderable of each flight (not saved): a flight whose renderable dies without landing
    // lands on the next update.
    std::map<SlotPtr, std::weak_ptr<BaseRenderable>, std::owner_less<SlotPtr>> flights_;
    // The landing callbacks' way back to this object (the screen may keep a flight longer).
    std::shared_ptr<InventoryGameObject*> self_ = std::make_shared<InventoryGameObject*>(this);
};

} // namespace tovak::popcap_game::kr_engine
