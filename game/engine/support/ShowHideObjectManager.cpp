/*
 * Runs fades that show and hide scene objects, and takes hidden objects out of their scene when
 * asked. A show or hide hands a fade controller to the object and keeps a weak entry for it; the
 * end of the fade comes back through a callback, or is noticed by update when the controller has
 * expired. hiding_ and remove_after_hide_ gain and lose their entries together, and a finished
 * hide with its flag set moves the object to to_remove_. That queue is emptied by update, so
 * update has to keep being called for removals to happen.
 */
#include "game/engine/support/ShowHideObjectManager.h"

#include "game/engine/objects/RenderableSceneObject.h"
#include "game/engine/support/RenderableSceneObjectFadeController.h"
#include "game/engine/support/SavedCounts.h"
#include "game/logic/ObjectTree.h"

#include "tovak/Exception.h"
#include "tovak/io/RefsPtrIo.h"

#include <string>
#include <vector>

namespace tovak::popcap_game::kr_engine {

namespace {

// The object's controller list may have dropped the fade already, so an expired controller counts
// as finished.
void finish_alive(const std::weak_ptr<RenderableSceneObjectFadeController>& controller)
{
    if (auto c = controller.lock())
        c->finish();
}

// The fewest bytes a saved reference takes. load uses it to check a count before looping: with 9
// bytes per entry, 90 bytes left can hold at most 10 entries.
constexpr int64_t min_reference_bytes = 4;

} // namespace

ShowHideObjectManager::ShowHideObjectManager() : self_(std::make_shared<ShowHideObjectManager*>(this)) {}

// Callbacks test both the weak cell and the pointer in it, so a fade that outlives the manager
// ends without touching it, even if something still holds the cell.
ShowHideObjectManager::~ShowHideObjectManager() { *self_ = nullptr; }

void ShowHideObjectManager::show(const Object& object, float time)
{
    if (is_pending_removal(object))
        return;
    const std::shared_ptr<RenderableSceneObject> o = object.lock();
    if (!o)
        return;
    // Read before a running hide is finished below, so the new fade goes on from the alpha on
    // screen: an object caught at 0.4 on its way out fades from 0.4, not from 0. An invisible
    // object starts at 0.
    float start = 0;
    if (o->is_visible() && o->renderable())
        start = o->renderable()->alpha();
    if (auto found = hiding_.find(object); found != hiding_.end()) {
        finish_alive(found->second);
        hiding_.erase(found);
    }
    // Dropped together with the hiding entry; a flag left behind would be saved and then hide the
    // object on loading.
    remove_after_hide_.erase(object);
    o->set_visible(true);
    if (!o->renderable())
        return;
    if (time > 0 && !showing_.count(object)) {
        auto fade = std::make_shared<RenderableSceneObjectFadeController>(start, o->alpha(), time);
        std::weak_ptr<ShowHideObjectManager*> self = self_;
        // Captures weak pointers only: the object owns the fade, so a strong pointer to the object
        // here would form a cycle.
        fade->set_on_done([self, object] {
            if (auto cell = self.lock(); cell && *cell)
                (*cell)->showing_.erase(object);
        });
        showing_[object] = fade;
        // The object's list takes the strong reference. The map entry is weak, so without this
        // call the fade would expire on leaving the block.
        o->add_controller(fade);
    } else {
        o->renderable()->set_alpha(o->alpha());
    }
}

void ShowHideObjectManager::hide(const Object& object, float time, bool remove)
{
    if (auto found = showing_.find(object); found != showing_.end()) {
        finish_alive(found->second);
        showing_.erase(found);
    }
    // The remove flag of the running hide stays too: a second hide with remove set does not turn a
    // plain fade-out into a removal.
    if (hiding_.count(object))
        return;
    const std::shared_ptr<RenderableSceneObject> o = object.lock();
    if (!o)
        return;
    if (time > 0 && o->renderable()) {
        auto fade = std::make_shared<RenderableSceneObjectFadeController>(o->renderable()->alpha(), 0, time);
        std::weak_ptr<ShowHideObjectManager*> self = self_;
        fade->set_on_done([self, object] {
            if (auto cell = self.lock(); cell && *cell)
                (*cell)->on_hide_done(object);
        });
        hiding_[object] = fade;
        remove_after_hide_[object] = remove;
        o->add_controller(fade);
        return;
    }
    o->hide();
    // Queued instead of removed here, so that the scene's objects do not change under a caller
    // that may be walking through them.
    if (remove)
        to_remove_.push_back(object);
}

// Ends a fade-out, called by the fade's callback or by update for an expired controller. The flag
// is read before its entry is erased, so a repeated call finds none and queues no second removal.
void ShowHideObjectManager::on_hide_done(const Object& object)
{
    hiding_.erase(object);
    if (const std::shared_ptr<RenderableSceneObject> o = object.lock()) {
        auto flag = remove_after_hide_.find(object);
        if (flag != remove_after_hide_.end() && flag->second)
            to_remove_.push_back(object);
        // The fade left the picture at 0. Its normal alpha comes back just before the object is
        // hidden, so that making it visible again later does not show it transparent.
        if (o->renderable())
            o->renderable()->set_alpha(o->alpha());
        o->hide();
    }
    remove_after_hide_.erase(object);
}

void ShowHideObjectManager::update(float dt)
{
    (void)dt;
    while (!to_remove_.empty()) {
        const Object object = to_remove_.front();
        // Popped before the scene is called: should the removal lead back to object_removed, that
        // method can edit the list without disturbing this loop.
        to_remove_.pop_front();
        if (const std::shared_ptr<RenderableSceneObject> o = object.lock())
            if (logic::BaseScene* scene = o->owner())
                scene->remove_object(o.get());
    }
    for (auto it = showing_.begin(); it != showing_.end();)
        it = it->second.expired() ? showing_.erase(it) : std::next(it);
    // Collected first because on_hide_done erases from hiding_, which would invalidate the
    // iterator of the loop over it. Removals queued here wait for the next update, as the queue
    // was emptied above.
    std::vector<Object> ended;
    for (const auto& [object, controller] : hiding_)
        if (controller.expired())
            ended.push_back(object);
    for (const Object& object : ended)
        on_hide_done(object);
}

void ShowHideObjectManager::object_removed(RenderableSceneObject& object)
{
    // The maps are ordered by owner and only a plain reference is at hand, so the entries are
    // searched by address instead of with find.
    auto same = [&](const Object& key) { return key.lock().get() == &object; };
    to_remove_.remove_if([&](const Object& key) { return key.expired() || same(key); });
    for (auto it = showing_.begin(); it != showing_.end(); ++it)
        if (same(it->first)) {
            finish_alive(it->second);
            showing_.erase(it);
            break;
        }
    for (auto it = hiding_.begin(); it != hiding_.end(); ++it)
        if (same(it->first)) {
            // Copied because erasing the hiding entry destroys its key, which is still needed to
            // erase the flag.
            const Object key = it->first;
            object.hide();
            finish_alive(it->second);
            hiding_.erase(it);
            remove_after_hide_.erase(key);
            break;
        }
}

void ShowHideObjectManager::detach()
{
    for (const auto& [object, controller] : hiding_) {
        const std::shared_ptr<RenderableSceneObject> o = object.lock();
        if (!o)
            continue;
        // A flagged object is only queued; it leaves its scene at a following update.
        auto flag = remove_after_hide_.find(object);
        if (flag != remove_after_hide_.end() && flag->second)
            to_remove_.push_back(object);
        o->hide();
        finish_alive(controller);
    }
    hiding_.clear();
    remove_after_hide_.clear();
}

bool ShowHideObjectManager::is_fading_in(const RenderableSceneObject* object) const
{
    for (const auto& [key, controller] : showing_)
        if (key.lock().get() == object)
            return true;
    return false;
}

bool ShowHideObjectManager::is_fading_out(const RenderableSceneObject* object) const
{
    for (const auto& [key, controller] : hiding_)
        if (key.lock().get() == object)
            return true;
    return false;
}

bool ShowHideObjectManager::is_pending_removal(const Object& object) const
{
    auto found = remove_after_hide_.find(object);
    // The entry alone is not enough: a false flag marks an object that fades out but stays in its
    // scene.
    return found != remove_after_hide_.end() && found->second;
}

bool ShowHideObjectManager::is_idle() const
{
    return showing_.empty() && hiding_.empty() && remove_after_hide_.empty() && to_remove_.empty();
}

void ShowHideObjectManager::save(io::OStream& out) const
{
    out.write_i32_le(1);
    // These entries also stand for the running fade-outs, which share their keys. Fade-ins and the
    // progress of a fade are not written.
    out.write_i32_le(static_cast<int32_t>(remove_after_hide_.size()));
    for (const auto& [object, remove] : remove_after_hide_) {
        io::write_weak_ptr(out, object);
        out.write_i32_le(0);
        out.write_u8(remove ? 1 : 0);
    }
    out.write_i32_le(static_cast<int32_t>(to_remove_.size()));
    for (const Object& object : to_remove_)
        io::write_weak_ptr(out, object);
}

void ShowHideObjectManager::load(io::IStream& in)
{
    int32_t version = 0;
    in.read_i32_le(version);
    if (!in.good())
        return;
    if (version > 1)
        TOVAK_RAISE("ShowHideObjectManager::load",
                    io::IOVersionException("show and hide block version " + std::to_string(version)));
    remove_after_hide_.clear();
    // Blocks before version 1 hold references alone, so their objects are hidden but not removed.
    if (version <= 0) {
        const uint32_t n =
            read_saved_count(in, min_reference_bytes, "ShowHideObjectManager::load", "show and hide block");
        for (uint32_t i = 0; i < n && in.good(); ++i) {
            Object object;
            io::read_weak_ptr(in, object);
            if (in.good())
                remove_after_hide_[object] = false;
        }
    } else {
        // Each entry takes a reference, the 4-byte word and the flag byte, at least 4 + 5 = 9
        // bytes.
        const uint32_t n =
            read_saved_count(in, min_reference_bytes + 5, "ShowHideObjectManager::load", "show and hide block");
        for (uint32_t i = 0; i < n && in.good(); ++i) {
            Object object;
            io::read_weak_ptr(in, object);
            int32_t unused = 0;
            in.read_i32_le(unused);
            uint8_t remove = 0;
            in.read_u8(remove);
            // An entry cut off by the end of the stream is dropped; those read in full before it
            // still take effect below.
            if (in.good())
                remove_after_hide_[object] = remove != 0;
        }
        const uint32_t m =
            in.good() ? read_saved_count(in, min_reference_bytes, "ShowHideObjectManager::load", "show and hide block")
                      : 0;
        for (uint32_t i = 0; i < m && in.good(); ++i) {
            Object object;
            io::read_weak_ptr(in, object);
            if (in.good())
                to_remove_.push_back(object);
        }
    }
    // No fade is restored, so each interrupted fade-out jumps to its end: hidden now, and removed
    // at the next update if flagged.
    for (const auto& [object, remove] : remove_after_hide_) {
        if (const std::shared_ptr<RenderableSceneObject> o = object.lock()) {
            o->hide();
            if (remove)
                to_remove_.push_back(object);
        }
    }
    remove_after_hide_.clear();
}

} // namespace tovak::popcap_game::kr_engine
