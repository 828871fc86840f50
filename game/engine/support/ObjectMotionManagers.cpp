#include "game/engine/support/ObjectMotionManagers.h"

#include "game/engine/objects/RenderableSceneObject.h"

#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"
#include "tovak/io/RefsPtrIo.h"

#include <algorithm>

namespace tovak::popcap_game::kr_engine {

namespace {
constexpr uint32_t reference_bytes = 8;
constexpr uint32_t rotation_entry_bytes = 4 + reference_bytes + 6 * 4;
constexpr uint32_t drop_entry_bytes = 4 + reference_bytes + 2 * 4;
template <class Entries, class Object>
auto find_entry(Entries& entries, const Object* object)
{
    return std::find_if(entries.begin(), entries.end(),
                        [object](const auto& e) { return e.object.lock().get() == object; });
}

// Counts every entry's time down; an entry whose time is over (or whose object is gone) is ended.
template <class Entries, class End>
void run_down(Entries& entries, float elapsed, End end)
{
    for (auto it = entries.begin(); it != entries.end();) {
        it->seconds -= elapsed;
        auto object = it->object.lock();
        if (object && it->seconds > 0) {
            ++it;
            continue;
        }
        auto entry = *it;
        it = entries.erase(it);
        if (object)
            end(*object, entry);
    }
}

} // namespace

void RotateObjectsManager::rotate(const std::shared_ptr<RenderableSceneObject>& object, float angle,
                                  const math::Point2<float>& centre, float seconds)
{
    if (!object)
        return;
    auto it = find_entry(entries_, object.get());
    if (it != entries_.end())
        entries_.erase(it);
    entries_.push_back(Entry{object, angle, centre, seconds});
}

bool RotateObjectsManager::holds(const RenderableSceneObject* object) const
{
    return object && find_entry(entries_, object) != entries_.end();
}

void RotateObjectsManager::update(float elapsed)
{
    run_down(entries_, elapsed, [](RenderableSceneObject& o, const Entry& e) { o.set_angle(e.angle, e.centre); });
}

void DropObjectsManager::drop(const std::shared_ptr<RenderableSceneObject>& object, const math::Point2<int>& target,
                              float seconds, float x_ra, float x_rb, float y_ra, float y_rb, bool click_enabled)
{
    if (!object)
        return;
    break_drop(object.get());
    entries_.push_back(Entry{object, target, seconds, x_ra, x_rb, y_ra, y_rb, click_enabled});
}

void DropObjectsManager::break_drop(const RenderableSceneObject* object)
{
    auto it = find_entry(entries_, object);
    if (it != entries_.end())
        entries_.erase(it);
}

const DropObjectsManager::Entry* DropObjectsManager::find(const RenderableSceneObject* object) const
{
    auto it = find_entry(entries_, object);
    return it == entries_.end() ? nullptr : &*it;
}

void DropObjectsManager::update(float elapsed)
{
    run_down(entries_, elapsed, [](RenderableSceneObject& o, const Entry& e) { o.set_position(e.target); });
}

void RotateObjectsManager::save(io::OStream& out) const
{
    out.write_i32_le(0);
    out.write_u32_le(0);
}

void RotateObjectsManager::load(io::IStream& in)
{
    int32_t version = 0;
    in.read_i32_le(version);
    for (uint32_t n = logic::read_list_count(in, rotation_entry_bytes); n > 0 && in.good(); --n) {
        int32_t entry_version = 0;
        std::weak_ptr<RenderableSceneObject> object;
        float values[6] = {};
        in.read_i32_le(entry_version);
        io::read_weak_ptr(in, object);
        for (float& v : values)
            in.read_f32_le(v);
    }
}

void DropObjectsManager::save(io::OStream& out) const
{
    out.write_i32_le(0);
    out.write_u32_le(0);
}

void DropObjectsManager::load(io::IStream& in)
{
    int32_t version = 0;
    in.read_i32_le(version);
    for (uint32_t n = logic::read_list_count(in, drop_entry_bytes); n > 0 && in.good(); --n) {
        int32_t entry_version = 0, x = 0, y = 0;
        std::weak_ptr<RenderableSceneObject> object;
        in.read_i32_le(entry_version);
        io::read_weak_ptr(in, object);
        in.read_i32_le(x);
        in.read_i32_le(y);
        if (entry_version > 0) {
            uint8_t click_enabled = 0;
            in.read_u8(click_enabled);
        }
    }
}

} // namespace tovak::popcap_game::kr_engine
