/*
 * Connects a frame's saved state to the renderable that draws it. The constructor or load() fills
 * the container's name, the button's tooltip and style, and the placement. create_renderable()
 * builds the renderable from these fields and hands it callbacks that lead back here to close the
 * container or play a sound. attach() and detach() build and release the renderable's frame, and
 * pointer events and later moves are passed on to it whenever it exists.
 */
#include "game/engine/objects/ContainerFrameSceneObject.h"

#include "game/engine/base/data/LevelPaths.h"
#include "game/engine/objects/ContainerSceneObject.h"
#include "game/engine/objects/ObjectScene.h"
#include "game/engine/support/ContainerFrameRenderable.h"

#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"
#include "tovak/popcap/gui/Loaders.h"

namespace tovak::popcap_game::kr_engine {

namespace {

// The frame's pictures come from the resources of the frame's scene.
class SceneImageLoader : public popcap::ImageLoader {
public:
    // Held weakly, so the loader inside a renderable does not keep the resources alive; once they
    // are gone, load() returns a null image.
    explicit SceneImageLoader(std::weak_ptr<ObjectResources> resources) : resources_(std::move(resources)) {}
    std::shared_ptr<Sexy::Image> load(const std::string& name) override
    {
        auto resources = resources_.lock();
        return resources ? resources->image(name) : nullptr;
    }

private:
    std::weak_ptr<ObjectResources> resources_;
};

} // namespace

// The placement is kept twice, in the object's own fields, which create_renderable() and save()
// read, and in the base object, so both have to start equal.
ContainerFrameSceneObject::ContainerFrameSceneObject(const std::string& container_name, const std::string& tooltip,
                                                     const std::string& style, const math::Point2<int>& position,
                                                     const math::Dimensions2<int>& dimensions)
    : MaterialSceneObject(frame_object_name(container_name), 0), container_name_(container_name),
      close_button_tooltip_(tooltip), close_button_style_(style), frame_position_(position),
      frame_dimensions_(dimensions)
{
    // Set by code: the position stays as set and travels with the saved game.
    set_position_saveable(true);
    RenderableSceneObject::set_position(position);
    RenderableSceneObject::set_dimensions(dimensions);
}

// Null when there is no renderable yet or it is of another type, which is why callers test the
// result before using it.
ContainerFrameRenderable* ContainerFrameSceneObject::frame_renderable() const
{
    return dynamic_cast<ContainerFrameRenderable*>(renderable().get());
}

// Updates the field, the base object and the live renderable together. Without a renderable the
// field is enough, because create_renderable() starts from it.
void ContainerFrameSceneObject::set_frame_position(const math::Point2<int>& p)
{
    frame_position_ = p;
    RenderableSceneObject::set_position(p);
    if (ContainerFrameRenderable* r = frame_renderable())
        r->set_position(p);
}

void ContainerFrameSceneObject::set_frame_dimensions(const math::Dimensions2<int>& d)
{
    frame_dimensions_ = d;
    RenderableSceneObject::set_dimensions(d);
    if (ContainerFrameRenderable* r = frame_renderable())
        r->set_area(d.width(), d.height());
}

// The container is looked up by name at each call, so no pointer to it can go stale. Without a
// scene or a container of that name nothing happens.
void ContainerFrameSceneObject::close_container()
{
    if (logic::BaseScene* scene = owner())
        if (auto c = find_scene_object_named<ContainerSceneObject>(*scene, container_name_))
            c->close(true, true, false);
}

RenderableSceneObject::Renderable
ContainerFrameSceneObject::create_renderable(const std::shared_ptr<ObjectResources>& resources)
{
    // The callbacks hold a weak reference to the object's cell instead of this, since the
    // renderable is shared and may outlive the object. Both an expired cell and an emptied one
    // make them do nothing.
    std::weak_ptr<MaterialSceneObject*> self = material_self();
    auto frame = std::make_shared<ContainerFrameRenderable>(
        container_name_, close_button_tooltip_, close_button_style_,
        math::Point2<float>(float(frame_position_.x()), float(frame_position_.y())), frame_dimensions_,
        std::make_shared<SceneImageLoader>(resources), deep_level(), [self] {
            if (auto cell = self.lock(); cell && *cell)
                static_cast<ContainerFrameSceneObject*>(*cell)->close_container();
        });
    frame->set_sound_player([self](const std::string& sound) {
        if (auto cell = self.lock(); cell && *cell)
            if (ObjectScene* scene = object_scene(**cell))
                scene->play_sound(sound, true);
    });
    return frame;
}

// The ids are worked out from the tooltip and style alone, so they can be listed before a
// renderable exists. They have to be the same two values that create_renderable() passes on.
void ContainerFrameSceneObject::collect_resources(ResourceList& list)
{
    MaterialSceneObject::collect_resources(list);
    for (const std::string& id : ContainerFrameRenderable::picture_ids(close_button_tooltip_, close_button_style_))
        list.emplace_back(BasicStrDup(id), visible_objects_resources);
}

void ContainerFrameSceneObject::attach()
{
    MaterialSceneObject::attach();
    if (ContainerFrameRenderable* r = frame_renderable())
        r->build_frame();
}

void ContainerFrameSceneObject::detach()
{
    MaterialSceneObject::detach();
    if (ContainerFrameRenderable* r = frame_renderable())
        r->release_frame();
}

void ContainerFrameSceneObject::on_mouse_over()
{
    MaterialSceneObject::on_mouse_over();
    if (ContainerFrameRenderable* r = frame_renderable())
        r->on_button_activated();
}

void ContainerFrameSceneObject::on_mouse_leave()
{
    MaterialSceneObject::on_mouse_leave();
    if (ContainerFrameRenderable* r = frame_renderable())
        r->on_button_deactivated();
}

// The press goes to the renderable alone, without a call to the base class; on_click() later ends
// the pressed state.
void ContainerFrameSceneObject::on_press(const math::Point2<int>&)
{
    if (ContainerFrameRenderable* r = frame_renderable())
        r->on_button_selected();
}

void ContainerFrameSceneObject::on_click(const math::Point2<int>& point)
{
    MaterialSceneObject::on_click(point);
    if (ContainerFrameRenderable* r = frame_renderable())
        r->on_button_deselected();
}

const BasicStrDup& ContainerFrameSceneObject::cursor_name() const
{
    // A static, because the function returns a reference that has to stay valid after the call.
    static const BasicStrDup hand(std::string("hand"));
    return hand;
}

// The order is the format: load() reads the same sequence. The style comes last because it is the
// part that older data lacks.
void ContainerFrameSceneObject::save(io::OStream& out) const
{
    out.write_i32_le(version);
    MaterialSceneObject::save(out);
    out.write_string(container_name_);
    out.write_string(close_button_tooltip_);
    out.write_i32_le(frame_position_.x());
    out.write_i32_le(frame_position_.y());
    out.write_i32_le(frame_dimensions_.width());
    out.write_i32_le(frame_dimensions_.height());
    out.write_string(close_button_style_);
}

void ContainerFrameSceneObject::load(io::IStream& in)
{
    const int32_t stored = io::read_block_version(in, "ContainerFrameSceneObject", version);
    MaterialSceneObject::load(in);
    in.read_string(container_name_);
    in.read_string(close_button_tooltip_);
    int32_t v[4] = {0, 0, 0, 50};
    for (int32_t& x : v)
        in.read_i32_le(x);
    frame_position_ = {v[0], v[1]};
    frame_dimensions_ = {v[2], v[3]};
    // Cleared first, so that loading version 0 into an object that already had a style does not
    // keep the old one.
    close_button_style_.clear();
    if (stored > 0)
        in.read_string(close_button_style_);
}

} // namespace tovak::popcap_game::kr_engine
