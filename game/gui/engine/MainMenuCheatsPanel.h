#pragma once
// The main menu's cheats panel (while "debug/@cheat_panel" is on): three fields (scenario, scene,
// mini-game) and a start button that hands them to the menu. The developer tools install a maker
// of their own panel; without one the menu gets this plain form.
#include "tovak/popcap/gui/Control.h"

#include <functional>
#include <memory>
#include <string>

namespace tovak::popcap {
class BasicButton;
}

namespace tovak::popcap_game::kr_engine {

class MainMenuCheatsPanel : public popcap::Control {
public:
    using Start =
        std::function<void(const std::string& scenario, const std::string& scene, const std::string& mini_game)>;
    using Maker = std::function<std::shared_ptr<MainMenuCheatsPanel>(Start)>;

    explicit MainMenuCheatsPanel(Start start);
    ~MainMenuCheatsPanel() override;

    void set_fields(const std::string& scenario, const std::string& scene, const std::string& mini_game);
    // Hands the fields to the callback.
    void start();

    const std::string& scenario() const { return scenario_; }
    const std::string& scene() const { return scene_; }
    const std::string& mini_game() const { return mini_game_; }
    popcap::BasicButton& start_button() const { return *start_button_; }

    // The developer tools' maker (an empty one restores the plain panel); returns the previous one.
    static Maker set_maker(Maker maker);
    static std::shared_ptr<MainMenuCheatsPanel> make(Start start);

private:
    Start start_;
    std::string scenario_ = "main";
    std::string scene_;
    std::string mini_game_;
    std::unique_ptr<popcap::BasicButton> start_button_;
};

} // namespace tovak::popcap_game::kr_engine
