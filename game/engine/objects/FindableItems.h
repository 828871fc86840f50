#pragma once
// Two kinds of findable object: an item found by contour, which once collected is dragged onto
// scene objects and runs the actions given for the object it lands on, for a miss and for every
// drop; and the multi item, one entry of the list of objects to find by name that stands for
// several pieces (items by name) scattered over the scene. It draws nothing; its title counts the
// pieces left, and when the last one is taken it takes itself.
#include "game/engine/objects/NecessaryObjectsByContourSceneObject.h"
#include "game/engine/objects/ObjectGroups.h"
#include "game/engine/objects/TakeableSceneObject.h"

#include "game/logic/GameStat.h"
#include "game/logic/ObjectTree.h"

#include <list>
#include <map>
#include <memory>
#include <string>

namespace tovak::popcap_game::kr_engine {

class ItemByContourSceneObject : public TakeableSceneObject, public ContourCollectable {
public:
    struct ObjectData {
        ActionList actions;
        std::shared_ptr<popcap::PopCapPropertyHolder> holder;
    };

    ItemByContourSceneObject() = default;
    ItemByContourSceneObject(const std::string& name, int deep_level) : TakeableSceneObject(name, deep_level) {}

    void save(io::OStream& out) const override;
    void load(io::IStream& in) override;
    const char* class_name() const override { return "class tovak::popcap_game::kr_engine::ItemByContourSceneObject"; }
    void attach() override;
    void detach() override;

    const std::string& contour_group() const override { return contour_group_; }
    const std::string& contour_image_id() const { return contour_image_id_; }
    bool use_orig_image() const { return use_orig_image_; }
    bool start_collected() const override { return start_collected_; }
    const std::map<std::string, std::shared_ptr<ObjectData>>& use_on() const { return use_on_; }
    // A named target besides "default" and "any_click".
    bool has_use_targets() const override { return use_on_.size() > 2; }
    // The dragged image dropped at the position: runs the actions of the topmost target it lands on
    // (else "default"), then "any_click"; true when a target was used.
    bool use_at(const math::Point2<int>& position, Sexy::Image* image, logic::BaseScene& scene);
    // The drop of the carried picture from the contour panel: use_at.
    virtual bool drop_test(const math::Point2<int>& position, Sexy::Image* image, logic::BaseScene& scene)
    {
        return use_at(position, image, scene);
    }

private:
    void read_use_on(const std::string& names);

    std::string contour_group_ = "default_contour";
    std::string contour_image_id_;
    bool use_orig_image_ = false;
    bool start_collected_ = false;
    std::map<std::string, std::shared_ptr<ObjectData>> use_on_;
    std::map<std::string, std::weak_ptr<MaterialSceneObject>> target_cache_;
    std::shared_ptr<popcap::PopCapPropertyHolder> use_on_holder_;
};

class MultiItemByNameSceneObject : public ItemByNameSceneObject, public ItemGroup {
public:
    using Part = std::weak_ptr<ItemByNameSceneObject>;

    MultiItemByNameSceneObject() = default;
    MultiItemByNameSceneObject(const std::string& name, int deep_level) : ItemByNameSceneObject(name, deep_level) {}

    void save(io::OStream& out) const override;
    void load(io::IStream& in) override;
    const char* class_name() const override
    {
        return "class tovak::popcap_game::kr_engine::MultiItemByNameSceneObject";
    }
    void attach() override;
    void detach() override;
    Renderable create_renderable(const std::shared_ptr<ObjectResources>& resources) override;
    // "root/tasks/multi_item_by_name/@title" with the by-name title and the pieces left, while two
    // or more are left.
    std::string title() const override;

    void add_part(const Part& part) { parts_.push_back(part); }
    const std::list<Part>& parts() const { return parts_; }
    // Whether the object is one of the pieces not yet taken.
    bool has_part(const logic::BaseSceneObject& object) const;

    // The factory's face: items that are not items by name are not pieces.
    void add_item(const std::weak_ptr<RenderableSceneObject>& item) override;
    void item_names(std::vector<std::string>& out) const override;

private:
    void on_take(const logic::BaseAction& action);

    std::list<Part> parts_;
    std::shared_ptr<logic::PacketActionRegistrator> registrator_;
};

} // namespace tovak::popcap_game::kr_engine
