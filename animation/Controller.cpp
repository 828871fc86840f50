/*
 * Turns animation time into a controller's own time, runs the controller lists that animated parts
 * carry, and reads and writes both. An owner's update walks its list, sets the owner on each live
 * controller and calls its update; a transformation controller then maps the time with local_time
 * and builds its matrix from tracks or static values. Copying a list clones its controllers
 * through the factory, unless the thread's current CloneContext already holds a copy to share.
 * Blocks are read in the order they are written, base block first, with version words selecting
 * the older layouts.
 */
#include "animation/Controller.h"

#include "tovak/AbstractFactory.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"
#include "tovak/io/RefsPtrIo.h"

#include <algorithm>
#include <cmath>

namespace tovak::g {

namespace {
// Written low byte first, as 02 then FF. An older block starts with a 32-bit flag instead, whose
// low half is 0 or 1 and so far below 0xFF00.
constexpr uint16_t base_version = 0xFF02;
} // namespace

Controller::Controller(const Controller& other) : io::Object(other) { *this = other; }

Controller& Controller::operator=(const Controller& other)
{
    if (this == &other)
        return *this;
    // The back pointer belongs to whoever holds this controller, so assignment leaves it alone.
    ControlledObj* keep = controlled;
    enabled = other.enabled;
    remove = other.remove;
    mode = other.mode;
    start = other.start;
    end = other.end;
    offset = other.offset;
    speed = other.speed;
    anchor = other.anchor;
    last_local_time = other.last_local_time;
    fixed = other.fixed;
    fixed_time = other.fixed_time;
    controlled = keep;
    return *this;
}

void Controller::save(io::OStream& out) const
{
    out.write_u8(base_version & 0xFF);
    out.write_u8(base_version >> 8);
    out.write_u8(enabled ? 1 : 0);
    out.write_u8(remove ? 1 : 0);
    out.write_i32_le(0); // the controlled object: a null reference
    out.write_i32_le(mode);
    out.write_f32_le(start);
    out.write_f32_le(end);
    out.write_f32_le(offset);
    out.write_f32_le(speed);
}

// Version 0xFF00 holds a 32-bit enabled flag and a reference, 0xFF01 has a one-byte flag and adds
// mode, times and speed, and 0xFF02 also has the remove flag. After a 0xFF00 block the other saved
// members keep their values.
void Controller::load(io::IStream& in)
{
    controlled = nullptr;
    uint8_t lo = 0, hi = 0;
    in.read_u8(lo);
    in.read_u8(hi);
    if (!in.good())
        return;
    uint16_t version = static_cast<uint16_t>(lo | hi << 8);
    // The two bytes just read are then part of the flag, so the stream steps back over them.
    if (version < 0xFF00) {
        // An older block without a version word.
        in.seekg(in.tellg() - 2);
        version = 0xFF00;
    }
    if (version > base_version) {
        in.setstate(io::Stream::fail); // a newer block than this reader knows
        return;
    }
    int32_t reference = 0;
    if (version == 0xFF00) {
        int32_t on = 0;
        in.read_i32_le(on);
        in.read_i32_le(reference);
        if (in.good())
            enabled = on != 0;
        return;
    }
    bool on = true, finished = false;
    in.read_bool(on);
    if (version == base_version)
        in.read_bool(finished);
    in.read_i32_le(reference);
    in.read_i32_le(mode);
    in.read_f32_le(start);
    in.read_f32_le(end);
    in.read_f32_le(offset);
    in.read_f32_le(speed);
    enabled = on;
    remove = finished;
}

float Controller::local_time(float t)
{
    if (!enabled)
        return last_local_time;
    // A negative anchor means that the time base is not set yet; it takes the first t seen while
    // enabled.
    if (anchor < 0)
        anchor = t;
    float time = fixed ? fixed_time : (t - anchor) * speed + offset;
    // An endless range has no length to divide by, so it goes to the clamp, which then limits it
    // at start alone.
    if (mode != 0 && end != std::numeric_limits<float>::infinity()) {
        const float d = end - start;
        if (d <= 0) {
            time = start;
        } else {
            // With start 0, end 10 and time 12, c is 1.2 and f is 1: a loop gives 2, ping-pong
            // runs back from the end and gives 8. The floor keeps c - f from 0 up to 1 before
            // start too, and fabs lets fmod recognise odd negative passes.
            const float c = (time - start) / d;
            const float f = std::floor(c);
            const bool backwards = mode != 1 && std::fmod(std::fabs(f), 2.0f) == 1.0f;
            time = backwards ? end - d * (c - f) : start + d * (c - f);
        }
    } else {
        time = std::min(std::max(time, start), end);
    }
    last_local_time = time;
    return time;
}

namespace {
thread_local CloneContext* g_clone_context = nullptr;
}

// Each context restores the one it replaced, so contexts must be destroyed in reverse order of
// creation.
CloneContext::CloneContext() : previous_(g_clone_context) { g_clone_context = this; }
CloneContext::~CloneContext() { g_clone_context = previous_; }
CloneContext* CloneContext::current() { return g_clone_context; }

ControllerPtr CloneContext::find(const Controller* source) const
{
    for (const auto& [from, copy] : copies_)
        if (from == source)
            return copy;
    return nullptr;
}

void CloneContext::record(const Controller* source, const ControllerPtr& copy) { copies_.emplace_back(source, copy); }

ControlledObjMixin::ControlledObjMixin(const ControlledObjMixin& other) { *this = other; }

// The new list is complete before it replaces the old one, so an exception while cloning leaves
// this list unchanged. Null entries are copied as null.
ControlledObjMixin& ControlledObjMixin::operator=(const ControlledObjMixin& other)
{
    if (this == &other)
        return *this;
    std::vector<ControllerPtr> copies;
    copies.reserve(other.controllers_.size());
    for (const ControllerPtr& c : other.controllers_) {
        if (!c) {
            copies.emplace_back();
            continue;
        }
        CloneContext* context = CloneContext::current();
        if (context) {
            if (ControllerPtr shared = context->find(c.get())) {
                copies.push_back(std::move(shared));
                continue;
            }
        }
        std::unique_ptr<io::Object> copy(copy_by_name(*c));
        // The unique_ptr owns the clone until the cast has succeeded; after the release the
        // shared_ptr is its owner.
        auto* typed = dynamic_cast<Controller*>(copy.get());
        if (!typed)
            throw_factory_exception(c->class_name());
        copy.release();
        typed->controlled = nullptr;
        ControllerPtr made(typed);
        if (context)
            context->record(c.get(), made);
        copies.push_back(std::move(made));
    }
    controllers_ = std::move(copies);
    return *this;
}

void ControlledObjMixin::add_controller(const ControllerPtr& controller, ControlledObj* owner)
{
    if (!controller)
        return;
    controller->controlled = owner;
    controllers_.push_back(controller);
}

void ControlledObjMixin::remove_controller(const Controller* controller)
{
    auto it = std::find_if(controllers_.begin(), controllers_.end(),
                           [&](const ControllerPtr& c) { return c.get() == controller; });
    if (it != controllers_.end())
        controllers_.erase(it);
}

// The snapshot holds references, so a controller taken out during the pass stays alive and still
// gets its update, while one added during the pass waits for the next.
void ControlledObjMixin::update_controllers(float t, ControlledObj* owner)
{
    // A controller may add or remove controllers while it runs: walk a snapshot.
    std::vector<ControllerPtr> list = controllers_;
    for (const ControllerPtr& c : list) {
        if (!c)
            continue;
        if (c->remove) {
            remove_controller(c.get());
            continue;
        }
        // A controller shared by several lists may still point at the owner that ran it last.
        c->controlled = owner;
        c->update(t);
    }
}

void ControlledObjMixin::save_controllers(io::OStream& out) const
{
    // The count must use the same test as the loop that writes the records, since the loader reads
    // that many.
    int32_t count = 0;
    for (const ControllerPtr& c : controllers_)
        if (c && c->is_persistent())
            ++count;
    out.write_i32_le(count);
    for (const ControllerPtr& c : controllers_)
        if (c && c->is_persistent())
            out.save_object(c.get(), c->class_name());
}

// Appends to the current list without clearing it; a zero or negative count reads nothing. Owners
// are set at the first update.
void ControlledObjMixin::load_controllers(io::IStream& in)
{
    int32_t count = 0;
    in.read_i32_le(count);
    // Never reserved from the count: each record is read until the stream fails.
    for (int32_t i = 0; i < count && in.good(); ++i) {
        io::Object* object = in.load_object();
        if (!object)
            continue; // a null reference, or a class no factory knows, skipped by the stream
        // An object read earlier may already have an owner, and a second shared_ptr made from its
        // raw pointer would delete it twice. For the same reason it is not deleted here, unlike
        // the new object of a wrong class below.
        if (!in.last_object_created()) {
            in.setstate(io::Stream::fail); // a list entry names an object read before
            return;
        }
        auto* controller = dynamic_cast<Controller*>(object);
        if (!controller) {
            delete object;
            in.setstate(io::Stream::fail); // not a controller
            return;
        }
        controllers_.emplace_back(controller);
    }
}

template <bool Discrete>
void BasicTransformationController<Discrete>::save(io::OStream& out) const
{
    Controller::save(out);
    out.write_i32_le(Discrete ? 0 : -254);
    io::save_shared_ptr(out, position_track);
    io::save_shared_ptr(out, rotation_track);
    io::save_shared_ptr(out, scale_track);
    detail::write_value(out, position);
    detail::write_value(out, rotation);
    detail::write_value(out, scale);
    for (float v : pivot.m[0])
        out.write_f32_le(v);
    for (int r = 1; r < 4; ++r)
        for (float v : pivot.m[r])
            out.write_f32_le(v);
}

template <bool Discrete>
void BasicTransformationController<Discrete>::load(io::IStream& in)
{
    Controller::load(in);
    int32_t version = 0;
    in.read_i32_le(version);
    if (!in.good())
        return;
    // For the linear form another word is already the start of the position track, so the stream
    // steps back over its four bytes.
    if (!Discrete && version != -256 && version != -255 && version != -254) {
        in.seekg(in.tellg() - 4); // an older block without a version word
        version = -256;
    }
    io::load_shared_ptr(in, position_track);
    io::load_shared_ptr(in, rotation_track);
    io::load_shared_ptr(in, scale_track);
    // Version -255 carries three more tracks, which are read to reach the static values and then
    // dropped.
    if (!Discrete && version == -255) {
        std::shared_ptr<DiscreteVectorTrack> a;
        std::shared_ptr<DiscreteRotationTrack> b;
        std::shared_ptr<DiscreteVectorTrack> c;
        io::load_shared_ptr(in, a);
        io::load_shared_ptr(in, b);
        io::load_shared_ptr(in, c);
    }
    detail::read_value(in, position);
    detail::read_value(in, rotation);
    detail::read_value(in, scale);
    Matrix4 m;
    for (int r = 0; r < 4; ++r)
        for (float& v : m.m[r])
            in.read_f32_le(v);
    // The setter keeps the inverse in step with the matrix. recompute_range then replaces the
    // start and end of the base block with those of the tracks.
    set_reference_matrix(m);
    recompute_range();
}

template <bool Discrete>
void BasicTransformationController<Discrete>::update(float t)
{
    if (enabled)
        matrix = matrix_at(local_time(t));
}

// Vectors are rows, so the factors apply from left to right. The discrete form ends with the
// reference matrix, which cancels the leading inverse when scale, rotation and position are
// neutral.
template <bool Discrete>
Matrix4 BasicTransformationController<Discrete>::matrix_at(float time) const
{
    const Vector3f p = position_track ? position_track->value_at(time) : position;
    Quaternionf r = rotation_track ? rotation_track->value_at(time) : rotation;
    const Vector3f s = scale_track ? scale_track->value_at(time) : scale;
    // A quaternion (0, 0, 0, 2) becomes (0, 0, 0, 1); one of zero length is left alone, as
    // dividing by 0 would give NaN.
    const float len = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w);
    if (len > 0)
        r = {r.x / len, r.y / len, r.z / len, r.w / len};
    const Quaternionf conjugate{-r.x, -r.y, -r.z, r.w};
    Matrix4 m = pivot_inverse * scale_matrix(s) * rotation_matrix(conjugate) * translation_matrix(p);
    if constexpr (Discrete)
        m = m * pivot;
    return m;
}

template <bool Discrete>
void BasicTransformationController<Discrete>::set_position_track(std::shared_ptr<VectorTrack> track)
{
    position_track = std::move(track);
    recompute_range();
}

template <bool Discrete>
void BasicTransformationController<Discrete>::set_rotation_track(std::shared_ptr<RotationTrack> track)
{
    rotation_track = std::move(track);
    recompute_range();
}

template <bool Discrete>
void BasicTransformationController<Discrete>::set_scale_track(std::shared_ptr<VectorTrack> track)
{
    scale_track = std::move(track);
    recompute_range();
}

template <bool Discrete>
void BasicTransformationController<Discrete>::set_reference_matrix(const Matrix4& m)
{
    pivot = m;
    d3d::invert_matrix(pivot_inverse, m);
}

// Takes the first and last key of each track, relying on time order. Keys at 2 and 8 in one track
// and 5 and 12 in another give 2 to 12. Without keys the range is 100000 to 0, which is reversed,
// so local_time returns start when looping.
template <bool Discrete>
void BasicTransformationController<Discrete>::recompute_range()
{
    range_start = 100000;
    range_end = 0;
    auto widen = [&](const auto& track) {
        if (!track || track->keys.empty())
            return;
        range_start = std::min(range_start, track->keys.begin()->time);
        range_end = std::max(range_end, track->keys.rbegin()->time);
    };
    widen(position_track);
    widen(rotation_track);
    widen(scale_track);
    set_start(range_start);
    set_duration(range_end);
}

template class BasicTransformationController<false>;
template class BasicTransformationController<true>;

} // namespace tovak::g
