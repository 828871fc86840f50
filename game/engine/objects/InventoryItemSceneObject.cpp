#include "game/engine/objects/InventoryItemSceneObject.h"
#include "game/engine/base/inventory/BaseInventoryGameObject.h"

#include "game/engine/objects/objects_local.h"
#include "game/engine/support/SceneExitServices.h"

#include "game/engine/base/data/EngineConstants.h"
#include "game/engine/base/data/LevelPaths.h"
#include "game/logic/ActionNames.h"
#include "game/logic/GameObjects.h"
#include "game/logic/ObjectTree.h"

#include "properties/PropertyValueUpdater.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "resources/NamedProperties.h"
#include "tovak/HookSlot.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

namespace tovak::popcap_game::kr_engine {

namespace {

constexpr int32_t item_version = 2;
const std::string common_item_path = "root/common/inventory_item";
const std::string item_template = "root/templates/object_types/inventory_item";

constinit tovak::HookSlot<InventoryItemSceneObject::ReachabilityTest> reachability_test;

void import_template(const popcap::PopCapPropertyHolder& holder, const std::string& template_path)
{
    popcap::PropertyManagerSelecter* selecter = popcap::PropertyManagerSelecter::instance();
    if (selecter && holder.properties())
        selecter->import(holder.path().str(), holder.manager_id(), template_path,
                         popcap::templates_property_manager_id);
}

} // namespace

InventoryItemSceneObject::ReachabilityTest InventoryItemSceneObject::set_reachability_test(ReachabilityTest test)
{
    return reachability_test.set(std::move(test));
}

InventoryItemSceneObject::InventoryItemSceneObject(const std::string& name, int deep_level)
    : MaterialSceneObject(name, deep_level), slot_name_(name)
{}

InventoryItemSceneObject::~InventoryItemSceneObject() { *item_self_ = nullptr; }

BasicStrDup InventoryItemSceneObject::default_cursor() const { return BasicStrDup("active_object"); }

void InventoryItemSceneObject::collect_resources(ResourceList& list)
{
    MaterialSceneObject::collect_resources(list);
    list.emplace_back(BasicStrDup("inventory/" + name()), visible_objects_resources);
}

void InventoryItemSceneObject::attach()
{
    MaterialSceneObject::attach();
    popcap::PopCapPropertyHolder& own = *properties();
    const std::string path = own.path().str();
    const std::string manager = own.manager_id();
    std::weak_ptr<InventoryItemSceneObject*> self = item_self_;

    // The common node carries the key for the editor.
    popcap::PopCapPropertyHolder common(common_item_path, ids::common_property_manager_id);
    if (in_design_mode())
        (void)common.bool_value("take_by_dialog", false);

    settings_holder_ = std::make_shared<popcap::PopCapPropertyHolder>(path, manager);
    import_template(*settings_holder_, item_template);
    // A key the object's node lacks takes the common node's value.
    popcap::PopCapPropertyHolder& source =
        settings_holder_->properties() && !settings_holder_->properties()->find_property("take_by_dialog") &&
                common.properties() && common.properties()->find_property("take_by_dialog")
            ? common
            : *settings_holder_;
    take_by_dialog_ = source.bool_value("take_by_dialog", false,
                                        std::make_shared<properties::PropertyValueUpdater<bool>>([self](bool on) {
                                            if (auto cell = self.lock(); cell && *cell)
                                                (*cell)->take_by_dialog_ = on;
                                        }));

    own.value("slot_name", slot_name_.str(), properties::make_property_value_updater([self](const std::string& text) {
                  if (auto cell = self.lock(); cell && *cell)
                      (*cell)->slot_name_ = BasicStrDup(text);
              }));

    can_take_holder_ = std::make_shared<popcap::PopCapPropertyHolder>(path + "/can_take", manager);
    std::weak_ptr<popcap::PopCapPropertyHolder> weak_can_take = can_take_holder_;
    can_take_holder_->value("conditions", "",
                            properties::make_property_value_updater([self, weak_can_take](const std::string& text) {
                                auto cell = self.lock();
                                auto holder = weak_can_take.lock();
                                if (!cell || !*cell || !holder)
                                    return;
                                auto record = std::make_shared<NamedProperties>(BasicStrDup("fake"));
                                record->set_text(BasicStrDup("conditions"), text);
                                record->set_text(BasicStrDup("conditions_prop_base"), holder->path().str());
                                record->set_text(BasicStrDup("property_manager_id"), holder->manager_id());
                                (*cell)->can_take_conditions_ = std::move(record);
                            }));

    cant_take_holder_ = std::make_shared<popcap::PopCapPropertyHolder>(path + "/cant_take_actions", manager);
    const std::string actions_path = path + "/cant_take_actions";
    cant_take_holder_->value(
        "actions", "", properties::make_property_value_updater([self, actions_path, manager](const std::string& t) {
            auto cell = self.lock();
            if (!cell || !*cell)
                return;
            if (ObjectScene* scene = object_scene(**cell))
                scene->read_actions(t, actions_path, manager, (*cell)->cant_take_actions_);
            else
                (*cell)->cant_take_actions_.clear();
        }));
}

void InventoryItemSceneObject::detach()
{
    MaterialSceneObject::detach();
    settings_holder_.reset();
    can_take_holder_.reset();
    cant_take_holder_.reset();
}

void InventoryItemSceneObject::update(float dt)
{
    MaterialSceneObject::update(dt);
    if (!reachability_pending_)
        return;
    reachability_pending_ = false;
    if (const ReachabilityTest& test = reachability_test())
        reachable_at_start_ = test(*this);
}

bool InventoryItemSceneObject::can_take() const
{
    if (!can_take_conditions_ || !owner())
        return false;
    if (!SceneExitServices::get()->test_active_conditions(*can_take_conditions_, owner()))
        return false;
    logic::BaseGame* game = owner()->owner();
    std::shared_ptr<BaseInventoryGameObject> inventory =
        game ? find_game_object<BaseInventoryGameObject>(*game) : nullptr;
    return inventory && inventory->is_takeable(BasicStrDup(name()));
}

void InventoryItemSceneObject::on_click(const math::Point2<int>& point)
{
    MaterialSceneObject::on_click(point);
    if (!owner())
        return;
    if (can_take()) {
        if (logic::ActionDispatcher* dispatcher = dispatcher_of(*this))
            dispatcher->dispatch(logic::GameEvent(ids::click_inventory_item, owner()->find_object(this)));
        return;
    }
    if (ObjectScene* scene = object_scene(*this))
        scene->execute_action_options(cant_take_actions_, this);
}

// Saved form

void InventoryItemSceneObject::save_item(io::OStream& out) const
{
    out.write_i32_le(item_version);
    MaterialSceneObject::save(out);
    out.write_string(slot_name_.str());
    out.write_bool(can_take_conditions_ != nullptr);
    if (can_take_conditions_)
        write_named_properties(out, *can_take_conditions_);
    out.write_bool(reachability_pending_);
    out.write_bool(reachable_at_start_);
}

void InventoryItemSceneObject::load_item(io::IStream& in)
{
    const int32_t v = io::read_block_version(in, "InventoryItemSceneObject", item_version);
    MaterialSceneObject::load(in);
    std::string slot;
    in.read_string(slot);
    slot_name_ = BasicStrDup(slot);
    if (v > 0) {
        bool present = false;
        in.read_bool(present);
        if (present) {
            auto record = std::make_shared<NamedProperties>();
            read_named_properties(in, *record);
            if (in.good())
                can_take_conditions_ = std::move(record);
        }
    }
    if (v > 1) {
        in.read_bool(reachability_pending_);
        in.read_bool(reachable_at_start_);
    }
}

void InventoryItemSceneObject::save(io::OStream& out) const { save_item(out); }
void InventoryItemSceneObject::load(io::IStream& in) { load_item(in); }

void GlobalInventoryItemSceneObject::save(io::OStream& out) const
{
    out.write_i32_le(0);
    save_item(out);
}

void GlobalInventoryItemSceneObject::load(io::IStream& in)
{
    io::read_block_version(in, "GlobalInventoryItemSceneObject", 0);
    load_item(in);
}

} // namespace tovak::popcap_game::kr_engine
