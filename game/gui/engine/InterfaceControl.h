#pragma once
// The panel shown over the scene during play: a background picture, pictures held to the window's
// edges ("spots") and the button that asks for the pause menu, all read from "root/gui/interface"
// in the common property manager. It also answers the custom actions "show_interface" and
// "hide_interface", which show or hide the in-game screen's control layer 1 (the panel's parent)
// at once or sliding, and keeps the game's balance of them so that a game attached again shows
// its layer as it was left.
#include "properties/popcap/PopCapPropertyHolder.h"
#include "tovak/Point2.h"
#include "tovak/popcap/gui/Control.h"

#include <memory>
#include <string>
#include <vector>

namespace Sexy {
class Graphics;
class Image;
} // namespace Sexy

namespace tovak::popcap {
class ControlVisibilityChangeEffect;
}

namespace tovak::popcap_game::logic {
class BaseAction;
class BaseGame;
class PacketActionRegistrator;
} // namespace tovak::popcap_game::logic

namespace tovak::popcap_game::kr_engine {

class PropButtonsWithSpots;

// A control that knows the game it belongs to.
class BaseInterfaceControl : public popcap::Control {
public:
    BaseInterfaceControl();
    ~BaseInterfaceControl() override;

    // Builds the control anew for the game it now has.
    virtual void rebuild() = 0;

    // Stores the game (not owned; null for none) and rebuilds.
    void set_game(logic::BaseGame* game);
    logic::BaseGame* game() const { return game_; }

private:
    logic::BaseGame* game_ = nullptr;
};

class InterfaceControl : public BaseInterfaceControl {
public:
    struct Spot {
        std::shared_ptr<Sexy::Image> image; // empty for an empty or unknown id
        math::Point2<int> offset;
        int v_side = 0; // 0 from the top, 1 from the bottom
        int h_side = 0; // 0 from the left, 1 from the right
        std::shared_ptr<popcap::PopCapPropertyHolder> holder;
    };

    InterfaceControl();
    ~InterfaceControl() override;

    // Enables the panel and drops its background picture; with a game, makes the menu button, the
    // spots' node and the action connection anew, and brings the screen's show counter of control
    // layer 1 to the game's balance.
    void rebuild() override;
    // The pause-menu button of "root/gui/interface/menu": an image spot "/back" and a text spot
    // "/text", or the node's 3-D animation when "a3d_menu_button" is true.
    virtual std::shared_ptr<popcap::Control> make_menu_button();
    virtual void add_panel_child(popcap::Control* control);
    // A new slide for control layer 1 with the node's "show_hide_distance" and "show_hide_pps":
    // the layer's picture moved in its place, or with `on_top_effect` a picture control on the
    // topmost control layer.
    virtual std::shared_ptr<popcap::ControlVisibilityChangeEffect> make_show_hide_effect();
    // The background at its offset, then each spot with a picture, held to the window's edges.
    void draw(Sexy::Graphics& g) override;

    const std::string& background() const { return background_; }
    const math::Point2<int>& background_offset() const { return background_offset_; }
    bool on_top_effect() const { return on_top_effect_; }
    const std::shared_ptr<popcap::Control>& menu_button() const { return menu_button_; }
    const std::vector<std::shared_ptr<Spot>>& spots() const { return spots_; }
    // Where a spot's picture is drawn in the panel's coordinates for the window size and the play
    // area's offset; the sums stop at the ends of the int range.
    static math::Point2<int> spot_corner(const Spot& spot, int window_width, int window_height,
                                         const math::Point2<int>& screen_offset);

private:
    void on_custom_action(const logic::BaseAction& action);
    void set_spots(const std::string& list);

    std::shared_ptr<Sexy::Image> background_image_;
    std::string background_;
    math::Point2<int> background_offset_;
    popcap::PopCapPropertyHolder holder_;
    bool on_top_effect_ = false;
    std::shared_ptr<popcap::Control> menu_button_;
    std::shared_ptr<PropButtonsWithSpots> menu_button_spots_;
    std::shared_ptr<logic::PacketActionRegistrator> actions_;
    std::vector<std::shared_ptr<Spot>> spots_;
    std::shared_ptr<popcap::PopCapPropertyHolder> spots_holder_;
};

} // namespace tovak::popcap_game::kr_engine
