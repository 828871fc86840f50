#pragma once
// The title's interface panel: the engine's panel with a 3-D mirror button, whose click runs the
// action list of "root/gui/interface/mirror/actions", and a 3-D game-menu button of
// "root/gui/interface/menu"; both go onto the in-game screen's control layer 1 rather than into
// the panel.
#include "game/gui/engine/InterfaceControl.h"

#include <memory>

namespace tovak::popcap {
class Animation3dButtonProp;
}

namespace tovak::popcap_game::velmora {

class VLInterfaceControl : public kr_engine::InterfaceControl {
public:
    static constexpr const char* mirror_path = "root/gui/interface/mirror";
    static constexpr const char* menu_path = "root/gui/interface/menu";

    VLInterfaceControl();
    ~VLInterfaceControl() override;

    // The engine's panel, then, with a game, a new mirror button on layer 1 at its "deep_level"
    // (2 when absent); without one, no mirror button.
    void rebuild() override;
    // A playing 3-D button of the menu node with the "game_menu" sounds.
    std::shared_ptr<popcap::Control> make_menu_button() override;
    // "attach_control" with the button on layer 1, priority 2.
    void add_panel_child(popcap::Control* control) override;
    // Runs the mirror's action list with the current scene; nothing without a game or a scene.
    void on_mirror_click();

    const std::shared_ptr<popcap::Animation3dButtonProp>& mirror_button() const { return mirror_button_; }

private:
    std::shared_ptr<popcap::Animation3dButtonProp> make_button(const char* path, const char* sound);
    void attach(popcap::Control* control, int priority);

    std::shared_ptr<popcap::Animation3dButtonProp> mirror_button_;
};

} // namespace tovak::popcap_game::velmora
