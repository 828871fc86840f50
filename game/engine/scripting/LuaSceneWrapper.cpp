/*
 * Answers scripts' questions about one scene by passing them on: pointer and hand calls go to the
 * scene's input handler, object lookups to the scene's own lists, and named conditions to a
 * property record built on the spot. The handler is held weakly and fetched when needed, so
 * without one the queries give an empty result and the setters do nothing. object_at_index reads a
 * snapshot that objects_count fills, so a script has to count first. Sounds made here stay in a
 * shared list until stop_all_sounds empties it.
 */
#include "game/engine/scripting/LuaSceneWrapper.h"
#include "game/engine/base/inventory/BaseInventorySlotGameObject.h"

#include "game/engine/core/input/KestrelRoadSceneInputHandler.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/objects/ContainerFaderSceneObject.h"
#include "game/engine/objects/ContainerSceneObject.h"
#include "game/engine/objects/LuaRenderableSceneObject.h"
#include "game/engine/objects/MaterialSceneObject.h"
#include "game/engine/objects/ObjectInHandSceneObject.h"
#include "game/engine/objects/ObjectSceneHooks.h"
#include "game/engine/scripting/LuaSoundWrapper.h"
#include "game/engine/util/Lookups.h"
#include "game/logic/GameObjects.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "resources/NamedProperties.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

#include <cmath>

namespace tovak::popcap_game::kr_engine {

// Covers a wrapper destroyed with sounds still listed; after an earlier stop the list is empty and
// this does nothing.
LuaSceneWrapper::~LuaSceneWrapper() { stop_all_sounds(); }

void LuaSceneWrapper::stop_all_sounds()
{
    // Fading comes before the clear because the list may hold the last reference to a sound.
    for (const std::shared_ptr<LuaSoundWrapper>& sound : sounds_)
        sound->fade_out();
    sounds_.clear();
}

// load takes back exactly one 32-bit word, so a field added here must be read there in the same
// order or whatever follows in the stream shifts.
void LuaSceneWrapper::save(io::OStream& out) const { out.write_i32_le(0); }

void LuaSceneWrapper::load(io::IStream& in)
{
    // The value is read just to move the stream past it; nothing depends on it afterwards.
    int32_t version = 0;
    in.read_i32_le(version);
}

// Null when there is no scene and also when the scene is of another type, so callers check the
// result.
KestrelRoadScene* LuaSceneWrapper::engine_scene() const { return dynamic_cast<KestrelRoadScene*>(scene_); }

std::shared_ptr<KestrelRoadSceneInputHandler> LuaSceneWrapper::handler() const
{
    std::shared_ptr<KestrelRoadSceneInputHandler> h = input_handler_.lock();
    // The lock fails both before the first lookup and after the handler has died. A lookup that
    // finds nothing leaves the cache empty, so the next call tries again.
    if (!h)
        if (KestrelRoadScene* scene = engine_scene()) {
            h = std::dynamic_pointer_cast<KestrelRoadSceneInputHandler>(scene->input_handler());
            input_handler_ = h;
        }
    return h;
}

math::Point2<float> LuaSceneWrapper::cursor_position() const
{
    const std::shared_ptr<KestrelRoadSceneInputHandler> h = handler();
    if (!h)
        return {};
    const math::Point2<int>& p = h->current_position();
    return {float(p.x()), float(p.y())};
}

std::shared_ptr<RenderableSceneObject> LuaSceneWrapper::overed_object() const
{
    const std::shared_ptr<KestrelRoadSceneInputHandler> h = handler();
    std::shared_ptr<MaterialSceneObject> hovered = h ? h->hovered_object() : nullptr;
    // A hovered object without an owner is reported as none.
    return hovered && hovered->owner() ? hovered : nullptr;
}

bool LuaSceneWrapper::is_crossing_object_in_hand(const RenderableSceneObject& object) const
{
    const std::shared_ptr<KestrelRoadSceneInputHandler> h = handler();
    const std::shared_ptr<ObjectInHandSceneObject> in_hand = h ? h->object_in_hand() : nullptr;
    return in_hand && objects_crossing(*in_hand, const_cast<RenderableSceneObject&>(object));
}

std::shared_ptr<RenderableSceneObject> LuaSceneWrapper::object(const std::string& name) const
{
    return scene_ ? find_scene_object<RenderableSceneObject>(*scene_, name) : nullptr;
}

std::shared_ptr<RenderableSceneObject> LuaSceneWrapper::object_at_point(const math::Point2<float>& point) const
{
    KestrelRoadScene* scene = engine_scene();
    if (!scene)
        return nullptr;
    // Rounds to the nearest pixel, halves away from zero: 10.5 becomes 11 and -0.5 becomes -1,
    // where a plain cast would give 10 and 0.
    const math::Point2<int> p(static_cast<int>(std::lround(point.x())), static_cast<int>(std::lround(point.y())));
    const auto& objects = scene->material_objects();
    // Walks from the back, so where two objects overlap the later one in the list wins. Entries
    // whose object is gone lock to null and are skipped.
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        const std::shared_ptr<MaterialSceneObject> o = it->lock();
        if (o && o->is_visible() && o->inside(p))
            return o;
    }
    return nullptr;
}

std::shared_ptr<RenderableSceneObject> LuaSceneWrapper::object_at_index(unsigned index) const
{
    // Zero is refused first because index - 1 would wrap around. With three objects, 3 reads
    // element 2 and 4 gives null.
    if (index == 0 || index > objects_.size())
        return nullptr;
    // May be null for a valid index too, when the object died after the count; the other positions
    // do not shift.
    return objects_[index - 1].lock();
}

int LuaSceneWrapper::objects_count()
{
    // Cleared even without a scene, so the count is then 0. Objects that are not renderable are
    // skipped: for renderable, other, renderable the count is 2, and script index 2 means the
    // scene's object_at(2).
    objects_.clear();
    if (scene_)
        for (unsigned i = 0; i < scene_->objects_count(); ++i)
            if (auto o = std::dynamic_pointer_cast<RenderableSceneObject>(scene_->object_at(i)))
                objects_.push_back(o);
    return static_cast<int>(objects_.size());
}

std::string LuaSceneWrapper::object_in_hand() const
{
    const std::shared_ptr<KestrelRoadSceneInputHandler> h = handler();
    const std::shared_ptr<ObjectInHandSceneObject> o = h ? h->object_in_hand() : nullptr;
    return o ? o->name() : std::string();
}

std::string LuaSceneWrapper::item_in_hand() const
{
    const std::shared_ptr<KestrelRoadSceneInputHandler> h = handler();
    return h && h->item_in_hand() ? h->item_in_hand()->item_name().str() : std::string();
}

std::string LuaSceneWrapper::item_in_hand_target() const
{
    const std::shared_ptr<KestrelRoadSceneInputHandler> h = handler();
    const std::shared_ptr<MaterialSceneObject> target = h ? h->item_target() : nullptr;
    return target ? target->name() : std::string();
}

void LuaSceneWrapper::reset_item_in_hand(bool fly_back)
{
    if (const std::shared_ptr<KestrelRoadSceneInputHandler> h = handler())
        h->reset_item_in_hand(fly_back);
}

void LuaSceneWrapper::reset_object_in_hand(bool fly_back)
{
    if (const std::shared_ptr<KestrelRoadSceneInputHandler> h = handler())
        h->drop_object_in_hand(fly_back);
}

void LuaSceneWrapper::set_item_in_hand_angle(float radians)
{
    if (const std::shared_ptr<KestrelRoadSceneInputHandler> h = handler())
        h->set_item_in_hand_angle(radians);
}

void LuaSceneWrapper::set_item_in_hand_offset(const math::Point2<int>& offset)
{
    if (const std::shared_ptr<KestrelRoadSceneInputHandler> h = handler())
        h->set_item_in_hand_offset(offset);
}

std::shared_ptr<RenderableSceneObject> LuaSceneWrapper::add_object(const std::string& name, const std::string& resource,
                                                                   const std::optional<std::string>& container,
                                                                   bool material)
{
    if (!scene_)
        return nullptr;
    // An existing object is returned as it is; resource, container and material are then ignored.
    if (std::shared_ptr<RenderableSceneObject> existing = object(name))
        return existing;
    std::shared_ptr<RenderableSceneObject> made;
    if (material)
        made = std::make_shared<LuaMaterialObject>(name, resource);
    else
        made = std::make_shared<LuaObject>(name, resource);
    scene_->add_object(made);
    // No value leaves the object outside containers, while an empty string picks the open one. If
    // no container is found, the object still stays in the scene, visible.
    if (container) {
        std::shared_ptr<ContainerSceneObject> holder =
            container->empty() ? find_open_container_of<ContainerSceneObject, ContainerFaderSceneObject>(*scene_)
                               : find_scene_object<ContainerSceneObject>(*scene_, *container);
        if (holder) {
            if (!holder->is_open())
                made->hide();
            holder->add_item(name);
        }
    }
    return made;
}

std::shared_ptr<LuaSoundWrapper> LuaSceneWrapper::sound(const std::string& name)
{
    // Each call makes a separate sound, even for a repeated name, and the list keeps it alive
    // after the script lets go of it.
    auto made = std::make_shared<LuaSoundWrapper>(engine_scene(), name);
    sounds_.push_back(made);
    return made;
}

bool LuaSceneWrapper::test_condition(const std::string& name) const
{
    // An empty name passes even without a scene; a named condition without one fails.
    if (name.empty())
        return true;
    if (!scene_)
        return false;
    // For a scene "attic" and the name "door" the path is
    // "root/scenes/attic/lua_scripts/conditions/door".
    popcap::PopCapPropertyHolder holder("root/scenes/" + scene_->name() + "/lua_scripts/conditions/" + name,
                                        scene_->name());
    NamedProperties record;
    record.set_text(BasicStrDup(std::string("conditions")), holder.value("conditions", ""));
    record.set_text(BasicStrDup(std::string("conditions_prop_base")), holder.path().str());
    record.set_text(BasicStrDup(std::string("property_manager_id")), holder.manager_id());
    return test_object_conditions(record, scene_);
}

} // namespace tovak::popcap_game::kr_engine
