#pragma once
// The scene's fader of objects (least form): it runs no fades yet; it keeps the objects waiting to be
// removed after a fade-out and reads and writes its block of the scene's saved game.
#include <memory>
#include <vector>

namespace tovak::io {
class IStream;
class OStream;
} // namespace tovak::io

namespace tovak::popcap_game::kr_engine {

class RenderableSceneObject;

class ShowHideObjectManager {
public:
    using Objects = std::vector<std::weak_ptr<RenderableSceneObject>>;

    const Objects& to_remove() const { return to_remove_; }
    void queue_removal(const std::shared_ptr<RenderableSceneObject>& object) { to_remove_.push_back(object); }
    void detach() {}
    // The object leaves its scene: a fade of it in progress or waiting is dropped.
    void forget(const void* object)
    {
        std::erase_if(to_remove_, [object](const std::weak_ptr<RenderableSceneObject>& weak) {
            auto held = weak.lock();
            return !held || static_cast<const void*>(held.get()) == object;
        });
    }
    void update(float elapsed) { (void)elapsed; }

    // Version 1, no fade-out in progress, then the objects waiting for removal. Loading finishes
    // the stored fade-outs at once: their objects are hidden, and queued for removal when asked.
    void save(io::OStream& out) const;
    void load(io::IStream& in);

private:
    Objects to_remove_;
};

} // namespace tovak::popcap_game::kr_engine
