#pragma once
// Two members of every scene that animate its objects on request of the level data: the rotation
// manager turns an object to a target angle over a time around a centre, linearly; the drop manager
// carries an object along an arc to a target position and can break such a move off. Both hold weak
// references (a removed object ends its animation), are stepped by the scene's update after the zoom
// manager, emptied by its detach and saved with it. A loaded rotation or drop is finished at once.
#include "game/render/ControllerManager.h"
#include "tovak/Point2.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>

namespace tovak::io {
class IStream;
class OStream;
} // namespace tovak::io

namespace tovak::popcap_game {
class BaseController;
}

namespace tovak::popcap_game::kr_engine {

class RenderableSceneObject;

class RotateObjectsManager {
public:
    // Sets the object's rotatable flag; a time of 0 or less turns it at once (and ends a running
    // rotation), otherwise it turns from its current angle to target (radians) over time seconds.
    void rotate(const std::shared_ptr<RenderableSceneObject>& object, float target, const math::Point2<float>& centre,
                float time);
    bool is_rotating(const RenderableSceneObject* object) const;
    void update(float elapsed);
    void clear() { entries_.clear(); }
    void save(io::OStream& out) const;
    // Raises IOVersionException for a block or entry version above 0.
    void load(io::IStream& in);
    size_t size() const { return entries_.size(); }

    struct Entry {
        std::weak_ptr<RenderableSceneObject> object;
        float start_angle = 0;
        float target_angle = 0;
        math::Point2<float> centre;
        float total_time = 0;
        float remaining_time = 0;
    };
    // The object's running rotation; null when none.
    const Entry* find(const RenderableSceneObject* object) const;

private:
    std::map<uintptr_t, Entry> entries_;
};

class DropObjectsManager {
public:
    // Sets the object's free-position flag and starts an arc from its position to target over time;
    // each tangent given bends the arc.
    void drop(const std::shared_ptr<RenderableSceneObject>& object, const math::Point2<int>& target, float time,
              std::optional<float> x_ra, std::optional<float> x_rb, std::optional<float> y_ra,
              std::optional<float> y_rb, bool click_enabled);
    // Ends the first drop of the object where the object stands now.
    void break_drop(const RenderableSceneObject* object);
    // True when a drop carries the object (the first entry found); click_enabled gets its flag.
    bool is_dropping(const RenderableSceneObject* object, bool* click_enabled = nullptr) const;
    void update(float elapsed);
    void clear();
    void save(io::OStream& out) const;
    // Raises IOVersionException for a block version above 0 or an entry version above 1.
    void load(io::IStream& in);
    size_t size() const { return drops_.size(); }

    struct Entry {
        std::weak_ptr<RenderableSceneObject> object;
        math::Point2<int> target;
        bool click_enabled = false;
    };
    // The object's first running drop; null when none.
    const Entry* find(const RenderableSceneObject* object) const;

private:
    using ControllerRef = std::weak_ptr<BaseController>;
    struct ByOwner {
        bool operator()(const ControllerRef& a, const ControllerRef& b) const { return a.owner_before(b); }
    };

    ControllerManager controllers_;
    std::map<ControllerRef, Entry, ByOwner> drops_;
};

} // namespace tovak::popcap_game::kr_engine
