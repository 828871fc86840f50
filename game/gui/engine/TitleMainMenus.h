#pragma once
// The main menus of the titles built on the engine: the sibling title's menu plays its intro
// through its own loader, makes its own game, asks for a difficulty before a player's first game
// and has 3-D buttons for options, exit, credits and the trophy room and no high scores; the
// engine title's menu takes all of that over unchanged.
#include "game/gui/engine/MainMenuScreen.h"

namespace tovak::popcap_game::kr_engine {

class Ferrowick3MainMenu : public MainMenuScreen {
public:
    explicit Ferrowick3MainMenu(gui::GameScreenSystem& system);
    ~Ferrowick3MainMenu() override;

    std::shared_ptr<gui::MainIntroLoader> make_intro_loader(const std::string& path) override;
    std::shared_ptr<logic::BaseGame> make_game() override;
    void create_high_scores_button(popcap::Control& parent, ButtonPair& out) override;
    void create_options_button(popcap::Control& parent, ButtonPair& out) override;
    void create_exit_button(popcap::Control& parent, ButtonPair& out) override;
    void create_credits_button(popcap::Control& parent, ButtonPair& out) override;
    void create_trophy_room_button(popcap::Control& parent, ButtonPair& out) override;
    std::shared_ptr<popcap::BasicScreen> make_difficulty_screen() override;

    gui::GameScreenSystem& screen_system() const { return screen_system_; }

private:
    gui::GameScreenSystem& screen_system_;
};

class KRMainMenu : public Ferrowick3MainMenu {
public:
    explicit KRMainMenu(gui::GameScreenSystem& system);
    ~KRMainMenu() override;
};

} // namespace tovak::popcap_game::kr_engine
