/*
 * Shows the inventory item held at the pointer and tells whether it lies over a scene object. The
 * picture is made at first need, by drawing or by the hit test, from loaders that the scene and
 * the global variants choose differently. Drawing keeps a still picture on the screen, hides it
 * during a blink and adds a contour over a target; update advances the timers behind both. The hit
 * test takes the picture with its hot spot, the pixel that sits on the pointer, and compares it
 * with the target's mask, image or animation.
 */
#include "game/engine/support/InventoryItemInHandRenderable.h"
#include "game/engine/base/inventory/BaseInventoryGameObject.h"

#include "game/engine/base/data/SceneResourcesObject.h"
#include "game/engine/core/game/KestrelRoadGame.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/effects/EffectFrame.h"
#include "game/engine/objects/Animation3dSceneObjectRenderable.h"
#include "game/engine/objects/ObjectHitTests.h"
#include "game/engine/objects/SceneObjectRenderable.h"
#include "game/engine/support/SceneResourcesLoaders.h"
#include "game/logic/Constants.h"
#include "game/logic/GameObjects.h"
#include "game/logic/GameSession.h"
#include "game/render/ContourImages.h"
#include "game/render/ImagePixels.h"
#include "game/render/ImageRenderable.h"
#include "game/scripting/ScriptGeometry.h"

#include "animation/render/AnimationRender.h"
#include "media/D3DInterface.h"
#include "media/Graphics3D.h"
#include "media/RTImage.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "resources/GameResources.h"
#include "sexy/Graphics.h"
#include "tovak/Math.h"
#include "tovak/popcap/gui/Animation3D.h"
#include "tovak/popcap/gui/Loaders.h"
#include "tovak/popcap/gui/Skin.h"

#include <algorithm>
#include <cmath>

namespace tovak::popcap_game::kr_engine {

namespace {

// The one folder table shared by the global items, created at first use so that it exists whenever
// a caller first needs it.
std::map<std::string, std::string>& global_folders()
{
    static std::map<std::string, std::string> folders;
    return folders;
}

// The game resources' pictures and animations by id.
class GameResourcesImages : public popcap::ImageLoader {
public:
    explicit GameResourcesImages(std::shared_ptr<GameResources> r) : resources_(std::move(r)) {}
    std::shared_ptr<Sexy::Image> load(const std::string& id) override { return resources_->image(id); }

private:
    std::shared_ptr<GameResources> resources_;
};

class GameResourcesAnimations : public popcap::AnimationLoader {
public:
    explicit GameResourcesAnimations(std::shared_ptr<GameResources> r) : resources_(std::move(r)) {}
    std::shared_ptr<popcap::a3d::Animation> load(const std::string& id) override { return resources_->animation(id); }

private:
    std::shared_ptr<GameResources> resources_;
};

// Follows item, owner, game and current scene, and gives null as soon as one link is absent or of
// another type. The item itself may be null.
std::shared_ptr<SceneResourcesObject> current_scene_resources(const BaseInventorySlotGameObject* item)
{
    auto* game = item ? dynamic_cast<KestrelRoadGame*>(item->owner()) : nullptr;
    if (!game)
        return nullptr;
    auto scene = std::dynamic_pointer_cast<KestrelRoadScene>(game->current_scene());
    return scene ? scene->resources() : nullptr;
}

// Needs only a game with a session, not a scene. Null at any link, the item included, gives null.
std::shared_ptr<GameResources> game_resources(const BaseInventorySlotGameObject* item)
{
    logic::BaseGame* game = item ? item->owner() : nullptr;
    logic::BaseGameSession* session = game ? game->session() : nullptr;
    return session ? session->resources() : nullptr;
}

// Rotates p about the pivot by the angle.
math::Point2<float> turned(const math::Point2<float>& p, const math::Point2<float>& pivot, float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    const float dx = p.x() - pivot.x(), dy = p.y() - pivot.y();
    return {pivot.x() + c * dx - s * dy, pivot.y() + s * dx + c * dy};
}

// The corners go round the box, so corner i and corner (i + 1) % 4 always bound one side;
// turned_boxes_overlap relies on this order.
void corners(const TurnedBox& b, math::Point2<float> (&out)[4])
{
    const math::Point2<float> plain[4] = {{b.left, b.top}, {b.right, b.top}, {b.right, b.bottom}, {b.left, b.bottom}};
    for (int i = 0; i < 4; ++i)
        out[i] = b.angle == 0 ? plain[i] : turned(plain[i], b.pivot, b.angle);
}

bool corner_inside(const math::Point2<float>& p, const TurnedBox& b)
{
    // Turning the point back by the box's angle allows a plain comparison with the unturned sides.
    // Left and top belong to the box, right and bottom do not.
    const math::Point2<float> back = b.angle == 0 ? p : turned(p, b.pivot, -b.angle);
    return b.left <= back.x() && back.x() < b.right && b.top <= back.y() && back.y() < b.bottom;
}

} // namespace

// Replaces the whole table; entries of an earlier call are not kept.
void set_global_item_folders(std::map<std::string, std::string> folders) { global_folders() = std::move(folders); }

// With "key" mapped to "town", "inventory/key" becomes "inventory/town/key". The whole rest of the
// id is the lookup key, so "inventory/key_in_hand" needs an entry "key_in_hand" of its own. Ids
// with another prefix, or without an entry, come back unchanged.
std::string global_item_resource_id(const std::string& id)
{
    static const std::string prefix = "inventory/";
    if (id.compare(0, prefix.size(), prefix) != 0)
        return id;
    const std::string rest = id.substr(prefix.size());
    const auto found = global_folders().find(rest);
    return found == global_folders().end() ? id : prefix + found->second + "/" + rest;
}

bool turned_boxes_overlap(const TurnedBox& a, const TurnedBox& b)
{
    // Unturned boxes must share a real area: spans 0 to 10 and 10 to 20 give 10 - 10 = 0, so boxes
    // that merely touch do not overlap.
    if (a.angle == 0 && b.angle == 0)
        return std::min(a.right, b.right) - std::max(a.left, b.left) > 0 &&
               std::min(a.bottom, b.bottom) - std::max(a.top, b.top) > 0;
    math::Point2<float> ca[4], cb[4];
    corners(a, ca);
    corners(b, cb);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (segment_is_intersect(ca[i], ca[(i + 1) % 4], cb[j], cb[(j + 1) % 4]))
                return true;
    // When one box lies wholly inside the other no sides cross, so the corners are tested too, in
    // both directions.
    for (int i = 0; i < 4; ++i)
        if (corner_inside(ca[i], b) || corner_inside(cb[i], a))
            return true;
    return false;
}

InventoryItemInHandRenderable::InventoryItemInHandRenderable(std::weak_ptr<BaseInventorySlotGameObject> item,
                                                             KestrelRoadSceneInputHandler*, bool contour_with_mouse,
                                                             bool contour_with_touch)
    : ItemInHandRenderable(item, contour_with_mouse, contour_with_touch), item_(std::move(item)),
      contour_with_mouse_(contour_with_mouse ? 1 : 0), contour_with_touch_(contour_with_touch ? 1 : 0)
{}

InventoryItemInHandRenderable::~InventoryItemInHandRenderable() = default;

// Uses the place of the last draw, including its shift at the screen edge, so the centre matches
// what is seen. Without a still picture the base class answers.
math::Point2<int> InventoryItemInHandRenderable::image_centre() const
{
    if (picture_ && picture_->image())
        return {drawn_at_.x() + picture_->image()->mWidth / 2, drawn_at_.y() + picture_->image()->mHeight / 2};
    return ItemInHandRenderable::image_centre();
}

// The locked pointer keeps the item alive for the length of the call; an item that is gone gives
// no loader, and make_picture then skips that kind of picture.
std::shared_ptr<popcap::ImageLoader> InventoryItemInHandRenderable::image_loader()
{
    const auto item = item_.lock();
    if (!item)
        return nullptr;
    return SceneResourcesImageLoader::create(current_scene_resources(item.get()));
}

std::shared_ptr<popcap::AnimationLoader> InventoryItemInHandRenderable::animation_loader()
{
    const auto item = item_.lock();
    if (!item)
        return nullptr;
    return SceneResourcesAnimationLoader::create(current_scene_resources(item.get()));
}

// A global item takes its pictures from the session's resources, so it does not depend on which
// scene is current. The item may already be gone: game_resources accepts null.
std::shared_ptr<popcap::ImageLoader> GlobalInventoryItemInHandRenderable::image_loader()
{
    const auto item = this->item().lock();
    auto resources = game_resources(item.get());
    return resources ? std::make_shared<GameResourcesImages>(std::move(resources)) : nullptr;
}

std::shared_ptr<popcap::AnimationLoader> GlobalInventoryItemInHandRenderable::animation_loader()
{
    const auto item = this->item().lock();
    auto resources = game_resources(item.get());
    return resources ? std::make_shared<GameResourcesAnimations>(std::move(resources)) : nullptr;
}

std::string GlobalInventoryItemInHandRenderable::picture_id(const std::string& id)
{
    return global_item_resource_id(id);
}

// Starts a blink of 0.2 seconds. The value stays 1 here, so the picture disappears only once
// update has moved the time on.
void InventoryItemInHandRenderable::start_blink()
{
    blink_duration_ = 0.2f;
    blink_time_left_ = 0.2f;
    blink_value_ = 1;
    blink_end_ = 1;
    blink_start_ = 0.5f;
}

void InventoryItemInHandRenderable::make_picture()
{
    const auto item = item_.lock();
    if (!item)
        return;
    // For an item "key" in state "open" the names are "inventory/key_open_in_hand",
    // "inventory/key_in_hand" and "inventory/key", from the most to the least specific, each
    // passed through picture_id.
    const std::string n = "inventory/" + item->item_name().str();
    const std::string ids[3] = {picture_id(n + "_" + item->state().str() + "_in_hand"), picture_id(n + "_in_hand"),
                                picture_id(n)};
    // All three names are tried as animations before any is tried as a still image, so an
    // animation under the plain name wins over a still image made for the hand. If nothing loads,
    // both members stay empty and the next draw or hit test tries again.
    if (const auto animations = animation_loader())
        for (const std::string& id : ids)
            if (auto animation = animations->load(id)) {
                animation_ = std::make_shared<popcap::a3d::AnimationRender>();
                animation_->set_animation(std::move(animation));
                return;
            }
    if (const auto images = image_loader())
        for (const std::string& id : ids)
            if (auto image = images->load(id)) {
                picture_ = std::make_shared<ImageRenderable>(std::move(image), 0);
                return;
            }
}

// Only a still picture gets a contour. It is built once and kept; when the building gives nothing,
// the next draw that wants a contour tries again.
void InventoryItemInHandRenderable::make_contour()
{
    if (contour_ || !picture_ || !picture_->image())
        return;
    popcap::PopCapPropertyHolder holder("root/gui/contours/item_in_hand", ids::common_property_manager_id);
    const ContourSettings settings = read_contour_settings(holder);
    math::Point2<float> offset(0, 0);
    if (auto image = create_contour_image(*picture_->image(), settings, &offset)) {
        contour_ = std::make_shared<ImageRenderable>(std::move(image), 0);
        contour_offset_ = {math::round_to_int(offset.x()), math::round_to_int(offset.y())};
    }
}

void InventoryItemInHandRenderable::update(float dt)
{
    if (blink_time_left_ > 0) {
        // Stopping at exactly 0 makes c exactly 1 below, and so the value exactly 1, which draw
        // compares with ==.
        blink_time_left_ = std::max(0.0f, blink_time_left_ - dt);
        const float c = 1 - blink_time_left_ / blink_duration_;
        // In steps of 0.05 seconds the value runs 0.875, 0.75, 0.625 and then 1. As draw shows the
        // picture only at 1, the item is hidden in between and returns when the time is up.
        blink_value_ = c == 1 ? 1 : blink_start_ + (blink_end_ - blink_start_) * (1 - c);
    }
    // A full fade takes 0.2 seconds either way. It runs only when the mouse contour is enabled.
    if (contour_with_mouse_) {
        if (over_target_)
            contour_fade_ = std::min(1.0f, contour_fade_ + 5 * dt);
        else
            contour_fade_ = std::max(0.0f, contour_fade_ - 5 * dt);
    }
    if (animation_)
        animation_->update(dt);
}

void InventoryItemInHandRenderable::draw(Sexy::Graphics& g)
{
    if (!picture_ && !animation_)
        make_picture();
    if (!picture_) {
        if (animation_) {
            // Position and pivot add up to the pointer, so the offset point of the animation stays
            // on it. This branch returns early: the edge shift, the blink and the contour below
            // apply to still pictures only.
            animation_->set_position(float(pointer_.x() - offset_.x()), float(pointer_.y() - offset_.y()));
            animation_->set_rotation(angle_, float(offset_.x()), float(offset_.y()));
            animation_->draw(g);
            return;
        }
        // With nothing loaded, a red square of 50 by 50 around the pointer marks the item. The
        // colour is put back for whoever draws next.
        const Sexy::Color saved = g.GetColor();
        g.SetColor(Sexy::Color(255, 0, 0));
        g.FillRect(pointer_.x() - 25, pointer_.y() - 25, 50, 50);
        g.SetColor(saved);
        return;
    }
    const math::Point2<int> size = picture_->image_dimensions();
    const int w = size.x(), h = size.y();
    // The hot spot in the picture's own pixels: its centre moved by the offset. current_picture
    // works out the same point for the hit test, so the two must change together.
    const math::Point2<int> c(w / 2 + offset_.x(), h / 2 + offset_.y());
    const int x0 = pointer_.x() - c.x(), y0 = pointer_.y() - c.y();
    const math::Point2<int> screen = effect_screen_offset();
    const int screen_width = effect_screen_size().width();
    // The picture is pushed back inside at the top, left and right, but not at the bottom. With a
    // screen starting at 0 and 1024 wide, an 80 wide picture and no offset, the pointer at 30
    // gives x0 = -10 and dx = 10; at 1010 it gives x0 = 970 and dx = -26, so the picture ends at
    // 1024.
    const int dy = y0 < screen.y() ? screen.y() - y0 : 0;
    int dx = x0 < screen.x() ? screen.x() - x0 : 0;
    // This comes after the left edge and replaces its shift, so a picture wider than the screen is
    // aligned to the right.
    if (x0 + w - screen.x() > screen_width)
        dx = screen_width + screen.x() - w - x0;
    // Stored during a blink as well, because image_centre reads it.
    drawn_at_ = {x0 + dx, y0 + dy};
    if (blink_value_ == 1) {
        picture_->set_angle(angle_, float(c.x()), float(c.y()));
        picture_->set_position(drawn_at_);
        picture_->draw(g);
    }

    const bool touch = popcap::Skin::last_input_touch();
    const bool wanted = touch ? contour_with_touch_ != 0 : contour_with_mouse_ != 0;
    // The fade serves as a delay here: after the pointer leaves the target, the contour stays
    // until the fade has run down to 0.
    if (!wanted || !(over_target_ || contour_fade_ > 0))
        return;
    make_contour();
    if (!contour_ || blink_value_ != 1)
        return;
    const math::Point2<int> cs = contour_->image_dimensions();
    // The contour is centred by its own size with the same offset, so one of 88 pixels around a
    // picture of 80 stands out 4 on both sides. Adding dx and dy keeps it with the picture at the
    // screen edge.
    const math::Point2<int> cc(cs.x() / 2 + offset_.x(), cs.y() / 2 + offset_.y());
    contour_->set_angle(angle_, float(cc.x()), float(cc.y()));
    contour_->set_position(math::Point2<int>(pointer_.x() - cc.x() + dx, pointer_.y() - cc.y() + dy));
    contour_->draw(g);
}

// Gives the held item as one image with its hot spot. A still picture is handed out as it is; an
// animation is drawn into a new image at each call. With nothing loaded the result has no image,
// which is_over answers with false.
InventoryItemInHandRenderable::Picture InventoryItemInHandRenderable::current_picture()
{
    if (!picture_ && !animation_)
        make_picture();
    Picture out;
    if (picture_) {
        out.image = picture_->image();
        const math::Point2<int> size = picture_->image_dimensions();
        out.hot_spot = {size.x() / 2 + offset_.x(), size.y() / 2 + offset_.y()};
        out.has_hot_spot = true;
        return out;
    }
    if (!animation_)
        return out;
    Sexy::D3DInterface* renderer = Sexy::D3DInterface::current();
    const popcap::a3d::Bounds b = animation_->bounds();
    const int w = math::round_to_int(b.right - b.left), h = math::round_to_int(b.bottom - b.top);
    auto image = std::make_shared<Sexy::RTImage>(renderer);
    if (w > 0 && h > 0) {
        image->set_size(w, h);
        image->clear();
        float x = 0, y = 0;
        // The animation is moved so that its bounds start at (0, 0) of the image, drawn, and put
        // back, since draw and later calls use the same object. At x = 100 with bounds from 90 it
        // is drawn at 10.
        animation_->position(x, y);
        if (renderer) {
            Sexy::Graphics3D g(image.get());
            animation_->set_position(x - b.left, y - b.top);
            animation_->draw(g);
            animation_->set_position(x, y);
        }
        out.hot_spot = {math::round_to_int(float(offset_.x()) + x - b.left),
                        math::round_to_int(float(offset_.y()) + y - b.top)};
        out.has_hot_spot = true;
    } else {
        // Empty bounds give a cleared image of one pixel, and has_hot_spot is not set.
        image->set_size(1, 1);
        image->clear();
    }
    out.image = std::move(image);
    return out;
}

bool InventoryItemInHandRenderable::is_over(MaterialSceneObject& target)
{
    const RenderableSceneObject::Renderable& renderable = target.renderable();
    if (!renderable)
        return false;
    const Picture p = current_picture();
    if (!p.image || p.image->mWidth <= 0 || p.image->mHeight <= 0)
        return false;
    // The item's top left corner as the pointer places it; the shift that draw makes at the screen
    // edges is not counted.
    const math::Point2<int> t(pointer_.x() - p.hot_spot.x(), pointer_.y() - p.hot_spot.y());

    std::shared_ptr<Sexy::Image> image;
    math::Point2<int> at(0, 0);
    // A target's input mask takes precedence over its picture and is placed from the target's
    // position plus the input offset.
    if (const auto& mask = target.input_mask()) {
        image = mask;
        const math::Vector2<int>& o = target.input_offset();
        at = {target.position().x() + o.x(), target.position().y() + o.y()};
    } else {
        at = renderable->int_position();
        if (auto* still = dynamic_cast<SceneObjectRenderable*>(renderable.get()))
            image = still->image();
        else if (auto* animated = dynamic_cast<Animation3dSceneObjectRenderable*>(renderable.get())) {
            animated->animation(); // a lazy animation loads on first use
            return image_hits_animation(*p.image, renderable->screen_to_local(t), *animated->player(), 1);
        } else
            image = renderable_image(*renderable);
    }
    if (!image)
        return false;
    // The image comparison is given neither an angle nor an owner, so it serves only for an
    // unturned item and a target without one. The other cases compare rectangles, where the empty
    // parts of a picture count as well.
    if (angle_ == 0 && !renderable->owner())
        return popcap_game::images_overlap(*p.image, t, 1, 1, *image, at, 1, 1, 1, 8);
    const math::Box2<int> box =
        renderable->local_to_screen_box(math::Box2<int>(at.x(), at.y(), image->mWidth, image->mHeight));
    // The target's box is upright after the conversion to screen places, so its pivot has no
    // effect.
    const TurnedBox target_box{float(box.left()),
                               float(box.top()),
                               float(box.right()),
                               float(box.bottom()),
                               0,
                               math::Point2<float>(float(box.left()), float(box.top()))};
    // The pivot is the corner plus the hot spot, which is the pointer again, so the box turns
    // about the same point as the drawn picture does when no edge shift applies.
    const TurnedBox item_box{float(t.x()),
                             float(t.y()),
                             float(t.x() + p.image->mWidth),
                             float(t.y() + p.image->mHeight),
                             angle_,
                             math::Point2<float>(float(t.x() + p.hot_spot.x()), float(t.y() + p.hot_spot.y()))};
    return turned_boxes_overlap(target_box, item_box);
}

} // namespace tovak::popcap_game::kr_engine
