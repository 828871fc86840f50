#pragma once
// The base of the in-game screens. Its root control holds, bottom to top, the input handler (which
// hands pointer, touch and key input to the scene input handlers of the running game), render layer
// 0, the controls layer, render layer 1 and render layer 2. Objects of the game reach it only through
// the session's actions: "add_renderable", "attach_control", "attach_input_handler",
// "detach_input_handler", "add_zoom_block", "remove_zoom_block" and
// "ignore_touch_begin_drag_radius".
//
// Control layers (attach_control): 0 render layer 0, 1 the controls layer, 2 render layer 1, 3 render
// layer 2; show_control_layer and freeze_control_layer take 0, 1 and anything above as 2, so render
// layer 2 is never hidden or frozen through them. Render layers (renderables, sub-layer settings,
// clips, zoom blocks): 0, 1, 2.
#include "game/render/RenderLayers.h"

#include "tovak/Box2.h"
#include "tovak/Point2.h"
#include "tovak/popcap/gui/BasicScreen.h"
#include "tovak/popcap/gui/Control.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tovak::popcap_game {
class BaseRenderable;
}

namespace tovak::popcap_game::logic {
struct BaseAction;
class BaseInputHandler;
class PacketActionRegistrator;
} // namespace tovak::popcap_game::logic

namespace tovak::popcap_game::gui {

class GameScreenSystem;

// One render layer of the screen: its draw list gathers the time it is advanced by and spends it
// when drawn, so a layer that is not drawn catches up at once when it is drawn again.
class RenderLayerControl : public popcap::Control {
public:
    RenderLayerControl() = default;
    ~RenderLayerControl() override;

    void advance(float seconds) { pending_seconds_ += seconds; }
    float pending_seconds() const { return pending_seconds_; }
    void draw(Sexy::Graphics& g) override;
    void on_detached() override; // releases every renderable
    RenderLayers& layers() { return layers_; }

private:
    RenderLayers layers_;
    float pending_seconds_ = 0;
};

class BaseGameScreen : public popcap::BasicScreen {
public:
    class InputHandler : public popcap::Control {
    public:
        explicit InputHandler(BaseGameScreen& screen) : screen_(screen) {}
        ~InputHandler() override;

        popcap::EventInterest wants_event(const popcap::events::Event& e) override;
        popcap::EventResult process_event(const popcap::events::Event& e) override;

        void attach(logic::BaseInputHandler* handler);
        void detach(logic::BaseInputHandler* handler);
        const std::vector<logic::BaseInputHandler*>& handlers() const { return handlers_; }
        const math::Point2<int>& cursor() const { return cursor_; }
        bool ignores_drag_radius() const { return ignore_drag_radius_; }
        void set_ignore_drag_radius() { ignore_drag_radius_ = true; }

    private:
        bool takes_input() const;

        BaseGameScreen& screen_;
        math::Point2<int> cursor_{0, 0};
        bool ignore_drag_radius_ = false;
        std::vector<logic::BaseInputHandler*> handlers_; // not owned, in the order attached
    };

    explicit BaseGameScreen(GameScreenSystem& system);
    ~BaseGameScreen() override;

    void update() override;
    // Lays the screen out and puts the input handler and the four layers into the root control,
    // sized to the screen, enabled and without a show or hide effect on the controls layer.
    virtual void attach_layers();
    virtual void detach_layers();

    // The most recently made game screen; null once it is gone.
    static BaseGameScreen* instance();
    // The game screen system the screen belongs to (null for another system or none).
    static GameScreenSystem* screen_system_of(const screens::Screen& screen);
    GameScreenSystem& game_screen_system() const { return system_; }

    popcap::Control& controls_layer() const { return *controls_layer_; }
    InputHandler& input_handler() const { return *input_handler_; }
    // Render layer 0, 1 or 2; null for another index.
    RenderLayerControl* render_layer(int index) const;

    void show_control_layer(int index, bool visible);
    void freeze_control_layer(int index, bool frozen);
    // Index 0 to 3 as above; the layer's children without a priority come first, then the others by
    // ascending priority (equal ones in their previous order).
    void attach_control(popcap::Control* control, int index, int priority);
    void sort_layer_children(popcap::Control& layer);

    void add_renderable(int render_layer, const std::shared_ptr<BaseRenderable>& renderable, int sub);
    // 2147483646 for an unknown render layer.
    int sub_layer_min_priority(int render_layer, int sub) const;
    void set_sub_layer_min_priority(int render_layer, int sub, int value);
    void push_clip_rect(int render_layer, int sub, const math::Box2<int>& rect, int min_deep_level, int max_deep_level,
                        bool transform);
    void pop_clip_rect(int render_layer, int sub);
    void sub_layer_renderables(int render_layer, int sub, RenderLayers::Renderables& out) const;
    // Two equal boxes remove the named block.
    void add_zoom_block(int render_layer, const std::string& name, const math::Box2<float>& source,
                        const math::Box2<float>& target, int sub, int min_deep_level, int max_deep_level);
    void remove_zoom_block(int render_layer, int sub, const std::string& name);

    void handle_action(const logic::BaseAction& action);

private:
    popcap::Control* control_layer(int index) const; // 0 to 3
    popcap::Control* shown_layer(int index) const;   // 0, 1, else 2
    void size_to_screen();

    GameScreenSystem& system_;
    std::shared_ptr<InputHandler> input_handler_;
    std::unique_ptr<RenderLayerControl> render_layer_0_;
    std::unique_ptr<popcap::Control> controls_layer_;
    std::unique_ptr<RenderLayerControl> render_layer_1_;
    std::unique_ptr<RenderLayerControl> render_layer_2_;
    std::map<popcap::Control*, std::map<Sexy::Widget*, int>> child_priorities_;
    std::unique_ptr<logic::PacketActionRegistrator> actions_;
};

} // namespace tovak::popcap_game::gui
