/*
 * Keeps four laid-out captions, one per button state, and draws the one for the state it is given.
 * Creation binds properties to the setters, which drop the cached images their change affects.
 * Setters that alter placement go through reposition, which stores the final drawing position in
 * the markup, and drawing and hit testing read it back from there. At scale 1 the markup draws
 * directly; at another positive scale draw renders it into an image on first need and stretches
 * that.
 */
#include "game/gui/base/TextButtonSpot.h"

#include "media/ImageDrawing.h"
#include "properties/PropertyValueUpdater.h"
#include "properties/ValueSelecter.h"
#include "properties/ValueUpdater.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"
#include "tovak/popcap/gui/Loaders.h"
#include "tovak/popcap/gui/Skin.h"

#include <algorithm>
#include <cstdint>

namespace tovak::popcap_game::gui {

namespace {

// The largest side of the image a scaled caption is rendered into; a caption laid out larger (a
// huge line distance, say) is not drawn scaled.
constexpr int largest_cached_side = 1 << 14;

// The font loader of the four markups: fonts named inside the text come from the spot's loader.
class TextMarkup_FontLoader : public popcap::FontLoader {
public:
    explicit TextMarkup_FontLoader(std::shared_ptr<popcap::FontLoader> loader) : loader_(std::move(loader)) {}
    std::shared_ptr<Sexy::Font> load(const std::string& name) override
    {
        return loader_ ? loader_->load(name) : nullptr;
    }

private:
    std::shared_ptr<popcap::FontLoader> loader_;
};

properties::PropertyValueUpdaterPtr text_updater(std::function<void(const std::string&)> f)
{
    return properties::make_property_value_updater(std::move(f));
}

} // namespace

// Construction and property reading are two steps: the updaters bound in read_properties capture
// the raw this pointer, so the object must already be complete. The null argument selects the
// caption from text_key.
std::shared_ptr<TextButtonSpot> TextButtonSpot::create(const std::string& path, const std::string& manager_id,
                                                       std::shared_ptr<popcap::FontLoader> fonts)
{
    std::shared_ptr<TextButtonSpot> spot(new TextButtonSpot(path, manager_id, std::move(fonts)));
    spot->read_properties(nullptr);
    return spot;
}

std::shared_ptr<TextButtonSpot> TextButtonSpot::create(const std::wstring& text, const std::string& path,
                                                       const std::string& manager_id,
                                                       std::shared_ptr<popcap::FontLoader> fonts)
{
    std::shared_ptr<TextButtonSpot> spot(new TextButtonSpot(path, manager_id, std::move(fonts)));
    spot->read_properties(&text);
    return spot;
}

TextButtonSpot::TextButtonSpot(const std::string& path, const std::string& manager_id,
                               std::shared_ptr<popcap::FontLoader> fonts)
    : property_holder_(path, manager_id), language_holder_(path, popcap::lang_property_manager_id),
      font_loader_(std::move(fonts))
{}

TextButtonSpot::~TextButtonSpot() = default;

void TextButtonSpot::read_properties(const std::wstring* text)
{
    popcap::PopCapPropertyHolder& h = property_holder_;
    popcap::PopCapPropertyHolder& lang = language_holder_;
    if (h.properties())
        h.set_type_name("tovak/popcap_game/gui/TextButtonSpot");
    // A given text goes into the markups without dropping images, since create calls this before
    // anything could have been drawn.
    if (text)
        for (popcap::TextMarkup& m : markups_)
            m.set_text(*text);
    else
        h.value("text_key", "", text_updater([this](const std::string& key) { set_text_key(key); }));
    auto fonts = std::make_shared<TextMarkup_FontLoader>(font_loader_);
    for (popcap::TextMarkup& m : markups_)
        m.set_font_loader(fonts);
    // The spot lives in a shared pointer made by create and owns the holders, so the updaters
    // never outlive it.
    for (int s = 0; s < 4; ++s)
        lang.value(std::string(spot_state_name(s)) + "_font", "",
                   text_updater([this, s](const std::string& id) { set_font(id, s); }));
    for (int s = 0; s < 4; ++s)
        lang.color_value(std::string(spot_state_name(s)) + "_color", Sexy::Color(255, 255, 255, 255),
                         std::make_shared<properties::PropertyValueUpdater<const Sexy::Color&>>(
                             [this, s](const Sexy::Color& c) { set_color(c, s); }));
    bind_state_positions_and_scales(
        h, [this](const math::Point2<int>& p, int s) { set_position(p, s); },
        [this](float v, int s) { set_scale(v, s); });
    bind_spot_alignment(h, alignment_, [this] { reposition_all(); });
    h.value("lines_h_align", "left", text_updater([this](const std::string& w) { set_lines_h_align(w); }));
    h.int_value("line_offset", 0, properties::make_int_updater([this](int offset) { set_line_offset(offset); }));
    h.int_value("max_width", 1024, properties::make_int_updater([this](int width) { set_max_width(width); }));
    h.int_value("deep_level", 0, properties::make_int_updater([this](int level) { set_deep_level(level); }));
    h.bool_value("input_enabled", true, properties::make_bool_updater(&input_enabled_));
    if (properties::SelecterRegistry* registry = properties::selecter_registry())
        properties::register_alignment_selecters(*registry, h.path().str(), {"lines_h_align"});
}

// Gives the looked-up text to all four states; without a skin instance the caption becomes empty.
// The argument 4 lies past the last state and so drops every image.
void TextButtonSpot::set_text_key(const std::string& key)
{
    drop_cached_image(4);
    const popcap::Skin* skin = popcap::Skin::instance();
    const std::wstring text = skin ? skin->value(key) : std::wstring();
    for (popcap::TextMarkup& m : markups_)
        m.set_text(text);
}

// The image goes because its glyphs change, and the state is placed again because a new font can
// change the size that alignment works from. Without a font loader the markup gets a null font.
void TextButtonSpot::set_font(const std::string& id, State state)
{
    drop_cached_image(state);
    markups_.at(state).set_font(font_loader_ ? font_loader_->load(id) : nullptr);
    reposition(state);
}

// Colour is part of the rendered image but not of the size, so the image is dropped and no new
// placement is needed.
void TextButtonSpot::set_color(const Sexy::Color& color, State state)
{
    drop_cached_image(state);
    markups_.at(state).set_color(color);
}

void TextButtonSpot::set_scale(float scale, State state)
{
    drop_cached_image(state);
    scales_.at(state) = scale;
}

// The cached image is kept: it is rendered at the origin, and the position is applied only when it
// is drawn.
void TextButtonSpot::set_position(const math::Point2<int>& position, State state)
{
    positions_.at(state) = position;
    reposition(state);
}

void TextButtonSpot::set_h_align(const std::string& word)
{
    alignment_.h_align = word;
    reposition_all();
}

void TextButtonSpot::set_v_align(const std::string& word)
{
    alignment_.v_align = word;
    reposition_all();
}

void TextButtonSpot::set_rect_h_align(const std::string& word)
{
    alignment_.rect_h_align = word;
    reposition_all();
}

void TextButtonSpot::set_rect_v_align(const std::string& word)
{
    alignment_.rect_v_align = word;
    reposition_all();
}

void TextButtonSpot::set_lines_h_align(const std::string& word)
{
    drop_cached_image(4);
    const int alignment = word == "center" ? 1 : word == "right" ? 2 : 0;
    for (popcap::TextMarkup& m : markups_)
        m.set_lines_alignment(alignment);
}

void TextButtonSpot::set_line_offset(int offset)
{
    drop_cached_image(4);
    for (popcap::TextMarkup& m : markups_)
        m.set_line_offset(offset);
    reposition_all();
}

void TextButtonSpot::set_max_width(int width)
{
    drop_cached_image(4);
    for (popcap::TextMarkup& m : markups_)
        m.set_max_width(width);
    reposition_all();
}

// Computes from positions_, the configured point, and writes the result to the markup. The input
// is not overwritten, so repeating this does not make the caption drift. The rectangle pointer is
// null until set_rect is called.
void TextButtonSpot::reposition(State state)
{
    markups_.at(state).set_position(place_spot(positions_.at(state), dimensions(state), alignment_, rect_.get()));
}

void TextButtonSpot::reposition_all()
{
    for (int s = 0; s < 4; ++s)
        reposition(s);
}

// A negative state matches neither branch and drops nothing.
void TextButtonSpot::drop_cached_image(int state)
{
    if (state >= 0 && state < 4)
        cached_images_[state].reset();
    else if (state >= 4)
        for (auto& image : cached_images_)
            image.reset();
}

void TextButtonSpot::update(float seconds, State state)
{
    (void)seconds;
    (void)state;
}

math::Point2<int> TextButtonSpot::position(State state) { return markups_.at(state).position(); }

// The at call raises std::out_of_range for a bad state before scales_ is indexed unchecked.
math::Dimensions2<int> TextButtonSpot::dimensions(State state)
{
    const math::Dimensions2<int> d = markups_.at(state).dimensions();
    const float s = scales_[state];
    if (s == 1.0f)
        return d;
    return {scaled_side(d.width(), s), scaled_side(d.height(), s)};
}

void TextButtonSpot::draw(Sexy::Graphics& g, State state)
{
    popcap::TextMarkup& markup = markups_.at(state);
    const float s = scales_[state];
    const math::Point2<int> p = markup.position();
    if (s == 1.0f) {
        if (fits_drawing(p, markup.dimensions()))
            markup.draw(&g);
        return;
    }
    // The negated test turns away NaN together with zero and negative scales.
    if (!(s > 0))
        return;
    std::shared_ptr<Sexy::MemoryImage>& cached = cached_images_[state];
    if (!cached) {
        const math::Dimensions2<int> d = markup.dimensions();
        const int w = std::max(d.width(), 1), h = std::max(d.height(), 1);
        // Nothing is cached on this return, so the size is checked again at the next draw.
        if (w > largest_cached_side || h > largest_cached_side)
            return;
        auto image = std::make_shared<Sexy::MemoryImage>(w, h);
        // The image covers just the caption, so the markup must draw at the origin; at its screen
        // position it could land outside the image.
        markup.set_position({0, 0});
        {
            Sexy::Graphics into(image.get());
            markup.draw(&into);
        }
        // The saved position has to come back, since position and hit_test read it from the
        // markup.
        markup.set_position(p);
        cached = std::move(image);
    }
    // The image has the unscaled size: a 200 by 30 caption at scale 2 is stretched to 400 by 60
    // from the stored position.
    if (fits_drawing(p, {scaled_side(cached->mWidth, s), scaled_side(cached->mHeight, s)}))
        popcap::draw_image_scaled_alpha(cached.get(), &g, p.x(), p.y(), 1.0f, s, s);
}

bool TextButtonSpot::hit_test(const math::Point2<int>& point, State state)
{
    if (!input_enabled_)
        return false;
    const math::Point2<int> p = position(state);
    const math::Dimensions2<int> d = dimensions(state);
    // Left and top edges count as inside, right and bottom do not: with x 10 and width 5, columns
    // 10 to 14 hit and 15 does not. The sums are made in 64 bits, so a position near the int limit
    // cannot overflow. A caption of zero width or height is never hit.
    return p.x() <= point.x() && int64_t(point.x()) < int64_t(p.x()) + d.width() && p.y() <= point.y() &&
           int64_t(point.y()) < int64_t(p.y()) + d.height();
}

void TextButtonSpot::set_rect(const math::Box2<int>& rect)
{
    rect_ = std::make_shared<math::Box2<int>>(rect);
    reposition_all();
}

} // namespace tovak::popcap_game::gui
