#pragma once
// The list of kinds of objects to collect in a scene. A kind enters it through "items_by_type_task";
// a click on an object of a listed kind flies its picture into the inventory, and each arrival counts
// against the kind. A complete kind turns its inventory slot into one item named after the kind with
// "_collected" appended and runs the kind's stored actions; the last one fires
// "necessary_objects_by_type_taked".
#include "game/engine/base/data/ItemsByType.h"
#include "game/engine/base/inventory/BaseInventoryGameObject.h"
#include "game/engine/objects/ItemFlights.h"
#include "game/engine/objects/ObjectScene.h"
#include "game/logic/Actions.h"
#include "game/logic/ObjectTree.h"

#include "tovak/Point2.h"

#include <algorithm>
#include <functional>
#include <list>
#include <map>
#include <memory>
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
}

namespace tovak::popcap_game::kr_engine {

class RenderableSceneObject;
class BaseInventoryGameObject;

// What an object collected by kind gives the list: the name of its kind.
class KindCollectable {
public:
    virtual ~KindCollectable() = default;
    virtual const std::string& type_name() const = 0;
};

class NecessaryObjectsByTypeSceneObject : public logic::BaseSceneObject {
public:
    using ItemPtr = std::shared_ptr<RenderableSceneObject>;
    struct ActionsProp {
        ActionList actions;
        std::shared_ptr<popcap::PopCapPropertyHolder> holder;
    };
    // Starts the flight of a picture from a point into a slot of the inventory's panel (empty without
    // one) and calls on_end when it has arrived (or ended otherwise); empty when no flight can be
    // shown, which counts as arrived at once.
    using FlightMaker = std::function<std::shared_ptr<BaseRenderable>(
        const std::shared_ptr<Sexy::Image>& picture, const math::Point2<int>& start, int slot_index,
        const std::shared_ptr<BaseInventoryControl>& panel, std::function<void()> on_end)>;
    static FlightMaker set_flight_maker(FlightMaker maker);
    // Plays a sound of the engine by its name; nothing until one is installed.
    static std::function<void(const std::string&)> set_sound_player(std::function<void(const std::string&)> player);

    NecessaryObjectsByTypeSceneObject();
    ~NecessaryObjectsByTypeSceneObject() override;

    void save(io::OStream& out) const override;
    void load(io::IStream& in) override;
    const char* class_name() const override
    {
        return "class tovak::popcap_game::kr_engine::NecessaryObjectsByTypeSceneObject";
    }
    void update(float dt) override;
    void attach() override;
    void detach() override;

    const std::vector<std::shared_ptr<ItemsByType>>& kinds() const { return kinds_; }
    const std::vector<std::shared_ptr<ItemsByType>>& kinds_without_slot() const { return kinds_without_slot_; }
    size_t flying_count() const { return flights_.size(); }
    size_t pending_releases() const { return release_timers_.size(); }
    // The object flies into the inventory, or has arrived and leaves the scene at the next update.
    bool is_taking(const ItemPtr& object) const
    {
        return flights_.contains(object) ||
               std::find(taken_items_.begin(), taken_items_.end(), object) != taken_items_.end();
    }
    void add_kind(const std::string& name);
    void take_item(const ItemPtr& object);
    void on_item_arrived(const ItemPtr& object);
    void make_kind_actions(const std::string& name);
    void release_inventory_hold();
    void on_action(const logic::BaseAction& action);

private:
    std::shared_ptr<BaseInventoryGameObject> inventory() const;
    ItemPtr find_item_by_type(const std::string& name) const;
    void fire(logic::ActionId id, const ItemPtr& object = {});
    void start_flight(const ItemPtr& object);

    std::vector<std::shared_ptr<ItemsByType>> kinds_;
    std::vector<std::shared_ptr<ItemsByType>> kinds_without_slot_;
    std::list<ItemPtr> taken_items_;
    std::map<std::string, std::shared_ptr<ActionsProp>> kind_actions_;
    std::shared_ptr<logic::PacketActionRegistrator> registrator_;
    std::list<float> release_timers_;
    ItemFlights<ItemPtr> flights_;
    std::shared_ptr<NecessaryObjectsByTypeSceneObject*> self_;
};

} // namespace tovak::popcap_game::kr_engine
