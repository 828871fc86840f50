/*
 * Draws a still image or the current frame of an animated one at a spot's position, with optional
 * tint, mirroring and scaling. For animations, set_image picks the frame layout, set_play_time
 * derives the time per frame from it, and update moves the elapsed time, from which update_frame
 * chooses the frame and its source rectangle. Drawing only reads that state, taking a whole-pixel
 * path when it can and a matrix path otherwise. Since the frame time depends on the frame count,
 * the image has to be set before the play time.
 */
#include "tovak/popcap/gui/ImageSpot.h"

#include "properties/Properties.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "sexy/Graphics.h"
#include "sexy/Image.h"
#include "tovak/Exception.h"
#include "tovak/Math.h"
#include "tovak/popcap/AnimationData.h"
#include "tovak/popcap/gui/Skin.h"

#include <algorithm>
#include <cmath>

namespace tovak::popcap {

namespace {

const Sexy::Color white(255, 255, 255, 255);

// Times from property files may be huge or no number: beyond the 32-bit range they stop at its
// ends, and NaN counts as 0.
int milliseconds(float seconds) { return math::saturate_to_int(seconds * 1000 + 0.5f); }

bool is_white(const Sexy::Color& c) { return c.mRed == 255 && c.mGreen == 255 && c.mBlue == 255 && c.mAlpha == 255; }

using Matrix = AnimationSpot::Matrix;

constexpr Matrix identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Matrices are stored row by row and applied to row vectors, so the result applies a first and
// then b. The sum accumulates into r, which therefore has to start at zero.
Matrix multiply(const Matrix& a, const Matrix& b)
{
    Matrix r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k)
                r[i * 4 + j] += a[i * 4 + k] * b[k * 4 + j];
    return r;
}

Matrix translation(float x, float y)
{
    Matrix m = identity;
    // With row vectors the translation sits in the last row, cells 12 to 14.
    m[12] = x;
    m[13] = y;
    return m;
}

// Saves and restores the graphics' colour, colourising and draw mode around a drawing.
class GraphicsLook {
public:
    // Reads the state at construction, so it has to be created before any change to the graphics.
    // The graphics object must outlive it, as the destructor writes back through the pointer.
    explicit GraphicsLook(Sexy::Graphics* g)
        : g_(g), color_(g->GetColor()), colorize_(g->GetColorizeImages()), mode_(g->GetDrawMode())
    {}
    ~GraphicsLook()
    {
        g_->SetColor(color_);
        g_->SetColorizeImages(colorize_);
        g_->SetDrawMode(mode_);
    }
    void tint(const Sexy::Color& c)
    {
        // White means no tint: the colour and colourising the caller had set on the graphics stay
        // in force.
        if (is_white(c))
            return;
        g_->SetColor(c);
        g_->SetColorizeImages(true);
    }

private:
    Sexy::Graphics* g_;
    Sexy::Color color_;
    bool colorize_;
    int mode_;
};

} // namespace

struct ImageSpot::Impl {
    std::shared_ptr<Sexy::Image> image;
    SourceRect source;
    bool has_source = false;
    bool centered = false;
    Sexy::Color color = white;
    float scale = 1.0f;
    bool mirror = false;
};

ImageSpot::ImageSpot() : impl(std::make_unique<Impl>()) {}
ImageSpot::~ImageSpot() = default;

void ImageSpot::set_image(std::shared_ptr<Sexy::Image> image) { impl->image = std::move(image); }
const std::shared_ptr<Sexy::Image>& ImageSpot::image() const { return impl->image; }
math::Dimensions2<int> ImageSpot::image_size() const
{
    return impl->image ? math::Dimensions2<int>{impl->image->mWidth, impl->image->mHeight}
                       : math::Dimensions2<int>{0, 0};
}
void ImageSpot::set_centered(bool on) { impl->centered = on; }
void ImageSpot::set_color(const Sexy::Color& color) { impl->color = color; }
const Sexy::Color& ImageSpot::color() const { return impl->color; }
void ImageSpot::set_scale(float scale) { impl->scale = scale; }
float ImageSpot::scale() const { return impl->scale; }
void ImageSpot::set_mirror(bool on) { impl->mirror = on; }
bool ImageSpot::mirror() const { return impl->mirror; }
void ImageSpot::set_source_rect(int x, int y, int width, int height)
{
    impl->source = {x, y, width, height};
    impl->has_source = true;
}
void ImageSpot::clear_source_rect() { impl->has_source = false; }
SourceRect ImageSpot::source_rect() const
{
    // Without a set rectangle the answer is worked out from the image held now, so it follows a
    // later set_image; with no image it is 0 x 0.
    if (impl->has_source)
        return impl->source;
    const math::Dimensions2<int> size = image_size();
    return {0, 0, size.width(), size.height()};
}

void ImageSpot::do_draw(Sexy::Graphics* g)
{
    Sexy::Image* image = impl->image.get();
    if (!image)
        return;
    const SpotRect& r = rect();
    const int spot_width = r.right - r.left, spot_height = r.bottom - r.top;
    int x = r.left, y = r.top;
    if (impl->centered) {
        // A 40 pixel wide image in a 100 pixel wide spot starts (100 - 40) / 2 = 30 pixels in.
        x = r.left + (spot_width - image->mWidth) / 2;
        y = r.top + (spot_height - image->mHeight) / 2;
    }
    GraphicsLook look(g);
    look.tint(impl->color);
    const float s = impl->scale;
    if (s == 1.0f) {
        // At scale 1 nothing is stretched: an image larger than the spot is cut to the spot's
        // size, a smaller one is drawn whole.
        const Sexy::Rect src(0, 0, std::min(spot_width, image->mWidth), std::min(spot_height, image->mHeight));
        if (impl->mirror)
            g->DrawImageMirror(image, x, y, src);
        else
            g->DrawImage(image, x, y, src);
    } else {
        // Half of the size change goes to each side, which keeps the image's centre where it was.
        // A 100 pixel wide image at scale 0.5 moves in by 25 and is drawn 50 wide. The whole image
        // is used here, whatever the spot's size.
        const Sexy::Rect dest(x + static_cast<int>((1 - s) * image->mWidth * 0.5f + 0.5f),
                              y + static_cast<int>((1 - s) * image->mHeight * 0.5f + 0.5f),
                              static_cast<int>(image->mWidth * s + 0.5f), static_cast<int>(image->mHeight * s + 0.5f));
        const Sexy::Rect src(0, 0, image->mWidth, image->mHeight);
        if (impl->mirror)
            g->DrawImageMirror(image, dest, src);
        else
            g->DrawImage(image, dest, src);
    }
}

// Times are in milliseconds. A current_frame of -1 means no frame has been chosen yet, and nothing
// is drawn in that state. The fractions are the sub-pixel rest of a position whose whole part the
// spot itself holds, and transform_identity has to be kept in step with transform.
struct AnimationSpot::Impl {
    std::shared_ptr<Sexy::Image> image;
    std::shared_ptr<AnimationData> frames;
    int elapsed = 0;
    int play_time = 0;
    int frame_time = 0;
    SourceRect source;
    int current_frame = -1;
    bool playing = false, stopped = false, paused = false, loop = false, mirror = false, additive = false;
    bool hide_when_stopped = true;
    int direction = 0;
    Sexy::Color color = white;
    float angle = 0;
    float scale = 1.0f;
    float fraction_x = 0, fraction_y = 0;
    Matrix transform = identity;
    bool transform_identity = true;
    AnimationSpot* owner = nullptr;
};

AnimationSpot::AnimationSpot() : impl(std::make_unique<Impl>()) { impl->owner = this; }
AnimationSpot::~AnimationSpot() = default;

void AnimationSpot::set_image(std::shared_ptr<Sexy::Image> image)
{
    std::shared_ptr<AnimationData> frames;
    // The layout is looked up before the image pointer is moved away below. Without a skin the
    // spot holds an image but no frames, and draws nothing.
    if (image)
        if (Skin* skin = Skin::instance())
            frames = skin->frame_data_for_image(image);
    set_image(std::move(image), std::move(frames));
}

void AnimationSpot::set_image(std::shared_ptr<Sexy::Image> image, std::shared_ptr<AnimationData> frames)
{
    impl->image = std::move(image);
    impl->frames = impl->image ? std::move(frames) : nullptr;
    // Forgetting the frame makes the next update_frame fill in the source rectangle even when the
    // index comes out the same; otherwise it would return early and leave the rectangle empty.
    impl->current_frame = -1;
    impl->source = {};
    if (impl->frames) {
        const FrameSize& size = impl->frames->frame_size();
        // The spot takes the layout's frame size, so dimensions meant to differ must be set after
        // the image, as clone does.
        set_dimensions({size.width, size.height});
    }
    // A running animation goes on with the new image at the time already elapsed; otherwise the
    // frame is chosen by the next play, stop or set_time.
    if (impl->image && impl->playing && !impl->paused)
        update_frame();
}

const std::shared_ptr<Sexy::Image>& AnimationSpot::image() const { return impl->image; }
bool AnimationSpot::has_image() const { return impl->image != nullptr; }
const std::shared_ptr<AnimationData>& AnimationSpot::frames() const { return impl->frames; }
int AnimationSpot::frame_count() const { return impl->frames ? impl->frames->frame_count() : 0; }
math::Dimensions2<int> AnimationSpot::frame_size() const
{
    if (!impl->frames)
        return {0, 0};
    const FrameSize& size = impl->frames->frame_size();
    return {size.width, size.height};
}
SourceRect AnimationSpot::source_rect() const { return impl->source; }
SpotRect AnimationSpot::frame_rect() const
{
    // Starts at the source rectangle's corner but spans the layout's full frame size, which can
    // differ from the size of the current frame's own rectangle.
    const math::Dimensions2<int> size = frame_size();
    return {impl->source.x, impl->source.y, impl->source.x + size.width(), impl->source.y + size.height()};
}
int AnimationSpot::current_frame() const { return impl->current_frame; }

void AnimationSpot::set_play_time(float seconds)
{
    impl->play_time = milliseconds(seconds);
    // A layout without frames would divide by zero: such a spot keeps the default frame time.
    const int count = frame_count();
    // The time per frame is rounded to the nearest millisecond: 0.5 s over 3 frames gives 500 / 3
    // = 166.7, so 167. A result of 0, from no frames or a play time of 0, becomes 100 below, which
    // also keeps update_frame from dividing by zero.
    impl->frame_time = count > 0 ? math::saturate_to_int(static_cast<float>(impl->play_time) / count + 0.5f) : 0;
    if (impl->frame_time == 0)
        impl->frame_time = 100;
}
float AnimationSpot::play_time() const { return static_cast<float>(impl->play_time) / 1000; }
float AnimationSpot::elapsed_time() const { return static_cast<float>(impl->elapsed) / 1000; }
void AnimationSpot::set_loop(bool on) { impl->loop = on; }
bool AnimationSpot::loop() const { return impl->loop; }
void AnimationSpot::set_mirror(bool on) { impl->mirror = on; }
bool AnimationSpot::mirror() const { return impl->mirror; }
void AnimationSpot::set_additive(bool on) { impl->additive = on; }
bool AnimationSpot::additive() const { return impl->additive; }
void AnimationSpot::set_hide_when_stopped(bool on) { impl->hide_when_stopped = on; }
void AnimationSpot::set_direction(int direction) { impl->direction = direction; }
int AnimationSpot::direction() const { return impl->direction; }
void AnimationSpot::set_color(const Sexy::Color& color) { impl->color = color; }
const Sexy::Color& AnimationSpot::color() const { return impl->color; }
void AnimationSpot::set_angle(float radians) { impl->angle = radians; }
float AnimationSpot::angle() const { return impl->angle; }
void AnimationSpot::set_scale(float scale) { impl->scale = scale; }
float AnimationSpot::scale() const { return impl->scale; }
void AnimationSpot::set_alpha(float alpha)
{
    // Rounds to the nearest step before clamping: 0.5 becomes 128, and values outside 0 to 1 end
    // at 0 or 255. Red, green and blue are untouched.
    impl->color.mAlpha = std::clamp(static_cast<int>(std::floor(alpha * 255 + 0.5f)), 0, 255);
}
float AnimationSpot::alpha() const
{
    return impl->color.mAlpha == 255 ? 1.0f : static_cast<float>(impl->color.mAlpha) / 255;
}
void AnimationSpot::set_transform(const Matrix& m)
{
    impl->transform = m;
    // The comparison is exact and made once here, so that do_draw can test a flag instead of 16
    // numbers.
    impl->transform_identity = m == identity;
}
const AnimationSpot::Matrix& AnimationSpot::transform() const { return impl->transform; }

AnimationSpot::Matrix AnimationSpot::matrix_from_transform(const float m[3][3])
{
    // Turns a 3 x 3 matrix for column vectors into the row-vector form used here: rows become
    // columns, and the translation in m[0][2] and m[1][2] lands in cells 12 and 13. The third
    // coordinate moves to the fourth place, and cell 10 lets z through unchanged.
    Matrix r{};
    r[0] = m[0][0];
    r[4] = m[0][1];
    r[12] = m[0][2];
    r[1] = m[1][0];
    r[5] = m[1][1];
    r[13] = m[1][2];
    r[3] = m[2][0];
    r[7] = m[2][1];
    r[15] = m[2][2];
    r[10] = 1;
    return r;
}

void AnimationSpot::set_float_position(float x, float y)
{
    // The cast cuts towards zero, so 10.75 splits into 10 and 0.75, and -3.25 into -3 and -0.25;
    // float_position adds the parts up again. The fractions are stored after set_position because
    // on_moved clears them.
    const int ix = static_cast<int>(x), iy = static_cast<int>(y);
    set_position({ix, iy});
    impl->fraction_x = x - static_cast<float>(ix);
    impl->fraction_y = y - static_cast<float>(iy);
}

std::pair<float, float> AnimationSpot::float_position() const
{
    return {static_cast<float>(rect().left) + impl->fraction_x, static_cast<float>(rect().top) + impl->fraction_y};
}

// A move to a whole-pixel position drops the sub-pixel rest of the old one.
void AnimationSpot::on_moved() { impl->fraction_x = impl->fraction_y = 0; }

void AnimationSpot::play()
{
    if (!impl->image)
        return;
    // Playing always restarts from time 0, also when the spot is already playing or paused.
    impl->elapsed = 0;
    update_frame();
    update(0);
    impl->playing = true;
    impl->stopped = false;
    impl->paused = false;
}

void AnimationSpot::stop()
{
    // Cleared first, so that the update call below returns at once. With the elapsed time back at
    // 0, a stopped spot that stays visible shows its first frame.
    impl->playing = false;
    impl->stopped = true;
    impl->elapsed = 0;
    update_frame();
    update(0);
}

void AnimationSpot::set_time(float seconds)
{
    impl->elapsed = milliseconds(seconds);
    // Chosen directly because update does nothing unless the spot is playing; this way a stopped
    // or paused spot changes its frame too. While playing, update(0) then applies the end-of-play
    // rules to the new time.
    update_frame();
    update(0);
}

// The playing flag stays set, so a paused spot is still drawn and resume goes on from the same
// elapsed time.
void AnimationSpot::pause() { impl->paused = true; }
void AnimationSpot::resume() { impl->paused = false; }
bool AnimationSpot::is_playing() const { return impl->playing && !impl->paused; }

bool AnimationSpot::update_frame()
{
    if (!impl->frames)
        return false;
    // With 125 ms per frame, 300 ms elapsed gives frame 2. The index stops at the last frame: 1000
    // ms would give 8, which becomes 7 in an 8-frame layout. A layout with no frames gives -1,
    // equal to the unset current frame, so no frame is read.
    int index = impl->frame_time > 0 ? impl->elapsed / impl->frame_time : 0;
    index = std::min(index, impl->frames->frame_count() - 1);
    if (index == impl->current_frame)
        return false;
    impl->current_frame = index;
    const AnimationFrame& f = impl->frames->frame(static_cast<unsigned>(std::max(index, 0)));
    impl->source = {f.left, f.top, f.right - f.left, f.bottom - f.top};
    return true;
}

bool AnimationSpot::update(float seconds)
{
    if (!impl->image || !impl->playing || impl->paused)
        return false;
    const int d = milliseconds(seconds);
    if (impl->direction == 0) {
        // Added in 64 bits, as the sum of two large 32-bit times could overflow before being
        // limited.
        impl->elapsed = math::saturate_to_int(int64_t(impl->elapsed) + d);
        // Reaching the play time exactly does not end the play; only passing it does.
        if (impl->elapsed > impl->play_time) {
            if (!impl->loop) {
                set_time(play_time());
                stop();
                return true;
            }
            // A loop restarts at 0 and drops the overshoot: with a play time of 1000, going from
            // 990 by 20 gives 0, not 10.
            impl->elapsed = 0;
        }
    } else if (impl->direction == 1) {
        impl->elapsed = math::saturate_to_int(int64_t(impl->elapsed) - d);
        if (impl->elapsed < 0) {
            if (!impl->loop) {
                // Calls update(0) again while the spot still counts as playing; the elapsed time
                // is then 0, not below it, so that inner call does not end the play a second time.
                // The stop must therefore come after it.
                set_time(0);
                stop();
                return true;
            }
            impl->elapsed = impl->play_time;
        }
    } else {
        throw Exception("NOT IMPLEMENTED");
    }
    return update_frame();
}

AnimationSpot::Matrix AnimationSpot::drawing_matrix() const
{
    const math::Dimensions2<int> size = frame_size();
    const float w = static_cast<float>(size.width()), h = static_cast<float>(size.height());
    float ox = 0, oy = 0;
    if (impl->frames && impl->current_frame >= 0) {
        const AnimationFrame& f = impl->frames->frame(static_cast<unsigned>(impl->current_frame));
        ox = static_cast<float>(f.offset_x);
        oy = static_cast<float>(f.offset_y);
    }
    // Scaling, mirroring and turning work about the origin, so the frame's centre is moved there
    // first and back to its place last. A 40 x 20 frame at (100, 50) moves by (-20, -10), then by
    // (120, 60); with nothing in between the net shift is (100, 50). The layout's frame size sets
    // the pivot, so it stays put while frames with different rectangles and offsets play.
    Matrix m = translation(ox - w / 2, oy - h / 2);
    Matrix s = identity;
    s[0] = impl->mirror ? -impl->scale : impl->scale;
    s[5] = impl->scale;
    m = multiply(m, s);
    // A rotation about (0, 0, -1): with y pointing down the angle turns counter-clockwise on screen.
    Matrix r = identity;
    const float c = std::cos(impl->angle), sn = std::sin(impl->angle);
    r[0] = c;
    r[1] = -sn;
    r[4] = sn;
    r[5] = c;
    m = multiply(m, r);
    return multiply(m, translation(static_cast<float>(rect().left) + impl->fraction_x + w / 2,
                                   static_cast<float>(rect().top) + impl->fraction_y + h / 2));
}

AnimationSpot::Bounds AnimationSpot::bounds() const
{
    if (!impl->frames || impl->current_frame < 0 || impl->current_frame >= impl->frames->frame_count())
        return {};
    const Matrix m = drawing_matrix(); // without the extra transform
    const float w = static_cast<float>(impl->source.width), h = static_cast<float>(impl->source.height);
    const float corners[4][2] = {{0, 0}, {w, 0}, {0, h}, {w, h}};
    // Starts inside out, with left beyond right, so that the first corner replaces all four sides.
    // All four corners are needed because a turn can make any of them the outermost.
    Bounds b{1e30f, 1e30f, -1e30f, -1e30f};
    for (const auto& p : corners) {
        const float x = p[0] * m[0] + p[1] * m[4] + m[12], y = p[0] * m[1] + p[1] * m[5] + m[13];
        b.left = std::min(b.left, x);
        b.top = std::min(b.top, y);
        b.right = std::max(b.right, x);
        b.bottom = std::max(b.bottom, y);
    }
    return b;
}

void AnimationSpot::do_draw(Sexy::Graphics* g)
{
    Sexy::Image* image = impl->image.get();
    // A spot that has never been played has neither flag set and is not drawn, even with
    // hide_when_stopped off.
    if (!image || !(impl->playing || (impl->stopped && !impl->hide_when_stopped)))
        return;
    if (!impl->frames || impl->current_frame < 0)
        return;
    GraphicsLook look(g);
    if (impl->additive)
        g->SetDrawMode(1);
    look.tint(impl->color);
    const Sexy::Rect src(impl->source.x, impl->source.y, impl->source.width, impl->source.height);
    // Mirroring is not part of this test, since both paths below handle it themselves.
    const bool plain = impl->transform_identity && impl->angle == 0 && impl->scale == 1.0f && impl->fraction_x == 0 &&
                       impl->fraction_y == 0;
    if (!plain) {
        // The frame through the drawing matrix (and the extra transform): rotated, scaled, placed
        // to the sub-pixel. Row vectors: x' = x m0 + y m4 + m12, y' = x m1 + y m5 + m13.
        Matrix m = drawing_matrix();
        // Multiplied last, so it acts on the frame after it has been placed at the spot's
        // position.
        if (!impl->transform_identity)
            m = multiply(m, impl->transform);
        Sexy::SexyMatrix3 frame;
        frame.m[0][0] = m[0];
        frame.m[0][1] = m[4];
        frame.m[0][2] = m[12];
        frame.m[1][0] = m[1];
        frame.m[1][1] = m[5];
        frame.m[1][2] = m[13];
        // The drawing takes the source centred on the origin.
        frame = frame * Sexy::SexyMatrix3::translation(src.mWidth / 2.0f, src.mHeight / 2.0f);
        // The offsets are zero because the matrix already holds the whole placement.
        g->DrawImageMatrix(image, frame, 0, 0, src);
        return;
    }
    const AnimationFrame& f = impl->frames->frame(static_cast<unsigned>(impl->current_frame));
    const int w = frame_size().width();
    // Mirroring swaps the free space at the two sides of the frame. In a 40 pixel wide frame, a 10
    // pixel wide part at offset 5 has 40 - 10 - 5 = 25 pixels to its right, so it is drawn at
    // offset 25.
    const int ox = impl->mirror ? f.left + w - f.right - f.offset_x : f.offset_x;
    if (impl->mirror)
        g->DrawImageMirror(image, rect().left + ox, rect().top + f.offset_y, src);
    else
        g->DrawImage(image, rect().left + ox, rect().top + f.offset_y, src);
}

std::unique_ptr<AnimationSpot> AnimationSpot::clone() const
{
    // The image and layout are shared with the original. The play flags and elapsed time keep
    // their defaults, so the copy draws nothing until it is played.
    auto copy = std::make_unique<AnimationSpot>();
    if (impl->image) {
        copy->set_image(impl->image, impl->frames);
        copy->set_play_time(play_time());
    }
    copy->set_loop(impl->loop);
    if (impl->additive)
        copy->set_additive(true);
    copy->set_alpha(alpha());
    copy->set_hide_when_stopped(impl->hide_when_stopped);
    copy->set_direction(impl->direction);
    // Comes after set_image, which would replace the dimensions with the layout's frame size.
    copy->set_dimensions(dimensions());
    const auto [x, y] = float_position();
    copy->set_float_position(x, y);
    copy->set_angle(impl->angle);
    copy->set_scale(impl->scale);
    copy->impl->transform = impl->transform;
    copy->impl->transform_identity = impl->transform_identity;
    return copy;
}

void AnimationSpot::load(const std::string& path)
{
    Skin* skin = Skin::instance();
    if (!skin)
        throw Exception("Image resource not found: " + path);
    set_image(skin->image(path));
    // The language's values take the place of the common ones, which are then read.
    PopCapPropertyHolder common(path, true), lang(path, false);
    // The language's values are carried over only when both nodes have properties; otherwise the
    // common node is read as it is.
    if (common.properties() && lang.properties())
        for (const char* key : {"position", "play_time", "loop", "additive"})
            if (const std::shared_ptr<properties::Property> p = lang.properties()->find_property(key)) {
                const std::string text = p->value().str();
                common.get_property(key, text, {})->set_value(text);
            }
    set_position(common.position_value("position", math::Point2<int>(0, 0)));
    set_play_time(common.float_value("play_time", 0));
    set_loop(common.bool_value("loop", false));
    // Additive drawing is only ever switched on here, so a spot that already had it keeps it when
    // the node says nothing or false.
    if (common.bool_value("additive", false))
        set_additive(true);
}

} // namespace tovak::popcap
