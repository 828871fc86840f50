#pragma once
// The frame around an opened container's close-up, named "container/frame/" + the container's name:
// a clickable object whose frame renderable draws the border and the close button. The pointer's
// hover, press and click go to the renderable, whose close button closes the container. The
// container makes it at its first opening and moves and resizes it later.
#include "game/engine/objects/MaterialSceneObject.h"

#include <string>

namespace tovak::popcap_game::kr_engine {

class ContainerFrameRenderable;

class ContainerFrameSceneObject : public MaterialSceneObject {
public:
    static constexpr int32_t version = 1;

    ContainerFrameSceneObject() = default;
    ContainerFrameSceneObject(const std::string& container_name, const std::string& tooltip, const std::string& style,
                              const math::Point2<int>& position, const math::Dimensions2<int>& dimensions);

    // Version 1 adds the close button's style; version 0 reads with an empty one.
    void save(io::OStream& out) const override;
    void load(io::IStream& in) override;
    const char* class_name() const override { return "class tovak::popcap_game::kr_engine::ContainerFrameSceneObject"; }
    void attach() override;
    void detach() override;
    Renderable create_renderable(const std::shared_ptr<ObjectResources>& resources) override;
    // Its own pictures and the frame's and close button's, which it draws as soon as it is shown.
    void collect_resources(ResourceList& list) override;
    void on_mouse_over() override;
    void on_mouse_leave() override;
    void on_press(const math::Point2<int>& point) override;
    void on_click(const math::Point2<int>& point) override;
    const BasicStrDup& cursor_name() const override; // always "hand"

    static std::string frame_object_name(const std::string& container) { return "container/frame/" + container; }
    static std::string name_for(const std::string& container) { return frame_object_name(container); }

    const math::Point2<int>& frame_position() const { return frame_position_; }
    const math::Dimensions2<int>& frame_dimensions() const { return frame_dimensions_; }
    void set_frame_position(const math::Point2<int>& p);
    void set_frame_dimensions(const math::Dimensions2<int>& d);
    const std::string& container_name() const { return container_name_; }
    const std::string& close_button_tooltip() const { return close_button_tooltip_; }
    const std::string& close_button_style() const { return close_button_style_; }
    // The close button's click: closes the container by the player, with its fade.
    void close_container();

private:
    ContainerFrameRenderable* frame_renderable() const;

    std::string container_name_;
    std::string close_button_tooltip_;
    std::string close_button_style_;
    math::Point2<int> frame_position_{0, 0};
    math::Dimensions2<int> frame_dimensions_{50, 50};
};

} // namespace tovak::popcap_game::kr_engine
