#pragma once
// The sibling title's scene input handler: the engine's handler, except that while an item is in
// the hand it chooses the cursor from the item's properties ("cursor" over nothing,
// "over_container_cursor" over a container or an object that leads to another scene, the use
// entry's cursor over anything else) and outlines a target whose use entry asks for it
// ("need_contour") with a contour that fades in, and fades out when the pointer leaves it; a miss
// click sounds only in a scene with a list of objects to find, as one of the sound's variants. The
// engine's target hint is never shown. Saved: the version 0, then the engine handler's form.
#include "game/engine/core/input/KestrelRoadSceneInputHandler.h"

#include <memory>

namespace tovak::popcap_game::kr_engine {

class AlphaFaderImageRenderable;

class Ferrowick3InputHandler : public KestrelRoadSceneInputHandler {
public:
    Ferrowick3InputHandler();
    ~Ferrowick3InputHandler() override;

    void save(io::OStream& out) const override;
    void load(io::IStream& in) override;
    const char* class_name() const override { return "class tovak::popcap_game::kr_engine::Ferrowick3InputHandler"; }
    // The engine's update, then a shown contour goes at once when the hand is empty or its target
    // is gone or hidden.
    void update(float elapsed) override;
    // The engine's detach; the contour goes at once.
    void detach() override;
    // The cursor and the contour of the item in hand; a set flag considers no object under the
    // pointer.
    void update_target_hint(bool hide) override;
    void miss_click() override;

    std::shared_ptr<MaterialSceneObject> contour_target() const { return contour_target_.lock(); }
    const std::shared_ptr<AlphaFaderImageRenderable>& contour_renderable() const { return contour_renderable_; }

protected:
    // The cursor is this handler's (update_target_hint), not the engine's.
    void choose_item_cursor(const std::shared_ptr<MaterialSceneObject>& target) override { (void)target; }

private:
    void drop_contour();
    void show_contour(MaterialSceneObject& object);
    void fade_out_contour();

    std::weak_ptr<MaterialSceneObject> contour_target_;
    std::shared_ptr<AlphaFaderImageRenderable> contour_renderable_;
    bool detaching_ = false;
};

} // namespace tovak::popcap_game::kr_engine
