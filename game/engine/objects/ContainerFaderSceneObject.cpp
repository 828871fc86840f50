/*
 * Dims, zooms and blurs the scene behind a container while it opens and takes this back while it
 * closes. The object keeps the settings and their saved form; its renderable, which it holds
 * weakly, plays a level between 0 and 1 from which darkness, zoom and blur are derived. The
 * picture of the scene is taken in draw(), not when the fade starts, and dropping it makes the
 * next active draw take a new one. The start calls and setters reach the renderable just while it
 * exists, so create_renderable() passes the settings on.
 */
#include "game/engine/objects/ContainerFaderSceneObject.h"

#include "game/engine/objects/ContainerSceneObject.h"
#include "game/engine/objects/SceneHelperObjects.h"
#include "game/engine/objects/objects_local.h"

#include "game/engine/effects/EffectFrame.h"
#include "game/logic/ObjectTree.h"

#include "animation/FishEye.h"
#include "animation/Model.h"
#include "animation/render/AnimationRender.h"

#include "d3d/ImageTextures.h"
#include "media/D3DInterface.h"
#include "media/ExtendedMemoryImage.h"
#include "media/Graphics3D.h"
#include "media/RTImage.h"
#include "properties/Properties.h"
#include "properties/Property.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"
#include "tovak/popcap/gui/ImageBlur.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tovak::popcap_game::kr_engine {

namespace {

// load() decides by this number which fields to read: a new field goes to the end of the block,
// together with a higher number and a test for it.
constexpr int32_t saved_version = 4;
constexpr int darkening = 150; // 255 x 0.5882353

// Maps levels 0.5 to 1 onto 0 to 1, so 0.75 gives 0.5. Callers test for a level above 0.5 first;
// below it the result would be negative.
float dark_share(float level) { return (level - 0.5f) / (1.0f - 0.5f); }

math::Point2<float> screen_centre()
{
    const math::Dimensions2<int> screen = effect_screen_size();
    return {screen.width() / 2.0f, screen.height() / 2.0f};
}

// A quarter-size copy of the picture (integer division), blurred 3 x 3 and stretched back to the
// picture's size. With a renderer both stretches are its draws into render targets, so a picture in
// a render target is never read back whole: only the quarter-size copy comes into memory for the
// blur. Without one the stretches are drawn in memory.
std::shared_ptr<Sexy::Image> blurred_copy(const std::shared_ptr<Sexy::Image>& picture)
{
    const int w = picture->GetWidth(), h = picture->GetHeight();
    if (w <= 0 || h <= 0)
        return nullptr;
    // A side under 4 pixels would divide to 0, so it is held at 1.
    const int qw = std::max(1, w / 4), qh = std::max(1, h / 4);
    auto small = std::make_shared<Sexy::ExtendedMemoryImage>();
    small->Create(qw, qh);
    small->mTextureFlags = Sexy::texture_prefer_8888; // no 16-bit banding in the soft gradients
    Sexy::D3DInterface* renderer = Sexy::D3DInterface::current();
    if (renderer && renderer->has_device()) {
        Sexy::RTImage quarter(renderer);
        quarter.set_size(qw, qh);
        // Null is a valid answer: the fader then shows the sharp picture without a blurred one
        // over it.
        if (!quarter.texture())
            return nullptr;
        quarter.clear();
        {
            // The block destroys this Graphics3D before the target's pixels are read below.
            Sexy::Graphics3D g(&quarter);
            g.mLinearBlend = true;
            g.DrawImage(picture.get(), 0, 0, qw, qh);
        }
        const uint32_t* read = quarter.get_bits();
        if (!read)
            return nullptr;
        std::copy(read, read + size_t(qw) * qh, small->get_bits());
        // The pixels were written straight into the buffer, so the image has to be told that they
        // changed.
        small->bits_changed();
        popcap::blur_image(*small, *small);
        auto full = std::make_shared<Sexy::RTImage>(renderer);
        full->set_size(w, h);
        if (!full->texture())
            return nullptr;
        full->clear();
        {
            Sexy::Graphics3D g(full.get());
            g.mLinearBlend = true;
            g.DrawImage(small.get(), 0, 0, w, h);
        }
        return full;
    }
    {
        Sexy::Graphics g(small.get());
        g.DrawImage(picture.get(), 0, 0, qw, qh);
    }
    popcap::blur_image(*small, *small);
    auto full = std::make_shared<Sexy::ExtendedMemoryImage>();
    full->Create(w, h);
    {
        Sexy::Graphics g(full.get());
        g.DrawImage(small.get(), 0, 0, w, h);
    }
    return full;
}

} // namespace

// The renderable

ContainerFaderSceneObject::FaderRenderable::FaderRenderable(ContainerFaderSceneObject* owner, bool no_snapshot)
    : owner_(owner), no_snapshot_(no_snapshot), zoom_centre_(screen_centre())
{}

ContainerFaderSceneObject::FaderRenderable::~FaderRenderable() = default;

// Slow at both ends: 0.25 gives 0.125, 0.5 gives 0.5 and 0.75 gives 0.875. The two parabolas meet
// at 0.5 with the same slope, so the movement has no jolt there.
float ContainerFaderSceneObject::FaderRenderable::ease(float p)
{
    return p <= 0.5f ? 2 * p * p : 1 - 2 * (1 - p) * (1 - p);
}

// The grey the picture is multiplied by: 255 up to level 0.5, 180 at 0.75 and 105 at 1. Darkening
// thus begins in the second half of the fade, while the zoom runs through all of it.
int ContainerFaderSceneObject::FaderRenderable::picture_grey(float level)
{
    return level > 0.5f ? 255 - static_cast<int>(std::lround(darkening * dark_share(level))) : 255;
}

namespace {

// Black of the alpha over the whole screen; nothing for an alpha of 0 or less.
void darken_screen(Sexy::Graphics& g, int alpha)
{
    if (alpha <= 0)
        return;
    const math::Dimensions2<int> screen = effect_screen_size();
    const math::Point2<int> o = effect_screen_offset();
    const Sexy::Color saved = g.mColor;
    g.SetColor(Sexy::Color(0, 0, 0, alpha));
    g.FillRect(o.x(), o.y(), screen.width(), screen.height());
    g.SetColor(saved);
}

} // namespace

// The counterpart of picture_grey() for drawing black over the screen: 0 up to level 0.5, 75 at
// 0.75 and 150 at 1. Black of alpha 150 leaves 105 of 255, the same darkness as the grey gives.
int ContainerFaderSceneObject::FaderRenderable::darkening_alpha(float level)
{
    return level > 0.5f ? static_cast<int>(std::lround(darkening * dark_share(level))) : 0;
}

void ContainerFaderSceneObject::FaderRenderable::update(float dt)
{
    dt = capped_effect_step(dt);
    if (state_ == appearing) {
        remaining_ -= dt;
        if (remaining_ <= 0) {
            remaining_ = 0;
            state_ = shown;
        }
        // With 0.5 of 2 seconds left, the share played is 0.75 and the level 0.875. A duration of
        // 0 goes straight to 1 without dividing.
        level_ = duration_ > 0 ? ease(1 - remaining_ / duration_) : 1.0f;
    } else if (state_ == disappearing) {
        remaining_ -= dt;
        if (remaining_ <= 0) {
            remaining_ = 0;
            state_ = inactive;
        }
        // The same curve run backwards: with 0.5 of 2 seconds left the level is ease(0.25), which
        // is 0.125.
        level_ = duration_ > 0 ? ease(remaining_ / duration_) : 0.0f;
    }
}

// Hiding abandons the fade and frees the pictures; being shown again does not resume it, as the
// state stays inactive until a new start.
void ContainerFaderSceneObject::FaderRenderable::on_visibility_changed()
{
    if (is_visible())
        return;
    drop_images();
    state_ = inactive;
    level_ = 0;
}

// State and level stay as they are, so in the middle of a fade the next draw() takes a fresh
// picture and the fade goes on.
void ContainerFaderSceneObject::FaderRenderable::drop_snapshot() { snapshot_.reset(); }

void ContainerFaderSceneObject::FaderRenderable::prepare_snapshot()
{
    // Cleared first, so a blurred copy of an earlier picture cannot be drawn over the new one when
    // blur is off or the copy fails.
    blurred_.reset();
    if (!blur_ || !snapshot_)
        return;
    blurred_ = blurred_copy(snapshot_);
}

// Corners of the zoomed picture, clockwise from the left top. With w 800 and zoom 0.5 the window
// is 400 and k is 2: level 0 leaves the picture as it is, level 0.5 enlarges it 1.5 times, and
// level 1 enlarges it twice and brings the point centre exactly to c.
std::array<math::Point2<float>, 4> ContainerFaderSceneObject::FaderRenderable::zoom_corners(
    int w, int h, float zoom, float level, const math::Point2<float>& centre, const math::Point2<float>& c)
{
    std::array<math::Point2<float>, 4> corners = {math::Point2<float>(0, 0), math::Point2<float>(float(w), 0),
                                                  math::Point2<float>(float(w), float(h)),
                                                  math::Point2<float>(0, float(h))};
    const long window = std::lround(w * zoom);
    // Also keeps the division below from a zero window, as with a zoom of 0.
    if (zoom == 1.0f || window <= 0)
        return corners; // no window left to zoom into: drawn as taken
    const float k = float(w) / float(window);
    const float n = 1 + (k - 1) * level;
    const float tx = (c.x() - centre.x()) * level * k, ty = (c.y() - centre.y()) * level * k;
    for (auto& p : corners)
        p = math::Point2<float>((p.x() - c.x()) * n + c.x() + tx, (p.y() - c.y()) * n + c.y() + ty);
    return corners;
}

void ContainerFaderSceneObject::FaderRenderable::draw_zoomed(Sexy::Graphics& g, Sexy::Image* image, float alpha)
{
    const int grey = picture_grey(level_);
    const int a = static_cast<int>(std::lround(255 * alpha));
    // Colour and colorizing are both put back at the end, since later drawing shares this
    // Graphics.
    const Sexy::Color saved = g.mColor;
    const bool colorize = g.GetColorizeImages();
    g.SetColor(Sexy::Color(grey, grey, grey, a));
    g.SetColorizeImages(true);
    // The picture is of the screen, whose left top lies at the play area's offset on the layout.
    const math::Point2<int> o = effect_screen_offset();
    // The zoom centre is kept in layout coordinates and the picture starts at 0, so the offset is
    // taken off here and added to the corners again below.
    const math::Point2<float> centre(zoom_centre_.x() - float(o.x()), zoom_centre_.y() - float(o.y()));
    const auto corners = zoom_corners(image->GetWidth(), image->GetHeight(), zoom_, level_, centre, screen_centre());
    const int x0 = o.x() + static_cast<int>(std::lround(corners[0].x())),
              y0 = o.y() + static_cast<int>(std::lround(corners[0].y()));
    const int x1 = o.x() + static_cast<int>(std::lround(corners[2].x())),
              y1 = o.y() + static_cast<int>(std::lround(corners[2].y()));
    // The size is the difference of the rounded edges. The blurred copy is as large as the
    // picture, so both land on the same rectangle.
    g.DrawImage(image, x0, y0, x1 - x0, y1 - y0);
    g.SetColorizeImages(colorize);
    g.SetColor(saved);
}

void ContainerFaderSceneObject::FaderRenderable::take_snapshot()
{
    drop_images();
    // The renderable can outlive its object, whose destructor makes it forget the owner; then
    // there is no scene to look in.
    logic::BaseScene* scene = owner_ ? owner_->owner() : nullptr;
    std::shared_ptr<ContainerSceneObject> container =
        scene ? find_scene_object_named<ContainerSceneObject>(*scene, owner_->container_name()) : nullptr;
    if (container) {
        // The zoom brings the container's clickable middle to the screen centre, the window kept
        // inside the play area.
        math::Point2<int> p = container->position();
        math::Vector2<float> half(container->dimensions().width() / 2.0f, container->dimensions().height() / 2.0f);
        // With an input mask the middle is that of the mask at its offset, not that of the whole
        // container.
        if (const auto& mask = container->input_mask()) {
            const math::Vector2<int>& offset = container->input_offset();
            half = math::Vector2<float>(offset.x() + mask->GetWidth() / 2.0f, offset.y() + mask->GetHeight() / 2.0f);
        }
        float cx = p.x() + half.x(), cy = p.y() + half.y();
        const math::Point2<int> o = effect_screen_offset();
        const math::Dimensions2<int> screen = effect_screen_size();
        const float rx = float(screen.width() + o.x()), ry = float(screen.height() + o.y());
        // The window shown at full zoom, in the proportions of rx to ry. Without an offset, an 800
        // x 600 screen at zoom 0.5 gives 400 x 300, and a centre at x 700 is moved to 600 so that
        // the window ends at 800.
        const float zw = float(std::lround(zoom_ * rx));
        const float zh = float(std::lround(ry * zw / rx));
        if (cx + zw / 2 > rx)
            cx = rx - zw / 2;
        if (cy + zh / 2 > ry)
            cy = ry - zh / 2;
        // Left and top are tested after right and bottom, so they win if the window does not fit
        // between the edges.
        if (cx - zw / 2 < o.x())
            cx = o.x() + zw / 2;
        if (cy - zh / 2 < o.y())
            cy = o.y() + zh / 2;
        zoom_centre_ = math::Point2<float>(cx, cy);
        snapshot_ = container->take_scene_snapshot();
        prepare_snapshot();
    }
    // Without a picture there is nothing to blur or zoom, and the renderable just darkens the
    // screen. The object's own settings are not changed.
    if (!container || !snapshot_) {
        blur_ = false;
        zoom_ = 1;
    }
}

bool ContainerFaderSceneObject::FaderRenderable::snapshot_lost() const
{
    auto* target = dynamic_cast<Sexy::RTImage*>(snapshot_.get());
    // Asks about contents just for a render target; a picture of another kind, or none, is not
    // reported as lost.
    return target && target->contents_changed();
}

void ContainerFaderSceneObject::FaderRenderable::draw(Sexy::Graphics& g)
{
    // Runs on the first draw of a fade and again when the picture was dropped or its render target
    // lost its contents. An inactive fader takes none, nor does one made with no_snapshot_.
    if (!no_snapshot_ && state_ != inactive && (!snapshot_ || snapshot_lost()))
        take_snapshot();
    if (snapshot_) {
        draw_zoomed(g, snapshot_.get(), 1.0f);
        // The blurred copy lies over the sharp picture with the level as its alpha: unseen at 0,
        // half mixed at 0.5, covering it at 1.
        if (blurred_)
            draw_zoomed(g, blurred_.get(), level_);
        return;
    }
    darken_screen(g, darkening_alpha(level_));
}

void ContainerFaderSceneObject::FishEyeRenderable::update(float dt)
{
    // The base goes first because it sets the level the mesh's time is taken from: with a duration
    // of 2 seconds, level 0.875 is 1.75 seconds.
    FaderRenderable::update(dt);
    if (mesh_player_)
        mesh_player_->set_time(duration_ * level_);
}

void ContainerFaderSceneObject::FishEyeRenderable::build_fish_eye()
{
    mesh_player_.reset();
    // Noted before the exits below, so a missing picture or a failed mesh is not tried again on
    // every draw; draw() rebuilds when the picture is another one.
    mesh_source_ = snapshot_.get();
    if (!snapshot_)
        return;
    const int w = snapshot_->GetWidth(), h = snapshot_->GetHeight();
    const math::Point2<int> o = effect_screen_offset(); // the picture is of the screen
    // The centre is measured from the middle of the picture, with y turned to point up: in an 800
    // x 600 picture without an offset, (600, 200) becomes (200, 100).
    const float cx = zoom_centre_.x() - float(o.x()) - float(w / 2);
    const float cy = -(zoom_centre_.y() - float(o.y()) - float(h / 2));
    std::shared_ptr<popcap::a3d::Animation> mesh =
        popcap::a3d::build_fish_eye_animation(snapshot_, cx, cy, 1 - zoom_, duration_, 8.0f, 15, 15);
    if (!mesh)
        return;
    mesh_player_ = std::make_shared<popcap::a3d::AnimationRender>();
    mesh_player_->set_animation(mesh);
    // The mesh may be built in the middle of a fade, after a lost picture, so it starts at the
    // current level and not at 0.
    mesh_player_->set_time(duration_ * level_);
}

void ContainerFaderSceneObject::FishEyeRenderable::draw(Sexy::Graphics& g)
{
    if (state_ != inactive && (!snapshot_ || snapshot_lost()))
        take_snapshot();
    // Compared after the snapshot step, so a picture taken in this draw gets its mesh before
    // anything is drawn.
    if (snapshot_.get() != mesh_source_)
        build_fish_eye();
    if (mesh_player_) {
        // The mesh is drawn without the current translation, which is put back for whatever uses g
        // next.
        const float tx = g.mTransX, ty = g.mTransY;
        g.mTransX = 0;
        g.mTransY = 0;
        mesh_player_->draw(g);
        g.mTransX = tx;
        g.mTransY = ty;
    }
    // The mesh is drawn without the grey of draw_zoomed(), so the darkness is laid over it;
    // without a mesh this is all that is seen.
    darken_screen(g, darkening_alpha(level_));
}

// The object

ContainerFaderSceneObject::ContainerFaderSceneObject() = default;

ContainerFaderSceneObject::ContainerFaderSceneObject(const std::string& container_name, bool opaque_full_screen)
    : ClickNotifyMaterialSceneObject(name_for(container_name), 0), opaque_full_screen_(opaque_full_screen),
      container_name_(container_name)
{}

// The renderable may be held elsewhere and live on, and its pointer back to this object is a plain
// one.
ContainerFaderSceneObject::~ContainerFaderSceneObject()
{
    if (auto r = fader_renderable_.lock())
        r->forget_owner();
}

void ContainerFaderSceneObject::save(io::OStream& out) const
{
    // This number is separate from the one the base writes at the start of its own block, which
    // follows. The fields come in the order the versions added them: the name in 1, zoom and blur
    // in 2, the fish eye in 3, the full-screen flag in 4.
    out.write_i32_le(saved_version);
    ClickNotifyMaterialSceneObject::save(out);
    out.write_string(container_name_);
    out.write_f32_le(zoom_scene_prc_);
    out.write_bool(need_blur_);
    out.write_bool(fish_eye_);
    out.write_bool(opaque_full_screen_);
}

void ContainerFaderSceneObject::load(io::IStream& in)
{
    int32_t version = 0;
    in.read_i32_le(version);
    ClickNotifyMaterialSceneObject::load(in);
    // Fields that an older version lacks keep their present values. Nothing is passed to a living
    // renderable here; create_renderable() does that.
    if (version >= 1)
        in.read_string(container_name_);
    if (version >= 2) {
        in.read_f32_le(zoom_scene_prc_);
        in.read_bool(need_blur_);
    }
    if (version >= 3)
        in.read_bool(fish_eye_);
    if (version >= 4)
        in.read_bool(opaque_full_screen_);
}

RenderableSceneObject::Renderable
ContainerFaderSceneObject::create_renderable(const std::shared_ptr<ObjectResources>& resources)
{
    // An object with a known resource draws as an ordinary one. fader_renderable_ is not set on
    // this path, so the fade calls do not reach the new renderable.
    if (resources && resources->kind(resource_id()) != ObjectResources::unknown)
        return RenderableSceneObject::create_renderable(resources);
    std::shared_ptr<FaderRenderable> r =
        fish_eye_ ? std::make_shared<FishEyeRenderable>(this, false) : std::make_shared<FaderRenderable>(this, false);
    // Must be set before the two setters below, which reach the renderable through this pointer.
    fader_renderable_ = r;
    r->set_deep_level(deep_level());
    r->set_position(math::Point2<int>(0, 0));
    const math::Dimensions2<int> screen = effect_screen_size();
    // Drawing takes its size from the effect screen and not from here, so a fader of 1 x 1 still
    // darkens everything.
    r->set_dimensions(opaque_full_screen_ ? math::Dimensions2<int>(1, 1) : screen);
    r->set_fill_color(Sexy::Color(0, 0, 0, darkening));
    set_zoom_scene_prc(zoom_scene_prc_);
    set_need_blur(need_blur_);
    // In design mode the node shows the fader's size: written over what it holds, else made.
    if (in_design_mode() && properties()) {
        properties::Properties* node = properties()->properties();
        if (auto dimensions = node ? node->find_property("dimensions") : nullptr)
            dimensions->set_value(std::to_string(r->dimensions().width()) + "; " +
                                  std::to_string(r->dimensions().height()));
        else
            properties()->dimensions_value("dimensions", r->dimensions());
    }
    return r;
}

void ContainerFaderSceneObject::set_zoom_scene_prc(float prc)
{
    // Values outside 0 to 1 are pulled to the nearer end. Dropping the images makes the next
    // active draw work out the zoom centre again, which depends on the zoom.
    zoom_scene_prc_ = std::clamp(prc, 0.0f, 1.0f);
    if (auto r = fader_renderable_.lock()) {
        r->set_zoom(zoom_scene_prc_);
        r->drop_images();
    }
}

void ContainerFaderSceneObject::set_need_blur(bool on)
{
    need_blur_ = on;
    if (auto r = fader_renderable_.lock()) {
        r->set_blur(on);
        r->drop_images();
    }
}

// Stops the blinks of the first such object in the scene and looks no further.
void ContainerFaderSceneObject::stop_blinks()
{
    if (logic::BaseScene* scene = owner())
        for (size_t i = 0; i < scene->objects_count(); ++i)
            if (auto blinks = std::dynamic_pointer_cast<BlinksSceneObject>(scene->object_at(unsigned(i)))) {
                blinks->stop_all();
                return;
            }
}

void ContainerFaderSceneObject::start_appearance(float seconds)
{
    stop_blinks();
    if (auto r = fader_renderable_.lock()) {
        // The scene may have changed since the last fade, so opening starts from a new picture.
        r->drop_images();
        r->start(FaderRenderable::appearing, seconds);
    }
}

// Unlike the appearance, this keeps the images, so closing zooms back out of the picture the
// opening showed.
void ContainerFaderSceneObject::start_disappearance(float seconds)
{
    stop_blinks();
    if (auto r = fader_renderable_.lock())
        r->start(FaderRenderable::disappearing, seconds);
}

void ContainerFaderSceneObject::drop_snapshot()
{
    if (auto r = fader_renderable_.lock())
        r->drop_snapshot();
}

} // namespace tovak::popcap_game::kr_engine
