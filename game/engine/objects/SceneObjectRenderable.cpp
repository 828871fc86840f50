/*
 * Draws and hit-tests a scene object's picture together with its shadow and contour. The image
 * part holds the authoritative transformation: the getters read it, the setters pass changes on to
 * the shadow, and the contour copies it at each draw. Whatever needs the picture itself goes
 * through ensure_loaded() first, while after_update() undoes that load for an invisible lazy
 * renderable. Position, scale and colour can thus be set before any picture is there.
 */
#include "game/engine/objects/SceneObjectRenderable.h"

#include "game/engine/objects/objects_local.h"

#include "properties/popcap/PopCapPropertyHolder.h"
#include "sexy/Image.h"

#include <algorithm>

namespace tovak::popcap_game::kr_engine {

// The contour

SceneObjectRenderable::ContourRenderable::ContourRenderable(std::shared_ptr<Sexy::Image> contour,
                                                            const math::Point2<float>& offset,
                                                            const SceneObjectRenderable& owner)
    : offset_(offset), owner_(owner)
{
    image = std::move(contour);
}

// Pulls the owner's state instead of being told of changes, so the setters need not know about the
// contour. With the image at x 100, an offset of -3 and a scale of 2, the contour lies at x 94.
void SceneObjectRenderable::ContourRenderable::bring_up_to_date()
{
    const float s = owner_.scale();
    const math::Point2<float> p = owner_.position();
    set_position({p.x() + offset_.x() * s, p.y() + offset_.y() * s});
    set_scale(owner_.scale_x(), owner_.scale_y());
    const math::Point2<float> c = owner_.rotation_center();
    // The centre is counted from the part's own top-left, so the offset is taken off to turn both
    // about the same point: a centre of (20, 20) with the offset (-3, -3) becomes (23, 23).
    set_rotation(owner_.angle(), c.x() - offset_.x(), c.y() - offset_.y());
    set_color(owner_.color());
    draw_mode = owner_.image_part_.draw_mode;
}

void SceneObjectRenderable::ContourRenderable::draw(Sexy::Graphics& g)
{
    bring_up_to_date();
    ObjectImagePart::draw(g);
}

// Construction

SceneObjectRenderable::SceneObjectRenderable(std::shared_ptr<Sexy::Image> image, std::shared_ptr<Sexy::Image> shadow,
                                             popcap::PopCapPropertyHolder* holder, int deep_level)
    : self_(std::make_shared<SceneObjectRenderable*>(this))
{
    image_part_.image = std::move(image);
    shadow_part_.image = std::move(shadow);
    // Needs self_, which the initialiser list has already filled, since the updater takes a weak
    // reference to it.
    bind_holder(holder);
    set_deep_level(deep_level);
}

SceneObjectRenderable::SceneObjectRenderable(std::shared_ptr<Sexy::Image> image, int deep_level)
    : SceneObjectRenderable(std::move(image), nullptr, nullptr, deep_level)
{}

// Only the ids are kept here; loaded_ starts false, against its default, so that the first use
// fetches the pictures.
SceneObjectRenderable::SceneObjectRenderable(std::string image_id, std::string shadow_id,
                                             popcap::PopCapPropertyHolder* holder, int deep_level,
                                             std::shared_ptr<ObjectImageLoader> loader)
    : image_id_(std::move(image_id)), shadow_id_(std::move(shadow_id)), loader_(std::move(loader)), lazy_(true),
      loaded_(false), self_(std::make_shared<SceneObjectRenderable*>(this))
{
    bind_holder(holder);
    set_deep_level(deep_level);
}

SceneObjectRenderable::~SceneObjectRenderable() { *self_ = nullptr; }

void SceneObjectRenderable::bind_holder(popcap::PopCapPropertyHolder* holder)
{
    if (!holder)
        return;
    // The updater can outlive this renderable, so it holds the cell weakly instead of capturing
    // this. It does nothing once the cell is gone or the destructor has nulled the pointer in it.
    std::weak_ptr<SceneObjectRenderable*> self = self_;
    holder->position_value("shadow_offset", math::Point2<int>(),
                           properties::make_point_updater([self](const math::Point2<int>& p) {
                               if (auto cell = self.lock(); cell && *cell)
                                   (*cell)->set_shadow_offset({p.x(), p.y()});
                           }));
}

// Lazy images

void SceneObjectRenderable::ensure_loaded()
{
    // Renderables built from ready images are not lazy and leave here, as does a lazy one without
    // a loader, whose pictures stay empty.
    if (!lazy_ || loaded_ || !loader_)
        return;
    if (!image_id_.empty()) {
        image_part_.image = loader_->load(image_id_);
        // The size can only be recorded once a picture has arrived, and only if both the path and
        // the manager of the target were given.
        if (image_part_.image && !auto_dimensions_path_.empty() && !auto_dimensions_manager_.empty()) {
            popcap::PopCapPropertyHolder holder(auto_dimensions_path_, auto_dimensions_manager_);
            const int w = image_part_.image->GetWidth(), h = image_part_.image->GetHeight();
            holder.dimensions_value("dimensions", math::Dimensions2<int>(w, h));
            // Sets the value explicitly as well, in the "width; height" text form: a picture of 64
            // by 32 gives "64; 32".
            if (holder.properties())
                holder.get_property("dimensions", "", {})->set_value(std::to_string(w) + "; " + std::to_string(h));
        }
    }
    if (!shadow_id_.empty())
        shadow_part_.image = loader_->load(shadow_id_);
    // Set even when the loader returned nothing, so a missing picture is not requested again at
    // every draw; the next try comes after an invisible update has reset the flag.
    loaded_ = true;
}

void SceneObjectRenderable::after_update()
{
    // Pictures put in with set_image() or set_shadow_image() are dropped here too, and the next
    // use loads by id again. The contour is kept.
    if (!is_visible() && lazy_ && loaded_) {
        image_part_.image.reset();
        shadow_part_.image.reset();
        loaded_ = false;
    }
}

const std::shared_ptr<Sexy::Image>& SceneObjectRenderable::image()
{
    ensure_loaded();
    return image_part_.image;
}

const std::shared_ptr<Sexy::Image>& SceneObjectRenderable::shadow_image()
{
    ensure_loaded();
    return shadow_part_.image;
}

// Drawing

void SceneObjectRenderable::draw(Sexy::Graphics& g)
{
    ensure_loaded();
    if (draw_shadow_)
        shadow_part_.draw(g);
    if (contour_)
        contour_->draw(g);
    image_part_.draw(g);
}

// Transformation, mirrored onto the shadow

void SceneObjectRenderable::place_shadow()
{
    // Has to run after every change of position, scale or shadow offset, as the result depends on
    // all three. An image at (100, 50) with scale 2 and the offset (4, 6) puts the shadow at (108,
    // 62).
    const math::Point2<float> p = image_part_.position_f();
    shadow_part_.set_position({p.x() + image_part_.scale_x() * static_cast<float>(shadow_offset_.x()),
                               p.y() + image_part_.scale_y() * static_cast<float>(shadow_offset_.y())});
}

// Both go through set_position() so that the shadow moves along.
void SceneObjectRenderable::set_x(float x) { set_position(math::Point2<float>(x, image_part_.position_f().y())); }
void SceneObjectRenderable::set_y(float y) { set_position(math::Point2<float>(image_part_.position_f().x(), y)); }

void SceneObjectRenderable::set_scale(float sx, float sy)
{
    image_part_.set_scale(sx, sy);
    shadow_part_.set_scale(sx, sy);
    // Comes after the image part has its new scale, because place_shadow() reads the scale from
    // there.
    place_shadow();
}

void SceneObjectRenderable::set_position(const math::Point2<int>& p)
{
    set_position(math::Point2<float>(static_cast<float>(p.x()), static_cast<float>(p.y())));
}

void SceneObjectRenderable::set_position(const math::Point2<float>& p)
{
    image_part_.set_position(p);
    place_shadow();
}

void SceneObjectRenderable::set_shadow_offset(const math::Vector2<int>& offset)
{
    shadow_offset_ = offset;
    place_shadow();
}

void SceneObjectRenderable::set_alpha(float alpha)
{
    image_part_.set_alpha(alpha);
    shadow_part_.set_alpha(alpha);
}

void SceneObjectRenderable::set_color(const Sexy::Color& color)
{
    image_part_.set_color(color);
    // The shadow follows only the opacity and never the tint: an alpha of 128 becomes about 0.5.
    shadow_part_.set_alpha(color.mAlpha / 255.0f);
}

void SceneObjectRenderable::set_angle(float angle, float cx, float cy)
{
    image_part_.set_rotation(angle, cx, cy);
    // The same point seen from the shadow's top-left, so that both turn together: a centre of (20,
    // 20) with the shadow offset (4, 6) becomes (16, 14).
    shadow_part_.set_rotation(angle, cx - static_cast<float>(shadow_offset_.x()),
                              cy - static_cast<float>(shadow_offset_.y()));
}

void SceneObjectRenderable::set_draw_mode(int mode)
{
    image_part_.draw_mode = mode;
    shadow_part_.draw_mode = mode;
}

void SceneObjectRenderable::set_color_operation(int operation)
{
    image_part_.color_operation = operation;
    shadow_part_.color_operation = operation;
}

void SceneObjectRenderable::set_alpha_operation(int operation)
{
    image_part_.alpha_operation = operation;
    shadow_part_.alpha_operation = operation;
}

math::Point2<int> SceneObjectRenderable::int_position() const { return image_part_.position(); }

math::Dimensions2<int> SceneObjectRenderable::dimensions()
{
    ensure_loaded();
    // The picture's own size, not multiplied by the scale; without a picture it is a
    // default-constructed size.
    dimensions_ = image_part_.image
                      ? math::Dimensions2<int>(image_part_.image->GetWidth(), image_part_.image->GetHeight())
                      : math::Dimensions2<int>();
    return dimensions_;
}

bool SceneObjectRenderable::is_ready()
{
    ensure_loaded();
    return image_part_.image != nullptr;
}

// Click tests

bool SceneObjectRenderable::test_pixel(const math::Point2<int>& point)
{
    ensure_loaded();
    if (!image_part_.image)
        return false;
    const math::Point2<int> origin = int_position();
    // In 64 bits: a point far off stays far off.
    float dx = static_cast<float>(int64_t(point.x()) - origin.x()),
          dy = static_cast<float>(int64_t(point.y()) - origin.y());
    const float sx = image_part_.scale_x(), sy = image_part_.scale_y();
    // Undoes the scale before the rotation, because the rotation centre is in unscaled picture
    // pixels. At scale 2, a point 51 pixels right of the origin gives 25.5, rounded to column 26.
    if (sx != 1.0f || sy != 1.0f) {
        // A zero or negative scale counts as a miss, which also keeps the divisions below from
        // dividing by zero.
        if (sx <= 0 || sy <= 0)
            return false;
        dx = static_cast<float>(round_half_away(dx / sx));
        dy = static_cast<float>(round_half_away(dy / sy));
    }
    if (image_part_.angle() != 0.0f) {
        const math::Point2<float> c = image_part_.rotation_center();
        // Turns the point back by the negative angle about the centre, so the unrotated picture
        // can be looked up.
        const math::Vector2<float> v = rotate_vector({dx - c.x(), dy - c.y()}, -image_part_.angle());
        dx = static_cast<float>(round_half_away(v.x() + c.x()));
        dy = static_cast<float>(round_half_away(v.y() + c.y()));
    }
    return image_hit_test(image_part_.image.get(), {static_cast<int>(dx), static_cast<int>(dy)});
}

bool SceneObjectRenderable::hit_test(const math::Point2<int>& point) { return test_pixel(screen_to_local(point)); }

bool SceneObjectRenderable::hit_test_untransformed(const math::Point2<int>& point) { return test_pixel(point); }

// Settings

void SceneObjectRenderable::set_auto_dimensions_target(std::string path, std::string manager_id)
{
    // Only stores the target; the size is written by the next load, so this has to be called
    // before the first use to catch that one.
    auto_dimensions_path_ = std::move(path);
    auto_dimensions_manager_ = std::move(manager_id);
}

void SceneObjectRenderable::set_contour(const std::string& name, std::shared_ptr<Sexy::Image> contour,
                                        const math::Point2<float>& offset)
{
    contour_name_ = name;
    // The contour keeps a reference to this renderable and so must not outlive it.
    contour_ = std::make_shared<ContourRenderable>(std::move(contour), offset, *this);
    contour_->bring_up_to_date();
}

void SceneObjectRenderable::clear_contour()
{
    contour_name_.clear();
    contour_.reset();
}

} // namespace tovak::popcap_game::kr_engine
