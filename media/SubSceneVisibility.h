#pragma once
// Which objects of a scene may be shown: only those of the active sub-scene (a close-up view and
// the like; the empty name is the scene itself). Leaving a sub-scene hides its objects and
// remembers which were visible; entering one shows again those that were visible when it was left.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tovak::io {
class IStream;
class OStream;
} // namespace tovak::io

namespace tovak::popcap_game::kr_engine {

// The least a scene object offers the tracker.
class SubSceneObject {
public:
    virtual ~SubSceneObject() = default;
    virtual const std::string& sub_scene() const = 0;
    virtual bool is_visible() const = 0;
    virtual void hide() = 0;
    virtual void set_visible(bool visible) = 0;
    virtual bool is_attached() const = 0; // still part of a scene
};

class SubSceneVisibility {
public:
    struct Entry {
        std::weak_ptr<SubSceneObject> object;
        bool was_visible = false;
    };

    // Groups the objects by sub-scene, hiding those outside the active one.
    void collect(const std::vector<std::shared_ptr<SubSceneObject>>& objects);
    void switch_to(const std::string& name);

    // The stored form inside the scene's object stream: the active name, then every group with its
    // entries, each object as a weak reference of the stream (the scene's own list writes the
    // objects, so that here they name objects already read). An object that is no saved object
    // of the stream, or no longer lives, is written as an empty reference and read as a gone one.
    // A stream that names an object that is no sub-scene object here is failed.
    void save(io::OStream& out) const;
    void load(io::IStream& in);

    bool has_groups() const { return !groups_.empty(); }
    const std::string& active() const { return active_; }
    const std::map<std::string, std::vector<Entry>>& groups() const { return groups_; }

private:
    std::string active_;
    std::map<std::string, std::vector<Entry>> groups_;
};

} // namespace tovak::popcap_game::kr_engine
