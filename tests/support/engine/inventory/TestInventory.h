/*
 * Models the inventory as an ordered list of slots, each a stack of item names with the top item
 * last. Item objects live apart in a map by name, so a name can be held without an object, and
 * slot_object then makes a plain one on request. Removing the last item of a slot removes the slot
 * and shifts the later indexes down. The panel supplies the number of visible slots, from which
 * make_slot_visible works out the scroll position. Items answer questions about their use from
 * entries by target name, with fixed defaults for a target that has no entry.
 */
#pragma once
// Stand-ins of the inventory and its items for the engine's tests, which meet the inventory only
// through the engine's interfaces: slots of item names by slot key, items with use entries set by
// the test, a counting show controller and a panel whose slot spots the test sets.
#include "tests/support/engine/inventory/CountingShowController.h"

#include "game/engine/base/inventory/BaseInventoryGameObject.h"

#include "tovak/Box2.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace enginetest {

namespace kr = tovak::popcap_game::kr_engine;
using tovak::BasicStrDup;

// The slot name is always the item's own name, while item_name gives the scene object's name once
// that is set. Saving and loading do nothing, so the test's settings don't pass through a stream.
class InventoryItemGameObject : public kr::BaseInventorySlotGameObject {
public:
    // What happens when the item is used on one target. The three flags are read together:
    // remove_from_inventory also takes the item out of the hand and overrules need_fly_back.
    struct UseEntry {
        ActionList actions;
        bool remove_after_use = false;
        bool need_fly_back = false;
        bool remove_from_inventory = false;
        std::vector<std::string> scene_names; // empty: every scene
        std::string over_object_cursor = "normal";
    };
    using UseEntries = std::map<std::string, UseEntry>;

    InventoryItemGameObject() = default;
    explicit InventoryItemGameObject(std::string name) : name_(std::move(name)) {}
    const char* class_name() const override { return "class tovak::popcap_game::kr_engine::InventoryItemGameObject"; }
    void save(tovak::io::OStream&) const override {}
    void load(tovak::io::IStream&) override {}

    const std::string& name() const { return name_; }
    // The name of the item's scene object, which the item's pictures are named after (its own name
    // unless set).
    void set_scene_object_name(std::string name) { object_name_ = std::move(name); }
    void set_slot_state(std::string state) { state_ = BasicStrDup(state); }
    // Gives the map itself, so a test can add or change entries at any time and the next query
    // sees it.
    UseEntries& use_entries() { return entries_; }
    std::map<std::string, ActionList>& over_actions() { return over_; }
    std::map<std::string, ActionList>& leave_actions() { return leave_; }
    bool global = false;

    BasicStrDup scene_name() const override { return BasicStrDup(std::string(global ? "common_scene" : "")); }
    BasicStrDup sub_scene() const override { return BasicStrDup(); }
    BasicStrDup item_name() const override { return BasicStrDup(object_name_.empty() ? name_ : object_name_); }
    BasicStrDup slot_name() const override { return BasicStrDup(name_); }
    BasicStrDup property_path() const override { return BasicStrDup(); }
    const BasicStrDup& state() const override { return state_; }
    void set_state(const std::string& state) override { state_ = BasicStrDup(state); }
    // True for a target without an entry. With an entry whose flags are all false the item stays
    // in the hand.
    bool removes_from_hand(const std::string& t) const override
    {
        const UseEntry* e = entry(t);
        return !e || e->remove_after_use || e->remove_from_inventory;
    }
    // An unknown target sends the item back. A known one needs both need_fly_back and
    // remove_after_use: with need_fly_back alone the item never leaves the hand, so the answer is
    // false.
    bool flies_back(const std::string& t) const override
    {
        const UseEntry* e = entry(t);
        return !e || (e->need_fly_back && e->remove_after_use && !e->remove_from_inventory);
    }
    // False for an unknown target, unlike the two methods above: the item leaves the hand and
    // flies back but stays in the inventory.
    bool removes_from_inventory(const std::string& t) const override
    {
        const UseEntry* e = entry(t);
        return e && e->remove_from_inventory;
    }
    BasicStrDup over_object_cursor(const std::string& t) const override
    {
        const UseEntry* e = entry(t);
        return BasicStrDup(e ? e->over_object_cursor : std::string("normal"));
    }
    std::shared_ptr<tovak::popcap::PopCapPropertyHolder> target_holder(const std::string&) const override
    {
        return nullptr;
    }
    // Replaces what the set held before. An empty result means no limit on scenes, and an unknown
    // target gives it too.
    void target_scenes(const std::string& t, std::set<std::string>& out) const override
    {
        out.clear();
        if (const UseEntry* e = entry(t))
            out.insert(e->scene_names.begin(), e->scene_names.end());
    }
    // Reads the empty set as every scene, so an unknown target counts as present in any scene.
    bool is_target_in_scene(const std::string& t, const std::string& scene) const override
    {
        std::set<std::string> scenes;
        target_scenes(t, scenes);
        return scenes.empty() || scenes.count(scene) != 0;
    }
    // The first scene added to an entry with an empty list narrows it from every scene to that
    // one. A target without an entry is ignored, and a scene added twice is merged when
    // target_scenes fills its set.
    void add_target_scene(const std::string& t, const std::string& scene) override
    {
        if (auto found = entries_.find(t); found != entries_.end())
            found->second.scene_names.push_back(scene);
    }
    // Null means the target has no entry, while an entry without actions gives a pointer to an
    // empty list. The pointer leads into entries_, so it is good until that entry is erased.
    const ActionList* target_actions(const std::string& t) const override
    {
        const UseEntry* e = entry(t);
        return e ? &e->actions : nullptr;
    }
    // The names come in the map's sorted order, not in the order the test added them.
    std::vector<std::string> use_target_names() const override
    {
        std::vector<std::string> names;
        for (const auto& [name, e] : entries_)
            names.push_back(name);
        return names;
    }
    const ActionList& over_actions_of(const std::string& o) const override { return list(over_, o); }
    const ActionList& leave_actions_of(const std::string& o) const override { return list(leave_, o); }
    // Taken into the hand by a click, as the demo's items are, unless the test sets the list.
    const ActionList& click_actions() const override { return click_; }
    ActionList& click_list() { return click_; }

private:
    // Looks up with find rather than the index operator, which would create an entry and so turn
    // the unknown-target defaults into those of a blank entry.
    const UseEntry* entry(const std::string& t) const
    {
        auto found = entries_.find(t);
        return found == entries_.end() ? nullptr : &found->second;
    }
    static const ActionList& list(const std::map<std::string, ActionList>& lists, const std::string& name)
    {
        // Shared by all the lookups that find nothing, so that a reference can be returned without
        // pointing at a temporary.
        static const ActionList none;
        auto found = lists.find(name);
        return found == lists.end() ? none : found->second;
    }

    std::string name_;
    std::string object_name_;
    BasicStrDup state_{std::string("normal")};
    UseEntries entries_;
    std::map<std::string, ActionList> over_;
    std::map<std::string, ActionList> leave_;
    ActionList click_{std::make_shared<tovak::popcap_game::NamedProperties>(BasicStrDup("take_from_inventory"))};
};

using GlobalInventoryItemGameObject = InventoryItemGameObject;

// A panel of spots set by the test (slot i uses spot i modulo their count).
class InventoryControl : public kr::BaseInventoryControl {
public:
    // Without spots the panel reports no slots and gives default boxes.
    std::vector<tovak::math::Box2<int>> spots;
    int panel_slot_count() const override { return int(spots.size()); }
    tovak::math::Point2<int> panel_slot_position(int i) const override { return spot(i).position(); }
    tovak::math::Point2<int> panel_slot_target(int i) const override { return spot(i).position(); }
    tovak::math::Dimensions2<int> panel_slot_dimensions(int i) const override { return spot(i).dimensions(); }
    bool is_cursor_over_panel() const override { return false; }
    // Keeps the hidden names only, so an item never mentioned counts as shown. Repeating a call
    // changes nothing.
    void set_item_slot_shown(const std::string& item, bool shown) override
    {
        if (shown)
            hidden_.erase(item);
        else
            hidden_.insert(item);
    }
    bool is_item_slot_shown(const std::string& item) const override { return hidden_.count(item) == 0; }
    bool item_slot_hidden(const std::string& item) const { return !is_item_slot_shown(item); }

private:
    tovak::math::Box2<int> spot(int i) const
    {
        if (spots.empty())
            return {};
        // Adding n before the second modulo keeps negative indexes in range: with 3 spots, slot 4
        // uses spot 1, and slot -1 gives (-1 + 3) % 3, spot 2. The empty case must return earlier,
        // since n would be zero here.
        const int n = int(spots.size());
        return spots[size_t(((i % n) + n) % n)];
    }
    std::set<std::string> hidden_;
};

// Slots are found by key when adding and by item name when searching or removing. The class owns
// its panel and show controller and hands them to the engine as weak pointers.
class InventoryGameObject : public kr::BaseInventoryGameObject {
public:
    // Items are stacked bottom to top. The by_kind flag is set when the slot is made, and later
    // additions to the same key leave it as it was.
    struct Slot {
        std::string key;
        std::vector<std::string> items;
        bool by_kind = false;
    };
    const char* class_name() const override { return "class tovak::popcap_game::kr_engine::InventoryGameObject"; }
    void save(tovak::io::OStream&) const override {}
    void load(tovak::io::IStream&) override {}

    // Into the slot of the key, else a new last slot.
    void add_item(const std::string& name, const std::string& key, bool by_kind = false)
    {
        for (Slot& slot : slots_)
            if (slot.key == key) {
                slot.items.push_back(name);
                return;
            }
        slots_.push_back({key, {name}, by_kind});
    }
    // Files the name first, then keeps the object. A second item of the same name adds another
    // copy to the slots but replaces the object, which then stands for all the copies.
    void add_item(const std::shared_ptr<InventoryItemGameObject>& item, const std::string& key)
    {
        add_item(item->name(), key);
        items_[item->name()] = item;
    }
    std::shared_ptr<InventoryItemGameObject> item_object(const std::string& name) const
    {
        auto found = items_.find(name);
        return found == items_.end() ? nullptr : found->second;
    }
    bool holds_item(const std::string& name) const { return find_item_slot(BasicStrDup(name)); }
    void remove_item(const std::string& name) { compact_slots(name); }
    // Locks are counted, so they can nest: after two calls with false, one call with true leaves a
    // count of 1 and the item still locked, and the next erases the entry. Unlocking an item that
    // has no lock does nothing.
    void set_item_takeable(const std::string& name, bool takeable)
    {
        if (!takeable)
            ++locks_[name];
        else if (auto found = locks_.find(name); found != locks_.end() && --found->second <= 0)
            locks_.erase(found);
    }
    // Throws std::out_of_range for a bad index, as slot_size and slot_object do.
    const Slot& slot(size_t i) const { return slots_.at(i); }
    void set_compound_parts(const std::string& item, std::string result, std::string partner)
    {
        compounds_[item] = {std::move(result), std::move(partner)};
    }
    void set_busy(bool busy) { busy_ = busy; }
    void set_interface_off(bool off) { off_ = off; }
    void set_inventory_control(std::shared_ptr<InventoryControl> panel) { panel_ = std::move(panel); }
    const std::shared_ptr<InventoryControl>& inventory_control() const { return panel_; }
    // Needs a panel: call it before the panel is replaced by null, or after a new one is set.
    void set_panel_spots(std::vector<tovak::math::Box2<int>> spots) { panel_->spots = std::move(spots); }
    // The item names, slot by slot, bottom to top.
    std::vector<std::string> item_names() const
    {
        std::vector<std::string> names;
        for (const Slot& slot : slots_)
            names.insert(names.end(), slot.items.begin(), slot.items.end());
        return names;
    }
    // The inventory holds the controller, and show_controller gives a weak pointer that expires
    // once nobody else holds a replaced one.
    void set_show_controller(std::shared_ptr<tovak::popcap_game::kr_engine::InventoryShowController> c)
    {
        shower_ = std::move(c);
    }
    int first_visible_slot() const { return first_; }
    std::vector<std::shared_ptr<kr::InventoryItemSceneObject>> scene_items_added;
    std::vector<std::string> kinds_added;

    unsigned slots_count() const override { return unsigned(slots_.size()); }
    unsigned slot_size(unsigned i) const override { return unsigned(slots_.at(i).items.size()); }
    std::shared_ptr<kr::BaseInventorySlotGameObject> slot_object(unsigned i, unsigned place) const override
    {
        const std::string& name = slots_.at(i).items.at(place);
        if (auto found = item_object(name))
            return found;
        // A name added without an object gets a fresh item on every call. It isn't stored, so
        // settings made on it are lost and two calls give different objects.
        return std::make_shared<InventoryItemGameObject>(name);
    }
    // Looks at the top item of each slot only: with a slot holding a then b, b is found and a
    // gives -1, although find_item_slot finds both.
    int find_slot(const std::string& name) const override
    {
        for (size_t i = 0; i < slots_.size(); ++i)
            if (!slots_[i].items.empty() && slots_[i].items.back() == name)
                return int(i);
        return -1;
    }
    bool find_item_slot(const BasicStrDup& name) const override
    {
        for (const Slot& slot : slots_)
            if (std::find(slot.items.begin(), slot.items.end(), name.str()) != slot.items.end())
                return true;
        return false;
    }
    // Tests just for the presence of a count, which works because set_item_takeable erases a count
    // once it falls to zero. A name not held at all is takeable too.
    bool is_takeable(const BasicStrDup& name) const override { return locks_.count(name.str()) == 0; }
    bool is_busy() const override { return busy_; }
    bool is_interface_off() const override { return off_; }
    // Takes out one copy, the lowest in the first slot that holds the name. An unknown name
    // changes nothing.
    void compact_slots(const std::string& name) override
    {
        for (size_t i = 0; i < slots_.size(); ++i) {
            auto& items = slots_[i].items;
            if (auto found = std::find(items.begin(), items.end(), name); found != items.end()) {
                items.erase(found);
                if (items.empty())
                    slots_.erase(slots_.begin() + std::ptrdiff_t(i));
                // The object must stay while another copy of the name is held, or slot_object
                // would replace the test's item with a plain one.
                if (!find_item_slot(BasicStrDup(name)))
                    items_.erase(name);
                // Stops at the first copy. The slot may just have been erased, so neither the
                // items reference nor the index may be used further.
                return;
            }
        }
    }
    // The target index is the slot's place after the move. With slots A B C, moving 0 to 2 leaves
    // B C, then inserts A at 2, giving B C A. An index out of range leaves the order alone.
    void move_slot(unsigned from, unsigned to) override
    {
        if (from >= slots_.size() || to >= slots_.size())
            return;
        // Copied first, since the erase below destroys the original.
        Slot moving = slots_[from];
        slots_.erase(slots_.begin() + from);
        slots_.insert(slots_.begin() + to, moving);
    }
    // Scrolls only when the slot lies outside the visible range, then turns the index into a place
    // on the panel. With 3 visible slots and first_ at 0, index 5 sets first_ to 3 and becomes 2;
    // index 1 would then set first_ back to 0 and stay 1.
    void make_slot_visible(int& index) override
    {
        // At least one slot counts as visible, even without a panel or spots, so that the range is
        // never empty.
        const int v = panel_ ? std::max(1, panel_->panel_slot_count()) : 1;
        if (index < first_ || index >= first_ + v)
            first_ = std::max(0, index - v + 1);
        index -= first_;
    }
    std::weak_ptr<tovak::popcap_game::kr_engine::InventoryShowController> show_controller() const override
    {
        return shower_;
    }
    std::weak_ptr<kr::BaseInventoryControl> inventory_panel() const override { return panel_; }
    void add_scene_item(const std::shared_ptr<kr::InventoryItemSceneObject>& item) override;
    void add_items_by_type(const std::string&, const std::shared_ptr<kr::ItemsByType>& kind) override;
    // The two outputs are written only when the item has a compound set; otherwise they keep the
    // caller's values.
    bool find_compound_in_inventory(const std::string& name, std::string& result, std::string& partner) const override
    {
        auto found = compounds_.find(name);
        if (found == compounds_.end())
            return false;
        result = found->second.first;
        partner = found->second.second;
        return true;
    }

private:
    std::vector<Slot> slots_;
    // Holds just the items added as objects, so a name in a slot may be absent here.
    std::map<std::string, std::shared_ptr<InventoryItemGameObject>> items_;
    std::map<std::string, int> locks_;
    // By item name: the result first, then the partner.
    std::map<std::string, std::pair<std::string, std::string>> compounds_;
    std::shared_ptr<tovak::popcap_game::kr_engine::InventoryShowController> shower_ =
        std::make_shared<CountingShowController>();
    std::shared_ptr<InventoryControl> panel_ = std::make_shared<InventoryControl>();
    bool busy_ = false;
    bool off_ = false;
    int first_ = 0;
};

} // namespace enginetest
