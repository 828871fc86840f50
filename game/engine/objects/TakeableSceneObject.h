#pragma once
// Objects the player can pick up: a takeable object fires "click_takeable_object" when clicked and
// carries the actions run when it is taken, the list it belongs to ("task_context") and whether it
// may be taken now; an item by name adds its group, unique place tags, dependencies, marks and
// title; an item by type adds its kind. "takeable" is read from the data once, so a value the game
// set survives re-entering the scene and loading.
#include "game/engine/objects/MaterialSceneObject.h"
#include "game/engine/objects/NecessaryObjectsByTypeSceneObject.h"
#include "game/logic/ActionNames.h"
#include "game/logic/Actions.h"

#include "properties/ValueSelecter.h"

#include <set>
#include <string>
#include <vector>

namespace tovak::popcap_game::kr_engine {

class TakeableSceneObject : public MaterialSceneObject {
public:
    TakeableSceneObject() = default;
    TakeableSceneObject(const std::string& name, int deep_level) : MaterialSceneObject(name, deep_level) {}

    void save(io::OStream& out) const override;
    void load(io::IStream& in) override;
    const char* class_name() const override { return "class tovak::popcap_game::kr_engine::TakeableSceneObject"; }
    void attach() override;
    void detach() override;
    void on_click(const math::Point2<int>& point) override;

    bool is_takeable() const { return takeable_; }
    void set_takeable(bool takeable) { takeable_ = takeable; }
    const ActionList& on_take_actions() const { return on_take_actions_; }
    const std::string& task_context() const { return task_context_; }

private:
    ActionList on_take_actions_;
    std::string task_context_;
    std::shared_ptr<popcap::PopCapPropertyHolder> on_take_holder_;
    bool takeable_ = true;
    bool takeable_read_ = false;
};

class ItemByNameSceneObject : public TakeableSceneObject {
public:
    ItemByNameSceneObject() = default;
    ItemByNameSceneObject(const std::string& name, int deep_level) : TakeableSceneObject(name, deep_level) {}

    void save(io::OStream& out) const override;
    void load(io::IStream& in) override;
    const char* class_name() const override { return "class tovak::popcap_game::kr_engine::ItemByNameSceneObject"; }
    void attach() override;

    // The text shown on the list: the object-names entry of the scene (and sub-scene) and name.
    virtual std::string title() const;

    const std::string& group() const { return group_; }
    void set_group(const std::string& group)
    {
        group_ = group;
        group_overridden_ = true;
    }
    bool group_overridden() const { return group_overridden_; }
    const std::string& unique_place_tag() const { return unique_place_tag_; }
    const std::vector<std::string>& dependencies() const { return dependencies_; }
    const std::set<std::string>& have_marks() const { return have_marks_; }
    const std::set<std::string>& not_have_marks() const { return not_have_marks_; }

private:
    std::vector<std::string> dependencies_;
    std::set<std::string> have_marks_;
    std::set<std::string> not_have_marks_;
    std::string group_ = "default";
    std::string unique_place_tag_;
    bool group_overridden_ = false;
};

class ItemByTypeSceneObject : public TakeableSceneObject, public KindCollectable {
public:
    ItemByTypeSceneObject() = default;
    ItemByTypeSceneObject(const std::string& name, int deep_level) : TakeableSceneObject(name, deep_level) {}

    void save(io::OStream& out) const override;
    void load(io::IStream& in) override;
    const char* class_name() const override { return "class tovak::popcap_game::kr_engine::ItemByTypeSceneObject"; }
    void attach() override;
    // Also the kind's slot picture and the picture of the item a complete kind turns into, with the
    // visible objects: the slot shows as the kind is listed and the item as the last one arrives.
    void collect_resources(ResourceList& list) override;

    const std::string& type_name() const override { return type_name_; }
    void set_type_name(std::string kind) { type_name_ = std::move(kind); }

private:
    std::string type_name_;
};

// At random, one of the scene's objects collected by kind of that kind text that is visible and
// takeable; empty when there is none.
std::shared_ptr<ItemByTypeSceneObject> pick_object_of_kind(const logic::BaseScene& scene, const std::string& kind);
// Every object of the scene collected by kind of that kind text, in the scene's order.
std::vector<std::shared_ptr<ItemByTypeSceneObject>> objects_of_kind(const logic::BaseScene& scene,
                                                                    const std::string& kind);

// The record of a click on a takeable object: "click_takeable_object" carrying the object.
inline logic::GameEvent make_click_takeable_object_action(std::shared_ptr<logic::BaseSceneObject> object)
{
    return logic::GameEvent(ids::click_takeable_object, std::move(object));
}

} // namespace tovak::popcap_game::kr_engine
