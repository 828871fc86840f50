#pragma once
// The engine scene's input handler: it turns the pointer, touch and key events of one scene into
// presses and clicks on the scene's objects, clicks on its exits, miss clicks, hovers and cursors.
// A scene makes one when it joins a game and owns it as one of its objects; while attached it is in
// the in-game screen's list of input handlers. Its input locks are all of its state a saved game
// holds (the version 2, then the saved lock count). What the pointer carries (an inventory item or a
// scene object) is its hand's, which it owns; the operations on the carried item and object below
// are the hand's.
#include "game/engine/base/inventory/BaseInventoryGameObject.h"
#include "game/engine/core/input/SceneHand.h"
#include "game/logic/BaseInputHandler.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Sexy {
class Image;
}
namespace tovak::popcap {
class PopCapPropertyHolder;
}
namespace tovak::popcap_game {
class BaseRenderable;
class ImageRenderable;
class NamedProperties;
} // namespace tovak::popcap_game

namespace tovak::popcap_game::logic {
struct BaseAction;
class PacketActionRegistrator;
} // namespace tovak::popcap_game::logic

namespace tovak::popcap_game::kr_engine {

class ClickPenaltySceneObject;
class BaseInventoryGameObject;
class BaseInventorySlotGameObject;
class BaseTouchModeGameObject;
class NecessaryObjectsByContourSceneObject;
class NecessaryObjectsByNameSceneObject;
class NecessaryObjectsByTypeSceneObject;
class ItemInHandRenderable;
class KestrelRoadGame;
class KestrelRoadScene;
class MaterialSceneObject;
class ObjectInHandSceneObject;
class RenderableSceneObject;

class KestrelRoadSceneInputHandler : public logic::BaseInputHandler, private SceneHandOwner {
public:
    using Point = math::Point2<int>;

    KestrelRoadSceneInputHandler();
    ~KestrelRoadSceneInputHandler() override;

    void save(io::OStream& out) const override;
    // A stored lock count that no lock_input can make (negative, or above most_locks) loads as no
    // lock, and so do a record without a count (cut, or of no known version) and the locks of a
    // version 1 form: games of that form locked this counter for the diary and the map, whose
    // windows a loaded game shows closed, so no loaded window owns them. The locks of a version 2
    // form are the scripts' (the "enable_input" records) and load as they were.
    void load(io::IStream& in) override;
    const char* class_name() const override
    {
        return "class tovak::popcap_game::kr_engine::KestrelRoadSceneInputHandler";
    }
    void update(float elapsed) override;
    void attach() override;
    void detach() override;
    void mouse_move(bool handled) override;
    void mouse_down(bool handled) override;
    // A release over the object it pressed clicks it. Whether the release is a miss is judged on the
    // object before its click runs, and what the click raises for the handler is answered after it.
    void mouse_up(bool handled) override;
    void touch_down(int id, Point& position, bool handled, bool primary) override;
    void touch_move(int id, Point& position, bool handled) override;
    void touch_up(int id, Point& position, bool handled) override;
    void key_down(int key) override;
    void key_up(int key) override;
    // The game's "game/click_anim" played once at the position (none without the animation).
    virtual std::shared_ptr<BaseRenderable> play_click_animation(const Point& position);
    virtual void miss_click();

    bool input_enabled() const;
    // Ready for input: no lock held, and the effect of its own (an object flying back) has ended,
    // though its update may not have dropped it yet.
    bool ready_for_input() const;
    // enable false adds a lock, true removes one, from the saved or the script counter; a removal
    // that finds no lock is ignored, and so is a lock past most_locks, far more than any game's
    // scripts nest, so that a counter never overflows. The cursor then shows "disabled" while input
    // is locked.
    void lock_input(bool enable, bool saved);
    static constexpr int32_t most_locks = 65535;
    bool hands_empty() const { return hand_.empty(); }
    // In no scene, dropping, turning, or being shown or hidden.
    bool object_busy(MaterialSceneObject& object) const;
    // Free for a press: not busy, except that a drop with its click flag set leaves it free.
    bool object_free(MaterialSceneObject& object) const;
    std::shared_ptr<MaterialSceneObject> hovered_object() const;
    void block_drag_in_radius(int32_t radius);
    void block_tap_hold_drag() { touch_hold_pending_ = false; }
    bool cursor_event_handled() const { return cursor_event_handled_; }
    // While a pointer or touch event is being handled, a script may cancel it: the scripts after
    // the one that cancelled it do not receive it, and the handler does nothing further with it (a
    // cancelled press or release presses or clicks nothing). Outside such an event nothing happens.
    void cancel_event()
    {
        if (event_in_progress_)
            event_cancelled_ = true;
    }
    bool event_in_progress() const { return event_in_progress_; }
    bool event_cancelled() const { return event_cancelled_; }
    const std::string& exit_under_pointer() const { return exit_under_pointer_; }
    const std::string& pressed_exit() const { return pressed_exit_; }

    // Sends "set_cursor" when the name differs from the one last sent.
    void set_cursor(const std::string& name);
    const std::string& permanent_cursor() const { return permanent_cursor_; }
    const std::string& current_cursor() const { return current_cursor_; }

    // The topmost visible scene object whose point test holds at the point (containers' items only
    // inside their container's frame), or empty.
    static std::shared_ptr<MaterialSceneObject> hit_test(const KestrelRoadScene& scene, const Point& point,
                                                         const MaterialSceneObject* skip, bool above_interface_only);
    // Exits: the exit under a point unless an object of a higher deep level covers it, the touch
    // mode's exit hint, and going through an exit.
    std::string exit_at(const Point& point, int32_t deep_level) const;
    std::string touch_exit_at(const Point& point) const;
    void go_through_exit(const std::string& name);

    // Whether the in-game screen's control is shown with all its parents (true until the game
    // screen installs its own question).
    static std::function<bool()> set_scene_view_visible_query(std::function<bool()> query);

    // What the handler asks of the action runtime above the engine core: playing a common sound by
    // name and running an action list on behalf of a scene. Unset hooks do nothing.
    struct Hooks {
        std::function<void(const std::string&)> play_sound;
        std::function<void(const std::vector<std::shared_ptr<NamedProperties>>&, logic::BaseScene&)> run_actions;
        // A usage-statistics event (the application's statistics when unset).
        std::function<void(const std::string&)> statistics;
        // The scene an action of the object's current state leads to; empty when none.
        std::function<std::string(MaterialSceneObject&, logic::BaseScene&)> leads_to_scene;
        // The objects of the scene on which some global inventory item is used in that scene.
        std::function<void(const logic::BaseScene&, std::set<std::string>&)> global_item_targets;
        // A common sound by name, or one of its numbered variants at random when it has them.
        std::function<void(const std::string&)> play_sound_variant;
    };
    static Hooks set_hooks(Hooks hooks);

    std::weak_ptr<NecessaryObjectsByNameSceneObject> wanted_by_name() const { return wanted_by_name_; }
    std::weak_ptr<NecessaryObjectsByTypeSceneObject> wanted_by_type() const { return wanted_by_type_; }
    std::weak_ptr<NecessaryObjectsByContourSceneObject> wanted_by_contour() const { return wanted_by_contour_; }

    int32_t saved_locks() const { return saved_locks_; }
    int32_t script_locks() const { return script_locks_; }
    bool button_down() const { return button_down_; }
    std::shared_ptr<MaterialSceneObject> pressed_object() const { return pressed_object_.lock(); }
    bool reset_pending() const { return hand_.reset_pending(); }
    bool reset_with_fly_back() const { return hand_.reset_with_fly_back(); }
    int32_t drag_block_radius() const { return drag_block_radius_; }
    const Point& press_position() const { return press_position_; }

    // What the pointer carries.
    SceneHand& hand() { return hand_; }
    const SceneHand& hand() const { return hand_; }

    // The inventory item carried by the pointer, selected or flying back.
    using ItemPtr = SceneHand::ItemPtr;
    void take_item_from_inventory(const ItemPtr& item, bool just_select, bool drag)
    {
        hand_.take_item_from_inventory(item, just_select, drag);
    }
    void take_into_hand(const ItemPtr& item) { hand_.take_into_hand(item); }
    void reset_item_in_hand(bool fly_back) { hand_.reset_item_in_hand(fly_back); }
    std::shared_ptr<MaterialSceneObject> find_item_target() { return hand_.find_item_target(); }
    // The target search for the over-target look: its third group of candidates is the objects on
    // which any global inventory item is used in this scene.
    std::shared_ptr<MaterialSceneObject> find_highlight_target() { return hand_.find_highlight_target(); }
    // The names of those objects, gathered once per scene name.
    const std::set<std::string>& linked_objects(const logic::BaseScene& scene) { return hand_.linked_objects(scene); }
    void use_item_in_hand() { hand_.use_item_in_hand(); }
    void use_item_on_target(const ItemPtr& item, const std::shared_ptr<MaterialSceneObject>& target)
    {
        hand_.use_item_on_target(item, target);
    }
    virtual void update_target_hint(bool hide) { hand_.default_target_hint(hide); }
    std::shared_ptr<MaterialSceneObject> item_target() const { return hand_.item_target(); }
    void set_item_in_hand_angle(float angle) { hand_.set_item_in_hand_angle(angle); }
    void set_item_in_hand_offset(const Point& offset) { hand_.set_item_in_hand_offset(offset); }
    const ItemPtr& item_in_hand() const { return hand_.item_in_hand(); }
    const ItemPtr& selected_item() const { return hand_.selected_item(); }
    const ItemPtr& returning_item() const { return hand_.returning_item(); }
    bool item_follows_pointer() const { return hand_.item_follows_pointer(); }
    const std::shared_ptr<ItemInHandRenderable>& hand_renderable() const { return hand_.hand_renderable(); }
    bool target_hint_shown() const { return hand_.target_hint_renderable() != nullptr; }
    const std::shared_ptr<BaseRenderable>& item_fly_back_renderable() const { return hand_.item_fly_back_renderable(); }
    const std::shared_ptr<BaseRenderable>& target_hint_renderable() const { return hand_.target_hint_renderable(); }
    const std::shared_ptr<BaseRenderable>& object_fly_back_renderable() const
    {
        return hand_.object_fly_back_renderable();
    }
    const std::shared_ptr<ImageRenderable>& object_contour_renderable() const
    {
        return hand_.object_contour_renderable();
    }
    // The hand renderable of an item (the drawing layer installs its own; this form's otherwise):
    // (item, contour setting, contour setting in touch input).
    using HandMaker = SceneHand::HandMaker;
    static HandMaker set_hand_renderable_maker(HandMaker maker)
    {
        return SceneHand::set_hand_renderable_maker(std::move(maker));
    }
    static const HandMaker& hand_renderable_maker() { return SceneHand::hand_renderable_maker(); }
    virtual std::shared_ptr<ItemInHandRenderable> make_hand_renderable(const ItemPtr& item)
    {
        return hand_.make_default_hand_renderable(item);
    }
    virtual std::shared_ptr<BaseRenderable>
    make_item_fly_back_renderable(const std::shared_ptr<Sexy::Image>& image, const Point& offset,
                                  const std::shared_ptr<BaseInventoryGameObject>& inventory, const std::string& item);
    // The touch-mode pan and zoom: frozen (disabled, value 200) while carrying, else as the scene
    // allows (value -1).
    void freeze_pan_zoom(bool carrying);
    std::shared_ptr<BaseTouchModeGameObject> touch_mode_object() const;
    // The contour of a carried object's picture, or empty.
    std::shared_ptr<ImageRenderable> make_object_contour(RenderableSceneObject& object)
    {
        return hand_.make_object_contour(object);
    }

    // The scene object carried by the pointer.
    void take_object_into_hand(const std::shared_ptr<ObjectInHandSceneObject>& object, bool follow)
    {
        hand_.take_object_into_hand(object, follow);
    }
    void move_object_in_hand() { hand_.move_object_in_hand(); }
    bool use_object_in_hand() { return hand_.use_object_in_hand(); }
    void drop_object_in_hand(bool fly_back) { hand_.drop_object_in_hand(fly_back); }
    void end_object_in_hand() { hand_.end_object_in_hand(); }
    std::shared_ptr<ObjectInHandSceneObject> object_in_hand() const { return hand_.object_in_hand(); }
    bool object_follows_pointer() const { return hand_.object_follows_pointer(); }
    const Point& grab_offset() const { return hand_.grab_offset(); }
    // The top of the visible area on screen, which a carried object never leaves (0 by default).
    static void set_screen_top(int y) { SceneHand::set_screen_top(y); }

protected:
    KestrelRoadScene* scene() const;
    std::string leads_to_scene(MaterialSceneObject& object, KestrelRoadScene& scene) const;
    static const Hooks& installed_hooks();
    // The cursor of a move with the item in hand: the item's cursor over its target, the normal one
    // elsewhere (unless a permanent cursor is set).
    virtual void choose_item_cursor(const std::shared_ptr<MaterialSceneObject>& target)
    {
        hand_.default_item_cursor(target);
    }

private:
    // What the hand asks of its handler.
    const Point& pointer_position() const override { return current_position(); }
    bool pointer_pressed() const override { return button_down_; }
    const Point& pointer_press_position() const override { return press_position_; }
    KestrelRoadScene* hand_scene() const override { return scene(); }
    KestrelRoadGame* hand_game() const override { return game(); }
    bool preparing_scenes() const override { return preparing(); }
    std::shared_ptr<MaterialSceneObject> object_under(const Point& point) const override;
    bool busy_object(MaterialSceneObject& object) const override { return object_busy(object); }
    void announce_renderable(const std::shared_ptr<BaseRenderable>& renderable, int render_set, int layer) override
    {
        announce(renderable, render_set, layer);
    }
    void run_item_actions(const ActionList& actions) override { run_actions(actions); }
    void show_cursor(const std::string& name) override { set_cursor(name); }
    bool cursor_fixed() const override { return !permanent_cursor_.empty(); }
    void freeze_for_carry(bool carrying) override { freeze_pan_zoom(carrying); }
    std::shared_ptr<ItemInHandRenderable> hand_renderable_of(const ItemPtr& item) override
    {
        return make_hand_renderable(item);
    }
    std::shared_ptr<BaseRenderable> item_flight(const std::shared_ptr<Sexy::Image>& image, const Point& start,
                                                const std::shared_ptr<BaseInventoryGameObject>& inventory,
                                                const std::string& item) override
    {
        return make_item_fly_back_renderable(image, start, inventory, item);
    }
    void target_hint_changed(bool hide) override { update_target_hint(hide); }
    void item_cursor_over(const std::shared_ptr<MaterialSceneObject>& target) override { choose_item_cursor(target); }
    std::string scene_led_to(MaterialSceneObject& object, KestrelRoadScene& scene) const override
    {
        return leads_to_scene(object, scene);
    }
    void play_hand_sound(const std::string& name) const override;
    std::function<void(const std::string&)> sound_player() const override;
    void report_statistics(const std::string& event) const override;
    void global_item_targets(const logic::BaseScene& scene, std::set<std::string>& out) const override;

    void run_actions(const std::vector<std::shared_ptr<NamedProperties>>& actions);
    KestrelRoadGame* game() const;
    bool preparing() const;  // the scene is current and a scene is being prepared
    bool transition() const; // a scene-change effect is on display
    bool running() const;
    void on_action(const logic::BaseAction& action);
    void on_custom_action(const NamedProperties& params);
    void choose_cursor(bool running);
    // Whether a release over the object (none: over nothing) is a miss candidate, judged as the
    // player clicked it; judge_miss plays the miss of a candidate unless the penalty is off.
    bool misses(MaterialSceneObject* found) const;
    void judge_miss(bool missed);
    void answer_held_records();
    void announce(const std::shared_ptr<BaseRenderable>& renderable, int render_set, int layer);
    bool wanted(MaterialSceneObject& object) const;
    void rebind();
    // The game scripts, then the scene's script objects, receive an input event.
    enum class ScriptEvent { move, press, release, touch_down, touch_move, touch_up, key_down, key_up };
    // True when a script cancelled the event.
    bool offer_to_scripts(ScriptEvent event, int value, const Point& position);
    class EventScope;
    // While a release runs and judges its click, or a long press clicks the container under the
    // item in hand, the handler's own records that the click raises ("custom_action",
    // "container_opened", "take_item_from_inventory") wait and are answered in order once the
    // release or the long press is done: neither hears its own click's records half way.
    class HeldRecords;

    mutable std::weak_ptr<BaseTouchModeGameObject> touch_mode_object_; // found on first use
    std::shared_ptr<MaterialSceneObject> hovered_object_;
    std::weak_ptr<MaterialSceneObject> pressed_object_;
    std::string exit_under_pointer_;
    std::string pressed_exit_;
    std::string touch_press_exit_; // the exit whose hint lay near the press, in touch input
    Point press_position_{0, 0};
    bool button_down_ = false;
    Point long_press_position_{0, 0};
    Point still_position_{0, 0};
    float hold_time_ = 0;
    float touch_hold_time_ = 0;
    bool touch_hold_pending_ = false;
    Point touch_start_position_{0, 0};
    int32_t script_locks_ = 0;
    int32_t saved_locks_ = 0;
    int32_t drag_block_radius_ = 0;
    Point drag_block_center_{0, 0};
    std::string permanent_cursor_;
    std::string current_cursor_;
    bool cursor_event_handled_ = false;
    bool event_in_progress_ = false;
    bool event_cancelled_ = false;
    bool holding_records_ = false;
    std::vector<std::function<void()>> held_records_;
    std::unique_ptr<logic::PacketActionRegistrator> registrator_;
    std::weak_ptr<ClickPenaltySceneObject> click_penalty_;
    std::weak_ptr<NecessaryObjectsByNameSceneObject> wanted_by_name_;
    std::weak_ptr<NecessaryObjectsByTypeSceneObject> wanted_by_type_;
    std::weak_ptr<NecessaryObjectsByContourSceneObject> wanted_by_contour_;
    bool rebind_pending_ = true;
    SceneHand hand_{*this};
};

} // namespace tovak::popcap_game::kr_engine
