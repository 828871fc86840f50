#pragma once
// The circles: a fixed set of the scene's objects (its items) collected into a ring shown over the
// scene. A click on a listed object flies its picture into the ring, the object leaves the scene
// and the item's "on_take" actions run; when every item is in, "on_complete" runs and the circles
// close for good. The ring's drawing and motion belong to its control.
#include "game/engine/objects/MaterialSceneObject.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tovak::popcap_game::kr_engine {

class CirclesControl;

class CirclesSceneObject : public MaterialSceneObject {
public:
    struct ItemData {
        ActionList on_take_actions;
        std::shared_ptr<popcap::PopCapPropertyHolder> on_take_holder;
        ActionList on_hint_actions;
        std::shared_ptr<popcap::PopCapPropertyHolder> on_hint_holder;
    };
    using ObjectPtr = std::shared_ptr<MaterialSceneObject>;

    CirclesSceneObject() = default;
    CirclesSceneObject(const std::string& name, int deep_level) : MaterialSceneObject(name, deep_level) {}
    ~CirclesSceneObject() override;

    void save(io::OStream& out) const override;
    void load(io::IStream& in) override;
    const char* class_name() const override { return "class tovak::popcap_game::kr_engine::CirclesSceneObject"; }
    void update(float dt) override;
    void attach() override;
    void detach() override;
    void on_start() override;
    void on_press(const math::Point2<int>& point) override;

    bool is_enabled() const { return enabled_; }
    bool is_completed() const { return completed_; }
    bool is_open() const;
    bool has_item(const std::string& name) const;
    ObjectPtr taken_item(const std::string& name) const;
    size_t item_count() const { return item_names_.size(); }
    const std::string& item_name(size_t index) const;
    const std::shared_ptr<popcap::PopCapPropertyHolder>& circles_properties() const { return circles_holder_; }
    const math::Point2<int>& position_offset() const { return position_offset_; }
    const std::shared_ptr<CirclesControl>& control() const { return control_; }
    // In the order the flights began.
    const std::vector<ObjectPtr>& flying_items() const { return flying_items_; }

    void open();
    void close();
    void take(const ObjectPtr& object, bool instantly);
    void take_from_inventory(const ObjectPtr& object, const std::shared_ptr<Sexy::Image>& picture,
                             const math::Point2<int>& start);
    void run_item_hint(const std::string& name);

private:
    void on_action(const logic::BaseAction& action);
    void on_items_changed(const std::string& value);
    void on_flight_finished(const ObjectPtr& object);
    // Lists the object as flying and gives the call that ends its flight.
    std::function<void()> begin_flight(const ObjectPtr& object);
    void run_list(const ActionList& list);
    bool names_me(const std::string& names) const;

    std::shared_ptr<CirclesControl> control_;
    std::vector<std::string> item_names_;
    std::map<std::string, ObjectPtr> taken_items_;
    std::vector<ObjectPtr> pending_removals_;
    std::vector<ObjectPtr> flying_items_;
    math::Point2<int> position_offset_;
    bool enabled_ = true;
    bool complete_pending_ = false;
    bool completed_ = false;
    ActionList on_complete_actions_;
    std::shared_ptr<popcap::PopCapPropertyHolder> on_complete_holder_;
    std::shared_ptr<popcap::PopCapPropertyHolder> circles_holder_;
    std::map<std::string, std::shared_ptr<ItemData>> item_data_;
    std::shared_ptr<logic::PacketActionRegistrator> registrator_;
};

} // namespace tovak::popcap_game::kr_engine
