/*
 * Draws the frame and close button of an opened container and keeps the button's pointer state.
 * The frame is built on demand: draw, position and dimensions call build_frame, which returns at
 * once while tooltip_ exists, so dropping tooltip_ is how set_area and reset_frame ask for a new
 * one. A build takes position_ as the corner of the area and moves it to the corner of the frame.
 * From then on content_offset leads back from the frame to the area, for both drawing and hit
 * testing.
 */
#include "game/engine/support/ContainerFrameRenderable.h"

#include "game/logic/Constants.h"

#include "properties/ValueSelecter.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "sexy/Graphics.h"
#include "sexy/Image.h"
#include "sexy/MemoryImage.h"
#include "tovak/Math.h"
#include "tovak/popcap/gui/Control.h"
#include "tovak/popcap/gui/Loaders.h"
#include "tovak/popcap/gui/Tooltip.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <typeinfo>

namespace tovak::popcap_game::kr_engine {

namespace {

const std::string tooltips_path = "root/common/tooltips/";
const std::string close_button_path = "root/common/container/close_button/";

// "a; b" as two integers; the default when the text has fewer than two numbers.
math::Point2<int> int_pair(const std::string& text, const math::Point2<int>& fallback)
{
    // strtol leaves end at its start when it finds no digits, which is how a missing number is
    // told from a zero. "12; -5" gives 12 and -5, while "12" alone gives the fallback.
    const char* p = text.c_str();
    char* end = nullptr;
    const long a = std::strtol(p, &end, 10);
    if (end == p)
        return fallback;
    p = end;
    while (*p == ';' || *p == ' ' || *p == ',')
        ++p;
    const long b = std::strtol(p, &end, 10);
    if (end == p)
        return fallback;
    return {int(a), int(b)};
}

// Inside the picture on a pixel that is not transparent.
bool picture_hit(Sexy::Image& image, const math::Point2<int>& point)
{
    if (point.x() < 0 || point.y() < 0 || point.x() >= image.GetWidth() || point.y() >= image.GetHeight())
        return false;
    // The pixels are read directly only from an exact MemoryImage; a subclass or another kind of
    // image answers through is_opaque_at. The top byte is the alpha, so 0x01FFFFFF is a hit and
    // 0x00FFFFFF is not.
    if (auto* memory = dynamic_cast<Sexy::MemoryImage*>(&image); memory && typeid(*memory) == typeid(Sexy::MemoryImage))
        return (memory->GetBits()[point.y() * memory->GetWidth() + point.x()] >> 24) != 0;
    return image.is_opaque_at(point.x(), point.y());
}

} // namespace

ContainerFrameRenderable::ContainerFrameRenderable(const std::string&, std::string frame_style,
                                                   std::string button_style, const math::Point2<float>& position,
                                                   const math::Dimensions2<int>& area,
                                                   std::shared_ptr<popcap::ImageLoader> images, int deep_level,
                                                   std::function<void()> close)
    : close_(std::move(close)), frame_size_(area), area_(area), button_style_(std::move(button_style)),
      images_(std::move(images)), position_(position), frame_style_(std::move(frame_style))
{
    set_deep_level(deep_level);
}

ContainerFrameRenderable::~ContainerFrameRenderable() = default;

math::Point2<int> ContainerFrameRenderable::content_offset() const
{
    // Before the first build there is no content to measure, so the offset is zero. Afterwards the
    // layout is brought up to date before the content's position is read.
    if (!tooltip_ || !content_)
        return {0, 0};
    tooltip_->update_layout();
    return content_->position();
}

namespace {

// Used by both picture_ids and build_frame, as close_button_id is, so that the ids listed and the
// ids loaded cannot drift apart.
std::string frame_image_id(const std::string& frame_style)
{
    popcap::PopCapPropertyHolder frame(tooltips_path + frame_style, ids::common_property_manager_id);
    return frame.value("frame_image", "");
}

std::string close_button_id(popcap::PopCapPropertyHolder& button)
{
    return button.value("res_id", "buttons/container_close");
}

} // namespace

std::vector<std::string> ContainerFrameRenderable::picture_ids(const std::string& frame_style,
                                                               const std::string& button_style)
{
    // An empty frame image is left out, but the three button states are listed without checking
    // that they exist. With no "res_id" set, the first of them is
    // "buttons/container_close_normal".
    std::vector<std::string> result;
    if (std::string frame = frame_image_id(frame_style); !frame.empty())
        result.push_back(std::move(frame));
    popcap::PopCapPropertyHolder button(close_button_path + button_style, ids::common_property_manager_id);
    const std::string res_id = close_button_id(button);
    for (const char* state : {"_normal", "_active", "_selected"})
        result.push_back(res_id + state);
    return result;
}

void ContainerFrameRenderable::build_frame()
{
    if (tooltip_)
        return;
    // Gives null for an empty id or when there is no loader, so the frame is still laid out
    // without its pictures.
    auto load = [this](const std::string& id) -> std::shared_ptr<Sexy::Image> {
        return images_ && !id.empty() ? images_->load(id) : nullptr;
    };
    tooltip_ = std::make_shared<popcap::Tooltip>(tooltips_path + frame_style_, ids::common_property_manager_id);
    tooltip_->set_border(load(frame_image_id(frame_style_)));
    // The empty control stands in for the container's area. The tooltip lays its border out around
    // it, and only after that layout do the tooltip's dimensions give the frame's size.
    content_ = std::make_shared<popcap::Control>();
    content_->set_dimensions(area_);
    tooltip_->set_content(content_);
    tooltip_->update_layout();
    frame_size_ = tooltip_->dimensions();

    popcap::PopCapPropertyHolder button(close_button_path + button_style_, ids::common_property_manager_id);
    const std::string res_id = close_button_id(button);
    std::shared_ptr<Sexy::Image> normal = load(res_id + "_normal");
    std::shared_ptr<Sexy::Image> active = load(res_id + "_active");
    std::shared_ptr<Sexy::Image> selected = load(res_id + "_selected");
    // The order matters: active falls back to normal first, so a button with only a normal picture
    // ends up using it for all three states.
    if (!active)
        active = normal;
    if (!selected)
        selected = active;
    if (normal) {
        const std::string h = button.value("hor_align", "left");
        const std::string v = button.value("ver_align", "top");
        const math::Point2<int> offset = int_pair(button.value("offset", "0; 0"), {0, 0});
        (void)button.int_value("deep_level", 0);
        // The anchor is a point of the area, and the picture is centred on it after the offset is
        // added. For an area of 400 by 300, "right", "top", an offset of "-10; 10" and a 40 by 40
        // picture, the result is (370, -10) from the area's corner. Other alignment words count as
        // left or top.
        const int ax = h == "center" ? area_.width() / 2 : h == "right" ? area_.width() : 0;
        const int ay = v == "center" ? area_.height() / 2 : v == "bottom" ? area_.height() : 0;
        button_offset_ = {ax + offset.x() - normal->mWidth / 2, ay + offset.y() - normal->mHeight / 2};
        normal_ = std::move(normal);
        active_ = std::move(active);
        selected_image_ = std::move(selected);
        if (properties::SelecterRegistry* registry = properties::selecter_registry())
            if (!button.path().str().empty()) {
                properties::register_alignment_selecters(*registry, button.path().str(), {"hor_align"}, {"ver_align"});
            }
    }
    // Moves the frame out so that the content stays where the area was placed: a position of (100,
    // 80) with a content offset of (12, 20) becomes (88, 60). This needs the finished layout, so
    // it comes last.
    const math::Point2<int> c = content_offset();
    position_ = {position_.x() - float(c.x()), position_.y() - float(c.y())};
}

void ContainerFrameRenderable::set_area(int width, int height)
{
    area_ = {width, height};
    tooltip_.reset();
}

void ContainerFrameRenderable::reset_frame(const math::Point2<float>&) { tooltip_.reset(); }

void ContainerFrameRenderable::release_frame()
{
    tooltip_.reset();
    content_.reset();
}

void ContainerFrameRenderable::play(const char* state)
{
    if (play_)
        play_(std::string("container_close_button_") + state);
}

void ContainerFrameRenderable::on_button_activated()
{
    activated_ = true;
    play("activated");
}

void ContainerFrameRenderable::on_button_deactivated()
{
    // Leaving without having entered makes no sound. selected_ is kept, so a pressed button that
    // the pointer leaves and enters again shows as pressed once more.
    if (activated_)
        play("deactivated");
    activated_ = false;
}

void ContainerFrameRenderable::on_button_selected()
{
    selected_ = true;
    play("selected");
}

void ContainerFrameRenderable::on_button_deselected()
{
    // Without an earlier press, or without a close function, the release is silent and only clears
    // selected_.
    if (selected_ && close_) {
        play("deselected");
        const std::function<void()> close = close_; // the close may drop this renderable's owner
        close();
        activated_ = false;
        selected_ = false;
        return;
    }
    selected_ = false;
}

void ContainerFrameRenderable::set_alpha(float alpha)
{
    // Rounds to the nearest byte, so 0.5 becomes 128.
    color_.mAlpha = int(std::floor(std::clamp(alpha, 0.0f, 1.0f) * 255.0f + 0.5f)) & 255;
}

void ContainerFrameRenderable::set_angle(float angle, float cx, float cy)
{
    angle_ = angle;
    center_ = {cx, cy};
}

math::Point2<int> ContainerFrameRenderable::int_position() const
{
    return {math::round_to_int(position_.x()), math::round_to_int(position_.y())};
}

math::Point2<float> ContainerFrameRenderable::position() const
{
    // The build changes position_, so it has to run before the value is returned. int_position, x
    // and y do not build and give the value as it stands.
    const_cast<ContainerFrameRenderable*>(this)->build_frame();
    return position_;
}

math::Dimensions2<int> ContainerFrameRenderable::dimensions()
{
    build_frame();
    return frame_size_;
}

void ContainerFrameRenderable::draw(Sexy::Graphics& g)
{
    // There is no partly transparent frame: at an alpha byte of 254 or less nothing is drawn, and
    // the frame is not built from here either.
    if (!is_visible() || color_.mAlpha != 255)
        return;
    build_frame();
    const math::Point2<int> p = int_position();
    if (tooltip_) {
        // draw_to gets a position with the graphics' translation already added. The clip is put
        // back afterwards so that a change made there does not reach the button or later drawing.
        const Sexy::Rect clip = g.mClipRect;
        const int tx = int(g.mTransX + 0.5f), ty = int(g.mTransY + 0.5f);
        tooltip_->draw_to(g, p.x() + tx, p.y() + ty);
        g.mClipRect = clip;
    }
    // Pressed with the pointer over it shows the selected picture, just one of the two shows the
    // active one, and neither shows the normal one.
    const std::shared_ptr<Sexy::Image>& image = activated_ && selected_   ? selected_image_
                                                : activated_ || selected_ ? active_
                                                                          : normal_;
    if (!image)
        return;
    const math::Point2<int> c = content_offset();
    const int x = p.x() + c.x() + button_offset_.x(), y = p.y() + c.y() + button_offset_.y();
    g.PushState();
    g.SetColor(Sexy::Color(255, 255, 255, 255));
    if (scale_ == 1.0f)
        g.DrawImage(image.get(), x, y);
    else
        g.DrawImage(image.get(), x, y, math::round_to_int(float(image->mWidth) * scale_),
                    math::round_to_int(float(image->mHeight) * scale_));
    g.PopState();
}

bool ContainerFrameRenderable::hit_test(const math::Point2<int>& point)
{
    // Nothing is hit until a build has placed the button. The test uses the normal picture
    // whatever state is shown, so the hit shape stays the same as the state changes. With the
    // frame at (88, 60), a content offset of (12, 20) and a button offset of (370, -10), the point
    // (480, 75) is pixel (10, 5).
    if (!tooltip_ || !normal_)
        return false;
    const math::Point2<int> p = int_position(), c = content_offset();
    return picture_hit(
        *normal_, {point.x() - p.x() - button_offset_.x() - c.x(), point.y() - p.y() - button_offset_.y() - c.y()});
}

} // namespace tovak::popcap_game::kr_engine
