#pragma once
// The list of objects to find by name: at most `size` items by name of the scene at a time, topped
// up at random from the eligible ones (takeable, of the list's task context, of an enabled group
// with objects still to collect, with the marks they need and without the marks they forbid, and
// with their dependencies gone from the scene). A click on a listed object hides it and starts its
// take; when the take's effect has ended the list fires "take_object" and "take_object_by_name",
// and the next update removes the object from the list and the scene. When no counting object is
// left it announces "necessary_objects_by_name_taked".
#include "game/engine/objects/BurnOutTakeItemByNameRenderable.h"
#include "game/engine/objects/NecessaryObjectsByNameControl.h"
#include "game/engine/objects/ObjectScene.h"
#include "game/engine/objects/TakeItemByNameRenderable.h"
#include "game/engine/objects/TakeObjectRenderable.h"
#include "game/engine/objects/TakeableSceneObject.h"

#include "game/logic/Actions.h"
#include "game/logic/GameStat.h"
#include "game/logic/ObjectTree.h"

#include <functional>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace tovak::popcap_game {
class BaseRenderable;
}

namespace tovak::popcap_game::kr_engine {

class KeyHolderSceneObject;
class ItemsByNameGroupManagerSceneObject;

class NecessaryObjectsByNameSceneObject : public logic::BaseSceneObject, public ObjectsToFindByName {
public:
    using Item = std::shared_ptr<ItemByNameSceneObject>;
    using Entries = std::vector<Item>;
    using Waiting = std::list<Item>;
    using Panel = std::shared_ptr<NecessaryObjectsByNameControl>;

    NecessaryObjectsByNameSceneObject();
    ~NecessaryObjectsByNameSceneObject() override;

    void save(io::OStream& out) const override;
    void load(io::IStream& in) override;
    const char* class_name() const override
    {
        return "class tovak::popcap_game::kr_engine::NecessaryObjectsByNameSceneObject";
    }
    void update(float dt) override;
    void attach() override;
    void detach() override;

    virtual void entry_removed(size_t position) { (void)position; }
    virtual Panel create_panel();
    // Fires "attach_control" with the panel, the control layer and the deep level.
    virtual void attach_panel(logic::ActionDispatcher& dispatcher, const Panel& panel);
    // The take effect toward the target (window coordinates of the slot, (0, 0) without one): the
    // picture flies there, or burns out where the object stood ("take_effect_type" "burn_out");
    // empty when there is no picture to burn out, and the take then finishes at once.
    virtual std::shared_ptr<TakeItemByNameRenderable> make_take_effect(ItemByNameSceneObject& object,
                                                                       const math::Point2<int>& target,
                                                                       const math::Dimensions2<int>& size);
    virtual void panel_created() {}

    size_t entry_count() const { return entries_.size(); }
    Item entry(size_t i) const;
    const Entries& entries() const { return entries_; }
    const Waiting& waiting() const { return waiting_; }
    Item find_entry(const ItemByNameSceneObject& object) const;
    bool is_pending(const ItemByNameSceneObject& object) const;
    bool is_finished(const MaterialSceneObject& object) const;
    // The object is on the current list.
    bool lists(const ItemByNameSceneObject& object) const { return listed(&object); }
    // The object's take is under way: its effect runs, or it waits to leave the list at the next update.
    bool is_take_under_way(const MaterialSceneObject& object) const;
    // Taken objects still to leave the list: queued for the next update, or waiting for their take
    // effect to end before they are queued.
    bool removals_pending() const override { return !finished_.empty() || !pending_.empty(); }
    bool panel_off() const { return panel_off_; }
    const std::string& task_context() const { return task_context_; }
    int32_t size() const { return size_; }
    int32_t task_list_size() const { return task_list_size_; }
    bool filled_once() const { return filled_once_; }
    const std::string& take_effect_type() const { return take_effect_type_; }
    int32_t control_layer() const { return control_layer_; }
    int32_t deep_level() const { return deep_level_; }
    float remove_from_list_delay() const { return remove_from_list_delay_; }
    const Panel& panel() const { return panel_; }
    // A new panel, attached unless the interface mode leaves it out; takes being struck off on the
    // old one are finished.
    void rebuild_panel();
    // "below_interface" 0, "above_interface" 2, any other text 1.
    void set_control_layer(const std::string& layer);

    void take(const Item& object, int slot);
    void on_take_effect_finished(const Item& object);
    void on_strike_finished(const Item& object);
    void finish_take(const Item& object);

    // Where the random numbers come from (the framework's generator unless set; tests seed it).
    static std::function<int()> set_random_source(std::function<int()> source);
    // Where the usage-statistics events go (the statistics client unless set; tests record them).
    static std::function<void(const std::string&)> set_statistics_sink(std::function<void(const std::string&)> sink);

private:
    void on_action(const logic::BaseAction& action);
    void on_custom_action(const NamedProperties& record);
    void fill();
    bool is_eligible(const ItemByNameSceneObject& candidate, KeyHolderSceneObject* marks,
                     ItemsByNameGroupManagerSceneObject* groups) const;
    bool listed(const ItemByNameSceneObject* object) const;
    logic::ActionDispatcher* dispatcher() const;

    Entries entries_;
    Waiting waiting_;
    std::list<std::shared_ptr<MaterialSceneObject>> finished_;
    std::string task_context_;
    std::map<std::string, std::pair<Entries, Waiting>> saved_contexts_;
    std::map<Item, bool> pending_;
    bool skip_pending_sweep_ = false;
    std::set<Item> striking_;
    bool panel_off_ = true;
    bool task_list_fill_once_ = false;
    bool filled_once_ = false;
    int32_t task_list_size_ = 4;
    int32_t size_ = 4;
    bool size_follows_setting_ = true;
    int32_t control_layer_ = 1;
    int32_t deep_level_ = 1;
    std::string take_effect_type_ = "burn_out";
    float remove_from_list_delay_ = 0;
    Panel panel_;
    std::shared_ptr<popcap::PopCapPropertyHolder> params_holder_;
    std::shared_ptr<popcap::PopCapPropertyHolder> gui_holder_;
    std::shared_ptr<logic::PacketActionRegistrator> registrator_;
    std::vector<std::shared_ptr<BaseRenderable>> renderables_;
    std::shared_ptr<popcap::a3d::Animation> disappear_animation_;
    std::weak_ptr<KeyHolderSceneObject> marks_;
    std::weak_ptr<ItemsByNameGroupManagerSceneObject> groups_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The scene's first list of objects to find by name; empty when it has none.
std::shared_ptr<NecessaryObjectsByNameSceneObject> find_necessary_objects_by_name(const logic::BaseScene& scene);
std::vector<std::shared_ptr<ItemByNameSceneObject>> collect_items_by_name(const logic::BaseScene& scene);
std::shared_ptr<ItemByNameSceneObject> find_item_by_name(const logic::BaseScene& scene, const std::string& name);
std::shared_ptr<ItemsByNameGroupManagerSceneObject> find_items_by_name_group_manager(const logic::BaseScene& scene);
bool has_items_by_name_left(const logic::BaseScene& scene);
// Of the items sharing a place tag one, drawn with the runtime's generator, stays in the scene.
void resolve_unique_place_tags(logic::BaseScene& scene);

} // namespace tovak::popcap_game::kr_engine
