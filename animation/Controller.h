#pragma once
// Controllers of the 3-D animation: the base that maps animation time to local time, the list of
// controllers every animated part carries, the base of those parts, and the transformation
// controllers that place objects, cameras and named nodes.
#include "animation/Interpolator.h"
#include "animation/Matrix.h"
#include "tovak/io/Object.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace tovak::g {

class ControlledObj;

class Controller : public io::Object {
public:
    Controller() = default;
    Controller(const Controller& other);
    Controller& operator=(const Controller& other);

    void save(io::OStream& out) const override; // the controller base block
    void load(io::IStream& in) override;
    virtual void update(float t) = 0;
    virtual bool query() const { return false; }
    virtual bool is_persistent() const { return true; } // written with its holder's list

    // Maps animation time to local time (offset, speed, fixed time; looped, ping-ponged or clamped
    // within [start, end]) and keeps it as the last local time.
    float local_time(float t);

    void set_start(float time) { start = time; }
    void set_duration(float time) { end = time; }
    void set_end(float time) { end = time; }
    void set_mode(int32_t value) { mode = value; }

    ControlledObj* controlled = nullptr; // not owned, not saved
    bool enabled = true;
    bool remove = false; // the holder's list drops the controller at its next update
    int32_t mode = 1;    // 0 clamp, 1 loop, otherwise ping-pong
    float start = 0;
    float end = std::numeric_limits<float>::infinity();
    float offset = 0;
    float speed = 1;
    float anchor = 0;
    float last_local_time = 0;
    bool fixed = false;
    float fixed_time = 0;
};

using ControllerPtr = std::shared_ptr<Controller>;

// Maps source controllers to their copies during one copy operation, so that a controller shared
// by several lists stays one shared copy. Contexts nest (the innermost is current, per thread);
// copying a controller list without a current context copies every controller anew.
class CloneContext {
public:
    CloneContext();
    ~CloneContext();
    CloneContext(const CloneContext&) = delete;
    CloneContext& operator=(const CloneContext&) = delete;

    static CloneContext* current();
    ControllerPtr find(const Controller* source) const;
    void record(const Controller* source, const ControllerPtr& copy);

private:
    CloneContext* previous_;
    std::vector<std::pair<const Controller*, ControllerPtr>> copies_;
};

class ControlledObjMixin {
public:
    ControlledObjMixin() = default;
    ControlledObjMixin(const ControlledObjMixin& other); // clones each controller through its factory
    ControlledObjMixin& operator=(const ControlledObjMixin& other);
    virtual ~ControlledObjMixin() = default;

    void add_controller(const ControllerPtr& controller, ControlledObj* owner);
    virtual void remove_controller(const Controller* controller); // the first entry holding it
    void update_controllers(float t, ControlledObj* owner);
    void save_controllers(io::OStream& out) const;
    void load_controllers(io::IStream& in);

    const std::vector<ControllerPtr>& controllers() const { return controllers_; }

protected:
    std::vector<ControllerPtr> controllers_;
};

// The base of every animated part: a saved object carrying a controller list.
class ControlledObj : public io::Object, public ControlledObjMixin {
public:
    void save(io::OStream& out) const override { save_controllers(out); }
    void load(io::IStream& in) override { load_controllers(in); }
    virtual void add_controller(const ControllerPtr& controller)
    {
        ControlledObjMixin::add_controller(controller, this);
    }
    virtual void update(float t) { update_controllers(t, this); }
};

// Places an object: pivot inverse x scale x rotation x translation, from its tracks or its static
// values. Held by value; saved and read through its own block, never by class name.
template <bool Discrete>
class BasicTransformationController : public Controller {
public:
    using VectorTrack = std::conditional_t<Discrete, DiscreteVectorTrack, LinearVectorTrack>;
    using RotationTrack = std::conditional_t<Discrete, DiscreteRotationTrack, LinearRotationTrack>;

    BasicTransformationController() = default;

    void save(io::OStream& out) const override;
    void load(io::IStream& in) override;
    void update(float t) override;

    Matrix4 matrix_at(float time) const; // exactly at the time, no local-time mapping

    void set_position_track(std::shared_ptr<VectorTrack> track);
    void set_rotation_track(std::shared_ptr<RotationTrack> track);
    void set_scale_track(std::shared_ptr<VectorTrack> track);
    void set_position(Vector3f v) { position = v; }
    void set_rotation(Quaternionf q) { rotation = q; }
    void set_scale(Vector3f v) { scale = v; }
    void set_reference_matrix(const Matrix4& m);
    const Matrix4& reference_matrix() const { return pivot; }
    const Matrix4& reference_inverse() const { return pivot_inverse; }

    std::shared_ptr<VectorTrack> position_track;
    std::shared_ptr<RotationTrack> rotation_track;
    std::shared_ptr<VectorTrack> scale_track;
    Vector3f position;
    Quaternionf rotation;
    Vector3f scale{1, 1, 1};
    float range_start = 0;
    float range_end = 1;
    Matrix4 matrix = Matrix4::identity();
    Matrix4 pivot = Matrix4::identity();
    Matrix4 pivot_inverse = Matrix4::identity();

private:
    void recompute_range();
};

using TransformationController = BasicTransformationController<false>;
using DiscreteTransformationController = BasicTransformationController<true>;

extern template class BasicTransformationController<false>;
extern template class BasicTransformationController<true>;

} // namespace tovak::g
