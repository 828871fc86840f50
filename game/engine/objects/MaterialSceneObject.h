#pragma once
// The scene object the player can point at and click: a cursor, per-state action lists run on a
// click, a hover and a leave, or when any inventory item is used on it, per-state hint conditions,
// a per-state input mask for pixel-exact hit tests, blink settings and a contour shown while the
// pointer is over it. A click is reported on the action bus as "click_material_object"; the scene
// runs the state's list. The pointer calls come from the scene's input handler.
#include "game/engine/objects/RenderableSceneObject.h"

#include "game/logic/Actions.h"

#include "resources/NamedProperties.h"
#include "tovak/BasicStrDup.h"

#include <map>
#include <memory>
#include <string>

namespace Sexy {
class Image;
}

namespace tovak::popcap_game::kr_engine {

class FadingImageRenderable;

class MaterialSceneObject : public RenderableSceneObject {
public:
    struct StateData {
        ActionList actions;
        std::shared_ptr<popcap::PopCapPropertyHolder> actions_holder;
        NamedProperties hint_conditions;
        std::shared_ptr<popcap::PopCapPropertyHolder> hint_holder;
        ActionList any_inventory_item_actions;
        std::shared_ptr<popcap::PopCapPropertyHolder> any_inventory_item_holder;
        ActionList on_over_actions;
        std::shared_ptr<popcap::PopCapPropertyHolder> on_over_holder;
        ActionList on_leave_actions;
        std::shared_ptr<popcap::PopCapPropertyHolder> on_leave_holder;
        std::shared_ptr<Sexy::Image> input_mask;
        math::Vector2<int> input_offset;
        bool mask_loaded = false;
        std::shared_ptr<popcap::PopCapPropertyHolder> state_holder;
    };
    struct BlinkData {
        BasicStrDup type;
        std::shared_ptr<math::Vector2<int>> offset; // empty: placed automatically
        bool auto_mode = false;                     // blinks only while it can be taken
        math::Dimensions2<int> area_dim;
    };
    struct BlinkDataProp {
        std::shared_ptr<BlinkData> data;
        std::shared_ptr<popcap::PopCapPropertyHolder> holder;
    };
    using StateDataPtr = std::shared_ptr<StateData>;
    using NameLess = BasicStrDup::Less;

    MaterialSceneObject();
    MaterialSceneObject(const std::string& name, int deep_level);
    explicit MaterialSceneObject(const std::string& name) : MaterialSceneObject(name, 0) {}
    ~MaterialSceneObject() override;

    void save(io::OStream& out) const override;
    void load(io::IStream& in) override;
    const char* class_name() const override { return "class tovak::popcap_game::kr_engine::MaterialSceneObject"; }
    void attach() override;
    void detach() override;
    void on_start() override;
    void on_state_changed() override;
    void collect_resources(ResourceList& list) override;
    void on_visibility_changed(bool old_visible) override;
    // Its rectangle in the property editor follows the input mask of the current state.
    std::shared_ptr<popcap::PopCapPropertyHolder> create_property_holder() override;

    virtual bool supports_auto_blink() const { return false; }
    virtual bool can_take() const { return false; }
    virtual void on_mouse_over();
    virtual void on_mouse_leave();
    virtual void on_press(const math::Point2<int>& point) { (void)point; }
    virtual void on_click(const math::Point2<int>& point);
    virtual void on_touch_begin(int32_t id, const math::Point2<int>& point) { (void)id, (void)point; }
    virtual void on_touch_end(int32_t id, const math::Point2<int>& point) { (void)id, (void)point; }
    virtual void on_touch_move(int32_t id, const math::Point2<int>& point) { (void)id, (void)point; }
    virtual const BasicStrDup& cursor_name() const { return cursor_; }
    virtual bool inside(const math::Point2<int>& screen_point);
    virtual bool inside_scene(const math::Point2<int>& scene_point);
    virtual BasicStrDup default_cursor() const;

    void set_cursor(const std::string& name);
    bool hovered() const { return hovered_; }
    const ActionList& state_actions() const;
    const NamedProperties& state_hint_conditions() const;
    const ActionList& state_any_inventory_item_actions();
    // The record of the current state, made and read when missing (only in a scene).
    StateDataPtr current_state_data();
    void load_state_data(const std::string& node_path, const std::string& state, const StateDataPtr& data);
    void load_any_inventory_item_actions(const std::string& node_path, const std::string& state,
                                         const StateDataPtr& data);
    void set_any_inventory_item_actions_enabled(bool enabled);
    // The lists of the current state set directly, as an object made outside a level file has them.
    void set_state_actions(const ActionList& list);
    void set_any_inventory_item_actions(const ActionList& list);

    void load_input_mask();
    const std::shared_ptr<Sexy::Image>& input_mask() const;
    // (0, 0) for an object in no scene without a record of its state; the key "input_offset" is
    // read within the level coordinates' bound (level_coordinate_limit).
    const math::Vector2<int>& input_offset();
    math::Point2<int> hint_anchor() override; // the middle of the current state's mask when it has one

    BlinkData* blink_data() const { return blink_ ? blink_->data.get() : nullptr; }
    const BasicStrDup& blink_type() const { return blink_type_; }
    bool blink_enabled() const { return blink_enabled_; }
    bool blink_disabled() const { return blink_disabled_; }
    void init_blink();
    void disable_blink();
    void set_blink_type(const std::string& type);
    void set_blink_offset(const std::string& text);
    const BasicStrDup& contour() const { return contour_; }
    const std::shared_ptr<FadingImageRenderable>& contour_renderable() const { return contour_renderable_; }

    // "contour_type" as the contour builder codes it: "inside" 0, "outside" 1, anything else 2.
    static int contour_type_code(const std::string& text);

protected:
    std::weak_ptr<MaterialSceneObject*> material_self() const { return material_self_; }

private:
    void run_actions(const ActionList& list);
    void show_contour();
    void fade_contour();
    void on_list_changed(const std::string& text, std::weak_ptr<StateData> data, ActionList StateData::*list,
                         const std::shared_ptr<popcap::PopCapPropertyHolder> StateData::*holder,
                         const std::string* save_under_state);
    math::Point2<int> click_point();
    // The record of the current state without a map look-up when it is the last one asked for;
    // made like current_state_data when missing. Null in no scene without a record.
    StateData* state_record();
    static bool mask_test(Sexy::Image* mask, const math::Point2<int>& p, const math::Point2<int>& origin);

    BasicStrDup cursor_;
    std::map<BasicStrDup, ActionList, NameLess> saved_state_actions_;
    std::map<BasicStrDup, NamedProperties, NameLess> saved_hint_conditions_;
    std::map<BasicStrDup, StateDataPtr, NameLess> state_data_;
    bool cursor_overridden_ = false;
    bool hovered_ = false;
    std::shared_ptr<BlinkDataProp> blink_;
    bool blink_disabled_ = false;
    bool blink_enabled_ = false;
    bool any_inventory_item_actions_enabled_ = false;
    BasicStrDup blink_type_;
    BasicStrDup contour_;
    std::shared_ptr<FadingImageRenderable> contour_renderable_;
    std::shared_ptr<logic::PacketActionRegistrator> registrator_;
    std::shared_ptr<MaterialSceneObject*> material_self_;
    StateData* cached_record_ = nullptr; // of cached_state_, while state_data_ holds it
    BasicStrDup cached_state_;
};

} // namespace tovak::popcap_game::kr_engine
