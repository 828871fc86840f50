#pragma once
// What is let go from the hand whirls back to where it belongs. A scene object: a copy of its
// picture flies from where it was dropped into the object's home rectangle while the object's own
// renderable is hidden; on every kill the object shows again. An inventory item: its picture flies
// into its slot of the inventory panel, which scrolls to the slot and shows itself; the flight ends
// when the item leaves the inventory.
#include "game/engine/base/inventory/BaseInventoryGameObject.h"
#include "game/render/BaseRenderable.h"
#include "game/render/ControllerManager.h"

#include "tovak/Point2.h"

#include <functional>
#include <memory>
#include <string>

namespace tovak::popcap_game {
class ImageRenderable;
}

namespace Sexy {
class Image;
}

namespace tovak::popcap_game::kr_engine {

class BaseInventoryGameObject;
class SceneObjectRenderableInterface;

class InventoryItemFlyBackRenderable : public BaseRenderable {
public:
    // Kills itself at once when no slot of the inventory holds the item.
    InventoryItemFlyBackRenderable(std::shared_ptr<Sexy::Image> picture, const math::Point2<int>& start,
                                   std::weak_ptr<BaseInventoryGameObject> inventory, std::string item_name);
    ~InventoryItemFlyBackRenderable() override;

    const std::shared_ptr<ImageRenderable>& picture() const { return picture_; }
    const math::Point2<int>& slot_position() const { return slot_position_; }
    const math::Point2<int>& slot_size() const { return slot_size_; }
    bool arrived() const { return arrived_ != 0; }
    bool finished() const { return finished_ != 0; }

    void update(float dt) override;
    void on_kill() override;
    void draw(Sexy::Graphics& g) override;

private:
    bool slot_gone() const;

    std::weak_ptr<BaseInventoryGameObject> inventory_;
    std::string item_name_;
    math::Point2<int> slot_position_{0, 0};
    math::Point2<int> slot_size_{0, 0};
    uint8_t started_ = 0, arrived_ = 0, finished_ = 0;
    std::shared_ptr<ImageRenderable> picture_;
    ControllerManager controllers_;
};

class ObjectInHandFlyBackRenderable : public BaseRenderable {
public:
    // Kills itself at once unless the renderable is an object picture whose image loads.
    ObjectInHandFlyBackRenderable(std::weak_ptr<SceneObjectRenderableInterface> object, const math::Point2<int>& start,
                                  const math::Point2<int>& home);
    ~ObjectInHandFlyBackRenderable() override;

    void set_target_size(int width, int height) { target_size_ = {width, height}; }
    // What plays "object_in_hand_fly_back" at the start of the flight; none by default.
    void set_sound_player(std::function<void(const std::string&)> play) { play_ = std::move(play); }

    const std::shared_ptr<ImageRenderable>& picture() const { return picture_; }
    bool arrived() const { return arrived_ != 0; }

    void update(float dt) override;
    void on_kill() override;
    void draw(Sexy::Graphics& g) override;

private:
    std::weak_ptr<SceneObjectRenderableInterface> object_;
    math::Point2<int> home_;
    math::Point2<int> target_position_;
    math::Point2<int> target_size_{0, 0};
    uint8_t started_ = 0, arrived_ = 0;
    std::shared_ptr<ImageRenderable> picture_;
    ControllerManager controllers_;
    std::function<void(const std::string&)> play_;
};

} // namespace tovak::popcap_game::kr_engine
