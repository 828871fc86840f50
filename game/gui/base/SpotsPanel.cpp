/*
 * Keeps a list of spots in level order and draws them around a shared origin, with text and image
 * spots that take their look and place from property nodes. Each create function builds the spot
 * and then binds node values to updaters that write its fields or its markup. A spot's aligned
 * position is worked out on each call, so a changed text, image or alignment shows at the next
 * draw. The panel shares ownership of its spots, while each spot holds a plain pointer back, used
 * to report level changes.
 */
#include "game/gui/base/SpotsPanel.h"

#include "media/ImageDrawing.h"
#include "properties/PropertyValueUpdater.h"
#include "properties/ValueSelecter.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "sexy/Graphics.h"
#include "sexy/Image.h"
#include "tovak/Math.h"
#include "tovak/StringHelpers.h"
#include "tovak/popcap/LanguageText.h"
#include "tovak/popcap/gui/Loaders.h"
#include "tovak/popcap/gui/Skin.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace tovak::popcap_game::gui {

namespace {

// Both terms are 64 bits wide, so INT_MAX + 10 is formed without overflow and only then brought
// back into the int range.
int sum(int64_t a, int64_t b) { return math::saturate_to_int(a + b); }

// What the text spot hands its markup: fonts named inside the text come from the spot's loader.
class TextMarkup_FontLoader : public popcap::FontLoader {
public:
    explicit TextMarkup_FontLoader(std::shared_ptr<popcap::FontLoader> loader) : loader_(std::move(loader)) {}
    // Passes the name on unchanged; with no wrapped loader every name gives a null font.
    std::shared_ptr<Sexy::Font> load(const std::string& name) override
    {
        return loader_ ? loader_->load(name) : nullptr;
    }

private:
    std::shared_ptr<popcap::FontLoader> loader_;
};

// The skin's text of the key; without a skin, the language texts' or the key itself.
std::wstring skin_text(const std::string& key)
{
    if (const popcap::Skin* skin = popcap::Skin::instance())
        return skin->value(key);
    const std::shared_ptr<popcap::LanguageText> texts = popcap::Skin::texts();
    return texts ? texts->value(key) : widen_utf8(key);
}

properties::PropertyValueUpdaterPtr text_updater(std::function<void(const std::string&)> f)
{
    return properties::make_property_value_updater(std::move(f));
}

// Registration only adds choices for the named properties at the holder's path, so a missing
// registry is no error and the spot is read as usual.
void register_choices(const popcap::PopCapPropertyHolder& h, std::initializer_list<const char*> horizontal,
                      std::initializer_list<const char*> vertical)
{
    properties::SelecterRegistry* registry = properties::selecter_registry();
    if (!registry)
        return;
    properties::register_alignment_selecters(*registry, h.path().str(), horizontal, vertical);
}

} // namespace

// Each axis is handled alone. For position (100, 50), size 31 by 20, "center" and "bottom", x
// becomes 100 - 15 = 85 and y becomes 50 - 20 = 30.
math::Point2<int> align_spot(const math::Point2<int>& position, const math::Dimensions2<int>& size,
                             const std::string& h_align, const std::string& v_align)
{
    int x = position.x(), y = position.y();
    // The size is widened before the minus sign, so negating even INT_MIN cannot overflow.
    if (h_align == "right")
        x = sum(x, -int64_t(size.width()));
    else if (h_align == "center")
        x = sum(x, -int64_t(size.width() / 2));
    if (v_align == "bottom")
        y = sum(y, -int64_t(size.height()));
    else if (v_align == "center")
        y = sum(y, -int64_t(size.height() / 2));
    return {x, y};
}

// The panel.

void SpotsPanel::BaseSpot::set_deep_level(int level)
{
    if (level == deep_level_)
        return;
    deep_level_ = level;
    // A spot not yet in a panel has no owner, so a level set before add_spot asks for no sort.
    if (owner_)
        owner_->needs_sort_ = true;
}

// Spots may be held elsewhere and outlive the panel; clearing resets their owner pointers, which
// would otherwise dangle.
SpotsPanel::~SpotsPanel() { clear(); }

void SpotsPanel::add_spot(const std::shared_ptr<BaseSpot>& spot)
{
    if (!spot)
        return;
    // The last panel a spot is added to becomes its owner, and only that one learns of level
    // changes.
    spot->owner_ = this;
    spots_.push_back(spot);
}

void SpotsPanel::clear()
{
    // A spot added to another panel afterwards points there, so only links to this panel are cut
    // and the newer one stays.
    for (const std::shared_ptr<BaseSpot>& spot : spots_)
        if (spot->owner_ == this)
            spot->owner_ = nullptr;
    spots_.clear();
}

void SpotsPanel::update(float seconds)
{
    // Sorting comes before the spots' own updates, so after a change to levels 0, 2, 1 they are
    // updated and then drawn as 0, 1, 2.
    if (needs_sort_) {
        // The list's own merge sort: stable, and no spot is copied.
        spots_.sort([](const std::shared_ptr<BaseSpot>& a, const std::shared_ptr<BaseSpot>& b) {
            return a->deep_level() < b->deep_level();
        });
        // Cleared before the spots are updated, so a level changed inside a spot's update raises
        // the flag again and is sorted at the next update.
        needs_sort_ = false;
    }
    // A spot's update must not clear this panel: that would destroy the list node the loop stands
    // on.
    for (const std::shared_ptr<BaseSpot>& spot : spots_)
        spot->update(seconds);
}

// Draws in the list's current order; a level changed since the last update does not show until the
// next one.
void SpotsPanel::draw_spots(Sexy::Graphics& g)
{
    for (const std::shared_ptr<BaseSpot>& spot : spots_)
        spot->draw(g, position_);
}

// The panel's own position_ is left out. The minimum is taken per axis, so spots at (10, 5) and
// (-5, 20) give (-5, 5), where no spot has its corner.
math::Point2<int> SpotsPanel::spots_position() const
{
    int x = std::numeric_limits<int>::max(), y = std::numeric_limits<int>::max();
    for (const std::shared_ptr<BaseSpot>& spot : spots_) {
        const math::Point2<int> p = spot->position();
        x = std::min(x, p.x());
        y = std::min(y, p.y());
    }
    return {x, y};
}

// The pair holds edges, not a width and height. Spots at (10, 5) of 30 by 20 and at (-5, 0) of 10
// by 40 give (40, 40); subtracting spots_position, here (-5, 0), gives an extent of 45 by 40.
// Check for an empty list first, as the limit values returned then would overflow in that
// subtraction.
std::pair<int, int> SpotsPanel::spots_dimensions() const
{
    int right = std::numeric_limits<int>::min(), bottom = std::numeric_limits<int>::min();
    for (const std::shared_ptr<BaseSpot>& spot : spots_) {
        const math::Point2<int> p = spot->position();
        const math::Dimensions2<int> d = spot->dimensions();
        right = std::max(right, sum(p.x(), d.width()));
        bottom = std::max(bottom, sum(p.y(), d.height()));
    }
    return {right, bottom};
}

StaticSpotsPanel::~StaticSpotsPanel() = default;

// The text spot.

std::shared_ptr<SpotsPanelTextSpot> SpotsPanelTextSpot::create(const std::string& path, const std::string& manager_id,
                                                               const std::shared_ptr<popcap::FontLoader>& fonts)
{
    // The private constructor rules out make_shared, so the object is made with new and handed
    // straight to its shared pointer.
    std::shared_ptr<SpotsPanelTextSpot> spot(new SpotsPanelTextSpot(path, manager_id, fonts));
    spot->read_properties();
    return spot;
}

std::shared_ptr<SpotsPanelTextSpot> SpotsPanelTextSpot::create(const std::wstring& text, const std::string& path,
                                                               const std::string& manager_id,
                                                               const std::shared_ptr<popcap::FontLoader>& fonts)
{
    std::shared_ptr<SpotsPanelTextSpot> spot(new SpotsPanelTextSpot(path, manager_id, fonts));
    // Must be set before read_properties, which tests it and then leaves "text_key" unbound, so
    // that the key cannot replace the given text.
    spot->text_given_ = true;
    spot->markup_.set_text(text);
    spot->read_properties();
    return spot;
}

SpotsPanelTextSpot::SpotsPanelTextSpot(const std::string& path, const std::string& manager_id,
                                       std::shared_ptr<popcap::FontLoader> fonts)
    : property_holder_(path, manager_id), font_loader_(std::move(fonts))
{}

SpotsPanelTextSpot::~SpotsPanelTextSpot() = default;

void SpotsPanelTextSpot::read_properties()
{
    popcap::PopCapPropertyHolder& h = property_holder_;
    // The spot lives in the shared pointer made by create and owns its holders, so the updaters
    // never outlive it.
    if (!text_given_)
        h.value("text_key", "", text_updater([this](const std::string& key) { markup_.set_text(skin_text(key)); }));
    // The markup gets a wrapper around the spot's own loader, so font names inside the text and
    // the node's "font" go to the same place.
    markup_.set_font_loader(std::make_shared<TextMarkup_FontLoader>(font_loader_));
    style_holder_ = std::make_shared<popcap::PopCapPropertyHolder>(h.path().str(), popcap::lang_property_manager_id);
    style_holder_->color_value("color", Sexy::Color(255, 255, 255, 255),
                               std::make_shared<properties::PropertyValueUpdater<const Sexy::Color&>>(
                                   [this](const Sexy::Color& c) { markup_.set_color(c); }));
    // The id is looked up again on each change; with no loader the markup gets a null font.
    style_holder_->value("font", "", text_updater([this](const std::string& id) {
                             markup_.set_font(font_loader_ ? font_loader_->load(id) : nullptr);
                         }));
    h.position_value("position", math::Point2<int>(0, 0),
                     properties::make_point_updater([this](const math::Point2<int>& p) { position_ = p; }));
    h.value("h_align", "left", text_updater([this](const std::string& w) { h_align_ = w; }));
    h.value("v_align", "top", text_updater([this](const std::string& w) { v_align_ = w; }));
    // This aligns the lines within the block, while h_align moves the block as a whole: "center"
    // gives 1, "right" gives 2 and other words give 0.
    h.value("lines_h_align", "left", text_updater([this](const std::string& w) {
                markup_.set_lines_alignment(w == "center" ? 1 : w == "right" ? 2 : 0);
            }));
    h.int_value("line_offset", 0,
                properties::make_int_updater([this](int offset) { markup_.set_line_offset(offset); }));
    h.int_value("max_width", 1024, properties::make_int_updater([this](int width) { markup_.set_max_width(width); }));
    register_choices(h, {"h_align", "lines_h_align"}, {"v_align"});
    h.int_value("deep_level", 0, properties::make_int_updater([this](int level) { set_deep_level(level); }));
}

// The position and the code's offset are summed first, then the block is aligned by its present
// size, so centred text stays centred when its wording changes.
math::Point2<int> SpotsPanelTextSpot::position()
{
    const math::Point2<int> at(sum(position_.x(), offset_.x()), sum(position_.y(), offset_.y()));
    return align_spot(at, dimensions(), h_align_, v_align_);
}

math::Dimensions2<int> SpotsPanelTextSpot::dimensions() { return markup_.dimensions(); }

void SpotsPanelTextSpot::draw(Sexy::Graphics& g, const math::Point2<int>& origin)
{
    const math::Point2<int> p = position();
    // Written again before each draw, because the origin, the text or the alignment may have
    // changed since the last one.
    markup_.set_position({sum(origin.x(), p.x()), sum(origin.y(), p.y())});
    markup_.draw(&g);
}

// The image spot.

std::shared_ptr<SpotsPanelImageSpot> SpotsPanelImageSpot::create(const std::string& path, const std::string& manager_id,
                                                                 const std::shared_ptr<popcap::ImageLoader>& images)
{
    std::shared_ptr<SpotsPanelImageSpot> spot(new SpotsPanelImageSpot(path, manager_id, images, nullptr));
    spot->read_properties(false);
    return spot;
}

std::shared_ptr<SpotsPanelImageSpot> SpotsPanelImageSpot::create(const std::shared_ptr<Sexy::Image>& image,
                                                                 const std::string& path, const std::string& manager_id,
                                                                 const std::shared_ptr<popcap::ImageLoader>& images)
{
    std::shared_ptr<SpotsPanelImageSpot> spot(new SpotsPanelImageSpot(path, manager_id, images, image));
    // True leaves "image" unbound, so the node cannot replace the picture. Even a null image
    // counts as given, and the spot then draws nothing.
    spot->read_properties(true);
    return spot;
}

SpotsPanelImageSpot::SpotsPanelImageSpot(const std::string& path, const std::string& manager_id,
                                         std::shared_ptr<popcap::ImageLoader> images,
                                         std::shared_ptr<Sexy::Image> image)
    : property_holder_(path, manager_id), image_loader_(std::move(images)), image_(std::move(image))
{}

SpotsPanelImageSpot::~SpotsPanelImageSpot() = default;

void SpotsPanelImageSpot::read_properties(bool image_given)
{
    popcap::PopCapPropertyHolder& h = property_holder_;
    if (!image_given)
        h.value("image", "", text_updater([this](const std::string& id) {
                    // With no loader the spot is left without a picture, a state that dimensions
                    // and draw both accept.
                    image_ = image_loader_ ? image_loader_->load(id) : nullptr;
                }));
    h.position_value("position", math::Point2<int>(0, 0),
                     properties::make_point_updater([this](const math::Point2<int>& p) { position_ = p; }));
    h.value("h_align", "left", text_updater([this](const std::string& w) { h_align_ = w; }));
    h.value("v_align", "top", text_updater([this](const std::string& w) { v_align_ = w; }));
    register_choices(h, {"h_align"}, {"v_align"});
    h.int_value("deep_level", 0, properties::make_int_updater([this](int level) { set_deep_level(level); }));
}

math::Dimensions2<int> SpotsPanelImageSpot::dimensions()
{
    // Without an image the size is zero, so alignment subtracts nothing and position returns the
    // plain point.
    return image_ ? math::Dimensions2<int>(image_->GetWidth(), image_->GetHeight()) : math::Dimensions2<int>(0, 0);
}

math::Point2<int> SpotsPanelImageSpot::position()
{
    const math::Point2<int> at(sum(position_.x(), offset_.x()), sum(position_.y(), offset_.y()));
    return align_spot(at, dimensions(), h_align_, v_align_);
}

void SpotsPanelImageSpot::draw(Sexy::Graphics& g, const math::Point2<int>& origin)
{
    if (!image_)
        return;
    // The point is already aligned, so the picture's top-left corner goes at origin plus p: origin
    // (200, 100) and p (-16, 4) draw at (184, 104).
    const math::Point2<int> p = position();
    popcap::draw_image(image_.get(), &g, sum(origin.x(), p.x()), sum(origin.y(), p.y()));
}

} // namespace tovak::popcap_game::gui
