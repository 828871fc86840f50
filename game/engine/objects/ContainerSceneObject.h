#pragma once
// Least form of a container (a closed place holding items by name), of its open close-up view and of
// its frame.
#include "game/engine/objects/MaterialSceneObject.h"

#include <string>
#include <vector>

namespace tovak::popcap_game::kr_engine {

class ContainerSceneObject : public MaterialSceneObject {
public:
    using MaterialSceneObject::MaterialSceneObject;
    virtual bool is_open() const { return open_; }
    void set_open(bool open) { open_ = open; }
    const std::vector<std::string>& items() const { return items_; }
    std::vector<std::string>& items() { return items_; }
    // A container with its own zoom view draws it above the zoomed layers from its zoom deep level.
    bool own_zoom() const { return own_zoom_; }
    int32_t zoom_deep_level() const { return zoom_deep_level_; }
    void set_own_zoom(bool on, int32_t deep_level)
    {
        own_zoom_ = on;
        zoom_deep_level_ = deep_level;
    }

private:
    bool open_ = false;
    bool own_zoom_ = false;
    int32_t zoom_deep_level_ = 0;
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
};

} // namespace tovak::popcap_game::kr_engine
