/*
 * Draws a framed box around one content control and keeps its size in step with the content.
 * Insets, padding, image and flip state sit in one Impl. The inset and padding setters only mark
 * the size as stale, while update_size places the content and computes the new size. draw runs
 * update_layout first, so a stale size or a changed content is settled before the border is
 * painted. The static border link functions stand apart from this state and shift points by the
 * difference between layout and window.
 */
#include "tovak/popcap/gui/Tooltip.h"

#include "properties/PropertyValueUpdater.h"
#include "properties/ValueSelecter.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "sexy/Flags.h"
#include "sexy/Graphics.h"
#include "sexy/Image.h"
#include "sexy/WidgetContainer.h"
#include "tovak/popcap/gui/GuiHost.h"
#include "tovak/popcap/gui/Skin.h"
#include "tovak/popcap/gui/SkinAccess.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace tovak::popcap {

// The two arrays share the index order left, top, right, bottom but treat a flip differently. The
// border keeps its unflipped order and is mirrored while drawing, whereas the padding is swapped
// in place and so holds the sides as they are on screen.
struct Tooltip::Impl {
    float border[4] = {0, 0, 0, 0}; // left, top, right, bottom
    int padding[4] = {0, 0, 0, 0};
    std::shared_ptr<Sexy::Image> image;
    std::shared_ptr<Control> content;
    std::string path;
    bool flipped_h = false, flipped_v = false;
    Sexy::Color color{255, 255, 255, 255};
    // Set by the inset and padding setters, read by update_layout and cleared by update_size, so
    // several edits in a row cost one layout.
    bool size_dirty = false;
    // The live settings of a tooltip made from a path: edits of the insets and the padding reach it.
    std::shared_ptr<PopCapPropertyHolder> border_holder, padding_holder;
};

namespace {

// Halves go up for the non-negative sizes: 2.5 gives 3 and 2.4 gives 2.
int round_half(float v) { return static_cast<int>(v + 0.5f); }

} // namespace

Tooltip::Tooltip() : impl(std::make_unique<Impl>())
{
    widget()->mWidgetFlagsMod.mAddFlags = 0;
    widget()->mWidgetFlagsMod.mRemoveFlags = 63;
}

Tooltip::Tooltip(const std::string& path, const std::string& manager_id)
    : Control(path, manager_id), impl(std::make_unique<Impl>())
{
    // Unlike the default constructor, which adds no flags and removes some, this one lets the
    // tooltip take the mouse.
    widget()->mWidgetFlagsMod.mAddFlags = Sexy::WIDGETFLAGS_ALLOW_MOUSE;
    widget()->mWidgetFlagsMod.mRemoveFlags = 0;
    impl->path = path;
    const SkinAccess& skin = SkinAccess::skin();
    const char* sides[4] = {"left", "top", "right", "bottom"};
    // With a property node the stored settings apply at once, and every later edit as well.
    impl->border_holder = std::make_shared<PopCapPropertyHolder>(path + "/border", manager_id);
    impl->padding_holder = std::make_shared<PopCapPropertyHolder>(path + "/padding", manager_id);
    // Both setter tables follow the order of sides, so the same index picks the key, the array
    // slot and the setter. A change of order has to be made in all three.
    void (Tooltip::*border_setters[4])(float) = {&Tooltip::set_border_left, &Tooltip::set_border_top,
                                                 &Tooltip::set_border_right, &Tooltip::set_border_bottom};
    void (Tooltip::*padding_setters[4])(int) = {&Tooltip::set_padding_left, &Tooltip::set_padding_top,
                                                &Tooltip::set_padding_right, &Tooltip::set_padding_bottom};
    for (int i = 0; i < 4; ++i) {
        impl->border[i] = skin.float_value(path + "/border", sides[i], 0);
        if (impl->border_holder->properties())
            impl->border_holder->float_value(sides[i], impl->border[i],
                                             std::make_shared<properties::PropertyValueUpdater<float>>(
                                                 [this, f = border_setters[i]](float v) { (this->*f)(v); }));
    }
    // The padding defaults to the inset rounded to the nearest pixel.
    for (int i = 0; i < 4; ++i) {
        const std::string key = path + "/padding";
        // A stored padding is cut to a whole number, so 4.9 gives 4, while a missing one takes the
        // rounded inset, so an inset of 4.5 gives 5. The insets must therefore be read before this
        // loop.
        impl->padding[i] = skin.has_value(key, sides[i]) ? static_cast<int>(skin.float_value(key, sides[i], 0))
                                                         : round_half(impl->border[i]);
        if (impl->padding_holder->properties())
            impl->padding_holder->int_value(sides[i], impl->padding[i],
                                            std::make_shared<properties::PropertyValueUpdater<int>>(
                                                [this, f = padding_setters[i]](int v) { (this->*f)(v); }));
    }
    impl->image = skin.find_image(path);
    // Nothing is measured yet: the size follows from set_content, or from the first update_layout
    // that finds a content.
    impl->size_dirty = true;
}

Tooltip::Tooltip(const std::string& path, std::shared_ptr<Control> content, const std::string& manager_id)
    : Tooltip(path, manager_id)
{
    set_content(std::move(content));
}

// Takes the widget out of its parent while it still exists, so that the parent keeps no pointer to
// a destroyed widget.
Tooltip::~Tooltip() { hide(); }

void Tooltip::hide()
{
    if (Control_Impl_* w = widget(); w->mWidgetManager && w->mParent)
        w->mParent->RemoveWidget(w);
}

// Lays out at once instead of waiting for the next draw, so the dimensions can be used right after
// the call. With null the size falls back to the padding or the insets, whichever is larger.
void Tooltip::set_content(std::shared_ptr<Control> content)
{
    // The child is added before the pointer is moved from, since content is empty after the move.
    if (content)
        add_child(content.get());
    impl->content = std::move(content);
    update_size();
}
const std::shared_ptr<Control>& Tooltip::content() const { return impl->content; }
// The image has no part in the size, which comes from insets, padding and content, so no new
// layout is asked for.
void Tooltip::set_border(std::shared_ptr<Sexy::Image> image) { impl->image = std::move(image); }
void Tooltip::set_border_left(float v)
{
    impl->border[0] = v;
    impl->size_dirty = true;
}
void Tooltip::set_border_top(float v)
{
    impl->border[1] = v;
    impl->size_dirty = true;
}
void Tooltip::set_border_right(float v)
{
    impl->border[2] = v;
    impl->size_dirty = true;
}
void Tooltip::set_border_bottom(float v)
{
    impl->border[3] = v;
    impl->size_dirty = true;
}
// Left means the left of the unflipped tooltip. While flipped, that side is on the right of the
// screen, so the value goes to slot 2. The other padding setters work the same way.
void Tooltip::set_padding_left(int v)
{
    impl->padding[impl->flipped_h ? 2 : 0] = v;
    impl->size_dirty = true;
}
void Tooltip::set_padding_top(int v)
{
    impl->padding[impl->flipped_v ? 3 : 1] = v;
    impl->size_dirty = true;
}
void Tooltip::set_padding_right(int v)
{
    impl->padding[impl->flipped_h ? 0 : 2] = v;
    impl->size_dirty = true;
}
void Tooltip::set_padding_bottom(int v)
{
    impl->padding[impl->flipped_v ? 1 : 3] = v;
    impl->size_dirty = true;
}
// Paddings of 12 left and 4 right become 4 and 12, and a second call restores them. Their sum
// stays the same, so only the position of the content depends on the new layout, and without
// content it is skipped.
void Tooltip::flip_horizontally()
{
    std::swap(impl->padding[0], impl->padding[2]);
    impl->flipped_h = !impl->flipped_h;
    if (impl->content)
        update_size();
}
void Tooltip::flip_vertically()
{
    std::swap(impl->padding[1], impl->padding[3]);
    impl->flipped_v = !impl->flipped_v;
    if (impl->content)
        update_size();
}
bool Tooltip::is_flipped_horizontally() const { return impl->flipped_h; }
bool Tooltip::is_flipped_vertically() const { return impl->flipped_v; }
void Tooltip::set_color(const Sexy::Color& color) { impl->color = color; }
const Sexy::Color& Tooltip::color() const { return impl->color; }
// Gives the on-screen side: after a horizontal flip this is the value set through
// set_padding_right.
int Tooltip::padding_left() const { return impl->padding[0]; }
int Tooltip::padding_top() const { return impl->padding[1]; }
int Tooltip::padding_right() const { return impl->padding[2]; }
int Tooltip::padding_bottom() const { return impl->padding[3]; }
float Tooltip::border_left() const { return impl->border[0]; }
float Tooltip::border_top() const { return impl->border[1]; }
float Tooltip::border_right() const { return impl->border[2]; }
float Tooltip::border_bottom() const { return impl->border[3]; }

void Tooltip::register_border_link_properties(Control* control, const std::string& path, const std::string& manager_id)
{
    PopCapPropertyHolder holder(path, manager_id);
    if (!holder.bool_value("border_link_enabled", false))
        return;
    const std::string side_h = holder.value("side_h", "none"), side_v = holder.value("side_v", "none");
    if (properties::SelecterRegistry* registry = properties::selecter_registry()) {
        properties::register_value_selecter(*registry, path, "side_h",
                                            properties::make_strings_selecter("left; right; center; none"));
        properties::register_value_selecter(*registry, path, "side_v",
                                            properties::make_strings_selecter("top; bottom; none"));
    }
    // The shift starts from the current position, so a second call for the same control moves it
    // again.
    if (control)
        control->set_position(shift_for_border_link(control->position(), side_h, side_v));
}

// With a layout 1024 wide and a window 800 wide, dx is 112: "left" moves x right by 112 and
// "right" moves it left by 112. A window larger than the layout gives a negative dx and reverses
// both. The word "center" leaves x alone.
math::Point2<int> Tooltip::shift_for_border_link(const math::Point2<int>& p, const std::string& side_h,
                                                 const std::string& side_v)
{
    const GuiHost& host = GuiHost::get();
    const math::Dimensions2<int> layout = host.layout_size();
    const int dx = (layout.width() - host.width()) / 2, dy = (layout.height() - host.height()) / 2;
    if (dx == 0 && dy == 0)
        return p;
    // Points may come from files: the shift stops at the limits of an int.
    int64_t x = p.x(), y = p.y();
    if (side_h == "left")
        x += dx;
    else if (side_h == "right")
        x -= dx;
    if (side_v == "top")
        y += dy;
    else if (side_v == "bottom")
        y -= dy;
    const auto clamp = [](int64_t v) {
        return int(std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    };
    return {clamp(x), clamp(y)};
}

math::Box2<int> Tooltip::shift_box_for_border_link(const math::Box2<int>& box, const std::string& side_h,
                                                   const std::string& side_v)
{
    return {shift_for_border_link(box.position(), side_h, side_v), box.dimensions()};
}

// Unflipped, the box ends d to the right of p and its bottom edge is at p.y. Flipped, it starts d
// to the left of p, or has its top edge at p.y. With p.x 100, d 20 and width 80, x is 40 unflipped
// and 80 flipped. It uses the size of the last layout, so a pending change has to be laid out
// first.
void Tooltip::place_at(const math::Point2<int>& p, int d)
{
    const math::Dimensions2<int> size = dimensions();
    const int dx = impl->flipped_h ? -d : d - size.width();
    const int dy = impl->flipped_v ? 0 : -size.height();
    set_position({p.x() + dx, p.y() + dy});
}

// Counts content and padding only. update_size also keeps room for the insets, so the real size
// can be larger.
math::Dimensions2<int> Tooltip::required_size() const
{
    const math::Dimensions2<int> c = impl->content ? impl->content->dimensions() : math::Dimensions2<int>{0, 0};
    return {c.width() + impl->padding[0] + impl->padding[2], c.height() + impl->padding[1] + impl->padding[3]};
}

void Tooltip::update_size()
{
    const float* b = impl->border;
    const int* pad = impl->padding;
    math::Dimensions2<int> c{0, 0};
    if (impl->content) {
        impl->content->set_position({pad[0], pad[1]});
        c = impl->content->dimensions();
    }
    // Content 40 wide with paddings of 5 and 5 needs 50, and insets of 30 and 30 need 60, so the
    // width becomes 60. The lower bound keeps opposite borders from overlapping.
    set_dimensions({std::max(pad[0] + pad[2] + c.width(), round_half(b[0] + b[2])),
                    std::max(pad[1] + pad[3] + c.height(), round_half(b[1] + b[3]))});
    impl->size_dirty = false;
}

void Tooltip::update_layout()
{
    if (impl->content) {
        const math::Point2<int> p = impl->content->position();
        const math::Dimensions2<int> d = impl->content->dimensions();
        // Catches a content that was moved or resized from outside, since it does not report this
        // itself. A moved content is put back at the padding corner.
        if (!(p == content_position_) || !(d == content_size_)) {
            content_position_ = p;
            content_size_ = d;
            impl->size_dirty = true;
        }
        if (impl->size_dirty)
            update_size();
    }
}

void Tooltip::draw(Sexy::Graphics& g)
{
    update_layout();
    Sexy::Image* image = impl->image.get();
    if (!image)
        return;
    const int W = image->mWidth, H = image->mHeight;
    const int l = round_half(impl->border[0]), t = round_half(impl->border[1]);
    const int r = round_half(impl->border[2]), b = round_half(impl->border[3]);
    const int w = dimensions().width(), h = dimensions().height();
    // Source and destination columns and rows: the insets keep their size, the middle stretches.
    const int sx[4] = {0, l, W - r, W}, sy[4] = {0, t, H - b, H};
    const int dx[4] = {0, l, w - r, w}, dy[4] = {0, t, h - b, h};
    const Sexy::Color saved = g.GetColor();
    const bool colorize = g.GetColorizeImages();
    g.SetColor(impl->color);
    g.SetColorizeImages(true);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const Sexy::Rect src(sx[column], sy[row], sx[column + 1] - sx[column], sy[row + 1] - sy[row]);
            if (src.mWidth <= 0 || src.mHeight <= 0)
                continue; // a piece of zero size is not drawn (no scale from it)
            // Mirrored: the piece lands in the opposite column or row.
            const Sexy::Rect dest(impl->flipped_h ? w - dx[column + 1] : dx[column],
                                  impl->flipped_v ? h - dy[row + 1] : dy[row], dx[column + 1] - dx[column],
                                  dy[row + 1] - dy[row]);
            if (dest.mWidth <= 0 || dest.mHeight <= 0)
                continue;
            if (impl->flipped_h || impl->flipped_v) {
                // Stretched about the piece's centre and flipped the ways the tooltip is.
                const float sx = static_cast<float>(dest.mWidth) / src.mWidth * (impl->flipped_h ? -1.0f : 1.0f);
                const float sy = static_cast<float>(dest.mHeight) / src.mHeight * (impl->flipped_v ? -1.0f : 1.0f);
                g.DrawImageMatrix(
                    image,
                    Sexy::SexyMatrix3::translation(dest.mX + dest.mWidth / 2.0f, dest.mY + dest.mHeight / 2.0f) *
                        Sexy::SexyMatrix3::scaling(sx, sy),
                    0, 0, src);
            } else {
                g.DrawImage(image, dest, src);
            }
        }
    }
    // The graphics object is shared with whatever is drawn next, so the tint must not remain on
    // it.
    g.SetColor(saved);
    g.SetColorizeImages(colorize);
}

} // namespace tovak::popcap
