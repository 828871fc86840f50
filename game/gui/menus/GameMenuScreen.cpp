/*
 * Shows the in-game menu and leaves the player's choice in result_ before it closes. The button
 * handlers end in finish, which records the choice, posts a statistics event and closes the
 * screen. Leaving the game can take a detour: save_and_exit may put up a confirmation box and
 * return, and the answer is picked up in on_input_enabled. Whether the game saves is settled once,
 * at construction, and selects both the button's look and the box's text.
 */
#include "game/gui/menus/GameMenuScreen.h"

#include "game/engine/util/WindowButtons.h"
#include "game/gui/base/ButtonWithSpots.h"
#include "game/gui/base/GameResourcesLoaders.h"
#include "game/gui/base/GameScreenSystem.h"
#include "game/gui/base/MessageBoxScreen.h"
#include "game/logic/Difficulty.h"
#include "game/logic/GameSession.h"
#include "game/logic/ObjectTree.h"
#include "game/logic/Publisher.h"

#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "resources/GameResources.h"
#include "sexy/Graphics.h"
#include "sexy/Image.h"
#include "tovak/StringHelpers.h"
#include "tovak/popcap/gui/Control.h"
#include "tovak/popcap/gui/ScreenControl.h"
#include "tovak/popcap/gui/SkinAccess.h"
#include "tovak/popcap/gui/Spot.h"
#include "tovak/popcap/gui/TextSpotProp.h"

#include <stdexcept>

namespace tovak::popcap_game::kr_engine {

namespace {

const std::string menu_path = "root/gui/game_menu";
const std::string confirm_path = "root/gui/game_menu_confirm_save_and_exit";

// A replay from the bonus content keeps nothing of its play: its menu must not promise a save.
bool game_saves_on_leaving()
{
    const logic::BaseGameSession* session = logic::current_game_session();
    // No session or no game counts as saving, so the usual wording is the default.
    return !session || !session->game() || session->game()->saved_on_leaving();
}

} // namespace

GameMenuScreen::GameMenuScreen(gui::GameScreenSystem& system)
    : BaseKRScreen(system, ""), saves_on_leaving_(game_saves_on_leaving())
{
    auto fonts = gui::GameResourcesFontLoader::create(game_resources());
    title_ =
        std::make_unique<popcap::TextSpotProp>(&control(), menu_path + "/title", fonts, "root/screens/game_menu/@title",
                                               popcap::common_property_manager_id, popcap::lang_property_manager_id);
    pause_ =
        std::make_unique<popcap::TextSpotProp>(&control(), menu_path + "/pause", fonts, "root/screens/game_menu/@pause",
                                               popcap::common_property_manager_id, popcap::lang_property_manager_id);
    resume_button_ = make_window_button(menu_path + "/resume", "resume", button_resources(), &control());
    options_button_ = make_window_button(menu_path + "/options", "options", button_resources(), &control());
    // Both cases share one layout node and differ only in the name given to the button.
    save_and_exit_button_ =
        make_window_button(menu_path + "/save_and_exit", saves_on_leaving_ ? "save_and_exit" : "exit_without_save",
                           button_resources(), &control());
    if (auto resources = game_resources().lock())
        background_ = resources->image("game_menu/background");
    // The root control takes the size of the picture. Without a picture it keeps the size it had,
    // and draw paints the texts alone.
    if (background_)
        control().set_dimensions({background_->GetWidth(), background_->GetHeight()});
    resume_button_->set_on_click([this] { resume(); });
    options_button_->set_on_click([this] { open_options(); });
    save_and_exit_button_->set_on_click([this] { save_and_exit(); });
    // Needs both an edition and the node's "enabled" value, which is false by default. Otherwise
    // trophy_room_button_ stays null, and so does what button(to_trophy_room) returns.
    if (!publisher_edition().empty() &&
        popcap::PopCapPropertyHolder(menu_path + "/trophy_room", popcap::common_property_manager_id)
            .bool_value("enabled", false)) {
        trophy_room_button_ =
            make_window_button(menu_path + "/trophy_room", "trophy_room", button_resources(), &control());
        trophy_room_button_->set_on_click([this] { open_trophy_room(); });
    }
    if (auto* root = dynamic_cast<popcap::ScreenControl*>(&control()))
        root->set_heatmap_names("game", "menu");
}

GameMenuScreen::~GameMenuScreen()
{
    // The trophy room button is optional, hence the null test.
    for (gui::ButtonWithSpots* b :
         {resume_button_.get(), options_button_.get(), save_and_exit_button_.get(), trophy_room_button_.get()})
        if (b)
            b->remove_from_parent();
}

// A confirmation_ that is set means save_and_exit has put up a box and its answer is awaited. At
// other times, such as a call before any button was used, there is nothing more to do.
void GameMenuScreen::on_input_enabled()
{
    BaseKRScreen::on_input_enabled();
    if (!confirmation_)
        return;
    // The answer is read before the box is released. Releasing it before leaving also keeps a
    // later call from acting on the same answer. Any result but "yes" leaves the menu open.
    const bool yes = confirmation_->result() == "yes";
    confirmation_.reset();
    if (yes)
        exit_to_main_menu();
}

void GameMenuScreen::on_input_disabled() { BaseKRScreen::on_input_disabled(); }

// Posts the same event as resume but does not set result_, so the value there before stays.
void GameMenuScreen::on_enter_key()
{
    post_statistics_event("game_menu&to=resume");
    close();
}

void GameMenuScreen::draw(Sexy::Graphics& g)
{
    // Painted first, so that the title and the pause text lie over it.
    if (background_)
        g.DrawImage(background_.get(), 0, 0);
    title_->spot()->draw(&g);
    pause_->spot()->draw(&g);
}

void GameMenuScreen::finish(int result, const std::string& to)
{
    // Stored before close, so whoever reacts to the closing already finds the choice. For the
    // options button the event posted is "game_menu&to=options".
    result_ = result;
    post_statistics_event("game_menu&to=" + to);
    close();
}

void GameMenuScreen::resume() { finish(to_resume, "resume"); }
void GameMenuScreen::open_options() { finish(to_options, "options"); }
void GameMenuScreen::exit_to_main_menu() { finish(to_main_menu, "main_menu"); }
void GameMenuScreen::open_trophy_room() { finish(to_trophy_room, "trophy_room"); }

void GameMenuScreen::save_and_exit()
{
    popcap::PopCapPropertyHolder holder(confirm_path, popcap::common_property_manager_id);
    // Without an "enabled" value there is no question, and the menu leaves at once.
    if (!holder.bool_value("enabled", false)) {
        exit_to_main_menu();
        return;
    }
    // Kept in a member because this method returns before the player answers.
    confirmation_ = std::make_shared<gui::MessageBoxScreen>(&game_screen_system(), "game_menu_confirm_save_and_exit");
    // The box's usual text speaks of saving, so it is replaced when nothing will be saved.
    if (!saves_on_leaving_)
        confirmation_->set_text("text", widen_utf8(popcap::SkinAccess::skin().language_text(
                                            "root/game_menu_confirm_exit_without_save/@text")));
    // The button name "yes" is also the string that on_input_enabled compares the result with, so
    // the two must change together.
    confirmation_->init(confirm_path, popcap::common_property_manager_id, "yes; no",
                        gui::GameResourcesImageLoader::create(game_resources()),
                        gui::GameResourcesFontLoader::create(game_resources()), "yes", "no");
    game_screen_system().push_popup(confirmation_);
}

// Does by number what a click or the Enter key does. to_main_menu goes through save_and_exit, so
// it can raise the confirmation box instead of leaving directly. A number outside the cases
// throws.
void GameMenuScreen::choose(int result)
{
    switch (result) {
    case none: on_enter_key(); break;
    case to_resume: resume(); break;
    case to_options: open_options(); break;
    case to_main_menu: save_and_exit(); break;
    case to_trophy_room: open_trophy_room(); break;
    default: throw std::out_of_range("GameMenuScreen::choose");
    }
}

// Unlike choose, this throws for none too, as no button stands for it.
gui::ButtonWithSpots* GameMenuScreen::button(int result) const
{
    switch (result) {
    case to_resume: return resume_button_.get();
    case to_options: return options_button_.get();
    case to_main_menu: return save_and_exit_button_.get();
    case to_trophy_room: return trophy_room_button_.get();
    default: throw std::out_of_range("GameMenuScreen::button");
    }
}

} // namespace tovak::popcap_game::kr_engine
