#pragma once
// The least forms of the engine's per-game objects (hints, tasks, guide, diary, map,
// zoomed content, touch mode, the play-through bot and their kin). Each is a saved class under its
// stored name with a record of its own (a version, 0 here, and nothing else yet); the classes that
// grow them replace these and keep the names. The engine creates them by name, so that nothing
// below it depends on the finished classes.
#include "game/logic/InventoryPanelHolder.h"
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
VELMORA_LEAST_GAME_OBJECT(GuideGameObject)
VELMORA_LEAST_GAME_OBJECT(InventoryItemTaskGameObject)
VELMORA_LEAST_GAME_OBJECT(SceneExitsShineGameObject)
#undef VELMORA_LEAST_GAME_OBJECT

// The maker of a close-up view's content: the creator registered under the node's "content_type"
// makes the content control over a holder on the zoom node, in the manager of the game's current
// scene. The finished factory (made by its stored name) registers the content kinds
// ("static_image", "static_text", "print_password").
class BaseZoomedContentFactory : public LeastGameObject {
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

// The touch-mode object as the engine reaches it: its view box, the move of the view back to a box,
// the gestures and the edge-scroll zone of its pan-and-zoom control, the exit a first tap selected
// and the exit under a touch. This form only records what it is told; the finished class (made by
// its stored name) drives the control, the hints and the toggle button.
class BaseTouchModeGameObject : public LeastGameObject {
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
    // The box the view shows (the scene's "store_zoom" keeps it).
    virtual View view_box() const { return view_; }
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
    const PanZoomControl& pan_zoom() const { return pan_zoom_; }
    // The gestures (off while an item is in hand or the scene's pan lock holds) and the edge-scroll
    // zone (200 while an item is in hand, else -1).
    virtual void set_pan_zoom_enabled(bool enabled) { pan_zoom_.enabled = enabled; }
    virtual void set_edge_scroll_zone(float width) { pan_zoom_.value = width; }
    // The exit a first tap selected (a second tap on it goes through).
    const std::string& selected_exit() const { return selected_exit_; }
    virtual void select_exit(const std::string& name) { selected_exit_ = name; }
    // The hints shown over the scene's exits (by exit name, at a point on screen), and the exit
    // whose hint lies within the radius of a point (whole pixels, truncated), empty when none.
    void set_exit_hint(const std::string& exit, const math::Point2<int>& at) { exit_hints_[exit] = at; }
    void remove_exit_hints() { exit_hints_.clear(); }
    virtual std::string find_exit_near(const math::Point2<int>& point, int radius) const;
    // Whether the touch hints are shown, and the button that toggles them.
    bool hints_visible() const { return hints_visible_; }
    virtual void set_hints_visible(bool visible) { hints_visible_ = visible; }
    virtual std::shared_ptr<popcap::Control> button() const { return button_; }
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
