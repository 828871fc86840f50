#pragma once
// The scene's showing and hiding of renderable scene objects over time: a show fades an object's
// picture in from its current alpha to the object's own alpha, a hide fades it out to 0 and then
// makes the object invisible, and may then remove it from its scene (at the manager's next update).
// The fades are fade controllers on the objects' own controller lists; the manager holds objects
// and controllers only weakly.
#include <list>
#include <map>
#include <memory>

namespace tovak::io {
class IStream;
class OStream;
} // namespace tovak::io

namespace tovak::popcap_game::kr_engine {

class RenderableSceneObject;
class RenderableSceneObjectFadeController;

class ShowHideObjectManager {
public:
    using Object = std::weak_ptr<RenderableSceneObject>;

    ShowHideObjectManager();
    ~ShowHideObjectManager(); // releases everything without callbacks

    // Nothing for an object on its way out of the scene; otherwise it becomes visible and fades in
    // over the time (at once for a time of 0 or less).
    void show(const Object& object, float time);
    // A running hide stays as it is; otherwise the object fades out over the time (at once for 0 or
    // less) and, with remove, leaves its scene afterwards.
    void hide(const Object& object, float time, bool remove);
    void update(float dt); // removals first, then the ended fades
    // The object left its scene: its fades end and a removal of it still waiting is dropped.
    void object_removed(RenderableSceneObject& object);
    void detach(); // completes every fade-out at once

    bool is_fading_in(const RenderableSceneObject* object) const;
    bool is_fading_out(const RenderableSceneObject* object) const;
    bool is_fading(const RenderableSceneObject* object) const { return is_fading_in(object) || is_fading_out(object); }
    bool is_pending_removal(const Object& object) const;
    bool is_idle() const;
    // The objects that leave their scene at the next update.
    const std::list<Object>& to_remove() const { return to_remove_; }

    // Version 1: the remove-after-hide entries (reference, a 0 word, the flag byte), then the
    // objects to remove. Loading finishes the interrupted fade-outs at once. A newer version raises
    // IOVersionException; a count the bytes left cannot hold raises io::Failure.
    void save(io::OStream& out) const;
    void load(io::IStream& in);

private:
    using Controller = std::weak_ptr<RenderableSceneObjectFadeController>;
    template <class V>
    using ByObject = std::map<Object, V, std::owner_less<Object>>;

    void on_hide_done(const Object& object);

    ByObject<Controller> showing_;
    ByObject<Controller> hiding_;
    ByObject<bool> remove_after_hide_;
    std::list<Object> to_remove_;
    // Callbacks of the fades reach the manager through this cell; cleared when the manager goes.
    std::shared_ptr<ShowHideObjectManager*> self_;
};

} // namespace tovak::popcap_game::kr_engine
