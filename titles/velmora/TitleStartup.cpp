// The title's part of the program's start-up: the program's application is the title's, and its
// first screen is the title's main menu, with the intro when the logo is shown, and the dialog
// balloon styles read once the menu is there. The mirror room's action types join the action
// reader and the editor's list as the title's script callbacks, which start-up registers right
// before the menu, so before any level is read, after the engine's.
#include "titles/velmora/VLApp.h"
#include "titles/velmora/VLGame.h"
#include "titles/velmora/VLMainMenu.h"

#include "game/gui/base/GameScreenSystem.h"
#include "game/gui/base/GuiApp.h"
#include "game/gui/base/dialogs/DialogPageBaloonSpot.h"

#include "app/ConfigValue.h"
#include "app/Startup.h"
#include "tovak/LogChannel.h"

namespace tovak::popcap_game::velmora {

namespace {

const char* const intro_path = "data/animations/intro/intro.a3d";
const char* const balloon_styles = "root/gui/dialog/baloons/common";

void note(const std::string& text)
{
    if (auto s = logs::info().stream())
        s << text << std::endl;
}

// The main menu pushed as the system's first full screen; the system holds it from then on.
void show_main_menu(gui::GameScreenSystem& system)
{
    auto menu = std::make_shared<VLMainMenu>(system);
    system.push(menu);
    if (popcap::config::show_logo.value()) {
        menu->set_intro(std::string(intro_path));
        note(std::string("main menu with the logo and the intro ") + intro_path);
    } else {
        note("main menu without logo and intro");
    }
    gui::load_balloon_styles(balloon_styles);
    note(std::string("dialog balloon styles from ") + balloon_styles);
}

struct TitleRegistration {
    TitleRegistration()
    {
        popcap::set_application_factory([] { return std::unique_ptr<popcap::App>(std::make_unique<VLApp>()); });
        popcap::set_title_script_callbacks([] {
            register_mirror_room_actions();
            std::vector<std::string> names;
            mirror_room_callback_names(names);
            return names;
        });
        popcap::set_first_screen([] {
            auto* app = dynamic_cast<gui::App*>(popcap::App::instance());
            if (gui::GameScreenSystem* system = app ? app->game_screen_system() : nullptr)
                show_main_menu(*system);
        });
    }
    ~TitleRegistration()
    {
        popcap::set_first_screen({});
        popcap::set_title_script_callbacks({});
        popcap::set_application_factory({});
    }
};

TitleRegistration title_registration;

} // namespace

} // namespace tovak::popcap_game::velmora

// The marker by which the program's link takes this file.
extern "C" const int velmora_titles_startup = 1;
