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

private:
    bool open_ = false;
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
