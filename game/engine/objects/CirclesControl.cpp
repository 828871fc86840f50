/*
 * Shows a ring of circles, one for each item of a CirclesSceneObject, and flies taken objects into
 * them. load_settings must run before open, since it makes the position controller without which
 * the panel neither opens nor draws. Opening rebuilds the items and their icons; update then
 * follows the controller from opening to opened, and from closing to closed, where the items are
 * dropped. A close is only a request until the count of running flights reaches zero. Flights and
 * property updaters reach the panel through the self_ cell, which the destructor nulls.
 */
#include "game/engine/objects/CirclesControl.h"

#include "game/engine/base/data/ObjectResources.h"
#include "game/engine/base/data/Screen.h"
#include "game/engine/objects/CirclesSceneObject.h"
#include "game/engine/objects/ObjectHitTests.h"
#include "game/engine/objects/ObjectScene.h"
#include "game/engine/objects/SceneObjectRenderable.h"
#include "game/engine/objects/TakeObjectRenderable.h"
#include "game/engine/objects/objects_local.h"
#include "game/engine/support/CirclesPositionController.h"

#include "game/logic/Actions.h"
#include "game/logic/GameSession.h"
#include "game/render/ImagePixels.h"

#include "animation/Model.h"
#include "animation/render/GraphicsSink.h"
#include "app/Utils.h"
#include "media/D3DInterface.h"
#include "media/Graphics3D.h"
#include "media/ImageDrawing.h"
#include "media/RTImage.h"
#include "properties/PropertyValueUpdater.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "resources/GameResources.h"
#include "resources/SysFontCache.h"
#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"
#include "sexy/SysFont.h"
#include "tovak/StringHelpers.h"
#include "tovak/popcap/gui/Events.h"

#include <algorithm>
#include <cmath>

namespace tovak::popcap_game::kr_engine {

namespace {

// Walks from the object through its scene and game to the session; a missing link anywhere gives
// null, which callers take as a cue to try the scene's own resources.
std::shared_ptr<GameResources> game_resources_of(const logic::BaseSceneObject& object)
{
    const logic::BaseScene* scene = object.owner();
    const logic::BaseGame* game = scene ? scene->owner() : nullptr;
    const logic::BaseGameSession* session = game ? game->session() : nullptr;
    return session ? session->resources() : nullptr;
}

std::shared_ptr<ObjectResources> scene_resources_of(const logic::BaseSceneObject& object)
{
    ObjectScene* scene = object_scene(object);
    return scene ? scene->scene_resources() : nullptr;
}

// v + 0.5 truncated toward zero.
int scaled(float v) { return static_cast<int>(v + 0.5f); }

// Red, green and blue become their rounded average, alpha kept.
std::shared_ptr<Sexy::Image> grey_copy(const std::shared_ptr<Sexy::Image>& image)
{
    auto* memory = dynamic_cast<Sexy::MemoryImage*>(image.get());
    // Pixels that cannot be read directly are left to create_grayscale_image, and no image gives
    // no copy.
    if (!memory || !memory->GetBits())
        return image ? create_grayscale_image(*image, 1.0f) : nullptr;
    const int w = memory->GetWidth(), h = memory->GetHeight();
    auto grey = std::make_shared<Sexy::MemoryImage>(w, h);
    const uint32_t* in = memory->GetBits();
    uint32_t* out = grey->GetBits();
    for (size_t i = 0; i < size_t(w) * size_t(h); ++i) {
        const uint32_t p = in[i];
        // Doubling the sum and adding 3 before dividing by 6 rounds to the nearest whole number
        // without floats: 10, 20 and 32 sum to 62, and 127 / 6 gives 21 for an average of 20.67.
        const uint32_t v = uint32_t((((p >> 16) & 255) + ((p >> 8) & 255) + (p & 255)) * 2 + 3) / 6;
        out[i] = (p & 0xFF000000u) | (v << 16) | (v << 8) | v;
    }
    // The pixels were written straight into the buffer, so the image has to be told that they
    // changed.
    grey->BitsChanged();
    return grey;
}

} // namespace

// The base control has no circles to fly to, so the object arrives at once and the caller's next
// step still runs.
void BaseCirclesControl::fly_to_circle(const ObjectPtr& object, const std::shared_ptr<Sexy::Image>&,
                                       const math::Point2<int>&, Arrival on_arrived)
{
    if (on_arrived)
        on_arrived(object);
}

void BaseCirclesControl::take(const ObjectPtr& object, Arrival on_arrived)
{
    if (on_arrived)
        on_arrived(object);
}

// The scene object is held by a plain pointer and must outlive the panel's use. The settings
// holder is made here, but its values are not read until load_settings.
CirclesControl::CirclesControl(CirclesSceneObject& circles)
    : scene_object_(&circles), self_(std::make_shared<CirclesControl*>(this))
{
    const ScreenMetrics metrics = screen_metrics();
    set_position({0, 0});
    set_dimensions({metrics.window_width, metrics.window_height});
    settings_ = std::make_unique<popcap::PopCapPropertyHolder>("root/gui/circles", popcap::common_property_manager_id);
}

// The cell is nulled first, so that a completion or an updater that runs during the teardown finds
// no panel to write to.
CirclesControl::~CirclesControl()
{
    *self_ = nullptr;
    // Each flight's completion writes into this panel: dropped before the flight is killed.
    for (const auto& weak : added_)
        if (auto flight = weak.lock()) {
            if (auto* effect = dynamic_cast<TakeItemByNameRenderable*>(flight.get()))
                effect->set_on_finished(nullptr);
            flight->kill();
        }
    settings_.reset();
    items_.clear();
}

// This and the next three setters keep the value as well as passing it on, because the controller
// may not exist yet; load_settings hands the kept values to the one it makes.
void CirclesControl::set_angle(float a)
{
    angle_ = a;
    if (positions_)
        positions_->set_base_angle(a);
}

void CirclesControl::set_angle_between_circles(float a)
{
    angle_between_circles_ = a;
    if (positions_)
        positions_->set_angle_step(a);
}

void CirclesControl::set_open_time(float t)
{
    open_time_ = t;
    if (positions_)
        positions_->set_forward_time(t);
}

void CirclesControl::set_close_time(float t)
{
    close_time_ = t;
    if (positions_)
        positions_->set_backward_time(t);
}

std::shared_ptr<Sexy::Image> CirclesControl::game_image(const std::string& id) const
{
    if (id.empty())
        return nullptr;
    // The session's resources come first, and an id missing there falls through to the scene's.
    if (auto resources = game_resources_of(*scene_object_))
        if (auto image = resources->image(id))
            return image;
    // Outside a session with resources, the scene's own.
    auto resources = scene_resources_of(*scene_object_);
    return resources ? resources->image(id) : nullptr;
}

void CirclesControl::load_settings()
{
    using properties::make_property_value_updater;
    const std::weak_ptr<CirclesControl*> self = self_;
    // Gives null once the panel is gone, whether the cell itself has expired or was only nulled,
    // so each updater below needs a single test.
    auto alive = [self]() -> CirclesControl* {
        auto me = self.lock();
        return me ? *me : nullptr;
    };
    // Read before any icon is made, because make_icon draws at this size. A later change reaches
    // only the icons made after it.
    icon_dim_ = settings_->dimensions_value(
        "icon_dim", {50, 50}, properties::make_dimensions_updater([alive](const math::Dimensions2<int>& d) {
            if (auto* me = alive())
                me->icon_dim_ = d;
        }));
    icon_offset_ = settings_->position_value("icon_offset", math::Point2<int>(0, 0),
                                             properties::make_point_updater([alive](const math::Point2<int>& p) {
                                                 if (auto* me = alive())
                                                     me->icon_offset_ = p;
                                             }));
    shadow_offset_ = settings_->position_value("shadow_offset", math::Point2<int>(10, 10),
                                               properties::make_point_updater([alive](const math::Point2<int>& p) {
                                                   if (auto* me = alive())
                                                       me->shadow_offset_ = p;
                                               }));
    // Goes through on_circle_image both now and on a change, so that the grey copy is rebuilt
    // together with the picture.
    on_circle_image(settings_->value("circle_image", "interface/circle",
                                     make_property_value_updater([alive](const std::string& id) {
                                         if (auto* me = alive())
                                             me->on_circle_image(id);
                                     })));
    shadow_image_ = game_image(settings_->value("circle_shadow_image", "interface/circle_shadow",
                                                make_property_value_updater([alive](const std::string& id) {
                                                    if (auto* me = alive())
                                                        me->shadow_image_ = me->game_image(id);
                                                })));

    std::shared_ptr<popcap::a3d::Animation> animation;
    if (auto resources = game_resources_of(*scene_object_))
        animation = resources->animation("interface/circle_animation");
    if (!animation)
        if (auto resources = scene_resources_of(*scene_object_))
            animation = resources->animation("interface/circle_animation");
    // With no animation positions_ stays null: start_opening then returns without changing the
    // state, and places fall back to the centre.
    if (!animation)
        return;
    positions_ = std::make_shared<CirclesPositionController>(animation, 0.0f, 0.0f);
    positions_->set_base_angle(angle_);
    positions_->set_angle_step(angle_between_circles_);
    positions_->set_forward_time(open_time_);
    positions_->set_backward_time(close_time_);
}

void CirclesControl::on_circle_image(const std::string& id)
{
    circle_image_ = game_image(id);
    // The hovered circle is the same image as the coloured one; only the grey version is a
    // separate copy.
    circle_image_hovered_ = circle_image_;
    circle_image_grey_ = grey_copy(circle_image_);
}

void CirclesControl::open()
{
    // Opening again while open would rebuild the items and restart the movement, so only a closing
    // or closed panel starts.
    if (state_ != opening && state_ != opened)
        start_opening();
}

void CirclesControl::close()
{
    if (state_ != closing && state_ != closed)
        request_closing();
}

void CirclesControl::start_opening()
{
    if (!positions_)
        return;
    // Dropping the old items also expires the weak pointers in their updaters, so a late property
    // change cannot touch an item of an earlier opening.
    items_.clear();
    popcap::PopCapPropertyHolder* holder = scene_object_->circles_properties().get();
    // Item settings sit under the object's own property path if it has one, and otherwise under
    // the common one: an item "key" is then read from "root/gui/circles/items/key".
    const std::string base = holder ? holder->path().str() + "/items/" : std::string("root/gui/circles/items/");
    const std::string manager = holder ? holder->manager_id() : std::string(popcap::common_property_manager_id);
    for (size_t i = 0; i < scene_object_->item_count(); ++i) {
        auto item = std::make_shared<ItemData>();
        item->name = scene_object_->item_name(i);
        // The index in items_ is also the item's index in the controller, so the items must stay
        // in the scene object's order.
        items_.push_back(item);
        item->settings = std::make_shared<popcap::PopCapPropertyHolder>(base + item->name, manager);
        // The updater holds the item weakly, because the item owns the settings that the updater
        // is handed to.
        const std::weak_ptr<ItemData> weak = item;
        const std::weak_ptr<CirclesControl*> self = self_;
        on_icon(weak,
                item->settings->value("resource_id", item->name,
                                      properties::make_property_value_updater([self, weak](const std::string& id) {
                                          if (auto me = self.lock(); me && *me)
                                              (*me)->on_icon(weak, id);
                                      })));
    }
    state_ = opening;
    positions_->open();
}

// Only sets a flag; update starts the movement once no flight is under way, so objects in the air
// keep the circles they are heading for.
void CirclesControl::request_closing() { close_requested_ = true; }

std::shared_ptr<Sexy::Image> CirclesControl::make_icon(Sexy::Image* source, const std::string& id,
                                                       const math::Dimensions2<int>& size)
{
    // Negative sizes are raised to 0, so the image is never asked for a negative extent; such an
    // icon is returned blank below.
    auto icon = std::make_shared<Sexy::MemoryImage>(std::max(size.width(), 0), std::max(size.height(), 0));
    std::shared_ptr<Sexy::MemoryImage> placeholder;
    // Without a picture the id itself is drawn in black on red, so that a wrong id can be read on
    // the screen. If there is no font, the placeholder measures 0x0 and the icon stays blank.
    if (!source) {
        std::shared_ptr<Sexy::SysFont> font = popcap::get_sys_font("Courier New", 12);
        const std::wstring text = widen_utf8(id);
        const int w = font ? font->StringWidth(text) : 0, h = font ? font->GetHeight() : 0;
        placeholder = std::make_shared<Sexy::MemoryImage>(w, h);
        if (w > 0 && h > 0) {
            uint32_t* bits = placeholder->GetBits();
            std::fill(bits, bits + size_t(w) * size_t(h), 0xFFFF0000u);
            placeholder->BitsChanged();
            Sexy::Graphics g(placeholder.get());
            g.SetClipRect(0, 0, std::min(w, 1024), std::min(h, 768));
            font->DrawString(&g, 0, font->GetAscent(), text, Sexy::Color(0, 0, 0), Sexy::Rect(0, 0, 1024, 768));
        }
        source = placeholder.get();
    }
    int w = source->GetWidth(), h = source->GetHeight(), dx = 0, dy = 0;
    // A picture of no size leaves the icon blank (nothing divided by 0).
    if (w <= 0 || h <= 0 || size.width() <= 0 || size.height() <= 0)
        return icon;
    math::fit_scale(size.width(), size.height(), w, h, dx, dy);
    Sexy::Graphics g(icon.get());
    g.DrawImage(source, dx, dy, w, h);
    return icon;
}

std::shared_ptr<Sexy::Image> CirclesControl::animation_picture(popcap::a3d::Animation& animation)
{
    Sexy::D3DInterface* renderer = Sexy::D3DInterface::current();
    if (!renderer)
        return nullptr;
    // The box at the animation's start gives the picture's size in whole pixels: a width of 40.4
    // becomes 40, and one of 0.4 becomes 0 and is refused by the test below. That test is a
    // negated conjunction because comparisons with a NaN are false, so a NaN is refused too.
    const popcap::a3d::Animation::Rect box = animation.bounds_at(0);
    const float width = std::round(box.right - box.left), height = std::round(box.bottom - box.top);
    // Nothing drawn at its start (or a box that is no number or too large to be a picture): no picture.
    if (!(width >= 1 && height >= 1 && width <= 4096 && height <= 4096))
        return nullptr;
    auto picture = std::make_shared<Sexy::RTImage>(renderer);
    picture->set_size(int(width), int(height));
    // Cleared before drawing, so that whatever the animation leaves uncovered does not show old
    // contents of the target.
    picture->clear();
    Sexy::Graphics3D g(picture.get());
    g.SetClipRect(0, 0, int(width), int(height));
    popcap::a3d::GraphicsSink sink(g);
    animation.draw(sink, 0, 0, 0, 1, Sexy::Color(255, 255, 255, 255), -1);
    return picture;
}

void CirclesControl::on_icon(const std::weak_ptr<ItemData>& weak, const std::string& id)
{
    // The item may have gone since its updater was made, and then there is nothing to give an icon
    // to.
    std::shared_ptr<ItemData> item = weak.lock();
    if (!item)
        return;
    std::shared_ptr<Sexy::Image> source;
    if (auto resources = scene_resources_of(*scene_object_)) {
        const int kind = resources->kind(id);
        if (kind == ObjectResources::picture)
            source = resources->image(id);
        // A picture id is also tried as an animation, and a successful drawing of that replaces
        // the still image. If the drawing fails, the still image remains; an id of any other kind
        // leaves source null and gets the placeholder.
        if (kind == ObjectResources::picture || kind == ObjectResources::animation_kind)
            if (const std::shared_ptr<popcap::a3d::Animation> animation = resources->animation(id))
                if (std::shared_ptr<Sexy::Image> drawn = animation_picture(*animation))
                    source = std::move(drawn);
    }
    item->icon = make_icon(source.get(), id, icon_dim_);
    item->icon_grey = grey_copy(item->icon);
    // As with the circle, the hovered icon shares the coloured image.
    item->icon_hovered = item->icon;
}

void CirclesControl::update(float seconds)
{
    if (positions_) {
        positions_->step(seconds);
        // The panel's state changes only when the controller has reached the matching end. The
        // items stay until the circles are fully back at the start, because draw needs them on the
        // way.
        if (positions_->state() == CirclesPositionController::at_start && state_ == closing) {
            state_ = closed;
            items_.clear();
        } else if (positions_->state() == CirclesPositionController::at_end && state_ == opening) {
            state_ = opened;
        }
    }
    // Tested after the step above, so a close that starts now first moves in the next update. The
    // request is dropped even without a controller, as there is then nothing to close.
    if (close_requested_ && flights_ == 0) {
        close_requested_ = false;
        if (positions_) {
            state_ = closing;
            positions_->close();
        }
    }
    // Forgets flights that were released or have died, so the list does not grow with each object
    // taken.
    added_.erase(std::remove_if(added_.begin(), added_.end(),
                                [](const std::weak_ptr<BaseRenderable>& r) {
                                    auto alive = r.lock();
                                    return !alive || alive->is_dead();
                                }),
                 added_.end());
}

// The sum is halved as a whole, in integers: x = 100 and a width of 51 give 251 / 2 = 125, and an
// offset of 4 makes it 129.
math::Point2<int> CirclesControl::centre() const
{
    const math::Point2<int> at = scene_object_->position();
    const math::Dimensions2<int> size = scene_object_->dimensions();
    const math::Point2<int>& offset = scene_object_->position_offset();
    return {(2 * at.x() + size.width()) / 2 + offset.x(), (2 * at.y() + size.height()) / 2 + offset.y()};
}

// The controller gives offsets from the centre, either where the item is now or, with final set,
// where it comes to rest. Drawing uses the first; hit tests and flights use the second.
math::Point2<int> CirclesControl::place(unsigned index, bool final) const
{
    const math::Point2<int> c = centre();
    if (!positions_)
        return c;
    const math::Point2<float> offset = final ? positions_->item_end_position(index) : positions_->item_position(index);
    return {c.x() + round_half_away(offset.x()), c.y() + round_half_away(offset.y())};
}

math::Point2<int> CirclesControl::final_place(unsigned index) const { return place(index, true); }

float CirclesControl::progress() const { return positions_ ? positions_->progress() : 0.0f; }

void CirclesControl::draw(Sexy::Graphics& g)
{
    // At the start of the movement the circles have no size, so there is nothing to draw.
    if (items_.empty() || !positions_ || positions_->state() == CirclesPositionController::at_start)
        return;
    const float p = positions_->progress();
    // Worked out once, so that the shadow, the circle and the icon of an item share the same
    // point.
    std::vector<math::Point2<int>> places;
    places.reserve(items_.size());
    for (size_t i = 0; i < items_.size(); ++i)
        places.push_back(place(unsigned(i), false));
    // Half the circle's size at the current progress: a width of 80 at p = 0.5 gives 20, which
    // keeps the growing circle centred on its place.
    const int hw = circle_image_ ? scaled(float(circle_image_->GetWidth()) * p * 0.5f) : 0;
    const int hh = circle_image_ ? scaled(float(circle_image_->GetHeight()) * p * 0.5f) : 0;
    auto taken = [this](const ItemData& item) { return scene_object_->taken_item(item.name) != nullptr; };
    // Shadows, circles and icons are drawn in three passes, so that the shadow of one item cannot
    // fall over the circle or the icon of another.
    if (shadow_image_ && circle_image_) {
        const int sx = scaled(float(shadow_offset_.x()) * p), sy = scaled(float(shadow_offset_.y()) * p);
        for (const math::Point2<int>& at : places)
            popcap::draw_image_scaled_alpha(shadow_image_.get(), &g, at.x() - hw + sx, at.y() - hh + sy, p * p, p, p);
    }
    if (circle_image_) {
        for (size_t i = 0; i < items_.size(); ++i) {
            // A taken item is shown in colour whether hovered or not; an untaken one is grey until
            // the pointer is on it.
            Sexy::Image* image = taken(*items_[i])                  ? circle_image_.get()
                                 : items_[i]->name == hovered_item_ ? circle_image_hovered_.get()
                                                                    : circle_image_grey_.get();
            popcap::draw_image_scaled_alpha(image, &g, places[i].x() - hw, places[i].y() - hh, p, p, p);
        }
    }
    const int ix = scaled(float(icon_offset_.x()) * p), iy = scaled(float(icon_offset_.y()) * p);
    for (size_t i = 0; i < items_.size(); ++i) {
        const ItemData& item = *items_[i];
        if (!item.icon)
            continue;
        math::Point2<int> at(places[i].x() - item.icon->GetWidth() / 2, places[i].y() - item.icon->GetHeight() / 2);
        // With a circle the icon hangs from the circle's top left corner by the scaled offset, so
        // icon_offset is measured from that corner and not from the middle.
        if (circle_image_)
            at = {places[i].x() - hw + ix, places[i].y() - hh + iy};
        Sexy::Image* image = taken(item)                  ? item.icon.get()
                             : item.name == hovered_item_ ? item.icon_hovered.get()
                                                          : item.icon_grey.get();
        popcap::draw_image_scaled_alpha(image, &g, at.x(), at.y(), p, p, p);
    }
}

// Tests against the resting places even while the circles still move. The point is turned into
// picture coordinates: a circle of 80x80 resting at (200, 100) has its corner at (160, 60), so
// (170, 65) tests pixel (10, 5). Where pictures overlap, the lowest index wins. Gives -1 on a
// miss.
int CirclesControl::item_at(const math::Point2<int>& point) const
{
    if (!positions_)
        return -1;
    for (size_t i = 0; i < items_.size(); ++i) {
        const ItemData& item = *items_[i];
        if (!item.icon)
            continue;
        Sexy::Image* image = circle_image_ ? circle_image_.get() : item.icon.get();
        const math::Point2<int> at = final_place(unsigned(i));
        const math::Point2<int> corner(at.x() - image->GetWidth() / 2, at.y() - image->GetHeight() / 2);
        if (image_hit_test(image, {point.x() - corner.x(), point.y() - corner.y()}))
            return int(i);
    }
    return -1;
}

popcap::EventInterest CirclesControl::wants_event(const popcap::events::Event& e)
{
    popcap::EventInterest interest;
    // The panel covers the whole window, so it must show no interest while closed, or it would
    // compete for every cursor event.
    interest.interested = dynamic_cast<const popcap::events::CursorEvent*>(&e) && scene_object_->is_open();
    return interest;
}

popcap::EventResult CirclesControl::process_event(const popcap::events::Event& e)
{
    popcap::EventResult result;
    if (e.handled())
        return result;
    const auto* cursor = dynamic_cast<const popcap::CursorEvent*>(&e);
    if (!cursor)
        return result;
    // Cursor positions are absolute, while item_at expects them relative to the panel.
    const math::Point2<int> origin = absolute_position();
    const math::Point2<int> point(cursor->position().x() - origin.x(), cursor->position().y() - origin.y());
    if (dynamic_cast<const popcap::PositionEvent*>(&e)) {
        const int index = item_at(point);
        if (index < 0) {
            // Off the circles the hover is cleared but the event stays unhandled, leaving it to
            // whatever lies below.
            hovered_item_.clear();
            return result;
        }
        // Kept as a name and not an index, so it still means the same item after the list is
        // rebuilt.
        hovered_item_ = items_[size_t(index)]->name;
        if (logic::ActionDispatcher* dispatcher = dispatcher_of(*scene_object_))
            dispatcher->dispatch(SetCursorEvent("normal"));
        result.handled = true;
    } else if (dynamic_cast<const popcap::SelectPressEvent*>(&e)) {
        const int index = item_at(point);
        if (index < 0)
            return result;
        scene_object_->run_item_hint(items_[size_t(index)]->name);
        result.handled = true;
    }
    return result;
}

// Without a renderable there is nothing to fly, so the object arrives at once. A null object is
// ignored and its callback is not run; an object with a renderable flies only if somebody waits
// for its arrival.
void CirclesControl::take(const ObjectPtr& object, Arrival on_arrived)
{
    if (!object)
        return;
    if (!object->renderable()) {
        if (on_arrived)
            on_arrived(object);
        return;
    }
    if (!on_arrived)
        return;
    std::shared_ptr<Sexy::Image> picture;
    if (auto drawn = std::dynamic_pointer_cast<SceneObjectRenderable>(object->renderable()))
        picture = drawn->image();
    else
        picture = renderable_image(*object->renderable());
    fly_to_circle(object, picture, object->position(), std::move(on_arrived));
}

void CirclesControl::fly_to_circle(const ObjectPtr& object, const std::shared_ptr<Sexy::Image>& image,
                                   const math::Point2<int>& start, Arrival on_arrived)
{
    // The target is the top left corner of the item's icon once the panel is fully open, by the
    // same sums as draw at p = 1: a circle of 80x80 resting at (200, 100) with an icon offset of
    // (15, 15) gives (175, 75). The item is found by the object's name, and without a match the
    // target stays (0, 0).
    math::Point2<int> target(0, 0);
    if (positions_) {
        for (size_t i = 0; i < items_.size(); ++i) {
            if (!object || items_[i]->name != object->name())
                continue;
            target = final_place(unsigned(i));
            if (const Sexy::Image* icon = items_[i]->icon.get()) {
                if (circle_image_)
                    target = {target.x() - circle_image_->GetWidth() / 2 + icon_offset_.x(),
                              target.y() - circle_image_->GetHeight() / 2 + icon_offset_.y()};
                else
                    target = {target.x() - icon->GetWidth() / 2, target.y() - icon->GetHeight() / 2};
            }
            break;
        }
    }
    auto flight = std::make_shared<TakeObjectRenderable>(image, start, target, icon_dim_, 0);
    const std::weak_ptr<CirclesControl*> self = self_;
    // The flight does not keep the object alive: if it is gone on arrival, the callback receives
    // null and must cope with that.
    const std::weak_ptr<MaterialSceneObject> weak_object = object;
    flight->set_on_finished([self, weak_object, on_arrived] {
        // Counted down before the callback runs, so the callback sees a count without this flight,
        // and a waiting close can start in the next update after the last arrival.
        if (auto me = self.lock(); me && *me)
            --(*me)->flights_;
        if (on_arrived)
            on_arrived(weak_object.lock());
    });
    add_flight(flight);
    ++flights_;
}

void CirclesControl::add_flight(const std::shared_ptr<BaseRenderable>& flight)
{
    // Held weakly, because the dispatched action carries the owning pointer; the panel keeps the
    // list to cancel flights in its destructor.
    added_.push_back(flight);
    if (logic::ActionDispatcher* dispatcher = dispatcher_of(*scene_object_))
        dispatcher->dispatch(RenderableAction(flight, 1, 0));
}

} // namespace tovak::popcap_game::kr_engine
