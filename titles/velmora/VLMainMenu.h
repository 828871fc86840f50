#pragma once
// This title's main menu, the first screen the program shows: the engine title's menu with this
// title's game, a loading effect whose animation is a file of its own and, when the game is won,
// the story's close before the credits.
#include "game/gui/engine/TitleMainMenus.h"

#include <memory>
#include <string>

namespace tovak::popcap::a3d {
class Animation;
}

namespace tovak::popcap_game::velmora {

class VLMainMenu : public kr_engine::KRMainMenu {
public:
    static constexpr const char* loading_animation_path = "data/gui/loading_np/loading_np.a3d";

    explicit VLMainMenu(gui::GameScreenSystem& system);
    ~VLMainMenu() override;

    std::shared_ptr<logic::BaseGame> make_game() override;
    // The loading animation of its file (none when the file does not load) over a snapshot of the
    // screen taken at the call.
    std::shared_ptr<popcap::NoProgressEffect> make_loading_effect() override;
    // The game's end: the last picture fades out over the ending (VLEndingScreen), and the credits
    // open when the ending is over; without the ending's animation, and at the end of the bonus
    // game, whose close it does not tell, the credits come at once.
    void show_final_image(std::shared_ptr<Sexy::Image> image) override;

protected:
    virtual std::shared_ptr<popcap::a3d::Animation> read_animation(const std::string& path);
};

} // namespace tovak::popcap_game::velmora
