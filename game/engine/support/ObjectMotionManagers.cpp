/*
 * Steps timed motions of scene objects: turns, computed here from the time left, and arcs,
 * computed by controllers that report each position through a callback. Turns are keyed by object
 * address, so an object has one at most; drops are keyed by controller, so one object may have
 * several. In both managers update applies the exact target at the end and erases the entry. The
 * saved blocks share one reader, and loading puts objects straight at their targets instead of
 * resuming the motion.
 */
#include "game/engine/support/ObjectMotionManagers.h"

#include "game/engine/objects/RenderableSceneObject.h"
#include "game/engine/support/SavedCounts.h"
#include "game/render/ArcController.h"

#include "tovak/Exception.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"
#include "tovak/io/RefsPtrIo.h"

#include <cmath>
#include <string>
#include <vector>

namespace tovak::popcap_game::kr_engine {

namespace {

constexpr int64_t min_reference_bytes = 4;
// Version, reference and six floats: 4 + 4 + 24 = 32 bytes at least.
constexpr int64_t rotation_entry_bytes = 4 + min_reference_bytes + 6 * 4;
// 4 + 4 + 8 = 16 bytes, as in a version 0 entry. The flag byte added by version 1 is left out, so
// that the figure is a lower bound for both versions.
constexpr int64_t drop_entry_bytes = 4 + min_reference_bytes + 2 * 4;

uintptr_t identity(const RenderableSceneObject* object) { return reinterpret_cast<uintptr_t>(object); }

// Refuses only versions above the newest known; older ones pass, and the entry reader has to
// handle them.
void check_version(int32_t version, int32_t newest, const char* where, const char* what)
{
    if (version > newest)
        TOVAK_RAISE(where, io::IOVersionException(std::string(what) + " version " + std::to_string(version)));
}

// A saved block of entries: its version and count, then per entry its version (up to newest_entry),
// the object's reference and what read_entry reads. False when the stream failed.
template <class Entry, class Read>
bool read_entry_block(io::IStream& in, const char* where, const char* block, const char* entry_name,
                      int64_t entry_bytes, int32_t newest_entry, std::vector<Entry>& loaded, Read read_entry)
{
    int32_t version = 0;
    in.read_i32_le(version);
    // Checked before the version is judged, so a stream that ends early gives false and not a
    // version error.
    if (!in.good())
        return false;
    check_version(version, 0, where, block);
    for (uint32_t n = read_saved_count(in, entry_bytes, where, block); n > 0 && in.good(); --n) {
        int32_t entry_version = 0;
        in.read_i32_le(entry_version);
        if (!in.good())
            break;
        check_version(entry_version, newest_entry, where, entry_name);
        Entry entry;
        io::read_weak_ptr(in, entry.object);
        read_entry(entry, entry_version);
        // An entry cut off midway is not kept. The failed stream also makes the result false, on
        // which both load methods discard the whole list.
        if (in.good())
            loaded.push_back(std::move(entry));
    }
    return in.good();
}

// Rounds to the nearest pixel, halves away from zero: 2.5 gives 3 and -2.5 gives -3. A plain cast
// would cut 2.9 down to 2.
math::Point2<int> rounded(const math::Point2<float>& p)
{
    return {static_cast<int>(std::lround(p.x())), static_cast<int>(std::lround(p.y()))};
}

} // namespace

// A call for an object that is already turning overwrites its entry and starts from the angle
// reached so far, so the object does not jump.
void RotateObjectsManager::rotate(const std::shared_ptr<RenderableSceneObject>& object, float target,
                                  const math::Point2<float>& centre, float time)
{
    if (!object)
        return;
    object->set_angle_saveable(true);
    // Written this way so that a NaN time also turns the object at once. Entries therefore have a
    // total_time above 0, by which update divides.
    if (!(time > 0)) {
        object->set_angle(target, centre);
        // A running rotation left in the map would turn the object towards its old target on the
        // next update.
        entries_.erase(identity(object.get()));
        return;
    }
    Entry& entry = entries_[identity(object.get())];
    entry.object = object;
    entry.target_angle = target;
    entry.start_angle = object->angle();
    entry.centre = centre;
    entry.total_time = entry.remaining_time = time;
}

bool RotateObjectsManager::is_rotating(const RenderableSceneObject* object) const
{
    return entries_.count(identity(object)) != 0;
}

const RotateObjectsManager::Entry* RotateObjectsManager::find(const RenderableSceneObject* object) const
{
    auto found = entries_.find(identity(object));
    return found == entries_.end() ? nullptr : &found->second;
}

void RotateObjectsManager::update(float elapsed)
{
    for (auto it = entries_.begin(); it != entries_.end();) {
        Entry& entry = it->second;
        const std::shared_ptr<RenderableSceneObject> object = entry.object.lock();
        if (!object) {
            it = entries_.erase(it);
            continue;
        }
        entry.remaining_time -= elapsed;
        if (entry.remaining_time <= 0) {
            object->set_angle(entry.target_angle, entry.centre);
            it = entries_.erase(it);
            continue;
        }
        // The share of the time that has passed: with 2 seconds in total and 0.5 left, t is 0.75,
        // and a turn from 0 to 4 stands at 3.
        const float t = 1 - entry.remaining_time / entry.total_time;
        object->set_angle(entry.start_angle + (entry.target_angle - entry.start_angle) * t, entry.centre);
        ++it;
    }
}

// The order of the six floats has to match load, and their number has to match
// rotation_entry_bytes.
void RotateObjectsManager::save(io::OStream& out) const
{
    out.write_i32_le(0);
    out.write_i32_le(static_cast<int32_t>(entries_.size()));
    for (const auto& [key, entry] : entries_) {
        out.write_i32_le(0);
        io::write_weak_ptr(out, entry.object);
        for (float v : {entry.start_angle, entry.target_angle, entry.centre.x(), entry.centre.y(), entry.total_time,
                        entry.remaining_time})
            out.write_f32_le(v);
    }
}

// Running rotations are touched only after the whole block has been read, so a failed stream or a
// version error leaves them as they were. The start angle and the times are read just to reach the
// next entry.
void RotateObjectsManager::load(io::IStream& in)
{
    std::vector<Entry> loaded;
    if (!read_entry_block(in, "RotateObjectsManager::load", "rotation block", "rotation entry", rotation_entry_bytes, 0,
                          loaded, [&in](Entry& entry, int32_t) {
                              float x = 0, y = 0;
                              for (float* v : {&entry.start_angle, &entry.target_angle, &x, &y, &entry.total_time,
                                               &entry.remaining_time})
                                  in.read_f32_le(*v);
                              entry.centre = {x, y};
                          }))
        return;
    entries_.clear();
    for (const Entry& entry : loaded)
        if (const std::shared_ptr<RenderableSceneObject> object = entry.object.lock())
            object->set_angle(entry.target_angle, entry.centre);
}

void DropObjectsManager::drop(const std::shared_ptr<RenderableSceneObject>& object, const math::Point2<int>& target,
                              float time, std::optional<float> x_ra, std::optional<float> x_rb,
                              std::optional<float> y_ra, std::optional<float> y_rb, bool click_enabled)
{
    if (!object)
        return;
    object->set_position_saveable(true);
    const math::Point2<int> start = object->position();
    auto arc = std::make_shared<ArcController>(math::Point2<float>(float(start.x()), float(start.y())),
                                               math::Point2<float>(float(target.x()), float(target.y())), time);
    // The setter keeps the object alive as long as the arc runs.
    arc->set_position_callback([object](const math::Point2<float>& p) { object->set_position(rounded(p)); });
    if (x_ra)
        arc->set_x_ra(*x_ra);
    if (x_rb)
        arc->set_x_rb(*x_rb);
    if (y_ra)
        arc->set_y_ra(*y_ra);
    if (y_rb)
        arc->set_y_rb(*y_rb);
    // The weak key is compared by owner, so it keeps its place in the map even after its
    // controller is gone. A second drop of the same object adds another entry beside the first.
    drops_[ControllerRef(arc)] = Entry{object, target, click_enabled};
    controllers_.add(arc);
}

// Erasing the entry is what leaves the object where it is: update would otherwise find the
// controller finished and move the object to the target. The first match follows the map's order
// by owner, not the order in which drops began.
void DropObjectsManager::break_drop(const RenderableSceneObject* object)
{
    for (auto it = drops_.begin(); it != drops_.end(); ++it)
        if (it->second.object.lock().get() == object) {
            if (const std::shared_ptr<BaseController> controller = it->first.lock()) {
                controller->finish();
                drops_.erase(it);
            }
            return;
        }
}

const DropObjectsManager::Entry* DropObjectsManager::find(const RenderableSceneObject* object) const
{
    for (const auto& [controller, entry] : drops_)
        if (entry.object.lock().get() == object)
            return &entry;
    return nullptr;
}

// The flag is written only when a drop is found; otherwise the caller's own value stands.
bool DropObjectsManager::is_dropping(const RenderableSceneObject* object, bool* click_enabled) const
{
    const Entry* entry = find(object);
    if (entry && click_enabled)
        *click_enabled = entry->click_enabled;
    return entry != nullptr;
}

void DropObjectsManager::update(float elapsed)
{
    // Stepped before the entries are checked, so an arc that ends in this step is settled in the
    // same call.
    controllers_.update(elapsed);
    for (auto it = drops_.begin(); it != drops_.end();) {
        const std::shared_ptr<BaseController> controller = it->first.lock();
        if (controller && !controller->is_finished()) {
            ++it;
            continue;
        }
        // A controller that is gone counts as finished, so its object is placed on the target as
        // well.
        if (const std::shared_ptr<RenderableSceneObject> object = it->second.object.lock())
            object->set_position(it->second.target);
        it = drops_.erase(it);
    }
}

// Objects stay where they are. The entries have to go together with the controllers, since an
// entry whose controller is gone would send its object to the target on the next update.
void DropObjectsManager::clear()
{
    controllers_.clear();
    drops_.clear();
}

void DropObjectsManager::save(io::OStream& out) const
{
    out.write_i32_le(0);
    out.write_i32_le(static_cast<int32_t>(drops_.size()));
    for (const auto& [controller, entry] : drops_) {
        // Version 1 tells load that the flag byte follows the target.
        out.write_i32_le(1);
        io::write_weak_ptr(out, entry.object);
        out.write_i32_le(entry.target.x());
        out.write_i32_le(entry.target.y());
        out.write_u8(entry.click_enabled ? 1 : 0);
    }
}

void DropObjectsManager::load(io::IStream& in)
{
    std::vector<Entry> loaded;
    if (!read_entry_block(in, "DropObjectsManager::load", "drop block", "drop entry", drop_entry_bytes, 1, loaded,
                          [&in](Entry& entry, int32_t entry_version) {
                              int32_t x = 0, y = 0;
                              in.read_i32_le(x);
                              in.read_i32_le(y);
                              entry.target = {x, y};
                              // A version 0 entry has no flag byte; reading one would swallow the
                              // first byte of the next entry's version and shift all that follows.
                              if (entry_version > 0) {
                                  uint8_t click_enabled = 0;
                                  in.read_u8(click_enabled);
                                  entry.click_enabled = click_enabled != 0;
                              }
                          }))
        return;
    // Reached only after a complete read. Drops still running are discarded without landing.
    clear();
    for (const Entry& entry : loaded)
        if (const std::shared_ptr<RenderableSceneObject> object = entry.object.lock())
            object->set_position(entry.target);
}

} // namespace tovak::popcap_game::kr_engine
