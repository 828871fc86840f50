#pragma once
// The "zoom_from_point" opening and closing of a container: on its first update it photographs
// what makes up the opened container (its items, its frame and the pictures of the scripts it
// starts) into one picture and hides those pictures; then, over its duration, the picture grows
// from a small box at the container's centre to its real place while fading in (opening), or the
// reverse (closing). At the end the pictures show again, the completion callback runs once and the
// effect dies. While it lives a full-screen control takes all input.
#include "game/render/BaseRenderable.h"
#include "game/render/Renderer.h"

#include "tovak/Point2.h"

#include <functional>
#include <memory>
#include <vector>

namespace Sexy {
class Image;
}
namespace tovak::popcap {
class Control;
}
namespace tovak::popcap_game::logic {
class BaseScene;
}

namespace tovak::popcap_game::kr_engine {

class ContainerSceneObject;
class SceneObjectRenderableInterface;

class ZoomFromPointContainerRenderable : public BaseRenderable {
public:
    // Shows the input blocker ("attach_control", control layer 3, order 0) and, unless the scene's
    // input handler has a permanent cursor, sets the "normal" cursor.
    ZoomFromPointContainerRenderable(ContainerSceneObject* container, float duration);
    ~ZoomFromPointContainerRenderable() override;

    void set_on_done(std::function<void()> on_done) { on_done_ = std::move(on_done); }
    void set_closing() { reverse_ = true; }

    void update(float dt) override;
    void draw(Sexy::Graphics& g) override;

    const std::shared_ptr<Sexy::Image>& picture() const { return picture_; }
    const math::Point2<int>& start_point() const { return start_point_; }
    const math::Point2<int>& start_size() const { return start_size_; }
    const math::Point2<int>& picture_position() const { return picture_position_; }
    float remaining() const { return remaining_; }
    const std::shared_ptr<popcap::Control>& input_blocker() const { return blocker_; }
    // The eased progress, and the picture's box and alpha of the next draw.
    float progress() const;
    struct Placement {
        float left, top, width, height;
        int alpha;
    };
    Placement placement() const;

private:
    void prepare();

    ContainerSceneObject* container_;
    std::shared_ptr<Sexy::Image> picture_;
    math::Point2<int> start_point_{0, 0};
    math::Point2<int> start_size_{0, 0};
    math::Point2<int> picture_position_{0, 0};
    std::function<void()> on_done_;
    std::vector<std::shared_ptr<SceneObjectRenderableInterface>> concealed_;
    bool reverse_ = false;
    float duration_;
    float remaining_;
    std::shared_ptr<popcap::Control> blocker_;
};

// The picture of an opened container: its items and frame (found in the scene by the container's
// contents), and the extra renderables, drawn by deep level into one render target; the items below
// the frame are clipped to the frame, the items are cut at the screen. The out point receives the
// picture's top-left on the screen; an empty picture is a 1 x 1 image and leaves the point alone.
std::shared_ptr<Sexy::Image>
create_container_image(ContainerSceneObject& container, logic::BaseScene& scene,
                       const std::vector<std::shared_ptr<SceneObjectRenderableInterface>>& extra,
                       math::Point2<int>& out);

} // namespace tovak::popcap_game::kr_engine
