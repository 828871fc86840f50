#pragma once
// The scene's rotation and drop managers (least forms): they hold each object they were handed for
// its seconds and put it at its end (the angle, the target point) when the time is over, without the
// path in between. Each writes the block of an idle manager and reads a stored block, whose
// rotations and drops a load finishes at once (the entries are dropped).
#include "tovak/Point2.h"

#include <memory>
#include <vector>

namespace tovak::io {
class IStream;
class OStream;
} // namespace tovak::io

namespace tovak::popcap_game::kr_engine {

class RenderableSceneObject;

class RotateObjectsManager {
public:
    struct Entry {
        std::weak_ptr<RenderableSceneObject> object;
        float angle = 0; // radians
        math::Point2<float> centre;
        float seconds = 0;
    };
    // A new rotation of an object replaces its earlier one.
    void rotate(const std::shared_ptr<RenderableSceneObject>& object, float angle, const math::Point2<float>& centre,
                float seconds);
    bool holds(const RenderableSceneObject* object) const;
    const std::vector<Entry>& entries() const { return entries_; }
    void update(float elapsed);
    void clear() { entries_.clear(); }
    void save(io::OStream& out) const; // version 0, no entries
    void load(io::IStream& in);

private:
    std::vector<Entry> entries_;
};

class DropObjectsManager {
public:
    struct Entry {
        std::weak_ptr<RenderableSceneObject> object;
        math::Point2<int> target;
        float seconds = 0;
        float x_ra = 0, x_rb = 0, y_ra = 0, y_rb = 0;
        bool click_enabled = false;
    };
    void drop(const std::shared_ptr<RenderableSceneObject>& object, const math::Point2<int>& target, float seconds,
              float x_ra, float x_rb, float y_ra, float y_rb, bool click_enabled);
    void break_drop(const RenderableSceneObject* object);
    // The entry of the object while it drops, else null.
    const Entry* find(const RenderableSceneObject* object) const;
    const std::vector<Entry>& entries() const { return entries_; }
    void update(float elapsed);
    void clear() { entries_.clear(); }
    void save(io::OStream& out) const; // version 0, no entries
    void load(io::IStream& in);

private:
    std::vector<Entry> entries_;
};

} // namespace tovak::popcap_game::kr_engine
