/*
 * Renders a title into an image once and draws that image scaled into the slot, so the text is
 * laid out again only after the image was dropped. A new font or colour drops it, and the next
 * measure or draw rebuilds it. The object is held weakly while its context, name and text are
 * copied, so the slot can outlive it.
 */
#include "game/engine/objects/NecessaryObjectByNameSlot.h"

#include "game/engine/objects/TakeableSceneObject.h"

#include "media/ImageDrawing.h"
#include "sexy/Font.h"
#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"
#include "tovak/StringHelpers.h"
#include "tovak/TextUsageLog.h"

#include <algorithm>

namespace tovak::popcap_game::kr_engine {

std::wstring NecessaryObjectByNameSlot::title_of(const ItemByNameSceneObject& object)
{
    return widen_utf8(object.title());
}

NecessaryObjectByNameSlot::NecessaryObjectByNameSlot(const std::shared_ptr<ItemByNameSceneObject>& object)
    : object_(object)
{
    // A null object leaves the text empty, and the slot then draws nothing.
    if (object) {
        context_ = object->task_context();
        name_ = object->name();
        text_ = title_of(*object);
    }
}

NecessaryObjectByNameSlot::NecessaryObjectByNameSlot(std::string context, std::string name, std::wstring text)
    : context_(std::move(context)), name_(std::move(name)), text_(std::move(text))
{}

NecessaryObjectByNameSlot::~NecessaryObjectByNameSlot() = default;

void NecessaryObjectByNameSlot::set_font(const std::shared_ptr<Sexy::Font>& font)
{
    if (font == font_)
        return;
    font_ = font;
    drop_image();
}

void NecessaryObjectByNameSlot::set_color(const Sexy::Color& color)
{
    if (color == color_)
        return;
    color_ = color;
    drop_image();
}

// Alpha is applied when drawing, so unlike the colour it does not drop the image.
void NecessaryObjectByNameSlot::set_alpha(float alpha) { alpha_ = std::clamp(alpha, 0.0f, 1.0f); }

std::shared_ptr<Sexy::Image> NecessaryObjectByNameSlot::render_text_image()
{
    if (!font_ || text_.empty())
        return nullptr;
    const int w = font_->StringWidth(text_), h = font_->GetHeight();
    if (w <= 0 || h <= 0)
        return nullptr;
    auto image = std::make_shared<Sexy::MemoryImage>(w, h);
    Sexy::Graphics g(image.get());
    font_->DrawString(&g, 0, font_->GetAscent(), text_, color_, Sexy::Rect(0, 0, w, h));
    TextUsageLog::instance().note_text(text_);
    return image;
}

void NecessaryObjectByNameSlot::refresh_image()
{
    drop_image();
    // Once the object is gone or has no owner, the last known title stays.
    if (auto object = object_.lock(); object && object->owner())
        text_ = title_of(*object);
    // A negative width means that rendering gave no display size of its own; the image's pixel
    // size then counts.
    shown_size_ = {-1, -1};
    image_ = render_text_image();
    if (!image_)
        image_size_ = {0, 0};
    else if (shown_size_.width() >= 0)
        image_size_ = shown_size_;
    else
        image_size_ = {image_->GetWidth(), image_->GetHeight()};
}

math::Dimensions2<int> NecessaryObjectByNameSlot::measure()
{
    if (!image_)
        refresh_image();
    return image_ ? image_size_ : math::Dimensions2<int>(0, 0);
}

void NecessaryObjectByNameSlot::draw(Sexy::Graphics& g)
{
    if (!image_)
        refresh_image();
    if (!image_ || image_size_.width() <= 0)
        return;
    const int h = image_size_.height();
    // The image shown at its own size scaled by s: the rendered pixels scaled by s × shown / rendered.
    const float s = float(size_.width()) / float(image_size_.width());
    // Centres the scaled image vertically: a 200x50 image in a 100x40 slot has s = 0.5 and height
    // 25, so it starts 7 pixels down.
    const int y = position_.y() + int(float(size_.height()) - float(h) * s + 0.5f) / 2;
    const float sx = s * float(image_size_.width()) / float(image_->GetWidth());
    const float sy = s * float(image_size_.height()) / float(image_->GetHeight());
    popcap::draw_image_scaled_alpha(image_.get(), &g, position_.x(), y, alpha_, sx, sy);
}

void NecessaryObjectByNameSlot::strike_out(std::function<void()> done)
{
    // Reports completion at once, before returning; calling an empty function would throw, hence
    // the test.
    if (done)
        done();
}

} // namespace tovak::popcap_game::kr_engine
