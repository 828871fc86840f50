#pragma once
// Linear controllers: each update reads the key track at the controller's local time (or its
// constant value without a track) and hands the value to the controlled part's setter.
#include "animation/Controller.h"
#include "tovak/io/RefsPtrIo.h"

#include <limits>
#include <memory>

namespace tovak::g {

template <class T>
class LinearController : public Controller {
public:
    using Track = LinearInterpolator<LinearKey<T>>;

    void update(float t) override
    {
        if (!enabled)
            return;
        const float lt = local_time(t);
        apply(track ? track->value_at(lt) : value);
    }
    virtual void apply(const T& v) = 0;

    void save(io::OStream& out) const override
    {
        Controller::save(out);
        out.write_u8(0);
        io::save_shared_ptr(out, track);
        detail::write_value(out, value);
    }
    void load(io::IStream& in) override
    {
        Controller::load(in);
        uint8_t flag = 0;
        in.read_u8(flag);
        io::load_shared_ptr(in, track);
        detail::read_value(in, value);
        bind_range();
    }

    // The loaded controller covers exactly its track's range.
    void bind_range()
    {
        range_start = std::numeric_limits<float>::max();
        range_end = 0;
        if (track) {
            if (track->start_time < std::numeric_limits<float>::max())
                range_start = track->start_time;
            if (track->end_time > 0)
                range_end = track->end_time;
        }
        set_start(range_start);
        set_duration(range_end);
    }

    std::shared_ptr<Track> track;
    T value{};
    float range_start = 0;
    float range_end = 1;
};

// Binds one setter of one part class; Name gives the stored class name.
template <class Obj, class T, void (Obj::*Setter)(T), const char* (*Name)()>
class MethodLinearController : public LinearController<T> {
public:
    void apply(const T& v) override
    {
        if (auto* target = dynamic_cast<Obj*>(this->controlled))
            (target->*Setter)(v);
    }
    const char* class_name() const override { return Name(); }
};

} // namespace tovak::g
