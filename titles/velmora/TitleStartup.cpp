// The title's part of the program's start-up: the program's application is the title's, and until
// the title's main menu is there the first screen is a new game of the demo's level set.
#include "titles/velmora/DemoGameStart.h"
#include "titles/velmora/VLApp.h"

#include "app/Startup.h"

namespace tovak::popcap_game::velmora {

namespace {

const char* const demo_level_set = "kr_engine";

struct TitleRegistration {
    TitleRegistration()
    {
        popcap::set_application_factory([] { return std::unique_ptr<popcap::App>(std::make_unique<VLApp>()); });
        popcap::set_first_screen([] {
            auto* app = dynamic_cast<gui::App*>(popcap::App::instance());
            if (gui::GameScreenSystem* system = app ? app->game_screen_system() : nullptr)
                start_demo_game(*system, demo_level_set);
        });
    }
    ~TitleRegistration()
    {
        popcap::set_first_screen({});
        popcap::set_application_factory({});
    }
};

TitleRegistration title_registration;

} // namespace

} // namespace tovak::popcap_game::velmora

// The marker by which the program's link takes this file.
extern "C" const int velmora_titles_startup = 1;
