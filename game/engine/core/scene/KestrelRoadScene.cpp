#include "game/engine/core/scene/KestrelRoadScene.h"

#include "game/engine/core/data/LevelPaths.h"
#include "game/engine/core/data/SceneResourcesObject.h"
#include "game/engine/core/input/KestrelRoadSceneInputHandler.h"
#include "game/engine/objects/BaseMiniGameSceneObject.h"
#include "game/engine/objects/ContainerSceneObject.h"
#include "game/engine/objects/MaterialSceneObject.h"
#include "game/engine/objects/SceneHelperObjects.h"
#include "game/engine/objects/ScriptSceneObject.h"
#include "game/engine/scripting/LuaScriptSceneObject.h"
#include "game/logic/Actions.h"
#include "game/logic/BaseInputHandler.h"
#include "game/logic/GameSession.h"
#include "game/logic/Paths.h"

#include "resources/Group.h"
#include "resources/ResourcesLoader.h"
#include "tovak/LogChannel.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"
#include "tovak/io/RefsPtrIo.h"

#include <algorithm>
#include <stdexcept>

namespace tovak::popcap_game::kr_engine {

namespace {

constexpr uint32_t reference_bytes = 8;                      // an object key and the key of its count record
constexpr uint32_t text_bytes = 4;                           // a string's byte count
constexpr uint32_t delayed_action_bytes = 4 + 4 + 4 + 4 + 4; // the zero, the delay, an empty record
constexpr uint32_t map_entry_bytes = text_bytes + reference_bytes;

template <class T>
void write_references(io::OStream& out, const std::vector<std::weak_ptr<T>>& list)
{
    out.write_u32_le(static_cast<uint32_t>(list.size()));
    for (const auto& weak : list)
        io::write_weak_ptr(out, weak);
}

// The index names objects of the scene's own list, read just before: an entry whose object was gone
// (written as an empty reference) is dropped, and an object of no or another scene fails the stream.
template <class T>
void read_index(io::IStream& in, std::vector<std::weak_ptr<T>>& list, const logic::BaseScene* scene)
{
    list.clear();
    for (uint32_t n = logic::read_list_count(in, reference_bytes); n > 0 && in.good(); --n) {
        std::shared_ptr<T> object;
        io::load_shared_ptr(in, object);
        if (!object)
            continue;
        if (object->owner() != scene) {
            in.setstate(io::Stream::fail);
            return;
        }
        list.push_back(object);
    }
}

template <class T>
void write_map(io::OStream& out, const std::map<std::string, std::shared_ptr<T>>& map)
{
    out.write_u32_le(static_cast<uint32_t>(map.size()));
    for (const auto& [name, object] : map) {
        out.write_string(name);
        io::save_shared_ptr(out, object);
    }
}

template <class T>
void read_map(io::IStream& in, std::map<std::string, std::shared_ptr<T>>& map)
{
    map.clear();
    for (uint32_t n = logic::read_list_count(in, map_entry_bytes); n > 0 && in.good(); --n) {
        std::string name;
        std::shared_ptr<T> object;
        in.read_string(name);
        io::load_shared_ptr(in, object);
        if (in.good())
            map[name] = std::move(object);
    }
}

void write_texts(io::OStream& out, const std::set<std::string>& texts)
{
    out.write_u32_le(static_cast<uint32_t>(texts.size()));
    for (const std::string& text : texts)
        out.write_string(text);
}

void read_texts(io::IStream& in, std::set<std::string>& texts)
{
    texts.clear();
    for (uint32_t n = logic::read_list_count(in, text_bytes); n > 0 && in.good(); --n) {
        std::string text;
        in.read_string(text);
        if (in.good())
            texts.insert(std::move(text));
    }
}

template <class T>
std::shared_ptr<T> find_named(const logic::BaseScene& scene, const std::string& name)
{
    for (size_t i = 0; i < scene.BaseScene::objects_count(); ++i)
        if (auto typed = std::dynamic_pointer_cast<T>(scene.BaseScene::object_at(static_cast<unsigned>(i))))
            if (typed->name() == name)
                return typed;
    return nullptr;
}

const BasicStrDup& prop_base_key()
{
    static const BasicStrDup key(std::string("prop_base"));
    return key;
}

template <class T>
bool refers_to(const std::weak_ptr<T>& weak, const logic::BaseSceneObject* object)
{
    auto held = weak.lock();
    return held && static_cast<const logic::BaseSceneObject*>(held.get()) == object;
}

} // namespace

KestrelRoadScene::AutoPopDelegate::AutoPopDelegate(KestrelRoadScene* scene, KestrelRoadScene* delegate)
    : scene_(scene), delegate_(delegate)
{
    scene_->delegate_stack_.push_back(delegate_);
}

KestrelRoadScene::AutoPopDelegate::~AutoPopDelegate()
{
    if (!scene_->delegate_stack_.empty())
        scene_->delegate_stack_.pop_back();
}

KestrelRoadScene::KestrelRoadScene() : KestrelRoadScene(std::string()) {}

KestrelRoadScene::KestrelRoadScene(std::string name)
    : BaseScene(std::move(name)), script_wrapper_(this), zoom_objects_(this),
      dialogs_([this] { on_dialog_control_shown(); }, [](const std::string&) {},
               [this](const std::string& id, bool common) { return play_dialog_sound(id, common); }),
      exit_rects_(this)
{}

KestrelRoadScene::~KestrelRoadScene() = default;

void KestrelRoadScene::save(io::OStream& out) const
{
    out.write_i32_le(version);
    BaseScene::save(out);
    out.write_i32_le(render_order_);
    write_references(out, material_objects_);
    out.write_u32_le(static_cast<uint32_t>(pending_removals_.size()));
    for (const auto& object : pending_removals_)
        io::save_shared_ptr(out, object);
    dialogs_.save(out);
    out.write_u32_le(static_cast<uint32_t>(delayed_actions_.size()));
    for (const DelayedAction& action : delayed_actions_) {
        out.write_i32_le(0);
        out.write_f32_le(action.delay);
        write_named_properties(out, action.params);
    }
    io::write_weak_ptr(out, key_holder_);
    io::save_shared_ptr(out, items_by_name_groups_);
    show_hide_.save(out);
    drops_.save(out);
    io::save_shared_ptr(out, resources_);
    io::save_shared_ptr(out, input_handler_);
    sub_scenes_.save(out);
    write_map(out, suspended_mini_games_);
    rotations_.save(out);
    skipable_blocks_.save(out);
    io::save_shared_ptr(out, mini_game_);
    io::save_shared_ptr(out, blinks_);
    write_texts(out, executed_once_);
    out.write_string(mini_game_name_);
    io::save_shared_ptr(out, next_mini_game_);
    write_references(out, script_objects_);
    script_wrapper_.save(out);
    write_map(out, named_scripts_);
    exit_rects_.save(out);
    write_texts(out, busy_events_);
    out.write_u8(local_hint_ ? 1 : 0);
    out.write_i32_le(pan_zoom_disabled_);
}

void KestrelRoadScene::load(io::IStream& in)
{
    const int32_t stored_version = io::read_block_version(in, "KestrelRoadScene", version);
    BaseScene::load(in);
    if (!name().empty() && !is_safe_path_name(name())) {
        if (auto s = logs::error().stream())
            s << "refused scene name \"" << name() << "\" in a saved game" << std::endl;
        in.setstate(io::Stream::fail);
        return;
    }
    read_body(in, stored_version);
}

void KestrelRoadScene::read_body(io::IStream& in, int32_t v)
{
    in.read_i32_le(render_order_);
    read_index(in, material_objects_, this);
    pending_removals_.clear();
    for (uint32_t n = logic::read_list_count(in, reference_bytes); n > 0 && in.good(); --n) {
        std::shared_ptr<RenderableSceneObject> object;
        io::load_shared_ptr(in, object);
        if (object)
            pending_removals_.push_back(std::move(object));
    }
    dialogs_.load(in);
    delayed_actions_.clear();
    for (uint32_t n = logic::read_list_count(in, delayed_action_bytes); n > 0 && in.good(); --n) {
        int32_t zero = 0;
        DelayedAction action;
        in.read_i32_le(zero);
        in.read_f32_le(action.delay);
        read_named_properties(in, action.params);
        if (in.good())
            delayed_actions_.push_back(std::move(action));
    }
    io::read_weak_ptr(in, key_holder_);
    io::load_shared_ptr(in, items_by_name_groups_);
    show_hide_.load(in);
    drops_.load(in);
    io::load_shared_ptr(in, resources_);
    io::load_shared_ptr(in, input_handler_);
    if (v >= 1)
        sub_scenes_.load(in);
    if (v >= 2)
        read_map(in, suspended_mini_games_);
    if (v >= 3)
        rotations_.load(in);
    if (v >= 4)
        skipable_blocks_.load(in);
    if (v >= 5)
        io::load_shared_ptr(in, mini_game_);
    if (v >= 6)
        io::load_shared_ptr(in, blinks_);
    if (v >= 7)
        read_texts(in, executed_once_);
    if (v >= 8 && v <= 12) {
        std::shared_ptr<io::Object> retired; // a global inventory item the scene no longer keeps
        io::load_shared_ptr(in, retired);
    }
    if (v >= 9) {
        in.read_string(mini_game_name_);
        io::load_shared_ptr(in, next_mini_game_);
    }
    if (v >= 10)
        read_index(in, script_objects_, this);
    if (v >= 11)
        script_wrapper_.load(in);
    if (v >= 12)
        read_map(in, named_scripts_);
    if (v >= 14)
        exit_rects_.load(in);
    if (v >= 15 && v <= 17) {
        int32_t retired_count = 0; // a retired field: a number and a set of texts
        std::set<std::string> retired_texts;
        in.read_i32_le(retired_count);
        read_texts(in, retired_texts);
    }
    if (v >= 16)
        read_texts(in, busy_events_);
    if (v >= 17) {
        uint8_t local = 0;
        in.read_u8(local);
        local_hint_ = local != 0;
    }
    in.read_i32_le(pan_zoom_disabled_);
}

void KestrelRoadScene::update(float elapsed) { BaseScene::update(elapsed); }

void KestrelRoadScene::added()
{
    BaseScene::added();
    input_handler_ = create_input_handler();
    if (input_handler_)
        add_object(input_handler_);
}

void KestrelRoadScene::removed()
{
    BaseScene::removed();
    if (input_handler_)
        remove_object(input_handler_.get());
    input_handler_.reset();
}

void KestrelRoadScene::attach() { BaseScene::attach(); }

void KestrelRoadScene::detach() { BaseScene::detach(); }

void KestrelRoadScene::start_objects() { BaseScene::start_objects(); }

void KestrelRoadScene::object_inserted(const logic::SceneObjectPtr& object)
{
    if (auto material = std::dynamic_pointer_cast<MaterialSceneObject>(object))
        insert_material_object(material);
    else if (auto holder = std::dynamic_pointer_cast<KeyHolderSceneObject>(object))
        key_holder_ = holder;
    else if (auto groups = std::dynamic_pointer_cast<ItemsByNameGroupManagerSceneObject>(object))
        items_by_name_groups_ = groups;
    else if (auto resources = std::dynamic_pointer_cast<SceneResourcesObject>(object))
        resources_ = resources;
    else if (auto blinks = std::dynamic_pointer_cast<BlinksSceneObject>(object))
        blinks_ = blinks;
    else if (auto script = std::dynamic_pointer_cast<ScriptSceneObject>(object))
        script_objects_.push_back(script);
}

void KestrelRoadScene::object_removing(const logic::SceneObjectPtr& object)
{
    const logic::BaseSceneObject* raw = object.get();
    auto erase_first = [raw](auto& list) {
        auto it = std::find_if(list.begin(), list.end(), [raw](const auto& weak) { return refers_to(weak, raw); });
        if (it != list.end())
            list.erase(it);
    };
    if (std::dynamic_pointer_cast<MaterialSceneObject>(object))
        erase_first(material_objects_);
    else if (std::dynamic_pointer_cast<KeyHolderSceneObject>(object))
        key_holder_.reset();
    else if (std::dynamic_pointer_cast<ItemsByNameGroupManagerSceneObject>(object))
        items_by_name_groups_.reset();
    else if (std::dynamic_pointer_cast<SceneResourcesObject>(object))
        resources_.reset();
    else if (std::dynamic_pointer_cast<BlinksSceneObject>(object))
        blinks_.reset();
    else if (std::dynamic_pointer_cast<ScriptSceneObject>(object))
        erase_first(script_objects_);
}

void KestrelRoadScene::object_attached(const logic::SceneObjectPtr& object) { BaseScene::object_attached(object); }

void KestrelRoadScene::object_detached(const logic::SceneObjectPtr& object) { BaseScene::object_detached(object); }

std::shared_ptr<logic::BaseInputHandler> KestrelRoadScene::create_input_handler()
{
    return std::make_shared<KestrelRoadSceneInputHandler>();
}

void KestrelRoadScene::collect_resource_groups(std::vector<std::shared_ptr<resources::Group>>& out) const
{
    constexpr unsigned visible_objects = 3;
    std::map<unsigned, std::shared_ptr<resources::Group>> groups;
    auto add = [&](unsigned kind, const char* type, const std::string& path) {
        std::shared_ptr<resources::Group>& group = groups[kind];
        if (!group) {
            group = std::make_shared<resources::Group>(BasicStrDup(resource_group_name(name(), kind)));
            group->set_manual(true);
        }
        group->add_resource(BasicStrDup(std::string(type)), BasicStrDup(path), BasicStrDup());
    };
    const std::shared_ptr<ResourcesLoader> loader = resources_ ? resources_->loader() : nullptr;
    if (loader) {
        std::vector<ResourceDescription> descriptions;
        loader->descriptions(descriptions);
        for (const ResourceDescription& description : descriptions)
            if (description.kind == ResourceKind::sound)
                add(visible_objects, "sound", description.path);
    }
    RenderableSceneObject::ResourceList references;
    for (size_t i = 0; i < BaseScene::objects_count(); ++i) {
        auto object = std::dynamic_pointer_cast<RenderableSceneObject>(BaseScene::object_at(static_cast<unsigned>(i)));
        if (!object)
            continue;
        references.clear();
        object->collect_resources(references);
        for (const auto& [id, kind] : references) {
            ResourceDescription description;
            if (!loader || kind < 0 || !loader->find_data(id.str(), description))
                continue;
            switch (description.kind) {
            case ResourceKind::image: add(static_cast<unsigned>(kind), "img", description.path); break;
            case ResourceKind::opacity_map: add(static_cast<unsigned>(kind), "opmap", description.path); break;
            case ResourceKind::animation: add(static_cast<unsigned>(kind), "a3d", description.path); break;
            default: break;
            }
        }
    }
    for (auto& [kind, group] : groups)
        out.push_back(std::move(group));
}

void KestrelRoadScene::insert_material_object(const std::shared_ptr<MaterialSceneObject>& object)
{
    const int32_t level = object->deep_level();
    auto at = std::find_if(material_objects_.begin(), material_objects_.end(), [level](const auto& weak) {
        auto held = weak.lock();
        return held && held->deep_level() > level;
    });
    material_objects_.insert(at, object);
}

void KestrelRoadScene::resort_material_object(const MaterialSceneObject* object)
{
    if (!object)
        return;
    auto it = std::find_if(material_objects_.begin(), material_objects_.end(),
                           [object](const auto& weak) { return weak.lock().get() == object; });
    if (it == material_objects_.end())
        return;
    std::shared_ptr<MaterialSceneObject> held = it->lock();
    const int32_t level = held->deep_level();
    auto level_of = [](const std::weak_ptr<MaterialSceneObject>& weak, int32_t missing) {
        auto other = weak.lock();
        return other ? other->deep_level() : missing;
    };
    const bool before_greater = it != material_objects_.begin() && level_of(*(it - 1), INT32_MIN) > level;
    const bool after_smaller = it + 1 != material_objects_.end() && level_of(*(it + 1), INT32_MAX) < level;
    if (!before_greater && !after_smaller)
        return;
    material_objects_.erase(it);
    insert_material_object(held);
}

std::shared_ptr<ScriptSceneObject> KestrelRoadScene::input_object_at(unsigned index) const
{
    if (index >= script_objects_.size())
        throw std::out_of_range("invalid vector<T> subscript");
    return script_objects_[index].lock();
}

bool KestrelRoadScene::game_updating() const { return owner() && owner()->is_update_enabled(); }

bool KestrelRoadScene::record_executed_once(const NamedProperties& params)
{
    std::string base;
    if (!params.get_text(prop_base_key(), base))
        return false;
    return executed_once_.insert(base).second;
}

bool KestrelRoadScene::was_executed_once(const NamedProperties& params) const
{
    std::string base;
    return params.get_text(prop_base_key(), base) && executed_once_.count(base) != 0;
}

void KestrelRoadScene::add_delayed_action(const NamedProperties& params, float delay)
{
    delayed_actions_.push_back(DelayedAction{delay, params});
    delayed_actions_.sort([](const DelayedAction& a, const DelayedAction& b) { return a.delay < b.delay; });
}

std::shared_ptr<ScriptSceneObject> KestrelRoadScene::find_named_script(const std::string& name) const
{
    auto it = named_scripts_.find(name);
    return it == named_scripts_.end() ? nullptr : it->second;
}

std::shared_ptr<KestrelRoadScene::AutoPopDelegate> KestrelRoadScene::push_action_delegate(KestrelRoadScene* delegate)
{
    return std::make_shared<AutoPopDelegate>(this, delegate);
}

void KestrelRoadScene::on_container_fader_object_changed(int32_t deep_level)
{
    for (size_t i = 0; i < BaseScene::objects_count(); ++i)
        if (auto fader =
                std::dynamic_pointer_cast<ContainerFaderSceneObject>(BaseScene::object_at(static_cast<unsigned>(i)))) {
            if (deep_level < fader->deep_level())
                fader->refresh_picture();
            return;
        }
}

void KestrelRoadScene::on_dialog_control_shown()
{
    // The cursor goes back to "normal" under a dialog that takes the input; the control itself is
    // handed to the in-game screen by the full dialog manager, which owns it.
    if (!dialogs_.has_current_dialog() || dialogs_.current_input_transparent())
        return;
    if (owner() && owner()->session())
        owner()->actions_dispatcher().dispatch(SetCursorEvent("normal"));
}

int32_t KestrelRoadScene::play_dialog_sound(const std::string& id, bool common)
{
    (void)id;
    (void)common;
    return 0;
}

std::shared_ptr<LuaScriptSceneObject> KestrelRoadScene::find_script_object(const std::string& name) const
{
    return find_named<LuaScriptSceneObject>(*this, name);
}

std::shared_ptr<TriggerSceneObject> KestrelRoadScene::find_trigger(const std::string& name) const
{
    return find_named<TriggerSceneObject>(*this, name);
}

std::shared_ptr<ContainerFrameSceneObject> KestrelRoadScene::find_container_frame(const std::string& name) const
{
    return find_named<ContainerFrameSceneObject>(*this, name);
}

bool KestrelRoadScene::closed_container_holds(const std::vector<std::shared_ptr<ContainerSceneObject>>& containers,
                                              const std::string& item)
{
    for (const auto& container : containers)
        if (container && !container->is_open()) {
            const auto& items = container->items();
            if (std::find(items.begin(), items.end(), item) != items.end())
                return true;
        }
    return false;
}

} // namespace tovak::popcap_game::kr_engine
