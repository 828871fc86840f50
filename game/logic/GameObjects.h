#pragma once
// The engine's per-game objects as the layers below the game objects see them: the interfaces of
// the hint, task, scene-task, info, diary and map objects (their classes live above the engine,
// which makes them by their stored names), and the least forms of the zoomed content, touch mode and
// the play-through bot's maker (a saved class under its stored name whose record is its version, 0 here).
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

// The play-through bot as the engine reaches it: the name a saved game stores it under, and the
// maker of a bot of a kind (which player it runs) that the developer tools install. Without a maker
// no bot is made.
inline constexpr const char* bot_player_class_name = "class tovak::popcap_game::kr_engine::BotPlayerGameObject";
using BotPlayerMaker = std::function<std::shared_ptr<logic::BaseGameObject>(int32_t kind)>;
BotPlayerMaker set_bot_player_maker(BotPlayerMaker maker);
std::shared_ptr<logic::BaseGameObject> make_bot_player(int32_t kind); // empty without a maker

// The scene tasks as the engine sees them: the scene's own "set_hint" registers one.
class BaseSceneTasksGameObject : public logic::BaseGameObject {
public:
    virtual void add_scene_task(const std::string& scene, const std::string& object, const std::string& name,
                                const std::string& conditions_path, const std::string& property_manager_id) = 0;
    virtual bool has_task(const std::string& scene, const std::string& name) const = 0;
};

// The task list, which the conditions "task_active" and "task_complete" ask, and the item task; the
// scripts read whether each is on the interface.
class BaseTasksGameObject : public logic::BaseGameObject {
public:
    virtual bool is_task_active(const std::string& name) const = 0;
    virtual bool is_task_complete(const std::string& name) const = 0;
    virtual bool interface_off() const = 0;
    // The active tasks in the order they were given (the design marks overlay lists them).
    virtual std::vector<std::string> active_task_names() const { return {}; }
};

class BaseInventoryItemTaskGameObject : public logic::BaseGameObject {
public:
    virtual bool interface_off() const = 0;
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
    // The area the view must keep covered while a close-up is open (the scene sets it to the
    // close-up's rectangle each frame), or none (all 0).
    const math::Box2<int>& allowed_area() const { return allowed_area_; }
    virtual void set_allowed_area(const math::Box2<int>& area) { allowed_area_ = area; }
    virtual void clear_allowed_area() { allowed_area_ = {}; }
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
    math::Box2<int> allowed_area_;
};

// The hint object as the engine and the scripts see it: its battery (0 to 1), its button, and the
// hint renderables it shows.
class BaseHintGameObject : public logic::BaseGameObject {
public:
    virtual float charge() const = 0;
    virtual void add_charge(float delta) = 0; // limited to 0 to 1
    virtual float charge_time() const = 0;    // before the difficulty factor
    virtual bool button_concealed() const = 0;
    virtual std::shared_ptr<popcap::Control> control() const = 0;
    // Hands the renderable to the screen (layer, order 0) and keeps it; with the inventory the panel
    // opens for all its slots until the renderable dies; with the sound the "hint" sound is due.
    virtual void show_hint_renderable(std::shared_ptr<BaseRenderable> renderable, int layer, bool opens_inventory,
                                      bool sound) = 0;
    virtual bool hints_shown() const = 0;
    virtual void remove_all_hints() = 0;
    virtual float direct_hint_price() const = 0;
    // The scene in which the hint found elsewhere is given once the player arrives there.
    virtual void set_delayed_hint_scene(const std::string& scene) = 0;
    // A kept hint renderable whose anchor lies nearer than the radius to the point.
    virtual bool has_hint_near(const math::Point2<int>& point, int radius) const = 0;
};

// The game information the info button shows ("set_game_info").
class BaseInfoGameObject : public logic::BaseGameObject {
public:
    virtual const std::string& game_info_key() const = 0;
};

// The diary and the global map as the scripts, the exits and the automatic player see them.
class BaseDiaryGameObject : public logic::BaseGameObject {
public:
    virtual bool is_open() const = 0;
    virtual bool is_playing_add_record_effect() const = 0;
    virtual std::shared_ptr<popcap::Control> button_control() const = 0;
};

class BaseGlobalMapGameObject : public logic::BaseGameObject {
public:
    virtual bool is_map_open() const = 0;
    virtual std::shared_ptr<popcap::Control> button_control() const = 0;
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

// The first object of the game whose class name is the text, or empty.
std::shared_ptr<logic::BaseGameObject> find_game_object_of_class(const logic::BaseGame& game, const char* class_name);

} // namespace tovak::popcap_game::kr_engine
