#include "game/engine/objects/FindableItems.h"

#include "game/engine/objects/ContainerSceneObject.h"
#include "game/engine/objects/EmptySceneObjectRenderable.h"
#include "game/engine/objects/ObjectHitTests.h"
#include "game/engine/objects/SceneObjectRenderable.h"
#include "game/engine/objects/objects_local.h"

#include "game/logic/ActionNames.h"

#include "properties/PropertyValueUpdater.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "resources/SplitList.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"
#include "tovak/io/RefsPtrIo.h"
#include "tovak/popcap/gui/SkinAccess.h"

#include <algorithm>

namespace tovak::popcap_game::kr_engine {

namespace {

template <class T>
T* alive(const std::weak_ptr<MaterialSceneObject*>& weak)
{
    auto cell = weak.lock();
    return cell && *cell ? static_cast<T*>(*cell) : nullptr;
}

void replace_all(std::string& text, const std::string& what, const std::string& with)
{
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

std::shared_ptr<MaterialSceneObject> find_material(const logic::BaseScene& scene, const std::string& name)
{
    for (size_t i = 0; i < scene.objects_count(); ++i)
        if (auto material = std::dynamic_pointer_cast<MaterialSceneObject>(scene.object_at(unsigned(i)));
            material && material->name() == name)
            return material;
    return nullptr;
}

// The candidate's picture where it lies: its state's input mask, else its renderable's picture.
bool hit_picture(MaterialSceneObject& candidate, std::shared_ptr<Sexy::Image>& image, math::Point2<int>& at)
{
    candidate.load_input_mask();
    if (candidate.input_mask()) {
        image = candidate.input_mask();
        const math::Point2<int> p = candidate.position();
        at = {p.x() + candidate.input_offset().x(), p.y() + candidate.input_offset().y()};
        return true;
    }
    const auto& renderable = candidate.renderable();
    if (!renderable)
        return false;
    image = renderable_image(*renderable);
    at = renderable->int_position();
    return image != nullptr;
}

} // namespace

// Items found by contour

void ItemByContourSceneObject::save(io::OStream& out) const
{
    out.write_i32_le(1);
    TakeableSceneObject::save(out);
    out.write_u32_le(static_cast<uint32_t>(use_on_.size()));
    for (const auto& [name, data] : use_on_) {
        out.write_string(name);
        out.write_i32_le(0);
        write_action_list(out, data->actions);
    }
}

void ItemByContourSceneObject::load(io::IStream& in)
{
    const int32_t version = io::read_block_version(in, "ItemByContourSceneObject", 1);
    TakeableSceneObject::load(in);
    use_on_.clear();
    if (version < 1)
        return;
    const uint32_t count = logic::read_list_count(in, 12);
    for (uint32_t i = 0; i < count && in.good(); ++i) {
        std::string name;
        int32_t zero = 0;
        in.read_string(name);
        in.read_i32_le(zero);
        auto data = std::make_shared<ObjectData>();
        read_action_list(in, data->actions);
        if (in.good())
            use_on_[name] = data;
    }
}

void ItemByContourSceneObject::attach()
{
    TakeableSceneObject::attach();
    popcap::PopCapPropertyHolder& p = *properties();
    const std::weak_ptr<MaterialSceneObject*> self = material_self();
    auto text_member = [&](const char* key, const char* fallback, std::string ItemByContourSceneObject::*member) {
        this->*member =
            p.value(key, fallback, properties::make_property_value_updater([self, member](const std::string& t) {
                        if (auto* o = alive<ItemByContourSceneObject>(self))
                            o->*member = t;
                    }));
    };
    text_member("contour_group", "default_contour", &ItemByContourSceneObject::contour_group_);
    text_member("contour_image_id", "", &ItemByContourSceneObject::contour_image_id_);
    use_orig_image_ =
        p.bool_value("use_orig_image", false, std::make_shared<properties::PropertyValueUpdater<bool>>([self](bool v) {
                         if (auto* o = alive<ItemByContourSceneObject>(self))
                             o->use_orig_image_ = v;
                     }));
    start_collected_ =
        p.bool_value("start_collected", false, std::make_shared<properties::PropertyValueUpdater<bool>>([self](bool v) {
                         if (auto* o = alive<ItemByContourSceneObject>(self))
                             o->start_collected_ = v;
                     }));
    if (start_collected_)
        hide();
    use_on_holder_ = std::make_shared<popcap::PopCapPropertyHolder>(node_path() + "/use_on_objects", scene_name());
    use_on_holder_->value("objects", "", properties::make_property_value_updater([self](const std::string& names) {
                              if (auto* o = alive<ItemByContourSceneObject>(self))
                                  o->read_use_on(names);
                          }));
}

void ItemByContourSceneObject::read_use_on(const std::string& names)
{
    use_on_.clear();
    std::vector<std::string> parts;
    split_list(parts, names);
    parts.push_back("default");
    parts.push_back("any_click");
    const std::string base = use_on_holder_->path().str();
    const std::string manager = use_on_holder_->manager_id();
    for (const std::string& name : parts) {
        auto data = std::make_shared<ObjectData>();
        data->holder = std::make_shared<popcap::PopCapPropertyHolder>(base + "/" + name, manager);
        const std::weak_ptr<ObjectData> weak = data;
        const std::weak_ptr<MaterialSceneObject*> self = material_self();
        const std::string node = base + "/" + name;
        data->holder->value(
            "actions", "",
            properties::make_property_value_updater([weak, self, node, manager](const std::string& text) {
                auto d = weak.lock();
                auto* o = alive<ItemByContourSceneObject>(self);
                if (!d || !o)
                    return;
                d->actions.clear();
                if (ObjectScene* scene = object_scene(*o))
                    scene->read_actions(text, node, manager, d->actions);
            }));
        use_on_[name] = data;
    }
}

void ItemByContourSceneObject::detach()
{
    TakeableSceneObject::detach();
    for (auto& [name, data] : use_on_)
        data->holder.reset();
    use_on_holder_.reset();
    target_cache_.clear();
}

bool ItemByContourSceneObject::use_at(const math::Point2<int>& position, Sexy::Image* image, logic::BaseScene& scene)
{
    const auto drawn = drawn_material_objects(scene);
    std::vector<std::pair<std::string, std::shared_ptr<MaterialSceneObject>>> candidates;
    for (const auto& [name, data] : use_on_) {
        auto cached = target_cache_.find(name);
        std::shared_ptr<MaterialSceneObject> target;
        if (cached == target_cache_.end()) {
            target = find_material(scene, name);
            target_cache_[name] = target;
        } else {
            target = cached->second.lock();
        }
        if (target && target->is_visible() && is_not_covered(drawn, *target))
            candidates.emplace_back(name, target);
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const auto& a, const auto& b) { return a.second->deep_level() < b.second->deep_level(); });
    bool used = false;
    ObjectScene* runner = dynamic_cast<ObjectScene*>(&scene);
    auto run = [&](const std::string& name) {
        auto found = use_on_.find(name);
        if (found != use_on_.end() && runner)
            runner->execute_action_options(found->second->actions, this);
    };
    for (auto it = candidates.rbegin(); it != candidates.rend() && image; ++it) {
        std::shared_ptr<Sexy::Image> picture;
        math::Point2<int> at;
        if (!hit_picture(*it->second, picture, at))
            continue;
        if (images_overlap(image, position, {1, 1}, picture.get(), at, {1, 1}, 8)) {
            if (use_on_.count(it->first)) {
                run(it->first);
                used = true;
            }
            break;
        }
    }
    if (!used)
        run("default");
    run("any_click");
    return used;
}

// Items of several pieces

void MultiItemByNameSceneObject::save(io::OStream& out) const
{
    out.write_i32_le(0);
    ItemByNameSceneObject::save(out);
    out.write_u32_le(static_cast<uint32_t>(parts_.size()));
    for (const Part& part : parts_)
        io::save_shared_ptr(out, part.lock());
}

void MultiItemByNameSceneObject::load(io::IStream& in)
{
    io::read_block_version(in, "MultiItemByNameSceneObject", 0);
    ItemByNameSceneObject::load(in);
    parts_.clear();
    const uint32_t count = logic::read_list_count(in, 4);
    for (uint32_t i = 0; i < count && in.good(); ++i) {
        std::shared_ptr<ItemByNameSceneObject> part;
        io::load_shared_ptr(in, part);
        parts_.push_back(part);
    }
}

void MultiItemByNameSceneObject::attach()
{
    ItemByNameSceneObject::attach();
    registrator_ = std::make_shared<logic::PacketActionRegistrator>(dispatcher_of(*this));
    registrator_->add(ids::take_object, [this](const logic::BaseAction& a) { on_take(a); });
}

void MultiItemByNameSceneObject::detach()
{
    ItemByNameSceneObject::detach();
    registrator_.reset();
}

RenderableSceneObject::Renderable MultiItemByNameSceneObject::create_renderable(const std::shared_ptr<ObjectResources>&)
{
    return std::make_shared<EmptySceneObjectRenderable>();
}

std::string MultiItemByNameSceneObject::title() const
{
    const std::string plain = ItemByNameSceneObject::title();
    if (parts_.size() < 2)
        return plain;
    std::string text = popcap::SkinAccess::skin().language_text("root/tasks/multi_item_by_name/@title");
    if (text.empty())
        return plain;
    replace_all(text, "%name%", plain);
    replace_all(text, "%count%", std::to_string(parts_.size()));
    return text;
}

bool MultiItemByNameSceneObject::has_part(const logic::BaseSceneObject& object) const
{
    return std::any_of(parts_.begin(), parts_.end(), [&](const Part& p) {
        auto part = p.lock();
        return part && part.get() == &object;
    });
}

void MultiItemByNameSceneObject::add_item(const std::weak_ptr<RenderableSceneObject>& item)
{
    if (auto piece = std::dynamic_pointer_cast<ItemByNameSceneObject>(item.lock()))
        add_part(piece);
}

void MultiItemByNameSceneObject::item_names(std::vector<std::string>& out) const
{
    for (const Part& p : parts_)
        if (auto part = p.lock())
            out.push_back(part->name());
}

void MultiItemByNameSceneObject::on_take(const logic::BaseAction& action)
{
    if (action.id != ids::take_object)
        return;
    const auto taken = static_cast<const logic::GameEvent&>(action).object;
    auto at = std::find_if(parts_.begin(), parts_.end(), [&](const Part& p) {
        auto part = p.lock();
        return part && part == taken;
    });
    if (at == parts_.end())
        return;
    parts_.erase(at);
    logic::ActionDispatcher* dispatcher = dispatcher_of(*this);
    if (!dispatcher)
        return;
    if (parts_.empty()) {
        NamedProperties record{BasicStrDup("take_object")};
        record.set_text(BasicStrDup("name"), name());
        record.set_text(BasicStrDup("instantly"), "true");
        dispatcher->dispatch(logic::CustomActionEvent(record));
    } else {
        dispatcher->dispatch(logic::TextEvent(ids::item_by_name_change_title, name()));
    }
}

} // namespace tovak::popcap_game::kr_engine
