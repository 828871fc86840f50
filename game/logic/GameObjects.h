#pragma once
// The least forms of the engine's per-game objects (inventory, hints, tasks, guide, diary, map,
// zoomed content, touch mode, the play-through bot and their kin). Each is a saved class under its
// stored name with a record of its own (a version, 0 here, and nothing else yet); the classes that
// grow them replace these and keep the names. The engine creates them by name, so that nothing
// below it depends on the finished classes.
#include "game/logic/InventoryShowController.h"
#include "game/logic/ObjectTree.h"

#include "resources/NamedProperties.h"
#include "tovak/Box2.h"
#include "tovak/Point2.h"
#include "tovak/popcap/gui/Control.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace tovak::popcap {
class Control;
class PopCapPropertyHolder;
} // namespace tovak::popcap
namespace tovak::popcap_game {
class BaseRenderable;
}

namespace tovak::popcap_game::logic {
struct BaseAction;
class PacketActionRegistrator;
} // namespace tovak::popcap_game::logic

namespace tovak::popcap_game::kr_engine {

// A per-game object whose record is its version alone.
class LeastGameObject : public logic::BaseGameObject {
public:
    void save(io::OStream& out) const override;
    // Raises IOVersionException for a record newer than this form.
    void load(io::IStream& in) override;
    // The interface-off flag of the elements that carry one (inventory, tasks, inventory item task).
    bool interface_off() const { return interface_off_; }
    void set_interface_off(bool off) { interface_off_ = off; }

private:
    bool interface_off_ = false;
};

#define VELMORA_LEAST_GAME_OBJECT(Name)                                                                                \
    class Name : public LeastGameObject {                                                                              \
    public:                                                                                                            \
        const char* class_name() const override { return "class tovak::popcap_game::kr_engine::" #Name; }              \
    };

VELMORA_LEAST_GAME_OBJECT(TasksGameObject)
VELMORA_LEAST_GAME_OBJECT(InventoryItemsByTypeGameObject)
VELMORA_LEAST_GAME_OBJECT(GuideGameObject)
VELMORA_LEAST_GAME_OBJECT(InventoryItemTaskGameObject)
VELMORA_LEAST_GAME_OBJECT(SceneExitsShineGameObject)
#undef VELMORA_LEAST_GAME_OBJECT

// The maker of a close-up view's content: the creator registered under the node's "content_type"
// makes the content control over a holder on the zoom node, in the manager of the game's current
// scene. The content kinds ("static_image", "static_text", "print_password") register themselves.
class ZoomedContentFactory : public LeastGameObject {
public:
    using Creator = std::function<std::shared_ptr<popcap::Control>(popcap::PopCapPropertyHolder& node)>;

    const char* class_name() const override { return "class tovak::popcap_game::kr_engine::ZoomedContentFactory"; }
    void register_creator(const std::string& type, Creator creator) { creators_[type] = std::move(creator); }
    // Empty for an empty type or a type without a creator.
    std::shared_ptr<popcap::Control> create(const std::string& type, const std::string& path) const;

private:
    std::map<std::string, Creator> creators_;
};

// The play-through bot's presence in a game, made with the bot's kind (which player it runs: 0 to
// 3). Its record is its version alone: a loaded one comes back of kind 0.
class BotPlayerGameObject : public LeastGameObject {
public:
    explicit BotPlayerGameObject(int32_t kind = 0) : kind_(kind) {}
    const char* class_name() const override { return "class tovak::popcap_game::kr_engine::BotPlayerGameObject"; }
    int32_t kind() const { return kind_; }

private:
    int32_t kind_;
};

// The scene tasks: what a scene asks to activate (recorded; the tasks themselves come later).
class SceneTasksGameObject : public LeastGameObject {
public:
    const char* class_name() const override { return "class tovak::popcap_game::kr_engine::SceneTasksGameObject"; }
    struct Activation {
        std::string scene, container, task, conditions_path, property_manager_id;
    };
    virtual void activate_scene_task(const std::string& scene, const std::string& container, const std::string& task,
                                     const std::string& conditions_path, const std::string& property_manager_id)
    {
        activations_.push_back({scene, container, task, conditions_path, property_manager_id});
    }
    const std::vector<Activation>& activations() const { return activations_; }

private:
    std::vector<Activation> activations_;
};

// The touch-mode object: its view box, the move of the view back to a box, and its pan-and-zoom
// control (enabled, and the value that a carried object sets).
class TouchModeGameObject : public LeastGameObject {
public:
    const char* class_name() const override { return "class tovak::popcap_game::kr_engine::TouchModeGameObject"; }
    struct View {
        float left = 0, top = 0, right = 0, bottom = 0;
        bool operator==(const View&) const = default;
    };
    struct PanZoomControl {
        bool enabled = true;
        float value = -1;
    };
    const View& view() const { return view_; }
    void set_view(const View& view) { view_ = view; }
    // Moves the view to the box over the seconds (at once in this form).
    virtual void move_view_to(const View& view, float seconds)
    {
        (void)seconds;
        view_ = view;
        ++view_moves_;
    }
    int view_moves() const { return view_moves_; }
    PanZoomControl& pan_zoom() { return pan_zoom_; }
    const PanZoomControl& pan_zoom() const { return pan_zoom_; }
    // The exit a first tap selected (a second tap on it goes through).
    const std::string& selected_exit() const { return selected_exit_; }
    void select_exit(const std::string& name) { selected_exit_ = name; }
    // The hints shown over the scene's exits (by exit name, at a point on screen), and the exit
    // whose hint lies within the radius of a point (whole pixels, truncated), empty when none.
    void set_exit_hint(const std::string& exit, const math::Point2<int>& at) { exit_hints_[exit] = at; }
    void remove_exit_hints() { exit_hints_.clear(); }
    virtual std::string find_exit_near(const math::Point2<int>& point, int radius) const;
    // Whether the touch hint markers are shown (building the markers is the finished class's), and
    // its button.
    bool hints_visible() const { return hints_visible_; }
    void set_hints_visible(bool visible) { hints_visible_ = visible; }
    const std::shared_ptr<popcap::Control>& button() const { return button_; }
    void set_button(std::shared_ptr<popcap::Control> button) { button_ = std::move(button); }

private:
    bool hints_visible_ = false;
    std::shared_ptr<popcap::Control> button_;
    std::string selected_exit_;
    std::map<std::string, math::Point2<int>> exit_hints_;
    View view_;
    int view_moves_ = 0;
    PanZoomControl pan_zoom_;
};

// An item of the inventory, as the scene input handler uses it: its name and its use entries by
// target name. "default" (the reaction to an object the item has no use for) and "any_click" (run
// on every use) are entries but no targets.
class InventoryItemGameObject : public LeastGameObject {
public:
    using ActionList = std::vector<std::shared_ptr<NamedProperties>>;
    struct UseEntry {
        ActionList actions;
        bool remove_after_use = false;
        bool need_fly_back = false;
        bool remove_from_inventory = false;
        std::vector<std::string> scene_names;      // empty: every scene
        std::string over_object_cursor = "normal"; // shown while the item in hand is over the target
        // The entry's node in the level data (its "scene_name" is written back there), when read
        // from one.
        std::string node_path, manager_id;
    };
    using UseEntries = std::map<std::string, UseEntry>;

    InventoryItemGameObject() = default;
    explicit InventoryItemGameObject(std::string name) : name_(std::move(name)) {}
    const char* class_name() const override { return "class tovak::popcap_game::kr_engine::InventoryItemGameObject"; }

    const std::string& name() const { return name_; }
    // The name of the item's scene object (the item's own name unless set) and the current state
    // of its slot ("normal" unless set); the in-hand picture is looked up by both.
    const std::string& scene_object_name() const { return object_name_.empty() ? name_ : object_name_; }
    void set_scene_object_name(std::string name) { object_name_ = std::move(name); }
    const std::string& slot_state() const { return slot_state_; }
    void set_slot_state(std::string state) { slot_state_ = std::move(state); }
    const UseEntries& use_entries() const { return entries_; }
    UseEntries& use_entries() { return entries_; }
    const UseEntry* use_entry(const std::string& target) const;
    bool empties_hand_after_use(const std::string& target) const;
    bool flies_back_after_use(const std::string& target) const;
    bool removed_after_use(const std::string& target) const;
    // The entry's cursor over the target; "normal" without an entry.
    std::string target_cursor(const std::string& target) const;
    bool applies_in_scene(const std::string& target, const std::string& scene) const;
    // Adds the scene to the target entry's scenes, and to its node's "scene_name" (the names in
    // order, joined by "; "). Nothing without an entry.
    void add_target_scene(const std::string& target, const std::string& scene);
    // The actions run when the item comes over a target and when it leaves it (empty when none).
    const ActionList& over_actions(const std::string& target) const;
    const ActionList& leave_actions(const std::string& target) const;
    std::map<std::string, ActionList>& over_actions() { return over_; }
    std::map<std::string, ActionList>& leave_actions() { return leave_; }

private:
    std::string name_;
    std::string object_name_;
    std::string slot_state_ = "normal";
    UseEntries entries_;
    std::map<std::string, ActionList> over_;
    std::map<std::string, ActionList> leave_;
};

// An inventory item shared by all scenes.
class GlobalInventoryItemGameObject : public InventoryItemGameObject {
public:
    using InventoryItemGameObject::InventoryItemGameObject;
    const char* class_name() const override
    {
        return "class tovak::popcap_game::kr_engine::GlobalInventoryItemGameObject";
    }
};

// The inventory's panel control as the scripts reach it: the slot of an item, by the item's name, is
// shown or hidden (hidden slots are remembered by item name).
class InventoryControl : public popcap::Control {
public:
    virtual void show_item_slot(const std::string& item, bool show);
    bool item_slot_hidden(const std::string& item) const { return hidden_slots_.count(item) != 0; }

private:
    std::set<std::string> hidden_slots_;
};

// The inventory: slots of item names by key, and the names whose taking is locked. Locks are
// counted: each lock wants one unlock; a name is forgotten at its last unlock. A slot that counts
// the objects of one kind is marked as such.
class InventoryGameObject : public LeastGameObject {
public:
    InventoryGameObject();
    ~InventoryGameObject() override;
    const char* class_name() const override { return "class tovak::popcap_game::kr_engine::InventoryGameObject"; }
    // While attached the inventory answers "click_inventory_item" and the custom actions of the bus
    // through the answer the engine installs (none until then).
    using ActionAnswer = std::function<void(InventoryGameObject&, const logic::BaseAction&)>;
    static void set_action_answer(ActionAnswer answer);
    void attach() override;
    void detach() override;
    // The item objects held, by name (the player takes them into the hand).
    using ItemObject = std::shared_ptr<InventoryItemGameObject>;
    void add_item_object(const ItemObject& item);
    ItemObject item_object(const std::string& name) const;
    void remove_item_object(const std::string& name);
    struct Slot {
        std::string key;
        std::vector<std::string> items;
        bool by_kind = false;
    };
    // Into the slot of the key, else into a new last slot.
    void add_item(const std::string& name, const std::string& key, bool by_kind = false);
    // The first item of the name; its slot goes when it empties.
    void remove_item(const std::string& name);
    bool holds_item(const std::string& name) const;
    // An item with its game object, into the slot of the key; the object is kept while the
    // inventory holds an item of its name.
    void add_item(const std::shared_ptr<InventoryItemGameObject>& item, const std::string& key);
    size_t slots_count() const { return slots_.size(); }
    const Slot& slot(size_t index) const { return slots_.at(index); }
    void move_slot(size_t from, size_t to);
    // The first slot whose top item has the name, or -1.
    int find_slot(const std::string& top_item) const;
    // false locks the name once more, true takes one lock off.
    void set_item_takeable(const std::string& name, bool takeable);
    bool is_item_takeable(const std::string& name) const { return !locks_.count(name); }
    // The panel's show controller: made by the maker the inventory's library installs at start-up
    // (none without one).
    const std::shared_ptr<InventoryShowController>& show_controller() const { return show_controller_; }
    using ShowControllerMaker = std::function<std::shared_ptr<InventoryShowController>(InventoryGameObject&)>;
    static void set_show_controller_maker(ShowControllerMaker maker);
    void set_show_controller(std::shared_ptr<InventoryShowController> c) { show_controller_ = std::move(c); }
    const std::shared_ptr<InventoryControl>& inventory_control() const { return control_; }
    void set_inventory_control(std::shared_ptr<InventoryControl> c) { control_ = std::move(c); }
    // The scene input handler ignores a primary press while items are on their way into the inventory.
    size_t pending_items() const { return pending_items_; }
    void set_pending_items(size_t count) { pending_items_ = count; }
    // The names of the items held, one per item, as the input handler's uses record them.
    const std::vector<std::string>& item_names() const { return items_; }
    void add_item_name(const std::string& name) { items_.push_back(name); }
    void remove_item_by_name(const std::string& name); // one item of that name, when any
    // An item that is a part of a compound item gives the two other names (A, B).
    bool compound_parts(const std::string& item, std::string& first, std::string& second) const;
    void set_compound_parts(const std::string& item, std::string first, std::string second)
    {
        compounds_[item] = {std::move(first), std::move(second)};
    }

    // The panel shows a window of the slots: scrolling makes a slot visible, a slot's index becomes
    // its place in the window, and each place has a spot (position and size on the panel).
    virtual void scroll_to_slot(int index);
    int first_visible_slot() const { return first_visible_; }
    void set_visible_slots(int count) { visible_slots_ = count; }
    int panel_index(int index) const { return index - first_visible_; }
    // The spot of a place in the window; an empty box for a place without a spot.
    virtual math::Box2<int> panel_spot(int panel_index) const;
    void set_panel_spots(std::vector<math::Box2<int>> spots) { spots_ = std::move(spots); }

private:
    std::vector<Slot> slots_;
    int first_visible_ = 0;
    int visible_slots_ = 1;
    std::vector<math::Box2<int>> spots_;
    std::map<std::string, int> locks_;
    std::shared_ptr<InventoryShowController> show_controller_;
    std::shared_ptr<InventoryControl> control_ = std::make_shared<InventoryControl>();
    size_t pending_items_ = 0;
    std::vector<std::string> items_;
    std::map<std::string, ItemObject> item_objects_;
    std::unique_ptr<logic::PacketActionRegistrator> connections_;
    std::map<std::string, std::pair<std::string, std::string>> compounds_;
};

class Ferrowick3InventoryGameObject : public InventoryGameObject {
public:
    const char* class_name() const override
    {
        return "class tovak::popcap_game::kr_engine::Ferrowick3InventoryGameObject";
    }
};

// The objects the scripts read as well.
class HintGameObject : public LeastGameObject {
public:
    const char* class_name() const override { return "class tovak::popcap_game::kr_engine::HintGameObject"; }
    float charge() const { return charge_; }
    void add_charge(float amount); // limited to 0 to 1
    float recharge_time() const { return recharge_time_; }
    void set_recharge_time(float seconds) { recharge_time_ = seconds; }
    bool hidden_mode() const { return hidden_mode_; }
    void set_hidden_mode(bool on) { hidden_mode_ = on; }
    // The hint button control ("hint" and "hint_button" of the scripts).
    const std::shared_ptr<popcap::Control>& button() const { return button_; }
    void set_button(std::shared_ptr<popcap::Control> button) { button_ = std::move(button); }
    // A hint marker handed over to be shown: raised as "add_renderable" (the scene's render set, the
    // layer) and remembered; with the inventory the panel opens for all its slots; with the sound
    // the "hint" sound is due. Dead markers drop out of the list when it is read.
    virtual void add_hint_renderable(std::shared_ptr<BaseRenderable> marker, int layer, bool with_inventory,
                                     bool with_sound);
    void hint_renderables(std::vector<std::shared_ptr<BaseRenderable>>& out);
    bool hint_sound_due() const { return hint_sound_due_; }

private:
    std::shared_ptr<popcap::Control> button_;
    std::vector<std::shared_ptr<BaseRenderable>> hint_renderables_;
    bool hint_sound_due_ = false;
    float charge_ = 0;
    float recharge_time_ = 0;
    bool hidden_mode_ = false;
};

// The sibling title's hint object.
class Ferrowick3HintGameObject : public HintGameObject {
public:
    const char* class_name() const override { return "class tovak::popcap_game::kr_engine::Ferrowick3HintGameObject"; }
};

class InfoGameObject : public LeastGameObject {
public:
    const char* class_name() const override { return "class tovak::popcap_game::kr_engine::InfoGameObject"; }
    const std::string& name() const { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }

private:
    std::string name_;
};

class DiaryGameObject : public LeastGameObject {
public:
    const char* class_name() const override { return "class tovak::popcap_game::kr_engine::DiaryGameObject"; }
    bool is_open() const { return open_; }
    void set_open(bool open) { open_ = open; }
    bool playing_add_record_effect() const { return playing_add_record_effect_; }
    void set_playing_add_record_effect(bool playing) { playing_add_record_effect_ = playing; }
    const std::shared_ptr<popcap::Control>& button() const { return button_; }
    void set_button(std::shared_ptr<popcap::Control> button) { button_ = std::move(button); }

private:
    bool open_ = false;
    bool playing_add_record_effect_ = false;
    std::shared_ptr<popcap::Control> button_;
};

class GlobalMapGameObject : public LeastGameObject {
public:
    const char* class_name() const override { return "class tovak::popcap_game::kr_engine::GlobalMapGameObject"; }
    bool is_map_open() const { return map_open_; }
    void set_map_open(bool open) { map_open_ = open; }
    const std::shared_ptr<popcap::Control>& button() const { return button_; }
    void set_button(std::shared_ptr<popcap::Control> button) { button_ = std::move(button); }

private:
    bool map_open_ = false;
    std::shared_ptr<popcap::Control> button_;
};

// The first object of the game whose dynamic type is T, or empty.
template <class T>
std::shared_ptr<T> find_game_object(const logic::BaseGame& game)
{
    for (size_t i = 0; i < game.game_objects_count(); ++i)
        if (auto found = std::dynamic_pointer_cast<T>(game.game_object_at(unsigned(i))))
            return found;
    return {};
}

} // namespace tovak::popcap_game::kr_engine
