#pragma once
// A script renderable over a renderable the test holds: every attach hands out that one, on the
// dispatcher given (none: nothing is fired).
#include "game/engine/objects/SceneObjectRenderableInterface.h"
#include "game/engine/scripting/LuaRenderableWrapperBase.h"

#include <functional>
#include <memory>
#include <string>

namespace tovak::popcap_game::kr_engine::renderabletest {

class HeldRenderableWrapper : public LuaRenderableWrapperBase {
public:
    explicit HeldRenderableWrapper(std::shared_ptr<SceneObjectRenderableInterface> held,
                                   logic::ActionDispatcher* dispatcher = nullptr)
        : held_(std::move(held)), dispatcher_(dispatcher)
    {
        attach();
    }
    std::shared_ptr<SceneObjectRenderableInterface> create_renderable() override
    {
        if (held_)
            held_->revive();
        return held_;
    }
    logic::ActionDispatcher* actions_dispatcher() const override { return dispatcher_; }

private:
    std::shared_ptr<SceneObjectRenderableInterface> held_;
    logic::ActionDispatcher* dispatcher_;
};

} // namespace tovak::popcap_game::kr_engine::renderabletest

namespace tovak::popcap_game::kr_engine::renderabletest {

// A renderable of a resource over a renderable the test holds, its owner's pictures looked up
// through the function given (none: no owner).
class HeldResourceRenderableWrapper : public LuaRenderableWrapper {
public:
    using Images = std::function<std::shared_ptr<Sexy::Image>(const std::string& id)>;

    HeldResourceRenderableWrapper(const std::string& resource, std::shared_ptr<SceneObjectRenderableInterface> held,
                                  Images images = {})
        : LuaRenderableWrapper(static_cast<logic::BaseGame*>(nullptr), resource), held_(std::move(held)),
          images_(std::move(images))
    {
        attach();
    }
    std::shared_ptr<SceneObjectRenderableInterface> create_renderable() override { return held_; }
    std::shared_ptr<Sexy::Image> owner_image(const std::string& id) const override
    {
        return images_ ? images_(id) : nullptr;
    }

private:
    std::shared_ptr<SceneObjectRenderableInterface> held_;
    Images images_;
};

} // namespace tovak::popcap_game::kr_engine::renderabletest
