#pragma once
// What the pointer carries in a scene, for the scene input handler that owns it: an inventory item
// (selected, taken into the hand, flying back), the search for the item's target under it and the
// use of the item on that target, and a scene object taken into the hand, moved, used and dropped.
// It holds no saved state. It reaches its handler through SceneHandOwner alone; the handler's
// overridable hooks (the hand renderable, the flight back, the target hint, the item cursor) stay
// the handler's and are called through it.
#include "tovak/Point2.h"

#include <cstdint>
#include <functional>
#include <map>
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
class BaseScene;
}

namespace tovak::popcap_game::kr_engine {

class BaseInventoryGameObject;
class BaseInventorySlotGameObject;
class ItemInHandRenderable;
class KestrelRoadGame;
class KestrelRoadScene;
class MaterialSceneObject;
class ObjectInHandSceneObject;
class RenderableSceneObject;

// Whole pixels between two points: the square root of the squared distance, truncated.
int pixel_distance(const math::Point2<int>& a, const math::Point2<int>& b);

// What the hand asks of the input handler that owns it.
class SceneHandOwner {
public:
    using Point = math::Point2<int>;
    using ItemPtr = std::shared_ptr<BaseInventorySlotGameObject>;
    using ActionList = std::vector<std::shared_ptr<NamedProperties>>;

    virtual const Point& pointer_position() const = 0;
    virtual bool pointer_pressed() const = 0; // the button is down
    virtual const Point& pointer_press_position() const = 0;
    virtual KestrelRoadScene* hand_scene() const = 0;
    virtual KestrelRoadGame* hand_game() const = 0;
    virtual bool preparing_scenes() const = 0; // the scene is current and a scene is being prepared
    // The topmost object under the point, as the handler's hit test finds it.
    virtual std::shared_ptr<MaterialSceneObject> object_under(const Point& point) const = 0;
    virtual bool busy_object(MaterialSceneObject& object) const = 0;
    virtual void announce_renderable(const std::shared_ptr<BaseRenderable>& renderable, int render_set, int layer) = 0;
    virtual void run_item_actions(const ActionList& actions) = 0;
    virtual void show_cursor(const std::string& name) = 0;
    virtual bool cursor_fixed() const = 0; // a permanent cursor is set
    virtual void freeze_for_carry(bool carrying) = 0;
    virtual std::shared_ptr<ItemInHandRenderable> hand_renderable_of(const ItemPtr& item) = 0;
    virtual std::shared_ptr<BaseRenderable> item_flight(const std::shared_ptr<Sexy::Image>& image, const Point& start,
                                                        const std::shared_ptr<BaseInventoryGameObject>& inventory,
                                                        const std::string& item) = 0;
    virtual void target_hint_changed(bool hide) = 0;
    virtual void item_cursor_over(const std::shared_ptr<MaterialSceneObject>& target) = 0;
    // The scene an action of the object's current state leads to; empty when none.
    virtual std::string scene_led_to(MaterialSceneObject& object, KestrelRoadScene& scene) const = 0;
    virtual void play_hand_sound(const std::string& name) const = 0;
    // A player of common sounds that outlives the handler (for flights).
    virtual std::function<void(const std::string&)> sound_player() const = 0;
    virtual void report_statistics(const std::string& event) const = 0;
    // The objects of the scene on which some global inventory item is used in that scene.
    virtual void global_item_targets(const logic::BaseScene& scene, std::set<std::string>& out) const = 0;

protected:
    ~SceneHandOwner() = default;
};

class SceneHand {
public:
    using Point = math::Point2<int>;
    using ItemPtr = std::shared_ptr<BaseInventorySlotGameObject>;
    // The hand renderable of an item: (item, contour setting, contour setting in touch input).
    using HandMaker = std::function<std::shared_ptr<ItemInHandRenderable>(const ItemPtr&, bool, bool)>;
    // A pressed object, or a selected item, moved further than this many pixels is dragged.
    static constexpr int drag_take_radius = 20;

    explicit SceneHand(SceneHandOwner& owner);
    ~SceneHand();
    SceneHand(const SceneHand&) = delete;
    SceneHand& operator=(const SceneHand&) = delete;

    bool empty() const { return !item_in_hand_ && object_in_hand_.expired(); }
    // The contour settings of "root/common/input_handler", read as the handler attaches.
    void read_settings();
    // What the handler's detach drops: the settings, the object's flight and contour, then the item,
    // without a flight.
    void detach();
    // The handler's update: a pending reset, the item following the pointer, ended flights and hints,
    // a carried object that left its scene.
    void update();
    // A press held still with the item in hand: a container under the pointer, else (the item
    // following the pointer) a container or close-up under the drawn item, is clicked.
    void long_press();
    // A pending reset of the item ("reset_item_in_hand"), made at the next update.
    void request_reset(bool fly_back);
    bool reset_pending() const { return reset_pending_; }
    bool reset_with_fly_back() const { return reset_with_fly_back_; }

    void take_item_from_inventory(const ItemPtr& item, bool just_select, bool drag);
    void take_into_hand(const ItemPtr& item);
    // A selected item dragged from where it was selected is taken into the hand.
    void take_selected_when_dragged();
    void reset_item_in_hand(bool fly_back);
    std::shared_ptr<MaterialSceneObject> find_item_target();
    std::shared_ptr<MaterialSceneObject> find_highlight_target();
    const std::set<std::string>& linked_objects(const logic::BaseScene& scene);
    // A press with an item selected: outside touch input the item is taken into the hand; the
    // object under it, unless busy, becomes its target.
    void choose_target_at_press();
    void use_item_in_hand();
    void use_item_on_target(const ItemPtr& item, const std::shared_ptr<MaterialSceneObject>& target);
    // A move with the item in hand: the target, its over and leave actions, the cursor, the look.
    void move_with_item();
    // The handler's own target hint (the default of its update_target_hint).
    void default_target_hint(bool hide);
    // The cursor over the target (the default of the handler's choose_item_cursor).
    void default_item_cursor(const std::shared_ptr<MaterialSceneObject>& target);
    // A container opening under the item changes its look at once.
    void container_opened();
    // A touch ends: the item that does not follow the pointer is drawn where it ended.
    void touch_ended();
    void stop_following() { item_follows_pointer_ = false; }
    std::shared_ptr<MaterialSceneObject> item_target() const { return item_target_.lock(); }
    void set_item_in_hand_angle(float angle);
    void set_item_in_hand_offset(const Point& offset);
    const ItemPtr& item_in_hand() const { return item_in_hand_; }
    const ItemPtr& selected_item() const { return selected_item_; }
    const ItemPtr& returning_item() const { return returning_item_; }
    bool item_follows_pointer() const { return item_follows_pointer_; }
    const std::shared_ptr<ItemInHandRenderable>& hand_renderable() const { return hand_renderable_; }
    const std::shared_ptr<BaseRenderable>& item_fly_back_renderable() const { return item_fly_back_renderable_; }
    const std::shared_ptr<BaseRenderable>& target_hint_renderable() const { return target_hint_renderable_; }
    const std::shared_ptr<BaseRenderable>& object_fly_back_renderable() const { return object_fly_back_renderable_; }
    const std::shared_ptr<ImageRenderable>& object_contour_renderable() const { return object_contour_renderable_; }
    static HandMaker set_hand_renderable_maker(HandMaker maker);
    static const HandMaker& hand_renderable_maker();
    // The installed maker's renderable, else this form's (the default of the handler's make_hand_renderable).
    std::shared_ptr<ItemInHandRenderable> make_default_hand_renderable(const ItemPtr& item) const;

    void take_object_into_hand(const std::shared_ptr<ObjectInHandSceneObject>& object, bool follow);
    void move_object_in_hand();
    bool use_object_in_hand();
    void drop_object_in_hand(bool fly_back);
    void end_object_in_hand();
    // A carried object that does not follow the pointer starts following it.
    void follow_pointer() { object_follows_pointer_ = true; }
    std::shared_ptr<ObjectInHandSceneObject> object_in_hand() const { return object_in_hand_.lock(); }
    bool object_follows_pointer() const { return object_follows_pointer_; }
    const Point& grab_offset() const { return grab_offset_; }
    std::shared_ptr<ImageRenderable> make_object_contour(RenderableSceneObject& object) const;
    static void set_screen_top(int y);

private:
    // The candidates: the item's named targets and the containers, then the objects that react to
    // any item (targets), or the objects global items are used on (highlight), or only those (linked).
    enum class Search { targets, highlight, linked };
    // first_hit (when given) tells whether a named target or a container was hit.
    std::shared_ptr<MaterialSceneObject> search_targets(Search search, bool* first_hit = nullptr);
    // The steps of the search, in its order.
    const RenderableSceneObject* open_close_up(const KestrelRoadScene& s, std::shared_ptr<MaterialSceneObject>& held);
    std::shared_ptr<MaterialSceneObject> target_by_name(const KestrelRoadScene& s, const std::string& name,
                                                        const RenderableSceneObject* close_up);
    void add_named_targets(BaseInventorySlotGameObject& item, const KestrelRoadScene& s,
                           const RenderableSceneObject* close_up);
    void add_containers_and_reacting(KestrelRoadScene& s, const RenderableSceneObject* close_up, bool highlight);
    std::vector<std::shared_ptr<MaterialSceneObject>> hits_under(ItemInHandRenderable& probe, const KestrelRoadScene& s,
                                                                 size_t first_count, bool* first_hit);
    std::shared_ptr<MaterialSceneObject> nearest_hit(const std::vector<std::shared_ptr<MaterialSceneObject>>& hits,
                                                     const BaseInventorySlotGameObject& item) const;
    bool reachable(const KestrelRoadScene& s, MaterialSceneObject& object, const RenderableSceneObject* close_up) const;
    enum : uint8_t { kind_container = 1, kind_fader = 2 };
    const std::vector<uint8_t>& material_kinds(const KestrelRoadScene& s);
    // The usage-statistics event of a use.
    void report_use(const BaseInventorySlotGameObject& item, const MaterialSceneObject* target) const;

    SceneHandOwner& owner_;
    ItemPtr item_in_hand_;
    ItemPtr returning_item_;
    ItemPtr selected_item_;
    std::shared_ptr<ItemInHandRenderable> hand_renderable_;
    bool item_follows_pointer_ = false;
    std::shared_ptr<BaseRenderable> item_fly_back_renderable_;
    std::shared_ptr<BaseRenderable> target_hint_renderable_;
    // The target whose highlight ended as it was made (no picture): not shown again, nor sounded,
    // until the pointer leaves that target.
    std::weak_ptr<MaterialSceneObject> target_hint_spent_on_;
    std::shared_ptr<BaseRenderable> object_fly_back_renderable_;
    std::shared_ptr<ImageRenderable> object_contour_renderable_;
    std::unique_ptr<popcap::PopCapPropertyHolder> settings_;
    bool contour_for_item_in_hand_ = false;
    bool contour_for_item_in_hand_touch_mode_ = false;
    Point selection_position_{0, 0};
    std::weak_ptr<MaterialSceneObject> item_target_;
    bool reset_pending_ = false;
    bool reset_with_fly_back_ = true;
    std::weak_ptr<ObjectInHandSceneObject> object_in_hand_;
    Point object_position_{0, 0};
    Point object_home_{0, 0}; // the carried object's own place
    Point grab_offset_{0, 0};
    bool object_follows_pointer_ = false;
    std::string object_state_before_hand_ = "normal";
    // Scene objects found by name for the target search, per scene name; misses are kept too.
    std::map<std::string, std::map<std::string, std::weak_ptr<MaterialSceneObject>>> target_cache_;
    // The objects on which a global inventory item is used, per scene name; kept for good.
    std::map<std::string, std::set<std::string>> link_cache_;
    // The classes of the scene's material objects by index, for one version of its list.
    const KestrelRoadScene* kinds_scene_ = nullptr;
    uint64_t kinds_revision_ = 0;
    std::vector<uint8_t> material_kinds_;
    // The target search's lists, kept to spare their allocation at every move.
    std::vector<std::shared_ptr<MaterialSceneObject>> candidates_, reacting_;
};

} // namespace tovak::popcap_game::kr_engine
