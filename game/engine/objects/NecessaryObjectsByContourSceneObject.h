#pragma once
// The list of objects to collect by contour. A panel shows the silhouettes of a few objects of the
// scene; the list draws them from the enabled contour groups of the current task context (objects
// pushed by name come first), answers a click on a listed object by flying its picture into its
// cell, counts it when it arrives and refills from the scene. Each task context keeps a list of its
// own; the panel follows the interface mode. The last contour object leaving the scene fires
// "necessary_objects_by_contour_taked".
#include "game/engine/objects/ItemFlights.h"
#include "game/logic/Actions.h"
#include "game/logic/ObjectTree.h"

#include "tovak/Dimensions2.h"
#include "tovak/Point2.h"
#include "tovak/popcap/gui/Control.h"

#include <functional>
#include <list>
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
}

namespace tovak::popcap_game::kr_engine {

class TakeableSceneObject;
class NecessaryObjectsByContourSceneObject;

// What an object collected by contour gives the list beyond a takeable object (its task context,
// whether it may be taken): its contour group, whether it enters the list already collected, and
// whether it still has targets to be used on.
class ContourCollectable {
public:
    virtual ~ContourCollectable() = default;
    virtual const std::string& contour_group() const = 0;
    virtual bool start_collected() const = 0;
    virtual bool has_use_targets() const = 0;
};

// The panel of the list: cells showing the listed objects' silhouettes.
class NecessaryObjectsByContourControl : public popcap::Control {
public:
    virtual int index_of(const logic::BaseSceneObject* object) const = 0; // -1 when in no cell
    virtual unsigned cells_count() const = 0;
    // In window coordinates; an index at or beyond the cells raises std::out_of_range.
    virtual math::Point2<int> cell_position(unsigned index) const = 0;
    virtual math::Dimensions2<int> cell_dim() const = 0;
    virtual void remove_object(const logic::BaseSceneObject* object) = 0;
    virtual void request_rebuild() = 0; // matches the cells to the list again at its next update
    virtual void update_contents(float dt) = 0;
};

class NecessaryObjectsByContourSceneObject : public logic::BaseSceneObject {
public:
    using ItemPtr = std::shared_ptr<TakeableSceneObject>;
    struct SavedTaskContext {
        std::vector<ItemPtr> task_items;
        std::list<ItemPtr> pending_items;
    };
    // Flies a picture from a point to a cell of the panel, fitted to the size, and calls on_end when
    // it has arrived; empty when no flight can be shown, which counts as arrived at once.
    using FlightMaker = std::function<std::shared_ptr<BaseRenderable>(
        const std::shared_ptr<Sexy::Image>& picture, const math::Point2<int>& start, const math::Point2<int>& target,
        const math::Dimensions2<int>& size, std::function<void()> on_end)>;
    using ControlMaker =
        std::function<std::shared_ptr<NecessaryObjectsByContourControl>(NecessaryObjectsByContourSceneObject&)>;
    static FlightMaker set_flight_maker(FlightMaker maker);
    static ControlMaker set_control_maker(ControlMaker maker);                  // no panel until one is installed
    static std::function<int()> set_random_source(std::function<int()> source); // the framework's by default

    NecessaryObjectsByContourSceneObject();
    ~NecessaryObjectsByContourSceneObject() override;

    void save(io::OStream& out) const override;
    void load(io::IStream& in) override;
    const char* class_name() const override
    {
        return "class tovak::popcap_game::kr_engine::NecessaryObjectsByContourSceneObject";
    }
    void update(float dt) override;
    void attach() override;
    void detach() override;
    virtual std::shared_ptr<NecessaryObjectsByContourControl> make_control();

    const std::vector<ItemPtr>& task_items() const { return task_items_; }
    const std::list<ItemPtr>& pending_items() const { return pending_items_; }
    const std::set<std::string>& enabled_groups() const { return enabled_groups_; }
    const std::string& current_task_context() const { return current_task_context_; }
    int32_t list_size() const { return list_size_; }
    bool panel_off_screen() const { return panel_off_screen_; }
    size_t flying_count() const { return flights_.size(); }
    const std::shared_ptr<NecessaryObjectsByContourControl>& control() const { return control_; }

    ItemPtr find_task_item(const logic::BaseSceneObject* object) const;
    void take_item(const ItemPtr& object);
    void release_taken_item(const ItemPtr& object);
    // An object the panel put in place: it leaves the list at the next update.
    void object_found(const ItemPtr& object) { release_taken_item(object); }
    size_t shown_objects_count() const { return task_items_.size(); }
    // Raises std::out_of_range ("invalid vector<T> subscript") for a bad index.
    std::weak_ptr<TakeableSceneObject> shown_object_at(size_t index) const;
    bool lists_object(const logic::BaseSceneObject* object) const { return find_task_item(object) != nullptr; }
    void on_item_arrived(const ItemPtr& object);
    void on_action(const logic::BaseAction& action);

private:
    ItemPtr find_item_by_contour(const std::string& name) const;
    bool scene_has_contour_objects() const;
    void fire(logic::ActionId id, const ItemPtr& object = {});
    void click(const ItemPtr& object);
    void on_custom_action(const NamedProperties& record);
    void rebuild_panel();

    std::vector<ItemPtr> task_items_;
    std::list<ItemPtr> pending_items_;
    std::set<std::string> enabled_groups_;
    std::list<ItemPtr> taken_items_;
    ItemFlights<ItemPtr> flights_;
    bool skip_arrivals_once_ = false;
    std::string current_task_context_;
    std::map<std::string, SavedTaskContext> saved_contexts_;
    int32_t list_size_ = 4;
    int32_t configured_list_size_ = 4;
    bool size_follows_data_ = true;
    std::shared_ptr<NecessaryObjectsByContourControl> control_;
    bool panel_off_screen_ = true;
    std::shared_ptr<popcap::PopCapPropertyHolder> params_holder_;
    std::shared_ptr<logic::PacketActionRegistrator> registrator_;
    std::shared_ptr<NecessaryObjectsByContourSceneObject*> self_;
};

} // namespace tovak::popcap_game::kr_engine
