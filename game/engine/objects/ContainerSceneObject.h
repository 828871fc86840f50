#pragma once
// Least form of a container (a closed place holding items by name), of its open close-up view and of
// its frame.
#include "game/engine/objects/MaterialSceneObject.h"

#include "tovak/Dimensions2.h"
#include "tovak/Point2.h"

#include <string>
#include <vector>

namespace tovak::popcap_game::kr_engine {

class ContainerSceneObject : public MaterialSceneObject {
public:
    using MaterialSceneObject::MaterialSceneObject;
    virtual bool is_open() const { return open_; }
    void set_open(bool open) { open_ = open; }
    virtual bool is_enabled() const { return enabled_; }
    void set_enabled(bool enabled) { enabled_ = enabled; }
    const std::vector<std::string>& items() const { return items_; }
    std::vector<std::string>& items() { return items_; }

private:
    bool open_ = false;
    bool enabled_ = true;
    std::vector<std::string> items_;
};

class ContainerFaderSceneObject : public RenderableSceneObject {
public:
    using RenderableSceneObject::RenderableSceneObject;
    // Draws the scene below the fader again into its picture.
    virtual void refresh_picture() {}
};

class ContainerFrameSceneObject : public RenderableSceneObject {
public:
    using RenderableSceneObject::RenderableSceneObject;
    // The frame's rectangle; the container's items take the pointer only inside it.
    const math::Point2<int>& frame_position() const { return frame_position_; }
    const math::Dimensions2<int>& frame_dimensions() const { return frame_dimensions_; }
    void set_frame(const math::Point2<int>& position, const math::Dimensions2<int>& dimensions)
    {
        frame_position_ = position;
        frame_dimensions_ = dimensions;
    }

private:
    math::Point2<int> frame_position_;
    math::Dimensions2<int> frame_dimensions_;
};

} // namespace tovak::popcap_game::kr_engine
