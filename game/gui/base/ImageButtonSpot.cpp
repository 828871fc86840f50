/*
 * Keeps a picture, position, scale and tint for each of four button states, indexed by the state
 * number. Creation binds the properties to setters that fill these arrays, and drawing and hit
 * testing read them afresh on each call. Placement is not stored: it is worked out from the
 * state's position, its scaled size, the shared alignment and the box, so a change to one of them
 * shows at the next call.
 */
#include "game/gui/base/ImageButtonSpot.h"

#include "game/scripting/ImageUtilities.h"

#include "media/ImageDrawing.h"
#include "properties/PropertyValueUpdater.h"
#include "properties/ValueSelecter.h"
#include "properties/ValueUpdater.h"
#include "properties/popcap/PropertyWndInfoHolder.h"
#include "sexy/Image.h"
#include "tovak/Math.h"
#include "tovak/popcap/gui/Loaders.h"
#include "tovak/popcap/gui/PropertySpotHolder.h"

#include <cstdint>

namespace tovak::popcap_game::gui {

namespace {

const Sexy::Color white(255, 255, 255, 255);

bool is_white(const Sexy::Color& c) { return c.mRed == 255 && c.mGreen == 255 && c.mBlue == 255 && c.mAlpha == 255; }

// The property editor's kind of a picture record.
constexpr int32_t picture_record = 3;

} // namespace

std::shared_ptr<ImageButtonSpot> ImageButtonSpot::create(const std::string& path, const std::string& manager_id,
                                                         std::shared_ptr<popcap::ImageLoader> images)
{
    // The constructor is private, which rules out make_shared here. Properties are bound only
    // after the shared pointer owns the spot.
    std::shared_ptr<ImageButtonSpot> spot(new ImageButtonSpot(path, manager_id, std::move(images)));
    spot->read_properties();
    return spot;
}

ImageButtonSpot::ImageButtonSpot(const std::string& path, const std::string& manager_id,
                                 std::shared_ptr<popcap::ImageLoader> images)
    : property_holder_(path, manager_id), image_loader_(std::move(images))
{
    // Opaque black is only the starting value; the colour properties bound afterwards default to
    // white, which means no tint.
    colors_.fill(Sexy::Color(0, 0, 0, 255));
}

ImageButtonSpot::~ImageButtonSpot() = default;

void ImageButtonSpot::read_properties()
{
    popcap::PopCapPropertyHolder& h = property_holder_;
    if (h.properties())
        h.set_type_name("tovak/popcap_game/gui/ImageButtonSpot");
    // The spot lives in a shared pointer made by create and owns the holder, so the updaters
    // never outlive it.
    for (int s = 0; s < 4; ++s)
        h.value(std::string(spot_state_name(s)) + "_image", "",
                properties::make_property_value_updater([this, s](const std::string& id) { set_image(id, s); }));
    bind_state_positions_and_scales(
        h, [this](const math::Point2<int>& p, int s) { set_position(p, s); },
        [this](float v, int s) { set_scale(v, s); });
    for (int s = 0; s < 4; ++s)
        h.color_value(std::string(spot_state_name(s)) + "_color", white,
                      std::make_shared<properties::PropertyValueUpdater<const Sexy::Color&>>(
                          [this, s](const Sexy::Color& c) { set_color(c, s); }));
    bind_spot_alignment(h, alignment_);
    h.bool_value("input_enabled", true, properties::make_bool_updater(&input_enabled_));
    h.int_value("deep_level", 0, properties::make_int_updater([this](int level) { set_deep_level(level); }));
}

void ImageButtonSpot::set_image(const std::string& id, State state)
{
    // A state outside 0 to 3 throws here, before the unchecked indexing further down. Without a
    // loader the picture is simply empty.
    images_.at(state) = image_loader_ ? image_loader_->load(id) : nullptr;
    if (popcap::PropertyWndInfoHolder* previews = popcap::PropertyWndInfoHolder::instance()) {
        const std::string path = property_holder_.path().str();
        const std::string attribute = std::string(spot_state_name(state)) + "_image";
        // The old preview is removed first, so an id that gives no picture leaves no stale preview
        // behind.
        previews->remove(path, attribute, property_holder_.manager_id());
        if (images_[state])
            previews->add(path, attribute, property_holder_.manager_id(),
                          std::make_shared<popcap::PropertyWndImageInfoContext>(images_[state]), picture_record);
    }
}

void ImageButtonSpot::set_position(const math::Point2<int>& position, State state) { positions_.at(state) = position; }
void ImageButtonSpot::set_color(const Sexy::Color& color, State state) { colors_.at(state) = color; }
void ImageButtonSpot::set_scale(float scale, State state) { scales_.at(state) = scale; }

void ImageButtonSpot::update(float seconds, State state)
{
    (void)seconds;
    (void)state;
}

math::Dimensions2<int> ImageButtonSpot::dimensions(State state)
{
    const Sexy::Image* image = images_.at(state).get();
    if (!image)
        return {0, 0};
    // The checked access above has already refused a bad state, so plain indexing is enough. Width
    // and height share one scale: a 100 by 40 picture at 0.5 comes to about 50 by 20.
    return {scaled_side(image->mWidth, scales_[state]), scaled_side(image->mHeight, scales_[state])};
}

math::Point2<int> ImageButtonSpot::position(State state)
{
    // The box pointer is null until set_rect has been called, so the placement must cope without a
    // box.
    return place_spot(positions_.at(state), dimensions(state), alignment_, rect_.get());
}

void ImageButtonSpot::draw(Sexy::Graphics& g, State state)
{
    Sexy::Image* image = images_.at(state).get();
    const float s = scales_[state];
    // Written as a negated comparison so that a scale that is not a number is refused too, along
    // with zero and negative ones.
    if (!image || !(s > 0))
        return;
    const math::Point2<int> p = position(state);
    if (!fits_drawing(p, dimensions(state)))
        return;
    const Sexy::Color& c = colors_[state];
    // Exactly 1 takes the unscaled calls, and a white tint then needs no colouring. Other scales
    // go through the scaled call, which is given the tint even when it is white.
    if (s == 1.0f) {
        if (is_white(c))
            popcap::draw_image(image, &g, p.x(), p.y());
        else
            popcap::draw_image_colored(image, &g, p.x(), p.y(), c);
        return;
    }
    popcap::draw_image_scaled_colored(image, &g, p.x(), p.y(), c, s, s);
}

bool ImageButtonSpot::hit_test(const math::Point2<int>& point, State state)
{
    Sexy::Image* image = images_.at(state).get();
    if (!input_enabled_ || !image)
        return false;
    const math::Point2<int> p = position(state);
    // The difference is taken in 64 bits because two int coordinates can lie further apart than an
    // int holds: 2147483647 minus -1 would overflow.
    const int64_t x = int64_t(point.x()) - p.x(), y = int64_t(point.y()) - p.y();
    if (x < 0 || y < 0 || x >= image->mWidth || y >= image->mHeight)
        return false;
    // The bounds test above keeps both values below the picture's int sides, so narrowing them
    // loses nothing.
    return popcap::image_hit_test(image, {static_cast<int>(x), static_cast<int>(y)});
}

void ImageButtonSpot::set_rect(const math::Box2<int>& rect) { rect_ = std::make_shared<math::Box2<int>>(rect); }

} // namespace tovak::popcap_game::gui
