/*
 * Anchors a group of phantoms without showing anything itself. It refers to both its phantoms and
 * its renderable weakly, while the renderable points back with a plain pointer that the destructor
 * must clear. The phantom references travel with the saved game after the base object's own data.
 */
#include "game/engine/objects/PhantomOwnerSceneObject.h"

#include "game/engine/objects/ObjectScene.h"
#include "game/logic/ObjectTree.h"

#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"
#include "tovak/io/RefsPtrIo.h"

#include <stdexcept>

namespace tovak::popcap_game::kr_engine {

PhantomOwnerSceneObject::~PhantomOwnerSceneObject()
{
    // The renderable can outlive its owner; once told, it answers with a default place and an
    // alpha of 1 and no longer follows the pointer.
    if (auto r = renderable_.lock())
        r->forget_owner();
}

const std::string& PhantomOwnerSceneObject::phantom_separator()
{
    static const std::string separator = "_phantom_";
    return separator;
}

std::string PhantomOwnerSceneObject::phantom_name(const std::string& owner, int index)
{
    // The index counts from zero and the name from one: owner "lamp" with index 0 gives
    // "lamp_phantom_1".
    return owner + phantom_separator() + std::to_string(index + 1);
}

const std::weak_ptr<RenderableSceneObject>& PhantomOwnerSceneObject::phantom_at(size_t index) const
{
    if (index >= phantoms_.size())
        throw std::out_of_range("invalid vector<T> subscript");
    return phantoms_[index];
}

RenderableSceneObject::Renderable PhantomOwnerSceneObject::create_renderable(const std::shared_ptr<ObjectResources>&)
{
    auto r = std::make_shared<PhantomRenderable>(this);
    renderable_ = r;
    return r;
}

void PhantomOwnerSceneObject::removed()
{
    RenderableSceneObject::removed();
    ObjectScene* scene = object_scene(*this);
    if (!scene)
        return;
    // Phantoms that are gone or already stand in no scene are passed over.
    for (const auto& weak : phantoms_)
        if (auto phantom = weak.lock(); phantom && phantom->owner())
            scene->remove_later(*phantom);
}

void PhantomOwnerSceneObject::save(io::OStream& out) const
{
    out.write_i32_le(0);
    RenderableSceneObject::save(out);
    // Expired references are counted and written as well, so the count matches the entries that
    // follow.
    out.write_i32_le(static_cast<int32_t>(phantoms_.size()));
    for (const auto& weak : phantoms_)
        io::write_weak_ptr(out, weak);
}

void PhantomOwnerSceneObject::load(io::IStream& in)
{
    int32_t ignored = 0;
    in.read_i32_le(ignored);
    RenderableSceneObject::load(in);
    phantoms_.clear();
    // A reference takes at least a word of its own.
    const uint32_t count = logic::read_list_count(in, 4);
    for (uint32_t i = 0; i < count && in.good(); ++i) {
        std::weak_ptr<RenderableSceneObject> phantom;
        io::read_weak_ptr(in, phantom);
        // A reference cut short by a failing stream is not kept.
        if (in.good())
            phantoms_.push_back(phantom);
    }
}

} // namespace tovak::popcap_game::kr_engine
