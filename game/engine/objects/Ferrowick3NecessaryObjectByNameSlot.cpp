/*
 * Renders a listed name to an image and runs its strike-out. Rendering picks the font, colour and
 * wrapping for the moment and records in out_of_sight_ which look was used; update compares the
 * object's state with it and drops the image when they differ. strike_out only stores a callback,
 * and while one is stored update advances progress_, which draw reads. Once progress_ reaches 1
 * the slot is struck and stops watching its object.
 */
#include "game/engine/objects/Ferrowick3NecessaryObjectByNameSlot.h"

#include "game/engine/objects/FindableItems.h"
#include "game/engine/objects/NecessaryObjectsByNameSceneObject.h"

#include "animation/Model.h"
#include "animation/render/AnimationRender.h"
#include "sexy/Font.h"
#include "sexy/Graphics.h"
#include "sexy/ImageFont.h"
#include "sexy/MemoryImage.h"
#include "tovak/popcap/gui/TextMarkup.h"

#include <algorithm>
#include <cmath>

namespace tovak::popcap_game::kr_engine {

namespace {

// The scale of an image font; 1 for any other font, and for a scale of 0 or less.
float font_scale(const std::shared_ptr<Sexy::Font>& font)
{
    // A null font fails the cast too and gives 1. The result is above 0, so it can be divided by.
    const auto* image_font = dynamic_cast<const Sexy::ImageFont*>(font.get());
    const float scale = image_font ? float(image_font->GetScale()) : 1.0f;
    return scale > 0 ? scale : 1.0f;
}

// An object being taken still counts as shown, so its name does not change to the hidden look on
// the way; a null list only drops that second test.
bool shown_or_taken(const ItemByNameSceneObject& object, const NecessaryObjectsByNameSceneObject* list)
{
    return object.is_visible() || (list && list->is_take_under_way(object));
}

} // namespace

Ferrowick3NecessaryObjectByNameSlot::Ferrowick3NecessaryObjectByNameSlot(
    const std::shared_ptr<ItemByNameSceneObject>& object, const Style& style,
    const std::shared_ptr<popcap::a3d::Animation>& strike)
    : NecessaryObjectByNameSlot(object), style_(style)
{
    set_font(style.font);
    if (strike) {
        strike_ = std::make_shared<popcap::a3d::AnimationRender>();
        strike_->set_animation(strike);
    }
}

Ferrowick3NecessaryObjectByNameSlot::Ferrowick3NecessaryObjectByNameSlot(std::string context, std::string name,
                                                                         std::wstring text, const Style& style)
    : NecessaryObjectByNameSlot(std::move(context), std::move(name), std::move(text)), style_(style)
{
    set_font(style.font);
}

Ferrowick3NecessaryObjectByNameSlot::~Ferrowick3NecessaryObjectByNameSlot() = default;

bool Ferrowick3NecessaryObjectByNameSlot::is_out_of_sight() const
{
    // A struck name, or one whose object is gone or has no owner, counts as in sight.
    if (struck_)
        return false;
    auto object = this->object().lock();
    if (!object || !object->owner())
        return false;
    std::shared_ptr<NecessaryObjectsByNameSceneObject> list = list_.lock();
    // The list is looked up again when it has expired or when it or the object has changed owner.
    // list_scene_ is only compared, never dereferenced.
    if (!list || list_scene_ != object->owner() || list->owner() != object->owner()) {
        list = find_necessary_objects_by_name(*object->owner());
        list_ = list;
        list_scene_ = object->owner();
    }
    if (auto* multi = dynamic_cast<const MultiItemByNameSceneObject*>(object.get())) {
        // One living part that is shown or being taken keeps the whole name in sight; if all parts
        // have expired, the name is out of sight.
        for (const auto& part : multi->parts())
            if (auto piece = part.lock(); piece && shown_or_taken(*piece, list.get()))
                return false;
        return true;
    }
    return !shown_or_taken(*object, list.get());
}

std::shared_ptr<Sexy::Image> Ferrowick3NecessaryObjectByNameSlot::render_text_image()
{
    if (!font() || text().empty())
        return nullptr;
    out_of_sight_ = is_out_of_sight();
    std::shared_ptr<Sexy::Font> chosen = out_of_sight_ && style_.hidden_font ? style_.hidden_font : font();
    popcap::TextMarkup markup;
    markup.set_text(text());
    markup.set_font(chosen);
    markup.set_color(out_of_sight_ ? style_.hidden_color : color());
    markup.set_lines_alignment(1);
    math::Dimensions2<int> size = markup.dimensions();
    if (size.width() > style_.column_width) {
        // Measuring again with the font already chosen would change nothing, so that case is
        // skipped. Wrapping comes last, and only for a name that is still too wide.
        if (style_.small_font && style_.small_font != chosen) {
            chosen = style_.small_font;
            markup.set_font(chosen);
            size = markup.dimensions();
        }
        if (style_.multiline && size.width() > style_.column_width) {
            markup.set_max_width(style_.column_width);
            markup.set_line_offset(style_.lines_y_offset);
            size = markup.dimensions();
        }
    }
    if (size.width() <= 0 || size.height() <= 0)
        return nullptr;
    const float scale = font_scale(markup.font());
    // At a font scale of 0.5, a text of 100 x 20 gets an image of 200 x 40; the lower bound of 1
    // keeps a tiny text from making an empty image.
    const int iw = std::max(1, int(std::lround(float(size.width()) / scale)));
    const int ih = std::max(1, int(std::lround(float(size.height()) / scale)));
    auto image = std::make_shared<Sexy::MemoryImage>(iw, ih);
    {
        Sexy::Graphics g(image.get());
        // The text drawn at the font's own resolution: scaled by 1 / scale about the image's centre.
        if (scale != 1.0f) {
            g.SetScale(1.0f / scale, 1.0f / scale, float(iw) / 2, float(ih) / 2);
            g.TranslateF((float(iw) - float(size.width())) / 2, (float(ih) - float(size.height())) / 2);
        }
        markup.draw(&g);
    }
    image->BitsChanged();
    // The shown size is that of the laid-out text, not the pixel size of the image, which differs
    // when the font is scaled.
    set_shown_size(size);
    return image;
}

void Ferrowick3NecessaryObjectByNameSlot::update(float dt)
{
    if (!pending_) {
        if (!struck_) {
            const bool hidden = is_out_of_sight();
            if (hidden != out_of_sight_) {
                out_of_sight_ = hidden;
                drop_image();
            }
        }
        return;
    }
    if (strike_) {
        strike_->update(dt);
        // Comparing length with time first also covers a length of 0, which must not be divided
        // by.
        progress_ = strike_->length() <= strike_->time() ? 1.0f : strike_->time() / strike_->length();
    } else {
        // At progress 0.5, after a quarter of a second, the alpha is 0.75.
        progress_ = std::min(progress_ + 2 * dt, 1.0f);
        set_alpha(0.5f + 0.5f * (1 - progress_));
    }
    if (progress_ >= 1.0f) {
        progress_ = 1.0f;
        struck_ = true;
        set_color(style_.taken_color);
        // The callback is moved out and pending_ cleared before the call, so striking() is already
        // false inside it, and no member is touched afterwards.
        auto done = std::move(pending_);
        pending_ = nullptr;
        if (done)
            done();
    }
}

void Ferrowick3NecessaryObjectByNameSlot::strike_out(std::function<void()> done)
{
    // The callback must not be empty: update runs the strike only while one is pending.
    pending_ = std::move(done);
    if (strike_) {
        strike_->set_time(0);
        strike_->set_position(float(position().x() + image_size().width() / 2),
                              float(position().y() + image_size().height() / 2));
    }
}

void Ferrowick3NecessaryObjectByNameSlot::draw(Sexy::Graphics& g)
{
    NecessaryObjectByNameSlot::draw(g);
    if (progress_ <= 0)
        return;
    if (strike_) {
        strike_->draw(g);
        return;
    }
    const Sexy::Color was = g.GetColor();
    g.SetColor(Sexy::Color(255, 0, 0));
    const int y = position().y() + image_size().height() / 2;
    // At progress 0.25 a name 80 wide gets a line of 20 pixels; progress_ stays at 1 after the
    // strike, so the full line remains.
    g.FillRect(position().x(), y, int(float(image_size().width()) * progress_ + 0.5f), 1);
    g.SetColor(was);
}

void Ferrowick3NecessaryObjectByNameSlot::show_as_taken()
{
    // progress_ stays 0 here, so draw adds neither line nor animation to a name shown as taken
    // from the start.
    struck_ = true;
    set_color(style_.taken_color);
}

} // namespace tovak::popcap_game::kr_engine
