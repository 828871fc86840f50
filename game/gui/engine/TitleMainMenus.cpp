/*
 * The button hooks pass make_3d_button a node under one shared menu path, together with the
 * caller's ButtonPair. The hooks for the intro and the game return a new object at each call.
 * KRMainMenu defines only a constructor and a destructor, so a change to a hook here changes both
 * menus.
 */
#include "game/gui/engine/TitleMainMenus.h"

#include "game/engine/core/game/Ferrowick3Game.h"
#include "game/gui/base/GameResourcesLoaders.h"
#include "game/gui/base/GameScreenSystem.h"
#include "game/gui/menus/Ferrowick3IntroLoader.h"
#include "game/gui/menus/SelectDifficultScreen.h"

namespace tovak::popcap_game::kr_engine {

namespace {
const std::string menu_path = "root/gui/main_menu";
}

// The menu keeps a reference, not a copy, so the screen system must outlive it;
// make_difficulty_screen uses it later.
Ferrowick3MainMenu::Ferrowick3MainMenu(gui::GameScreenSystem& system) : MainMenuScreen(system), screen_system_(system)
{}

Ferrowick3MainMenu::~Ferrowick3MainMenu() = default;

std::shared_ptr<gui::MainIntroLoader> Ferrowick3MainMenu::make_intro_loader(const std::string& path)
{
    return std::make_shared<Ferrowick3IntroLoader>(background_control(), path, "main_menu_intro", game_resources());
}

std::shared_ptr<logic::BaseGame> Ferrowick3MainMenu::make_game() { return std::make_shared<Ferrowick3Game>(); }

// Makes no button: out stays exactly as the caller passed it, and the casts only mark the
// parameters as used.
void Ferrowick3MainMenu::create_high_scores_button(popcap::Control& parent, ButtonPair& out)
{
    (void)parent;
    (void)out;
}

void Ferrowick3MainMenu::create_options_button(popcap::Control& parent, ButtonPair& out)
{
    make_3d_button(parent, menu_path + "/options", out);
}

void Ferrowick3MainMenu::create_exit_button(popcap::Control& parent, ButtonPair& out)
{
    make_3d_button(parent, menu_path + "/exit", out);
}

void Ferrowick3MainMenu::create_credits_button(popcap::Control& parent, ButtonPair& out)
{
    make_3d_button(parent, menu_path + "/credits", out);
}

void Ferrowick3MainMenu::create_trophy_room_button(popcap::Control& parent, ButtonPair& out)
{
    make_3d_button(parent, menu_path + "/trophy_room", out);
}

std::shared_ptr<popcap::BasicScreen> Ferrowick3MainMenu::make_difficulty_screen()
{
    return make_select_difficult_screen(screen_system_);
}

KRMainMenu::KRMainMenu(gui::GameScreenSystem& system) : Ferrowick3MainMenu(system) {}

KRMainMenu::~KRMainMenu() = default;

} // namespace tovak::popcap_game::kr_engine
