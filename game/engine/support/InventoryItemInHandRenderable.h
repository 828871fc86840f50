#pragma once
// The inventory item carried by the pointer: its picture (an animation, else a still image, else a
// red square) under the pointer and kept inside the screen, a fading outline while it is over a
// target that takes it, a short blink when a hint points at the target, and the test whether the
// picture overlaps a scene object. The global variant takes its pictures from the game's resources
// and maps their ids through the global items' folders.
#include "game/engine/base/inventory/BaseInventoryGameObject.h"
#include "game/engine/core/input/ItemInHandRenderable.h"
#include "game/render/BaseRenderable.h"

#include "tovak/Point2.h"

#include <map>
#include <memory>
#include <string>

namespace Sexy {
class Image;
}
namespace tovak::popcap {
class AnimationLoader;
class ImageLoader;
} // namespace tovak::popcap
namespace tovak::popcap::a3d {
class AnimationRender;
}
namespace tovak::popcap_game {
class ImageRenderable;
}

namespace tovak::popcap_game::kr_engine {

class BaseInventorySlotGameObject;
class KestrelRoadSceneInputHandler;

class InventoryItemInHandRenderable : public ItemInHandRenderable {
public:
    InventoryItemInHandRenderable(std::weak_ptr<BaseInventorySlotGameObject> item,
                                  KestrelRoadSceneInputHandler* handler, bool contour_with_mouse,
                                  bool contour_with_touch);
    ~InventoryItemInHandRenderable() override;

    void update(float dt) override;
    void draw(Sexy::Graphics& g) override;

    // The loaders of the pictures: the current scene's resources of the item's game (empty when the
    // item or the scene is gone).
    virtual std::shared_ptr<popcap::ImageLoader> image_loader();
    virtual std::shared_ptr<popcap::AnimationLoader> animation_loader();
    virtual std::string picture_id(const std::string& id) { return id; }

    void set_pointer(int x, int y) { pointer_ = {x, y}; }
    const math::Point2<int>& pointer() const { return pointer_; }
    void set_over_target(bool over) override
    {
        ItemInHandRenderable::set_over_target(over);
        over_target_ = over ? 1 : 0;
    }
    bool over_target() const { return over_target_ != 0; }
    void set_angle(float angle) override
    {
        ItemInHandRenderable::set_angle(angle);
        angle_ = angle;
    }
    float angle() const { return angle_; }
    void set_offset(const math::Point2<int>& offset) override
    {
        ItemInHandRenderable::set_offset(offset);
        offset_ = offset;
    }
    const math::Point2<int>& offset() const { return offset_; }
    void start_blink();
    void start_pulse() { start_blink(); } // the name the target highlight knows it by
    float blink_value() const { return blink_value_; }
    float contour_fade() const { return contour_fade_; }

    // The picture as one image with the image pixel under the pointer; no hot spot for an animation
    // with empty bounds; an empty image without any picture.
    struct Picture {
        std::shared_ptr<Sexy::Image> image;
        math::Point2<int> hot_spot{0, 0};
        bool has_hot_spot = false;
    };
    Picture current_picture();
    // Whether the picture at the pointer overlaps the object's input mask, picture or animation.
    bool is_over(MaterialSceneObject& target);

    const std::shared_ptr<ImageRenderable>& picture() const { return picture_; }
    const std::shared_ptr<ImageRenderable>& contour() const { return contour_; }
    const std::shared_ptr<popcap::a3d::AnimationRender>& animation() const { return animation_; }
    // Where the last draw put the still picture's top-left corner, after the screen limits.
    const math::Point2<int>& drawn_at() const { return drawn_at_; }

    // What the scene input handler sees.
    void set_position(const math::Point2<int>& position) override
    {
        ItemInHandRenderable::set_position(position);
        set_pointer(position.x(), position.y());
    }
    void start_target_hint() override { start_blink(); }
    bool overlaps(MaterialSceneObject& object) override { return is_over(object); }
    std::shared_ptr<Sexy::Image> item_image() override { return current_picture().image; }
    math::Point2<int> image_centre() const override;

protected:
    const std::weak_ptr<BaseInventorySlotGameObject>& item() const { return item_; }

private:
    void make_picture();
    void make_contour();

    std::weak_ptr<BaseInventorySlotGameObject> item_;
    uint8_t contour_with_mouse_, contour_with_touch_;
    float angle_ = 0;
    math::Point2<int> offset_{0, 0};
    math::Point2<int> pointer_{0, 0};
    uint8_t over_target_ = 0;
    std::shared_ptr<ImageRenderable> picture_;
    std::shared_ptr<popcap::a3d::AnimationRender> animation_;
    std::shared_ptr<ImageRenderable> contour_;
    math::Point2<int> contour_offset_{0, 0};
    float contour_fade_ = 0;
    float blink_value_ = 1, blink_end_ = 1, blink_start_ = 1;
    float blink_duration_ = 0, blink_time_left_ = 0;
    math::Point2<int> drawn_at_{0, 0};
};

class GlobalInventoryItemInHandRenderable : public InventoryItemInHandRenderable {
public:
    using InventoryItemInHandRenderable::InventoryItemInHandRenderable;
    // The game resources of the item's game.
    std::shared_ptr<popcap::ImageLoader> image_loader() override;
    std::shared_ptr<popcap::AnimationLoader> animation_loader() override;
    std::string picture_id(const std::string& id) override;
};

// The folders of the global inventory items by the rest of their ids: "inventory/" + rest becomes
// "inventory/" + folder + "/" + rest when the table knows rest; other ids stay.
void set_global_item_folders(std::map<std::string, std::string> folders);
std::string global_item_resource_id(const std::string& id);

// Whether two boxes (left, top, right, bottom), each turned by its angle (radians) about its pivot,
// overlap: an edge of one crossing an edge of the other, or a corner of one inside the other.
struct TurnedBox {
    float left, top, right, bottom;
    float angle;
    math::Point2<float> pivot;
};
bool turned_boxes_overlap(const TurnedBox& a, const TurnedBox& b);

} // namespace tovak::popcap_game::kr_engine
