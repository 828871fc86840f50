/*
 * Keeps a laid-out text aligned inside a box. The caller's unaligned position is stored here;
 * set_position works out the offset from the spare room and gives the base class the aligned sum,
 * which draw reads back. The alignment setters and the update go through that same method, so a
 * text that changes size is aligned again at the next update.
 */
#include "game/engine/support/TextSceneObjectRenderable.h"

#include "media/ExtendedMemoryImage.h"
#include "sexy/Graphics.h"
#include "tovak/Math.h"
#include "tovak/popcap/gui/TextMarkup.h"

namespace tovak::popcap_game::kr_engine {

namespace {

// The space is the box minus the text: 40 gives 0, 20 or 40 for the three alignments. A text
// larger than the box makes it negative, so the text then sticks out on the left (top) or on both
// sides.
int aligned(int alignment, int space)
{
    switch (alignment) {
    case 1: return space / 2; // toward zero
    case 2: return space;
    default: return 0;
    }
}

} // namespace

TextSceneObjectRenderable::TextSceneObjectRenderable(std::shared_ptr<popcap::TextMarkup> text, int deep_level)
    : SceneObjectRenderable(nullptr, deep_level), text_(std::move(text))
{}

void TextSceneObjectRenderable::set_horizontal_alignment(int alignment)
{
    horizontal_ = alignment;
    set_position(position_);
}

void TextSceneObjectRenderable::set_vertical_alignment(int alignment)
{
    vertical_ = alignment;
    set_position(position_);
}

void TextSceneObjectRenderable::set_position(const math::Point2<float>& p)
{
    // The unaligned point is kept apart from the base's aligned one, so that aligning again starts
    // from it and the offsets do not add up.
    position_ = p;
    const math::Dimensions2<int> t = text_->dimensions();
    offset_ = {aligned(horizontal_, area_.width() - t.width()), aligned(vertical_, area_.height() - t.height())};
    SceneObjectRenderable::set_position(
        math::Point2<float>(p.x() + static_cast<float>(offset_.x()), p.y() + static_cast<float>(offset_.y())));
}

void TextSceneObjectRenderable::update(float) { set_position(position_); }

void TextSceneObjectRenderable::draw(Sexy::Graphics& g)
{
    g.SetColor(Sexy::Color(255, 255, 255, math::round_to_int(alpha() * 255.0f)));
    g.SetColorizeImages(true);
    const math::Point2<float> at = SceneObjectRenderable::position();
    text_->set_position({math::round_to_int(at.x()), math::round_to_int(at.y())});
    text_->draw(&g);
}

void TextSceneObjectRenderable::render_to_image()
{
    const math::Dimensions2<int> t = text_->dimensions();
    if (t.width() <= 0 || t.height() <= 0) {
        set_image(nullptr);
        return;
    }
    auto target = std::make_shared<Sexy::ExtendedMemoryImage>();
    target->Create(t.width(), t.height());
    Sexy::Graphics g(target.get());
    text_->draw(&g);
    set_image(std::move(target));
    set_position(position_);
}

math::Box2<int> TextSceneObjectRenderable::text_rect() const
{
    if (!text_)
        return math::Box2<int>::from_corners(0, 0, 0, 0);
    const int left = math::round_to_int(position_.x()) + offset_.x();
    const int top = math::round_to_int(position_.y()) + offset_.y();
    const math::Dimensions2<int> t = text_->dimensions();
    return math::Box2<int>::from_corners(left, top, left + t.width(), top + t.height());
}

bool TextSceneObjectRenderable::hit_test(const math::Point2<int>& point)
{
    const math::Box2<int> r = text_rect();
    // The right and bottom edges are outside: a text 10 wide at 5 covers 5 to 14. An empty
    // rectangle therefore contains no point.
    return point.x() >= r.left() && point.x() < r.right() && point.y() >= r.top() && point.y() < r.bottom();
}

} // namespace tovak::popcap_game::kr_engine
