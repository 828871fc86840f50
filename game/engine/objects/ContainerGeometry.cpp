// The container's geometry: the layout of a close-up apart from any scene, and the container's
// items' deep levels and bounds, the screen it zooms on and the laying out of its close-up.
#include "game/engine/objects/ContainerSceneObject.h"

#include "game/engine/objects/Animation3dSceneObjectRenderable.h"
#include "game/engine/objects/container_local.h"
#include "game/engine/objects/objects_local.h"

#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/effects/EffectFrame.h"

#include "app/ConfigValue.h"
#include "properties/Properties.h"
#include "properties/PropertyManager.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace tovak::popcap_game::kr_engine {

namespace container_zoom {

// Finds the scale and shift that make the zone fill the screen. The whole full-size picture is the
// source, and the target is that picture enlarged and moved. With a 1000 by 800 screen, no offsets
// and a maximum scale of at least 2, a zone from (100, 100) to (600, 500) gives a scale of 2 and a
// target from (-200, -200) to (1800, 1400).
Zoom full_screen(const Rect& zone, const Screen& s)
{
    Rect r = zone;
    // The zone grows by the margins first, so that its real content stays clear of them after the
    // zoom, and is then cut to the full picture.
    r.left = std::max(0.0f, r.left - s.left_offset);
    r.top = std::max(0.0f, r.top - s.top_offset);
    r.right = std::min(s.full_width, r.right + s.right_offset);
    r.bottom = std::min(s.full_height, r.bottom + s.bottom_offset);
    // The smaller ratio wins, so the zone fits both ways. A side without extent sets no limit,
    // which avoids a division by zero; with neither side usable the maximum scale remains.
    float k = s.max_scale;
    if (r.width() > 0)
        k = std::min(k, s.width / r.width());
    if (r.height() > 0)
        k = std::min(k, s.height / r.height());
    if (r.width() > 0 && r.height() > 0)
        k = std::min(s.width / r.width(), s.height / r.height());
    k = std::min(k, s.max_scale);
    // The top left corner of the part of the picture that will be visible, with the zone in its
    // middle. It is pushed back from the right and bottom edges first and from the left and top
    // last, so 0 wins when the visible part is larger than the picture.
    float x0 = r.left - (s.width / k - r.width()) * 0.5f;
    float y0 = r.top - (s.height / k - r.height()) * 0.5f;
    if (x0 + s.width / k > s.full_width)
        x0 = s.full_width - s.width / k;
    if (y0 + s.height / k > s.full_height)
        y0 = s.full_height - s.height / k;
    x0 = std::max(x0, 0.0f);
    y0 = std::max(y0, 0.0f);
    Zoom z;
    z.k = k;
    z.source = {0, 0, s.full_width, s.full_height};
    // The shift takes x0, y0 to the top left corner of the screen, which lies inside the full
    // picture by half the difference of their sizes.
    const float dx = (s.full_width - s.width) * 0.5f - x0 * k, dy = (s.full_height - s.height) * 0.5f - y0 * k;
    z.target = {dx, dy, s.full_width * k + dx, s.full_height * k + dy};
    if (z.target.right < s.width)
        z.target.right = s.width;
    return z;
}

// Zooms on a zone inside the items' bounds and shows nothing outside those bounds. The zone's
// position counts from the corner of the bounds, not from the scene. The source is the visible
// part of the bounds, and the target is the box it fills on the screen, around which the frame is
// laid.
Zoom framed(const Rect& bounds, const math::Point2<int>& zone_position, const math::Dimensions2<int>& zone_size,
            const Screen& s)
{
    const Rect& i = bounds;
    // The share of the free space that lies left of and above the bounds, used below to place the
    // result. Bounds from 150 to 550 in a width of 1000 leave 150 and 450, so rx is 0.25. Bounds
    // that leave no free space count as centred.
    const float free_x = i.left + (s.full_width - i.right), free_y = i.top + (s.full_height - i.bottom);
    const float rx = free_x != 0 ? i.left / free_x : 0.5f;
    const float ry = free_y != 0 ? i.top / free_y : 0.5f;
    // The area left for the close-up: the screen without its margins, in full-picture coordinates.
    const float vl = s.offset_x + s.left_offset, vt = s.offset_y + s.top_offset;
    const float vw = s.width - s.left_offset - s.right_offset, vh = s.height - s.top_offset - s.bottom_offset;
    float k = s.max_scale;
    bool bound = false;
    // The first ratio replaces the starting scale and the second can only lower it. A zone side of
    // 0 is skipped, and the maximum scale caps the result in any case.
    auto take = [&](float q) {
        k = bound ? std::min(k, q) : q;
        bound = true;
    };
    if (zone_size.width() != 0)
        take(vw / zone_size.width());
    if (zone_size.height() != 0)
        take(vh / zone_size.height());
    k = std::min(k, s.max_scale);
    const float cx = i.left + zone_position.x() + zone_size.width() / 2.0f;
    const float cy = i.top + zone_position.y() + zone_size.height() / 2.0f;
    // The window around the zone's centre that fills the whole area at this scale, before it is
    // fitted to the bounds.
    Rect d{cx - vw / k / 2, cy - vh / k / 2, cx + vw / k / 2, cy + vh / k / 2};
    auto move = [&d](float x, float y) { d = {d.left + x, d.top + y, d.right + x, d.bottom + y}; };
    // The window slides back into the bounds where it fits. One larger than the bounds still
    // sticks out after the moves, so the cut below is needed: with bounds from 150 to 550, a
    // window from 100 to 600 moves to 150..650, then to 50..550, and is cut to 150..550.
    if (d.left < i.left)
        move(i.left - d.left, 0);
    if (d.top < i.top)
        move(0, i.top - d.top);
    if (d.right > i.right)
        move(i.right - d.right, 0);
    if (d.bottom > i.bottom)
        move(0, i.bottom - d.bottom);
    d = {std::max(d.left, i.left), std::max(d.top, i.top), std::min(d.right, i.right), std::min(d.bottom, i.bottom)};
    // Keeps the size from going negative when the cut leaves nothing.
    d.right = std::max(d.right, d.left);
    d.bottom = std::max(d.bottom, d.top);
    // Space the enlarged part does not fill is shared out as it was around the original bounds. At
    // a scale of 2 the 400 wide part becomes 800; in an area 1000 wide from 0, with rx at 0.25, it
    // starts at 50.
    const float ew = d.width() * k, eh = d.height() * k;
    const float el = vl + (vw - ew) * rx, et = vt + (vh - eh) * ry;
    return {d, {el, et, el + ew, et + eh}, k};
}

} // namespace container_zoom

// Gathers the scene's objects that are renderable, in scene order, with shared ownership for as
// long as the caller keeps the list. Empty when the container is in no scene.
std::vector<std::shared_ptr<RenderableSceneObject>> ContainerSceneObject::scene_objects() const
{
    std::vector<std::shared_ptr<RenderableSceneObject>> out;
    if (const logic::BaseScene* scene = owner())
        for (size_t i = 0; i < scene->objects_count(); ++i)
            if (auto o = std::dynamic_pointer_cast<RenderableSceneObject>(scene->object_at(static_cast<unsigned>(i))))
                out.push_back(o);
    return out;
}

// INT32_MAX when none of the items is in the scene. A plain + 1 on that would overflow, so callers
// have to add to it with care.
int32_t ContainerSceneObject::min_item_deep_level() const
{
    int32_t level = INT32_MAX;
    for (const auto& o : scene_objects())
        if (items_.count(o->name()))
            level = std::min(level, o->deep_level());
    return level;
}

// INT32_MIN when none of the items is in the scene.
int32_t ContainerSceneObject::max_item_deep_level() const
{
    int32_t level = INT32_MIN;
    for (const auto& o : scene_objects())
        if (items_.count(o->name()))
            level = std::max(level, o->deep_level());
    return level;
}

// One level below the lowest item with a fader, one above it without. lay_out_close_up() starts
// its zoom block at this level and its clip one level higher.
int32_t ContainerSceneObject::base_deep_level() const
{
    return level_plus(min_item_deep_level(), need_fader_ ? -1 : 1);
}

// Unites the boxes of the items up to the given deep level. When no item counts it returns false
// and leaves both outputs as they were, so callers have to set them beforehand.
bool ContainerSceneObject::item_bounds(int32_t limit, math::Point2<int>& position,
                                       math::Dimensions2<int>& dimensions) const
{
    bool any = false;
    int l = 0, t = 0, r = 0, b = 0;
    for (const auto& o : scene_objects()) {
        if (!items_.count(o->name()) || o->deep_level() > limit)
            continue;
        // Items drawn by a 3D animation, and those 1 by 1 in size, add nothing to the bounds.
        if (std::dynamic_pointer_cast<Animation3dSceneObjectRenderable>(o->renderable()))
            continue;
        const math::Dimensions2<int> d = o->dimensions();
        if (d.width() == 1 && d.height() == 1)
            continue;
        const math::Point2<int> p = o->position();
        float x0 = float(p.x()), y0 = float(p.y()), x1 = x0 + d.width(), y1 = y0 + d.height();
        // A turned item counts with the upright box around its four turned corners. One at (100,
        // 100), 100 by 50, given a quarter turn about its own centre covers about 125 to 175
        // across and 75 to 175 down.
        if (o->angle() != 0) {
            const math::Point2<float> c(p.x() + o->rotation_center().x(), p.y() + o->rotation_center().y());
            float nx0 = 1e30f, ny0 = 1e30f, nx1 = -1e30f, ny1 = -1e30f;
            for (auto [cx, cy] : {std::pair{x0, y0}, std::pair{x1, y0}, std::pair{x1, y1}, std::pair{x0, y1}}) {
                const math::Vector2<float> v = rotate_vector(math::Vector2<float>(cx - c.x(), cy - c.y()), o->angle());
                nx0 = std::min(nx0, c.x() + v.x());
                ny0 = std::min(ny0, c.y() + v.y());
                nx1 = std::max(nx1, c.x() + v.x());
                ny1 = std::max(ny1, c.y() + v.y());
            }
            // Floored here because the conversion to int below cuts towards zero: -10.5 has to
            // become -11, not -10.
            x0 = std::floor(nx0), y0 = std::floor(ny0), x1 = std::floor(nx1), y1 = std::floor(ny1);
        }
        // An item wholly left of or above the scene's origin would stretch the bounds to a place
        // nobody sees.
        if (x1 < 0 || y1 < 0)
            continue;
        if (!any) {
            l = int(x0), t = int(y0), r = int(x1), b = int(y1);
            any = true;
        } else {
            l = std::min(l, int(x0)), t = std::min(t, int(y0)), r = std::max(r, int(x1)), b = std::max(b, int(y1));
        }
    }
    if (any) {
        position = {l, t};
        dimensions = {r - l, b - t};
    }
    return any;
}

// The frame's deep level and the bounds of the items up to it. The level is one above the highest
// item unless the frame's properties turn auto_deep_level off and store their own. They are found
// by path, so this works before the frame object has been made.
int32_t ContainerSceneObject::zoom_deep_level(math::Point2<int>& position, math::Dimensions2<int>& dimensions) const
{
    int32_t z = level_plus(max_item_deep_level(), 1);
    properties::PropertyManager* manager = popcap::property_manager(scene_name());
    const std::string frame_path =
        sub_scene().empty() ? "root/scenes/" + scene_name() + "/objects/" + ContainerFrameSceneObject::name_for(name())
                            : "root/scenes/" + scene_name() + "/sub_scenes/" + sub_scene() + "/objects/" +
                                  ContainerFrameSceneObject::name_for(name());
    if (manager && manager->find(frame_path)) {
        popcap::PopCapPropertyHolder frame(frame_path, scene_name());
        if (!frame.bool_value("auto_deep_level", true)) {
            if (frame.properties() && frame.properties()->find_property("deep_level"))
                z = frame.int_value("deep_level", z);
            else if (in_design_mode())
                frame.int_value("deep_level", z);
        }
    }
    // Runs after the level is settled, since items above a stored level do not count. The result
    // is not checked: without items the caller's own position and size remain.
    item_bounds(z, position, dimensions);
    return z;
}

void ContainerSceneObject::deep_levels(int32_t& z, math::Point2<int>& position, math::Dimensions2<int>& dimensions,
                                       int32_t& base) const
{
    z = zoom_deep_level(position, dimensions);
    base = base_deep_level();
}

// Describes the screen for the zoom functions. The full size adds the offset on both sides: a 1024
// by 768 screen with an offset of (128, 0) has a full size of 1280 by 768.
container_zoom::Screen ContainerSceneObject::zoom_screen() const
{
    container_zoom::Screen s;
    const math::Dimensions2<int> size = effect_screen_size();
    const math::Point2<int> offset = effect_screen_offset();
    s.width = float(size.width());
    s.height = float(size.height());
    s.full_width = float(size.width() + 2 * offset.x());
    s.full_height = float(size.height() + 2 * offset.y());
    s.offset_x = float(offset.x());
    s.offset_y = float(offset.y());
    // The scene's own margins, read from its parameters (with the common ones behind them), keep
    // the close-up out of the bands they leave to the interface.
    if (const auto* scene = dynamic_cast<const KestrelRoadScene*>(owner())) {
        s.max_scale = scene->max_zoom_auto_scale();
        s.left_offset = scene->scene_left_offset();
        s.right_offset = scene->scene_right_offset();
        s.top_offset = scene->scene_top_offset();
        s.bottom_offset = scene->scene_bottom_offset();
        return s;
    }
    // Reached when the owner is absent or is another kind of scene. The same settings are then
    // read from the scene's properties; without such a node, Screen keeps its initial values.
    const std::string path = "root/scenes/" + scene_name();
    if (properties::PropertyManager* manager = popcap::property_manager(scene_name()); manager && manager->find(path)) {
        popcap::PopCapPropertyHolder p(path, scene_name());
        s.max_scale = p.float_value("max_zoom_auto_scale", 1.0f);
        s.left_offset = p.int_value("scene_left_offset", 0);
        s.right_offset = p.int_value("scene_right_offset", 0);
        s.top_offset = p.int_value("scene_top_offset", 0);
        s.bottom_offset = p.int_value("scene_bottom_offset", 0);
    }
    return s;
}

// Prepares everything around the items for an opening: zoom, frame, clip and the objects above the
// frame, in that order, because each step uses the levels or the box of the ones before. The zoom
// covers levels from the base up to one below the frame, so the frame itself is not enlarged.
void ContainerSceneObject::lay_out_close_up()
{
    // Zeros are what the layout works with when no item counts, as zoom_deep_level() then leaves
    // both values alone.
    math::Point2<int> bp(0, 0);
    math::Dimensions2<int> bd(0, 0);
    int32_t z = zoom_deep_level(bp, bd);
    const container_zoom::Screen screen = zoom_screen();
    // Adjusting active zones needs the picture unzoomed, so both zooms below are skipped. This
    // holds only where the screen has no offset.
    const bool dev = popcap::config::active_zone_dev_mode.value() && screen.width == screen.full_width &&
                     screen.height == screen.full_height;
    // The default zone of an opaque close-up is in scene coordinates, as full_screen() expects.
    // The other starts at (0, 0) with the size of the bounds, because framed() counts from their
    // corner.
    const math::Point2<int> zone_p = opaque_full_screen_ ? math::Point2<int>(160, 64) : math::Point2<int>(0, 0);
    const math::Dimensions2<int> zone_d = opaque_full_screen_ ? math::Dimensions2<int>(960, 640) : bd;
    active_zone_properties_ =
        std::make_shared<popcap::PopCapPropertyHolder>(container_node() + "/active_zone", scene_name());
    active_zone_position_ = active_zone_properties_->position_value("active_zone_position", zone_p);
    active_zone_dimensions_ = active_zone_properties_->dimensions_value("active_zone_dimensions", zone_d);
    const int32_t base = base_deep_level();
    // Cleared at each layout, so that a box from an earlier opening is not used for the frame or
    // the clip.
    zoomed_box_made_ = false;
    if (opaque_full_screen_ && !dev && !ignore_active_zone_) {
        const container_zoom::Rect r{float(active_zone_position_.x()), float(active_zone_position_.y()),
                                     float(active_zone_position_.x() + active_zone_dimensions_.width()),
                                     float(active_zone_position_.y() + active_zone_dimensions_.height())};
        const container_zoom::Zoom zoom = container_zoom::full_screen(r, screen);
        zoom_block_ = std::make_shared<ZoomBlockData>(
            ZoomBlockData{zoom.source, zoom.target, name(), 0, 0, base, level_plus(z, -1)});
        dispatch_zoom_block(*zoom_block_);
        zoom_block_countdown_ = 3;
    }
    // In design mode the items themselves are moved to the middle. Bounds 400 wide at 300 in a
    // width of 1280 belong at 440, so the items move by 140. The local position has to follow,
    // because the zoom and the frame below use it.
    if (auto_h_center_ && in_design_mode()) {
        const int cx = (int(screen.full_width) - bd.width()) / 2;
        if (cx != bp.x()) {
            move_items(cx - bp.x());
            bp = {cx, bp.y()};
        }
    }
    if (!opaque_full_screen_ && !dev && !frame_.empty() && !ignore_active_zone_) {
        const container_zoom::Rect i{float(bp.x()), float(bp.y()), float(bp.x() + bd.width()),
                                     float(bp.y() + bd.height())};
        const container_zoom::Zoom zoom =
            container_zoom::framed(i, active_zone_position_, active_zone_dimensions_, screen);
        zoomed_box_ = zoom.target;
        zoomed_box_made_ = true;
        zoom_block_ = std::make_shared<ZoomBlockData>(
            ZoomBlockData{zoom.source, zoom.target, name(), 0, 0, base, level_plus(z, -1)});
        dispatch_zoom_block(*zoom_block_);
        zoom_block_countdown_ = 3;
    }
    // The clip and the raised objects depend on a frame, so a container without one is finished
    // here.
    if (frame_.empty() || !owner())
        return;
    // The frame surrounds the zoomed box if there is one, otherwise the items' plain bounds.
    math::Point2<int> fp = bp;
    math::Dimensions2<int> fd = bd;
    if (zoomed_box_made_) {
        fp = {round_half_away(zoomed_box_.left), round_half_away(zoomed_box_.top)};
        fd = {round_half_away(zoomed_box_.width()), round_half_away(zoomed_box_.height())};
    }
    auto frame =
        find_scene_object_named<ContainerFrameSceneObject>(*owner(), ContainerFrameSceneObject::name_for(name()));
    // A frame from an earlier opening is moved and resized, not replaced. With auto_deep_level off
    // it keeps the level it has now; otherwise the level is computed again from the items.
    if (frame) {
        frame->set_frame_position(fp);
        frame->set_frame_dimensions(fd);
        bool auto_level = true;
        const std::string path = frame->node_path();
        if (properties::PropertyManager* m = popcap::property_manager(scene_name()); m && m->find(path))
            auto_level = popcap::PopCapPropertyHolder(path, scene_name()).bool_value("auto_deep_level", true);
        z = auto_level ? level_plus(max_item_deep_level(), 1) : frame->deep_level();
    } else {
        // A new frame enters the scene hidden and takes the level that zoom_deep_level() found.
        frame = std::make_shared<ContainerFrameSceneObject>(name(), frame_, close_button_, fp, fd);
        frame->set_deep_level_saveable(true);
        owner()->add_object(frame);
        frame->hide();
    }
    frame->set_deep_level(z);
    if (need_clip_) {
        clip_ = std::make_unique<ClipRectData>();
        // The right and bottom edges come from the rounded size, as the frame's do, so the two
        // agree. A box from 10.4 to 20.6 gives 10 and 20, while rounding the edge itself would
        // give 21.
        if (zoomed_box_made_) {
            clip_->left = round_half_away(zoomed_box_.left);
            clip_->top = round_half_away(zoomed_box_.top);
            clip_->right = clip_->left + round_half_away(zoomed_box_.width());
            clip_->bottom = clip_->top + round_half_away(zoomed_box_.height());
        } else {
            clip_->left = frame->frame_position().x();
            clip_->top = frame->frame_position().y();
            clip_->right = clip_->left + frame->frame_dimensions().width();
            clip_->bottom = clip_->top + frame->frame_dimensions().height();
        }
        // The clip applies strictly between the base level and the frame, so the frame's border is
        // not cut.
        clip_->first_deep_level = level_plus(base, 1);
        clip_->last_deep_level = level_plus(z, -1);
        dispatch_clip_push();
    }
    if (!over_frame_objects_.empty()) {
        // These objects move to levels starting 100 above the frame. The map sorts them by their
        // present level, which keeps their order: with the frame at 21, objects at 5 and 9 go to
        // 121 and 122.
        const int32_t x = level_plus(frame->deep_level(), 100);
        std::map<int32_t, std::shared_ptr<RenderableSceneObject>> kept;
        for (const auto& o : scene_objects())
            if (over_frame_objects_.count(o->name()))
                kept[o->deep_level()] = o;
        // Above the frame they are outside the main zoom block, so a second one with the same
        // source and target enlarges them in step with the items.
        if (zoom_block_) {
            over_frame_zoom_block_ = std::make_shared<ZoomBlockData>(
                ZoomBlockData{zoom_block_->source, zoom_block_->target, name() + "_over_frame", 0, 0, x,
                              level_plus(x, int64_t(kept.size()))});
            dispatch_zoom_block(*over_frame_zoom_block_);
        }
        int64_t step = 0;
        for (auto& [level, o] : kept)
            o->set_deep_level(level_plus(x, step++));
    }
}

} // namespace tovak::popcap_game::kr_engine
