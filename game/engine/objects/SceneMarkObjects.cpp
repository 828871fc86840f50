/*
 * Keeps small pieces of saved game state as scene objects: a set of named marks, a sequence that
 * shows one member at a time, and the number of items collected in each group. Each object
 * subscribes to game actions in attach and drops the subscription in detach, so it reacts only in
 * between. The group manager also works out how many items each group needs from the scene's
 * objects and its data; those numbers are not saved but counted again after a load or an attach.
 */
#include "game/engine/objects/SceneMarkObjects.h"

#include "game/engine/objects/TakeableSceneObject.h"
#include "game/engine/objects/objects_local.h"

#include "app/ConfigValue.h"
#include "game/logic/ActionNames.h"
#include "properties/PropertyValueUpdater.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "resources/SplitList.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"
#include "tovak/io/RefsPtrIo.h"

namespace tovak::popcap_game::kr_engine {

namespace {

constexpr uint32_t min_text_bytes = 4;
// A negative value leaves the choice to the config value; 1 turns whole-group collecting on, and 0
// or any other positive number turns it off.
int g_whole_group_override = -1;

void write_texts(io::OStream& out, const std::set<std::string>& texts)
{
    out.write_u32_le(static_cast<uint32_t>(texts.size()));
    for (const std::string& text : texts)
        out.write_string(text);
}

std::set<std::string> read_texts(io::IStream& in)
{
    std::set<std::string> texts;
    const uint32_t count = logic::read_list_count(in, min_text_bytes);
    for (uint32_t i = 0; i < count && in.good(); ++i) {
        std::string text;
        in.read_string(text);
        // A text whose read failed is dropped, so a damaged stream adds no empty or partial name
        // to the set.
        if (in.good())
            texts.insert(text);
    }
    return texts;
}

std::vector<std::string> split(const std::string& text)
{
    std::vector<std::string> parts;
    split_list(parts, text);
    return parts;
}

bool record_text(const NamedProperties& record, const char* key, std::string& out)
{
    return record.get_text(BasicStrDup(key), out);
}

std::string scene_name_of(const logic::BaseSceneObject& object)
{
    return object.owner() ? object.owner()->name() : std::string();
}

} // namespace

// Marks

void KeyHolderSceneObject::save(io::OStream& out) const
{
    out.write_i32_le(0);
    write_texts(out, marks_);
}

void KeyHolderSceneObject::load(io::IStream& in)
{
    io::read_block_version(in, "KeyHolderSceneObject", 0); // a newer form is refused
    marks_ = read_texts(in);
}

void KeyHolderSceneObject::attach()
{
    registrator_ = std::make_shared<logic::PacketActionRegistrator>(dispatcher_of(*this));
    // The cast is unchecked and relies on this id being sent only with a CustomActionEvent. The
    // handler captures this, so the registrator must not outlive the object.
    registrator_->add(logic::actions::custom_action(), [this](const logic::BaseAction& a) {
        on_custom_action(static_cast<const logic::CustomActionEvent&>(a).properties);
    });
}

void KeyHolderSceneObject::detach() { registrator_.reset(); }

void KeyHolderSceneObject::on_custom_action(const NamedProperties& record)
{
    const bool set = record.name.str() == "set_mark";
    if (!set && record.name.str() != "reset_mark")
        return;
    std::string names;
    if (!record_text(record, "name", names))
        return;
    // One record can carry several names. Setting a mark twice or resetting one that is not set
    // changes nothing, since the marks form a set.
    for (const std::string& name : split(names)) {
        if (set)
            marks_.insert(name);
        else
            marks_.erase(name);
    }
}

// Sequences

void DynamicSceneObject::set_members(std::vector<logic::SceneObjectPtr> members, int32_t current)
{
    // The index is not checked here. One outside the list puts no member into the scene and
    // ignores clicks, and load refuses a saved sequence that has members and such an index.
    members_ = std::move(members);
    current_ = current;
}

void DynamicSceneObject::save(io::OStream& out) const
{
    out.write_i32_le(0);
    out.write_u32_le(static_cast<uint32_t>(members_.size()));
    // All members are written, not just the shown one, because the ones still to come are held by
    // this list and must survive a load.
    for (const auto& member : members_)
        io::save_shared_ptr(out, member);
    out.write_i32_le(current_);
}

void DynamicSceneObject::load(io::IStream& in)
{
    io::read_block_version(in, "DynamicSceneObject", 0);
    members_.clear();
    const uint32_t count = logic::read_list_count(in, 8);
    for (uint32_t i = 0; i < count && in.good(); ++i) {
        logic::SceneObjectPtr member;
        io::load_shared_ptr(in, member);
        members_.push_back(std::move(member));
    }
    in.read_i32_le(current_);
    // A sequence whose shown member is not one of its members is damaged.
    if (in.good() && !members_.empty() && (current_ < 0 || current_ >= int32_t(members_.size()) || !members_[current_]))
        in.setstate(io::Stream::fail);
}

void DynamicSceneObject::added()
{
    // Only the current member enters the scene with the sequence; the others wait in the list.
    if (owner() && current_ >= 0 && current_ < int32_t(members_.size()) && members_[current_])
        owner()->add_object(members_[current_]);
}

void DynamicSceneObject::attach()
{
    registrator_ = std::make_shared<logic::PacketActionRegistrator>(dispatcher_of(*this));
    registrator_->add(ids::click_material_object,
                      [this](const logic::BaseAction& a) { on_click(static_cast<const logic::GameEvent&>(a).object); });
}

void DynamicSceneObject::detach() { registrator_.reset(); }

void DynamicSceneObject::on_click(const std::shared_ptr<io::Object>& clicked)
{
    if (current_ < 0 || current_ >= int32_t(members_.size()) || clicked.get() != members_[current_].get())
        return;
    // The last member stays in the scene when clicked: with three members the index goes 0, 1, 2
    // and further clicks do nothing.
    if (current_ + 1 >= int32_t(members_.size()) || !owner())
        return;
    // Removal comes before the index moves, because the index still names the outgoing member. The
    // list keeps its own pointer, so the member lives on after leaving the scene.
    owner()->remove_object(members_[current_].get());
    ++current_;
    owner()->add_object(members_[current_]);
}

// Groups of items by name

void ItemsByNameGroupManagerSceneObject::override_collect_whole_group(int value) { g_whole_group_override = value; }

void ItemsByNameGroupManagerSceneObject::save(io::OStream& out) const
{
    out.write_i32_le(0);
    write_texts(out, enabled_groups_);
    out.write_u32_le(static_cast<uint32_t>(collected_.size()));
    for (const auto& [group, count] : collected_) {
        out.write_string(group);
        out.write_i32_le(count);
    }
    write_texts(out, completed_groups_);
}

void ItemsByNameGroupManagerSceneObject::load(io::IStream& in)
{
    io::read_block_version(in, "ItemsByNameGroupManagerSceneObject", 0);
    enabled_groups_ = read_texts(in);
    collected_.clear();
    const uint32_t count = logic::read_list_count(in, 8);
    for (uint32_t i = 0; i < count && in.good(); ++i) {
        std::string group;
        int32_t n = 0;
        in.read_string(group);
        in.read_i32_le(n);
        if (in.good())
            collected_[group] = n;
    }
    completed_groups_ = read_texts(in);
    // The needed numbers can include the collected ones, so newly loaded counts make them stale;
    // the next update or query counts again.
    counted_ = false;
}

void ItemsByNameGroupManagerSceneObject::update(float) { count_once(); }

void ItemsByNameGroupManagerSceneObject::count_once() const
{
    // update, the queries and the take handler all come through here, and the first of them does
    // the counting. Outside a scene the flag stays unset, so a later call tries again.
    if (counted_ || !owner())
        return;
    counted_ = true;
    recount();
}

void ItemsByNameGroupManagerSceneObject::attach()
{
    // Counting is left to the first update or query after this, not done while the scene is being
    // attached.
    counted_ = false;
    registrator_ = std::make_shared<logic::PacketActionRegistrator>(dispatcher_of(*this));
    registrator_->add(logic::actions::custom_action(), [this](const logic::BaseAction& a) { on_action(a); });
    registrator_->add(ids::take_object_by_name, [this](const logic::BaseAction& a) { on_action(a); });
}

void ItemsByNameGroupManagerSceneObject::detach()
{
    // Only derived data is dropped here; enabled groups, collected counts and completed groups
    // stay, as they are the saved state.
    needed_.clear();
    counted_ = false;
    group_actions_.clear();
    registrator_.reset();
}

bool ItemsByNameGroupManagerSceneObject::is_group_complete(const std::string& group) const
{
    count_once();
    auto need = needed_.find(group);
    auto got = collected_.find(group);
    // A group without items in the scene at the last count has no needed number. It is complete if
    // something was collected from it, as when all its items were taken before the scene was
    // attached again.
    if (need == needed_.end())
        return got != collected_.end();
    return got != collected_.end() && need->second <= got->second;
}

bool ItemsByNameGroupManagerSceneObject::all_enabled_groups_complete() const
{
    // Without this test the loop below would call an empty set of groups complete.
    if (enabled_groups_.empty())
        return false;
    for (const std::string& group : enabled_groups_)
        if (!is_group_complete(group))
            return false;
    return true;
}

int32_t ItemsByNameGroupManagerSceneObject::needed_count(const std::string& group) const
{
    count_once();
    auto found = needed_.find(group);
    return found == needed_.end() ? 0 : found->second;
}

int32_t ItemsByNameGroupManagerSceneObject::collected_count(const std::string& group) const
{
    auto found = collected_.find(group);
    return found == collected_.end() ? 0 : found->second;
}

void ItemsByNameGroupManagerSceneObject::recount() const
{
    needed_.clear();
    if (!owner())
        return;
    logic::BaseScene& scene = *owner();
    // The qualified calls run BaseScene's own versions, even if the scene's class overrides them.
    for (size_t i = 0; i < scene.BaseScene::objects_count(); ++i)
        if (auto* item = dynamic_cast<ItemByNameSceneObject*>(scene.BaseScene::object_at(unsigned(i)).get()))
            ++needed_[item->group()];
    const bool whole =
        g_whole_group_override >= 0 ? g_whole_group_override == 1 : popcap::config::collect_whole_group.value();
    const std::string scene_name = scene_name_of(*this);
    for (auto& [group, need] : needed_) {
        popcap::PopCapPropertyHolder holder("root/scenes/" + scene_name + "/collect_in_groups/by_name/" + group,
                                            scene_name);
        const int32_t value = holder.int_value("need_objects", 0);
        // Items already taken have left the scene, so they are added back: 3 present and 2
        // collected need 5. With whole-group collecting off and "need_objects" at 4, the need is
        // 4; a value below 1 falls back to the whole group.
        if (whole || value < 1)
            need += collected_count(group);
        else
            need = value;
    }
    group_actions_.clear();
    for (const auto& [group, need] : needed_)
        load_group_actions(group);
}

void ItemsByNameGroupManagerSceneObject::load_group_actions(const std::string& group) const
{
    const std::string scene_name = scene_name_of(*this);
    auto prop = std::make_shared<ActionsProp>();
    prop->holder = std::make_shared<popcap::PopCapPropertyHolder>(
        "root/scenes/" + scene_name + "/stored_actions/on_group_complete/" + group, scene_name);
    // The entry owns the holder and the holder is given the updater, so a strong pointer in the
    // updater could form a cycle that is never freed.
    std::weak_ptr<ActionsProp> weak = prop;
    logic::BaseScene* scene = owner();
    prop->holder->value("actions", "",
                        properties::make_property_value_updater([weak, scene, scene_name](const std::string& text) {
                            auto p = weak.lock();
                            if (!p)
                                return;
                            // Cleared first so that an edited text replaces the old actions and
                            // does not add to them.
                            p->actions.clear();
                            if (auto* s = dynamic_cast<ObjectScene*>(scene))
                                s->read_actions(text, p->holder->path().str(), scene_name, p->actions);
                        }));
    group_actions_[group] = prop;
}

void ItemsByNameGroupManagerSceneObject::on_action(const logic::BaseAction& action)
{
    if (action.id == ids::take_object_by_name) {
        auto item = static_cast<const logic::GameEvent&>(action).as<ItemByNameSceneObject>();
        if (!item)
            return;
        // Counted before the take counts: the taken item is still among the scene's objects.
        count_once();
        const std::string group = item->group();
        // With 3 items present and none collected, the need was fixed at 3 above; counting after
        // this increment would have made it 4, out of reach.
        ++collected_[group];
        // The completed set is saved, so a group's actions do not run again for later takes or
        // after a load.
        if (is_group_complete(group) && !completed_groups_.count(group)) {
            auto found = group_actions_.find(group);
            if (found != group_actions_.end())
                if (ObjectScene* scene = object_scene(*this))
                    scene->execute_action_options(found->second->actions, this);
            // The group is recorded even when it has no actions or the scene is not an
            // ObjectScene.
            completed_groups_.insert(group);
        }
        return;
    }
    // attach registers this handler for two ids only, so whatever is not a take must be a custom
    // action.
    const NamedProperties& record = static_cast<const logic::CustomActionEvent&>(action).properties;
    if (record.name.str() == "enable_group") {
        std::string name;
        if (record_text(record, "name", name))
            enabled_groups_.insert(name);
    } else if (record.name.str() == "item_by_name_change_group") {
        std::string items, group;
        if (!record_text(record, "items", items) || !record_text(record, "group_name", group) || !owner())
            return;
        bool found = false;
        for (const std::string& name : split(items)) {
            logic::BaseScene& scene = *owner();
            // Each name moves the first item found with it; a second item of the same name keeps
            // its group.
            for (size_t i = 0; i < scene.BaseScene::objects_count(); ++i) {
                auto* item = dynamic_cast<ItemByNameSceneObject*>(scene.BaseScene::object_at(unsigned(i)).get());
                if (item && item->name() == name) {
                    item->set_group(group);
                    found = true;
                    break;
                }
            }
        }
        // One count after all the moves is enough. Needed numbers follow the items to the new
        // group, while items already collected stay counted under the old one.
        if (found)
            recount();
    }
}

} // namespace tovak::popcap_game::kr_engine
