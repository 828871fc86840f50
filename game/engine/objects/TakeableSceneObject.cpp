/*
 * Reads, saves and reports the objects a player can pick up. Each class calls its parent first in
 * attach and load, and save writes a version number before the parent's data, so load must read in
 * that same order. Of their own state the classes save only the takeable flag with its read mark
 * and an overridden group; the other fields are filled from the level data at attach. A click does
 * not take the object, it only dispatches an event that carries it. The two functions at the end
 * search a scene for items of one kind.
 */
#include "game/engine/objects/TakeableSceneObject.h"

#include "game/engine/objects/SelectMaterialObjectPropertyValueSelecter.h"
#include "game/engine/objects/objects_local.h"

#include "game/engine/base/data/LevelPaths.h"

#include "game/logic/ActionNames.h"
#include "game/logic/ObjectTree.h"

#include "properties/PropertyValueUpdater.h"
#include "properties/ValueSelecter.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "resources/SplitList.h"
#include "sexy/Rand.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"
#include "tovak/popcap/gui/SkinAccess.h"

namespace tovak::popcap_game::kr_engine {

namespace {

// The object behind a weak cell of its own, null once it is gone.
template <class T>
T* alive(const std::weak_ptr<MaterialSceneObject*>& weak)
{
    // Gives null both when the cell has expired and when it is still held but has been emptied.
    auto cell = weak.lock();
    // The cast is unchecked, so T must be a class the object really has; each attach here asks for
    // its own class with its own cell.
    return cell && *cell ? static_cast<T*>(*cell) : nullptr;
}

} // namespace

// Takeable objects

void TakeableSceneObject::save(io::OStream& out) const
{
    out.write_i32_le(0);
    MaterialSceneObject::save(out);
    out.write_bool(takeable_);
    out.write_bool(takeable_read_);
}

void TakeableSceneObject::load(io::IStream& in)
{
    io::read_block_version(in, "TakeableSceneObject", 0);
    MaterialSceneObject::load(in);
    in.read_bool(takeable_);
    in.read_bool(takeable_read_);
}

void TakeableSceneObject::attach()
{
    MaterialSceneObject::attach();
    popcap::PopCapPropertyHolder& p = *properties();
    // The updaters below capture this weak cell instead of this, so a property change that comes
    // after the object has gone does nothing.
    const std::weak_ptr<MaterialSceneObject*> self = material_self();
    // Stored in the member before value() is called, because the updater reads the path through
    // on_take_holder_.
    on_take_holder_ = std::make_shared<popcap::PopCapPropertyHolder>(node_path() + "/on_take_actions", scene_name());
    on_take_holder_->value("actions", "", properties::make_property_value_updater([self](const std::string& text) {
                               auto* o = alive<TakeableSceneObject>(self);
                               if (!o)
                                   return;
                               // Cleared first, so a changed text replaces the old actions instead
                               // of adding to them. Outside an object scene the list stays empty.
                               o->on_take_actions_.clear();
                               if (ObjectScene* scene = object_scene(*o))
                                   scene->read_actions(text, o->on_take_holder_->path().str(), o->scene_name(),
                                                       o->on_take_actions_);
                           }));
    task_context_ = p.value("task_context", "", properties::make_property_value_updater([self](const std::string& t) {
                                if (auto* o = alive<TakeableSceneObject>(self))
                                    o->task_context_ = t;
                            }));
    // The mark is saved along with the flag, so a loaded object skips the data here. The current
    // takeable_ is passed as the default, which lets a set_takeable call made before the first
    // attach count when the data has no such property.
    if (!takeable_read_) {
        takeable_read_ = true;
        takeable_ = p.bool_value("takeable", takeable_,
                                 std::make_shared<properties::PropertyValueUpdater<bool>>([self](bool v) {
                                     if (auto* o = alive<TakeableSceneObject>(self))
                                         o->takeable_ = v;
                                 }));
    }
}

void TakeableSceneObject::detach()
{
    MaterialSceneObject::detach();
    on_take_holder_.reset();
}

void TakeableSceneObject::on_click(const math::Point2<int>& point)
{
    MaterialSceneObject::on_click(point);
    logic::ActionDispatcher* dispatcher = dispatcher_of(*this);
    // An object with no dispatcher or no owner gets only the parent's click handling.
    if (!dispatcher || !owner())
        return;
    // The owner's find_object turns the raw this into the shared pointer the event has to carry.
    // takeable_ is not consulted, so a click on an object that may not be taken now is dispatched
    // as well.
    dispatcher->dispatch(make_click_takeable_object_action(owner()->find_object(this)));
}

// Items by name

void ItemByNameSceneObject::save(io::OStream& out) const
{
    // Version 1 added the group; a version 0 block ends after the parent's data.
    out.write_i32_le(1);
    TakeableSceneObject::save(out);
    out.write_bool(group_overridden_);
    if (group_overridden_)
        out.write_string(group_);
}

void ItemByNameSceneObject::load(io::IStream& in)
{
    const int32_t version = io::read_block_version(in, "ItemByNameSceneObject", 1);
    TakeableSceneObject::load(in);
    // Reset before the version test, so an older save leaves the group to be read from the data at
    // attach.
    group_overridden_ = false;
    if (version > 0) {
        in.read_bool(group_overridden_);
        if (group_overridden_)
            in.read_string(group_);
    }
}

void ItemByNameSceneObject::attach()
{
    TakeableSceneObject::attach();
    popcap::PopCapPropertyHolder& p = *properties();
    const std::weak_ptr<MaterialSceneObject*> self = material_self();
    // A group set by set_group wins over the data. The updater checks the mark again because
    // set_group may be called after this attach.
    if (!group_overridden_)
        group_ = p.value("group", "default", properties::make_property_value_updater([self](const std::string& t) {
                             auto* o = alive<ItemByNameSceneObject>(self);
                             if (o && !o->group_overridden_)
                                 o->group_ = t;
                         }));
    unique_place_tag_ =
        p.value("unique_place_tag", "", properties::make_property_value_updater([self](const std::string& t) {
                    if (auto* o = alive<ItemByNameSceneObject>(self))
                        o->unique_place_tag_ = t;
                }));
    // Read once: these are not followed live.
    popcap::PopCapPropertyHolder task(node_path() + "/task", scene_name());
    std::vector<std::string> parts;
    const std::string dependencies = task.value("dependencies", "");
    // The registration only offers choices for the property and is skipped when there is no
    // registry; the dependencies read above are split either way.
    if (properties::SelecterRegistry* registry = properties::selecter_registry())
        properties::register_value_selecter(
            *registry, node_path() + "/task", "dependencies",
            std::make_shared<SelectMaterialObjectPropertyValueSelecter>(
                true, SelectMaterialObjectPropertyValueSelecter::current_scene_of(RenderableSceneObject::self())));
    split_list(parts, dependencies);
    dependencies_ = parts;
    // parts is reused for three lists, so it is emptied in between to keep names of one list out
    // of the next.
    parts.clear();
    split_list(parts, task.value("have_marks", ""));
    // As sets, the marks lose duplicates and their written order; dependencies_ keeps both.
    have_marks_ = std::set<std::string>(parts.begin(), parts.end());
    parts.clear();
    split_list(parts, task.value("not_have_marks", ""));
    not_have_marks_ = std::set<std::string>(parts.begin(), parts.end());
}

// For scene "attic", sub-scene "box" and name "key" the text asked for is
// "root/object_names/attic/box/@key"; without a sub-scene the "/box" part is left out.
std::string ItemByNameSceneObject::title() const
{
    std::string path = "root/object_names/" + scene_name();
    if (!sub_scene().empty())
        path += "/" + sub_scene();
    return popcap::SkinAccess::skin().language_text(path + "/@" + name());
}

// Items by type

void ItemByTypeSceneObject::save(io::OStream& out) const
{
    out.write_i32_le(0);
    TakeableSceneObject::save(out);
}

void ItemByTypeSceneObject::load(io::IStream& in)
{
    io::read_block_version(in, "ItemByTypeSceneObject", 0);
    TakeableSceneObject::load(in);
}

void ItemByTypeSceneObject::attach()
{
    TakeableSceneObject::attach();
    // Read without an updater, so a changed kind is picked up at the next attach; a kind given by
    // set_type_name before attach is replaced.
    type_name_ = properties()->value("type_name", "");
}

void ItemByTypeSceneObject::collect_resources(ResourceList& list)
{
    TakeableSceneObject::collect_resources(list);
    // A scene being prepared has not attached its objects yet: the kind comes from the data then.
    const std::string kind = !type_name_.empty() || !properties() ? type_name_ : properties()->value("type_name", "");
    // Reached with an empty kind when neither the field nor the properties give one; the parent's
    // resources are already listed by then.
    if (kind.empty())
        return;
    // Kind "coin" adds "inventory/coin" and "inventory/coin_collected".
    list.emplace_back(BasicStrDup("inventory/" + kind), visible_objects_resources);
    list.emplace_back(BasicStrDup("inventory/" + kind + "_collected"), visible_objects_resources);
}

std::vector<std::shared_ptr<ItemByTypeSceneObject>> objects_of_kind(const logic::BaseScene& scene,
                                                                    const std::string& kind)
{
    std::vector<std::shared_ptr<ItemByTypeSceneObject>> found;
    for (size_t i = 0; i < scene.objects_count(); ++i)
        if (auto item = std::dynamic_pointer_cast<ItemByTypeSceneObject>(scene.object_at(unsigned(i))))
            if (item->type_name() == kind)
                found.push_back(item);
    return found;
}

std::shared_ptr<ItemByTypeSceneObject> pick_object_of_kind(const logic::BaseScene& scene, const std::string& kind)
{
    std::vector<std::shared_ptr<ItemByTypeSceneObject>> open;
    for (auto& item : objects_of_kind(scene, kind))
        if (item->is_visible() && item->is_takeable())
            open.push_back(item);
    // This must come before the pick, since a remainder by a size of 0 is undefined. With three
    // open items, a random 7 picks index 7 % 3 = 1.
    if (open.empty())
        return nullptr;
    return open[size_t(Sexy::Rand()) % open.size()];
}

} // namespace tovak::popcap_game::kr_engine
