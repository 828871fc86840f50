#pragma once
// A container: a clickable picture (a chest, a drawer) that opens into a magnified close-up of other
// objects of its scene, its items. Opening shows the items, has the scene draw a band of deep
// levels magnified (a zoom block), darkens the rest behind a fader, frames and clips the close-up
// and lifts chosen objects over the frame; closing undoes it. Its frame object and the geometry of
// the close-up live here too.
#include "game/engine/objects/ContainerFaderSceneObject.h"
#include "game/engine/objects/ContainerFrameSceneObject.h"
#include "game/engine/objects/MaterialSceneObject.h"

#include "game/logic/ObjectTree.h"

#include <climits>
#include <list>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace tovak::popcap_game::kr_engine {

class ContainerSceneObject;
class ZoomFromPointContainerRenderable;

// The first object of the class with the name in the scene's order; null when none.
template <class T>
std::shared_ptr<T> find_scene_object_named(const logic::BaseScene& scene, const std::string& name);

// The scene's containers, in scene order.
void collect_containers(std::vector<std::shared_ptr<ContainerSceneObject>>& list, const logic::BaseScene& scene);

// The layout of a close-up, apart from any scene.
namespace container_zoom {

struct Rect {
    float left = 0, top = 0, right = 0, bottom = 0;
    float width() const { return right - left; }
    float height() const { return bottom - top; }
    bool operator==(const Rect&) const = default;
};

// W x H the full play size, w x h the current one, (ox, oy) its offset on the screen; the scene's
// "max_zoom_auto_scale" and "scene_*_offset" keys.
struct Screen {
    float full_width = 1280, full_height = 768;
    float width = 1280, height = 768;
    float offset_x = 0, offset_y = 0;
    float max_scale = 1;
    int left_offset = 0, right_offset = 0, top_offset = 0, bottom_offset = 0;
};

struct Zoom {
    Rect source, target;
    float k = 1;
};

// The close-up covering the whole screen, for the active zone as a rectangle.
Zoom full_screen(const Rect& zone, const Screen& screen);
// The close-up in a frame: the items' bounds and the active zone (relative to the bounds' corner).
// A bounds touching both sides of the scene sits in the middle of the free space (share 0.5); a
// zone side of 0 adds no bound to the scale (both 0: the scene's largest scale).
Zoom framed(const Rect& bounds, const math::Point2<int>& zone_position, const math::Dimensions2<int>& zone_size,
            const Screen& screen);

} // namespace container_zoom

class ContainerSceneObject : public MaterialSceneObject {
public:
    struct ZoomBlockData {
        container_zoom::Rect source, target;
        std::string name;
        int32_t zero_a = 0, zero_b = 0;
        int32_t first_deep_level = 0, last_deep_level = 0;
    };
    struct ClipRectData {
        int32_t layer = 0, sub_layer = 0;
        int32_t left = 0, top = 0, right = 0, bottom = 0;
        int32_t first_deep_level = 0, last_deep_level = 0;
    };

    ContainerSceneObject();
    ContainerSceneObject(const std::string& name, int deep_level);
    explicit ContainerSceneObject(const std::string& name) : ContainerSceneObject(name, 0) {}
    ~ContainerSceneObject() override;

    void save(io::OStream& out) const override;
    void load(io::IStream& in) override;
    const char* class_name() const override { return "class tovak::popcap_game::kr_engine::ContainerSceneObject"; }
    void update(float dt) override;
    // Its own pictures and those of the frame it makes as it opens, which it draws as soon as it is
    // open.
    void collect_resources(ResourceList& list) override;
    void attach() override;
    void detach() override;
    bool can_take() const override { return enabled_; }
    void on_click(const math::Point2<int>& point) override;

    // Queries
    bool is_open() const { return open_; }
    bool can_open();
    bool contains_item(const std::string& name) const { return items_.count(name) != 0; }
    bool contains_hidden_item(const std::string& name) const { return hidden_items_.count(name) != 0; }
    // Something is still there to take: an inventory item or a progress object of its items that
    // its scene holds, the one named "gone" (on its way out) aside.
    bool holds_items(const std::string& gone = {}) const;
    bool need_fader() const { return need_fader_; }
    bool opaque_full_screen() const { return opaque_full_screen_; }
    bool is_zooming() const { return zoom_renderable_ != nullptr; }
    bool enabled() const { return enabled_; }
    void set_enabled(bool on) { enabled_ = on; } // as "enable_container" sets it, without its actions
    // A container with its own zoom view draws it above the scene's zoomed layers from this level.
    bool own_zoom() const { return own_zoom_; }
    int32_t own_zoom_level() const { return own_zoom_level_; }
    void set_own_zoom(bool on, int32_t level)
    {
        own_zoom_ = on;
        own_zoom_level_ = level;
    }
    bool closable() const { return closable_; }
    bool fader_attached() const { return fader_attached_; }
    bool opening() const { return opening_; }
    float opening_left() const { return opening_left_; }
    float disable_countdown() const { return disable_countdown_; }
    bool open_pending() const { return open_pending_; }
    bool min_deep_level_set() const { return min_deep_level_set_; }
    int32_t min_deep_level() const { return min_deep_level_; }
    const ActionList& cant_open_actions() const { return cant_open_actions_; }
    const ActionList& on_close_actions() const { return on_close_actions_; }
    const ActionList& on_open_actions() const { return on_open_actions_; }
    const math::Point2<int>& active_zone_position() const { return active_zone_position_; }
    const math::Dimensions2<int>& active_zone_dimensions() const { return active_zone_dimensions_; }
    const std::shared_ptr<popcap::PopCapPropertyHolder>& container_properties() const { return container_properties_; }
    const std::set<std::string>& items() const { return items_; }
    std::set<std::string>& items() { return items_; }
    const std::set<std::string>& hidden_items() const { return hidden_items_; }
    const std::set<std::string>& added_items() const { return added_items_; }
    const std::set<std::string>& over_frame_objects() const { return over_frame_objects_; }
    const std::shared_ptr<ContainerFaderSceneObject>& fader() const { return fader_; }
    const std::shared_ptr<ZoomBlockData>& zoom_block() const { return zoom_block_; }
    const std::shared_ptr<ZoomBlockData>& over_frame_zoom_block() const { return over_frame_zoom_block_; }
    const ClipRectData* clip() const { return clip_.get(); }
    int zoom_block_countdown() const { return zoom_block_countdown_; }
    void set_open(bool open) { open_ = open; } // a container made open without its effects

    // Operations
    void open(bool by_player, bool check_conditions, bool run_open_actions);
    void close(bool by_player, bool run_close_actions, bool instant);
    void close_by_fader(const math::Point2<int>& point);
    void show_items();
    // Puts the "zoom_from_point" effect on the screen in place of a running one.
    void start_zoom_effect(const std::shared_ptr<ZoomFromPointContainerRenderable>& zoom);
    void disable_and_remove(float delay);
    void close_nested_containers(bool instant);
    void add_item(const std::string& name);
    void on_action(const logic::BaseAction& action);
    void on_item_gone(const std::string& name);
    void on_items_changed(const std::string& text);
    void on_initially_hidden_changed(const std::string& text);
    void on_over_frame_objects_changed(const std::string& text);
    void on_conditions_changed(const std::string& text);
    const std::vector<std::weak_ptr<ContainerSceneObject>>& nested_containers();
    static void expand_phantom_items(std::set<std::string>& set, const logic::BaseScene& scene);

    // Geometry of the close-up
    std::string visible_items_text() const;
    int32_t base_deep_level() const;
    int32_t min_item_deep_level() const;
    int32_t max_item_deep_level() const;
    bool item_bounds(int32_t limit, math::Point2<int>& position, math::Dimensions2<int>& dimensions) const;
    int32_t zoom_deep_level(math::Point2<int>& position, math::Dimensions2<int>& dimensions) const;
    void deep_levels(int32_t& z, math::Point2<int>& position, math::Dimensions2<int>& dimensions, int32_t& base) const;
    // The picture of the scene below the close-up, for the fader; null without a scene.
    std::shared_ptr<Sexy::Image> take_scene_snapshot() const;

    static const std::string& opening_event_name();
    static const std::string& zooming_out_event_name();
    // The screen and the scene's zoom keys at this moment.
    container_zoom::Screen zoom_screen() const;

private:
    // The "show_time" key: a time below 0, or no number, is 0 (logged once for the container).
    void set_show_time(float seconds);
    void lay_out_close_up();
    void zoom_block_step();
    void remove_zoom_blocks();
    void dispatch_zoom_block(const ZoomBlockData& block);
    void dispatch_clip_push();
    void dispatch_clip_pop();
    void run_record(const std::shared_ptr<NamedProperties>& record);
    void dispatch_event(const char* name);
    void dispatch_text(const char* name);
    void play(const std::string& sound);
    void bind_action_list(std::shared_ptr<popcap::PopCapPropertyHolder>& holder, const std::string& node,
                          ActionList ContainerSceneObject::*list);
    std::vector<std::shared_ptr<RenderableSceneObject>> scene_objects() const;
    std::string container_node() const { return node_path() + "/container"; }
    // Design mode: the scene's exit rectangle of the name closes the open container.
    void register_exit_rect(const std::string& name);
    // Design mode: the link nodes under "items" follow the item names.
    void link_items(const std::set<std::string>& old_names, const std::set<std::string>& new_names);
    // Design mode: the items' "position" keys move by dx.
    void move_items(int dx);
    void register_value_choosers();
    std::weak_ptr<ContainerSceneObject*> container_self() const { return container_self_; }

    float show_time_ = 0, hide_time_ = 0, auto_disable_ = -1, open_delay_ = 0, open_delay_left_ = 0;
    bool bad_show_time_logged_ = false;
    std::unique_ptr<ClipRectData> clip_;
    std::string closers_;
    std::set<std::string> items_, hidden_items_, added_items_, over_frame_objects_;
    std::set<std::string> item_names_; // the names the "items" key gave, phantom owners unexpanded
    bool nested_resolved_ = false;
    std::vector<std::weak_ptr<ContainerSceneObject>> nested_containers_;
    std::string open_close_effect_;
    bool opening_ = false;
    std::shared_ptr<BaseRenderable> zoom_renderable_;
    std::shared_ptr<ContainerFaderSceneObject> fader_;
    bool own_zoom_ = false;
    int32_t own_zoom_level_ = 0;
    bool open_ = false, enabled_ = true, closable_ = true, fader_attached_ = false, need_fader_ = true;
    bool opaque_full_screen_ = false, need_clip_ = true, auto_h_center_ = false;
    std::string frame_, close_button_, sound_open_name_, sound_close_name_;
    bool sound_is_common_ = true, initialised_ = false;
    float disable_countdown_ = -1;
    bool fader_hard_style_ = false, min_deep_level_set_ = false;
    int32_t min_deep_level_ = 0;
    float opening_left_ = -1;
    int32_t zoom_block_countdown_ = 0;
    bool open_pending_ = false;
    ActionList cant_open_actions_, disabled_click_actions_, on_open_actions_, on_close_actions_;
    NamedProperties open_conditions_;
    std::shared_ptr<popcap::PopCapPropertyHolder> container_properties_, active_zone_properties_,
        conditions_properties_, cant_open_properties_, disabled_click_properties_, on_open_properties_,
        on_close_properties_;
    std::shared_ptr<logic::PacketActionRegistrator> handlers_;
    math::Point2<int> active_zone_position_;
    math::Dimensions2<int> active_zone_dimensions_;
    bool ignore_active_zone_ = false;
    std::shared_ptr<ZoomBlockData> zoom_block_, over_frame_zoom_block_;
    bool zoomed_box_made_ = false;
    container_zoom::Rect zoomed_box_;
    std::shared_ptr<ContainerSceneObject*> container_self_;
};

template <class T>
std::shared_ptr<T> find_scene_object_named(const logic::BaseScene& scene, const std::string& name)
{
    for (size_t i = 0; i < scene.objects_count(); ++i)
        if (auto object = std::dynamic_pointer_cast<T>(scene.object_at(static_cast<unsigned>(i))))
            if (object->name() == name)
                return object;
    return nullptr;
}

} // namespace tovak::popcap_game::kr_engine
