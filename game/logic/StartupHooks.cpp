// The game layer's part of the program's start-up: its services, the game resources handed to the
// screen system's session, and the end of that session after the main loop.
#include "game/logic/StartupHooks.h"

#include "game/logic/Difficulty.h"
#include "game/logic/GameResourcesSetup.h"
#include "game/logic/Paths.h"

#include "app/App.h"
#include "app/ConfigValue.h"
#include "app/Startup.h"
#include "app/WebStatistics.h"
#include "media/DMusicInterface.h"
#include "resources/GroupResourceManager.h"
#include "resources/ResourceLookup.h"
#include "tovak/popcap/gui/Skin.h"

#include <memory>

namespace tovak::popcap_game::kr_engine {

namespace {

// A set's "song_delay" and "random_shuffle" under "root/common/music/" in the common skin.
MusicManager::SetSettings music_set_settings(const std::string& set)
{
    MusicManager::SetSettings settings;
    if (const popcap::Skin* common = popcap::Skin::common()) {
        const std::string path = "root/common/music/" + set;
        settings.song_delay = common->float_value(path, "song_delay", 0.0f);
        settings.random_shuffle = common->bool_value(path, "random_shuffle", false);
    }
    return settings;
}

// The session is the screen system's (made when the application initialises); this layer gives it
// the game resources once they exist, and ends it after the main loop.
class SessionLayer : public popcap::GameLayer {
public:
    SessionLayer() { popcap::set_game_layer(this); }
    ~SessionLayer() override { popcap::set_game_layer(nullptr); }

    void install_services() override { install_game_layer_services(); }
    void create_resources() override
    {
        if (logic::BaseGameSession* session = logic::current_game_session())
            session->set_resources(start_game_resources(popcap::config::design_mode.value()));
    }
    void end_session() override
    {
        if (logic::BaseGameSession* session = logic::current_game_session()) {
            session->detach_game();
            session->set_resources(nullptr);
        }
        logic::set_current_game_session(nullptr);
        remove_game_layer_services();
    }
};

SessionLayer session_layer;

} // namespace

std::unique_ptr<MusicManager> make_game_music()
{
    popcap::App* app = popcap::App::instance();
    if (!app || !app->music_interface())
        return nullptr;
    return std::make_unique<MusicManager>(*app->music_interface(), game_data_folder(), music_set_settings);
}

SavedGameExtras statistics_and_ignores_blocks()
{
    using resources::GroupResourceManager;
    SavedGameExtras extras;
    extras.save = [](io::OStream& out) {
        popcap::WebStatistics::instance().save_ingame(out);
        if (GroupResourceManager* grm = popcap::group_resource_manager())
            grm->write_ignores(out);
        else
            GroupResourceManager::write_ignore_lists(out, {});
    };
    extras.load = [](io::IStream& in) -> std::function<void()> {
        const popcap::WebStatistics::InGame statistics = popcap::WebStatistics::read_ingame(in);
        GroupResourceManager::IgnoreLists ignores = GroupResourceManager::read_ignore_lists(in);
        return [statistics, ignores = std::move(ignores)] {
            popcap::WebStatistics::instance().set_ingame(statistics);
            if (GroupResourceManager* grm = popcap::group_resource_manager())
                grm->set_ignore_lists(ignores);
        };
    };
    return extras;
}

void install_game_layer_services()
{
    set_statistics_poster([](const std::string& event) { popcap::WebStatistics::instance().send_event(event); });
    set_saved_game_extras(statistics_and_ignores_blocks());
    static const bool providers_registered = [] {
        register_actions_list_provider(scene_objects_offset_names);
        return true;
    }();
    (void)providers_registered;
}

void remove_game_layer_services()
{
    set_statistics_poster(nullptr);
    set_saved_game_extras({});
}

} // namespace tovak::popcap_game::kr_engine

// The marker by which every link of the game logic takes this file.
extern "C" const int velmora_game_logic_startup_hooks = 1;
