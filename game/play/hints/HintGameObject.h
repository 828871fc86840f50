#pragma once
// The object behind the hint button: the battery that a hint empties and time refills, the button,
// the requests that reach it ("hint_button_pressed", "want_hint", "hint_object"), the hint
// renderables it shows and follows, and the charge and the button's visibility in the saved game.
#include "game/engine/hints/HintProcedure.h"
#include "game/logic/GameObjects.h"

#include "properties/popcap/PopCapPropertyHolder.h"

#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>

namespace tovak::popcap_game::kr_engine {

class BaseHintRenderable;
class BaseInventorySlotGameObject;
class EventConnections;
class RenderableSceneObject;

class HintGameObject : public BaseHintGameObject {
public:
    using SoundSink = std::function<void(const std::string& name)>;
    using RenderablePtr = std::shared_ptr<BaseRenderable>;
    using HintRenderablePtr = std::shared_ptr<BaseHintRenderable>;

    HintGameObject();
    ~HintGameObject() override;
    const char* class_name() const override { return "class tovak::popcap_game::kr_engine::HintGameObject"; }
    void save(io::OStream& out) const override;
    // Raises IOVersionException for a form newer than 1, io::Failure for a damaged one.
    void load(io::IStream& in) override;
    void update(float dt) override;
    void attach() override;
    void detach() override;
    virtual void request_hint() { hint_requested_ = true; }
    virtual std::shared_ptr<popcap::Control> make_control();
    virtual std::shared_ptr<BaseRenderable> make_inventory_item_hint(std::weak_ptr<BaseInventorySlotGameObject> item);
    virtual std::shared_ptr<BaseRenderable> make_object_hint(std::weak_ptr<RenderableSceneObject> object);

    float charge() const override { return charge_; }
    void add_charge(float delta) override;
    float charge_time() const override { return charge_time_; }
    bool button_concealed() const override { return button_concealed_; }
    std::shared_ptr<popcap::Control> control() const override { return control_; }
    void set_recharged_sound_muted(bool muted) { recharged_sound_muted_ = muted; }
    float direct_hint_price() const override { return direct_hint_price_; }
    float indirect_hint_price() const { return indirect_hint_price_; }
    float effective_charge_time() const;
    popcap::PopCapPropertyHolder& properties() { return properties_; }
    void set_delayed_hint_scene(const std::string& scene) override { delayed_hint_scene_ = scene; }
    const std::string& delayed_hint_scene() const { return delayed_hint_scene_; }
    float delayed_hint_time() const { return delayed_hint_time_; }
    bool hint_requested() const { return hint_requested_; }
    bool hint_sound_due() const { return play_hint_sound_; }
    HintProcedure& procedure() { return procedure_; }

    // Shown hints.
    void show_hint_renderable(RenderablePtr renderable, int layer, bool opens_inventory, bool sound) override;
    void show_hint_group(const std::list<RenderablePtr>& group, int layer, bool sound);
    void remove_all_hints() override;
    bool hints_shown() const override;
    bool has_hint_near(const math::Point2<int>& point, int radius) const override;
    // "want_hint" on the object with a full battery.
    void serve_hint_request(const std::shared_ptr<RenderableSceneObject>& object);
    // "hint_object" on a ";" list of names.
    void hint_objects(const std::string& names, bool infinite);
    void report_item_in_other_scene();
    const std::list<std::list<RenderablePtr>>& hint_groups() const { return hint_groups_; }
    const std::list<RenderablePtr>& inventory_hints() const { return inventory_hints_; }
    const std::map<HintRenderablePtr, std::shared_ptr<RenderableSceneObject>>& pending_moves() const
    {
        return pending_moves_;
    }
    const std::shared_ptr<EventConnections>& renderables() const { return renderables_; }

    // Where the sounds "hint" and "recharged" go (tests); empty plays them.
    static SoundSink set_sound_sink(SoundSink sink);

private:
    void on_action(const logic::BaseAction& action);
    void on_custom_action(const NamedProperties& params);
    void create_control();
    void show_button();
    void set_hinter_type(const std::string& type);
    void upkeep_shown_hints(const std::shared_ptr<logic::BaseScene>& scene);
    void direct_hint(const std::shared_ptr<RenderableSceneObject>& object);
    void container_hint(const std::shared_ptr<RenderableSceneObject>& object,
                        const std::shared_ptr<RenderableSceneObject>& container);
    void inventory_hint_actions(RenderableSceneObject& object);
    bool double_hint(const std::string& from, const std::string& name);
    void low_battery(logic::BaseScene* scene);
    void open_inventory_for_all_slots();
    void release_inventory_hold();
    void kill_shown();

    float charge_ = 1.0f;
    bool recharged_sound_muted_ = false;
    bool button_concealed_ = false;
    std::string delayed_hint_scene_;
    float delayed_hint_time_ = 0;
    HintProcedure procedure_;
    std::shared_ptr<popcap::Control> control_;
    std::shared_ptr<EventConnections> renderables_;
    std::shared_ptr<logic::PacketActionRegistrator> registrator_;
    std::map<HintRenderablePtr, std::shared_ptr<RenderableSceneObject>> pending_moves_;
    std::list<std::list<RenderablePtr>> hint_groups_;
    std::list<RenderablePtr> inventory_hints_;
    float charge_time_ = 0;
    float direct_hint_price_ = 1.0f;
    float indirect_hint_price_ = 0.33f;
    bool dummy_control_ = false;
    bool play_hint_sound_ = false;
    bool hint_requested_ = false;
    popcap::PopCapPropertyHolder properties_;
};

// The sibling title's hint object: its control is the title's hint and skip panel, and every hint
// is a 3-D star that flies to the centre of its target: from the centre of the hint control for a
// scene object, from "hint_start_pos" at half scale for an inventory item (no target when the
// item is in no slot, or the inventory has no panel or show controller yet). Saved: the version
// 0, then the engine object's form.
class Ferrowick3HintGameObject : public HintGameObject {
public:
    Ferrowick3HintGameObject();
    ~Ferrowick3HintGameObject() override;
    void save(io::OStream& out) const override;
    void load(io::IStream& in) override;
    const char* class_name() const override { return "class tovak::popcap_game::kr_engine::Ferrowick3HintGameObject"; }
    std::shared_ptr<popcap::Control> make_control() override;
    std::shared_ptr<BaseRenderable> make_inventory_item_hint(std::weak_ptr<BaseInventorySlotGameObject> item) override;
    std::shared_ptr<BaseRenderable> make_object_hint(std::weak_ptr<RenderableSceneObject> object) override;
};

} // namespace tovak::popcap_game::kr_engine
