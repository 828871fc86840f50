#pragma once
// The script renderables beyond a picture: a text ("TextRenderable"), a panel of spots from the
// property tree ("SpotsPanelRenderable"), a button made of spots ("ButtonRenderable") and a drawing
// by a script function. The text's and the panel's own settings act on the live renderable only; the
// base's stored state is applied to every new one.
#include "game/engine/objects/SceneObjectRenderable.h"
#include "game/engine/scripting/LuaRenderableWrapperBase.h"

#include <functional>
#include <memory>
#include <string>

namespace tovak::popcap {
class PopCapPropertyHolder;
}

namespace tovak::popcap_game {
class LuaMatching;
class LuaRectangle;
} // namespace tovak::popcap_game

namespace tovak::popcap_game::gui {
class ButtonWithSpots;
}

namespace tovak::popcap_game::kr_engine {

class LuaGraphicsWrapper;
class SpotsPanelSceneObjectRenderable;
class TextSceneObjectRenderable;

// "center" 1, "right" 2, anything else 0; the vertical names "center" 1, "bottom" 2.
int renderable_h_align(const std::string& name);
int renderable_v_align(const std::string& name);

class LuaTextRenderableWrapper : public LuaRenderableWrapperBase {
public:
    explicit LuaTextRenderableWrapper(logic::BaseGame* game) : game_(game) {}

    std::shared_ptr<SceneObjectRenderableInterface> create_renderable() override;
    logic::ActionDispatcher* actions_dispatcher() const override;
    void release() override;

    void set_text_key(const std::string& key);
    void set_text_key(const std::string& key, const LuaMatching* matching);
    void set_font(const std::string& id);
    void set_text_color(int red, int green, int blue, int alpha = 255);
    void set_max_width(unsigned width);
    void set_line_offset(int offset);
    void set_lines_h_align(const std::string& name);
    void set_h_align(const std::string& name);
    void set_v_align(const std::string& name);
    void set_dimensions(const math::Dimensions2<int>& size);
    // Left and top of the laid-out text on screen, its width and height; zero without a live text.
    LuaRectangle bounding_box() const;

private:
    logic::BaseGame* game_;
    std::weak_ptr<TextSceneObjectRenderable> text_;
};

class LuaSpotsPanelRenderableWrapper : public LuaRenderableWrapperBase {
public:
    LuaSpotsPanelRenderableWrapper(logic::BaseGame* game, std::string name) : game_(game), name_(std::move(name)) {}

    std::shared_ptr<SceneObjectRenderableInterface> create_renderable() override;
    logic::ActionDispatcher* actions_dispatcher() const override;
    void release() override;

    void set_text_key_for_spot(const std::string& spot, const std::string& key);
    void set_h_align(const std::string& name);
    void set_v_align(const std::string& name);
    void set_dimensions(const math::Dimensions2<int>& size);

private:
    logic::BaseGame* game_;
    std::string name_;
    std::weak_ptr<SpotsPanelSceneObjectRenderable> panel_;
};

// A button made of the spots its property node lists under "button_spots". It is a control on
// screen exactly while its renderable is live and fully opaque; otherwise a snapshot of it is drawn.
class LuaButtonRenderableWrapper : public LuaRenderableWrapperBase {
public:
    class ButtonRenderable : public SceneObjectRenderable {
    public:
        ButtonRenderable(std::weak_ptr<gui::ButtonWithSpots> control, int control_layer, int priority,
                         logic::ActionDispatcher* dispatcher);
        void update(float dt) override;
        void draw(Sexy::Graphics& g) override;
        using SceneObjectRenderable::set_position;
        void set_position(const math::Point2<float>& p) override;
        math::Dimensions2<int> dimensions() override;
        bool hit_test(const math::Point2<int>& point) override;
        void on_kill() override; // the control leaves the screen
        void drop_snapshot() { set_image(nullptr); }

    private:
        void attach_control(gui::ButtonWithSpots& control);

        std::weak_ptr<gui::ButtonWithSpots> control_;
        int control_layer_;
        int priority_;
        logic::ActionDispatcher* dispatcher_;
    };

    // A click function that fails is called again at the next click.
    LuaButtonRenderableWrapper(logic::BaseGame* game, const std::string& path, std::function<void()> on_click);
    ~LuaButtonRenderableWrapper() override;

    std::shared_ptr<SceneObjectRenderableInterface> create_renderable() override;
    logic::ActionDispatcher* actions_dispatcher() const override;
    void release() override;

    // Makes the spots anew from a list of names ("text", "image_1", ...; the kind is the name without
    // its number), each read under the button's path, "/spots/" and the name.
    void rebuild_spots(const std::string& list);
    gui::ButtonWithSpots& control() const { return *control_; }

private:
    logic::BaseGame* game_;
    std::string path_;
    std::shared_ptr<popcap::PopCapPropertyHolder> holder_;
    std::shared_ptr<gui::ButtonWithSpots> control_;
    int control_layer_ = 1;
    int priority_ = 0;
    std::weak_ptr<ButtonRenderable> button_;
};

// A renderable whose drawing is a function given the script's graphics, moved to its position.
class LuaPrimitiveRenderableWrapper : public LuaRenderableWrapperBase {
public:
    using DrawFunction = std::function<void(LuaGraphicsWrapper&)>;

    // A draw function that fails is not called again.
    LuaPrimitiveRenderableWrapper(logic::ActionDispatcher* dispatcher, DrawFunction draw);

    std::shared_ptr<SceneObjectRenderableInterface> create_renderable() override;
    logic::ActionDispatcher* actions_dispatcher() const override { return dispatcher_; }
    void release() override;

private:
    logic::ActionDispatcher* dispatcher_;
    DrawFunction draw_;
};

} // namespace tovak::popcap_game::kr_engine
