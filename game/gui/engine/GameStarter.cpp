/*
 * Builds a running game for the main menu, either a new one or a saved one, and brings its
 * resource groups in. The starter goes through the stages choose, attach and enter, in one go or
 * one call at a time, while the loader does its set-up in a single pass. Both keep the game
 * between set-up and completion and release it when they finish. Failures to load are logged; a
 * saved game that cannot be read leaves the loader without a game, which makes its completion
 * start a new one.
 */
#include "game/gui/engine/GameStarter.h"

#include "game/engine/base/app/EngineApp.h"
#include "game/engine/base/data/EngineActions.h"
#include "game/engine/base/data/LevelPaths.h"
#include "game/engine/core/game/KestrelRoadGame.h"
#include "game/engine/core/game/SceneChangeFrameGaps.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/util/Lookups.h"
#include "game/gui/base/GameScreenSystem.h"
#include "game/gui/engine/MainMenuScreen.h"
#include "game/logic/ActionNames.h"
#include "game/logic/Actions.h"
#include "game/logic/Constants.h"
#include "game/logic/GameSession.h"
#include "game/logic/Scenario.h"

#include "app/WebStatistics.h"
#include "resources/GroupResourceManager.h"
#include "resources/NamedProperties.h"
#include "resources/ResourceLookup.h"
#include "tovak/LogChannel.h"
#include "tovak/popcap/gui/GuiHost.h"
#include "tovak/popcap/gui/NoProgressLoadingScreen.h"

namespace tovak::popcap_game::kr_engine {

namespace {

const logic::ActionId new_game_started("new_game_started");

// The game's groups, asked for and listed for the loading-time report.
void queue_game_groups()
{
    popcap::GuiHost& host = popcap::GuiHost::get();
    host.queue_resource_group("game");
    host.queue_resource_group("common_resources");
}

// Attached with "game" as the current group, so that what the attach loads is counted in it.
void attach_inside_game_group(logic::BaseGameSession& session, const std::shared_ptr<logic::BaseGame>& game)
{
    popcap::GuiHost& host = popcap::GuiHost::get();
    host.push_group("game");
    session.attach_game(game, false);
    host.pop_group();
}

} // namespace

void wait_until_loading_idle()
{
    resources::GroupResourceManager* manager = popcap::group_resource_manager();
    if (!manager)
        return;
    // With loading threads, the wait may have ended because the work is done or because a stop was
    // asked for. The request is therefore looked at after the wait.
    if (manager->thread_count() != 0) {
        // Woken by the loading threads, or by the loading screen asking its worker to stop.
        manager->wait_until_waiting_done(popcap::NoProgressLoadingScreen::interruption_token());
        if (popcap::NoProgressLoadingScreen::interruption_requested())
            throw popcap::LoadingInterrupted{};
        return;
    }
    // The request is looked at before every step, so a stop takes effect after at most the one
    // step in progress. The loop ends when the manager has no step left.
    for (;;) {
        if (popcap::NoProgressLoadingScreen::interruption_requested())
            throw popcap::LoadingInterrupted{};
        if (!manager->run_one_step())
            return;
    }
}

// --- the new game ----------------------------------------------------------------------------------

void GameStarter::prepare()
{
    set_up();
    wait();
}

void GameStarter::set_up()
{
    begin_set_up();
    // Three calls do the whole work: choose and attach answer false, enter answers true. With
    // false as argument the attach does not wait for its group, so the loop cannot spin on
    // loading.
    while (!step(false)) {
    }
}

bool GameStarter::set_up_step() { return step(true); }

bool GameStarter::step(bool wait_for_groups)
{
    switch (stage_) {
    case Stage::choose:
        make_and_choose(wait_for_groups);
        stage_ = Stage::attach;
        return false;
    case Stage::attach:
        // The stage stays at attach, so the next call simply asks again while the loading threads
        // go on.
        if (wait_for_groups && !game_group_in())
            return false;
        // Without a session the attach is left out, and the start scene is still entered in the
        // next stage.
        if (logic::BaseGameSession* session = menu_.game_screen_system().current_game_session())
            attach_inside_game_group(*session, game_);
        stage_ = Stage::enter;
        return false;
    // A game that already has a current scene is not switched again, and one without a chosen next
    // scene stays as it is.
    case Stage::enter:
        // The start scene is entered, which also starts the loading of its groups.
        if (auto* game = dynamic_cast<KestrelRoadGame*>(game_.get());
            game && game->next_scene() && !game->current_scene())
            game->switch_to_next_scene();
        stage_ = Stage::done;
        return true;
    case Stage::done: break;
    }
    return true;
}

void GameStarter::make_and_choose(bool start_loading)
{
    MainMenuScreen& menu = menu_;
    // A scene set on the menu goes before the start level. It counts only in a fast start or with
    // the scenario "main": if the scene belongs to the part "part2", the menu's scenario changes
    // from "main" to "part2". With any other scenario the scene is ignored and the first scene of
    // that part is used.
    std::string scene = menu.start_scene_.empty() ? start_level() : menu.start_scene_;
    const bool scene_chooses = menu.in_fast_start_ || menu.scenario() == "main";
    if (scene_chooses && !scene.empty())
        if (const std::string holder = find_scenario_part(scene); !holder.empty())
            menu.set_scenario(holder);

    // The scenario must be settled by now, because init reads it from the menu. A failed init is
    // logged and the set-up goes on with the game as it is.
    game_ = menu.make_game();
    auto* game = dynamic_cast<KestrelRoadGame*>(game_.get());
    if (game && !game->init(menu.scenario()))
        if (auto s = logs::error().stream())
            s << "new game: the scenario \"" << menu.scenario() << "\" does not load" << std::endl;

    start_scene_ = scene_chooses && !scene.empty() ? scene : first_scene_of_part(menu.scenario());
    scene_change_frame_gaps().begin(start_scene_);
    if (game && !start_scene_.empty() && !game->select_start_scene(start_scene_))
        if (auto s = logs::error().stream())
            s << "new game: no start scene \"" << start_scene_ << "\" in the scenario \"" << menu.scenario() << "\""
              << std::endl;

    queue_game_groups();
    if (start_loading) {
        // The call needs both variables for its results; they are not used here.
        int64_t estimate_ms = 0;
        int count = 0;
        popcap::GuiHost::get().start_loading(estimate_ms, count);
    }
}

bool GameStarter::game_group_in() const
{
    const resources::GroupResourceManager* manager = popcap::group_resource_manager();
    // Without a manager or running loading threads nothing would arrive in the meantime, and
    // waiting would never end. The last test covers a group that is not marked as loaded although
    // the manager has finished its waits.
    return !manager || !manager->loading_threads_running() ||
           manager->is_group_loaded(BasicStrDup(std::string("game"))) || manager->is_waiting_done();
}

void GameStarter::finish()
{
    if (game_) {
        game_->actions_dispatcher().dispatch(logic::GameEvent(new_game_started, game_));
        popcap::WebStatistics::instance().new_game();
        if (menu_.bot_switch_pending_) {
            // The flag is cleared before the dispatch, so code reached through the action no
            // longer sees the switch as pending.
            menu_.bot_switch_pending_ = false;
            game_->actions_dispatcher().dispatch(IntAction(ids::switch_bot_mode, 0));
        }
        // The mini-game needs a current scene of the engine's own class. Without one the name is
        // dropped below, so it does not carry over to the next new game.
        if (!menu_.mini_game_.empty())
            if (auto* game = dynamic_cast<KestrelRoadGame*>(game_.get()))
                if (auto* scene = dynamic_cast<KestrelRoadScene*>(game->current_scene().get())) {
                    NamedProperties action{BasicStrDup(std::string("minigame_starter"))};
                    action.set_text(BasicStrDup(std::string("name")), menu_.mini_game_);
                    scene->add_delayed_action(action, -1);
                }
    }
    game_.reset();
    menu_.mini_game_.clear();
}

// --- the saved game --------------------------------------------------------------------------------

void GameLoader::load()
{
    set_up();
    wait();
}

void GameLoader::set_up()
{
    // The previous game is released first, so that an early return leaves none behind. Then wait
    // does nothing and finish starts a new game.
    game_.reset();
    KestrelRoadGameSession* session = menu_.engine_session();
    if (!session)
        return;
    game_ = session->load_game(menu_.scenario(), session->user(), false);
    if (!game_) {
        if (auto s = logs::error().stream())
            s << "can't load the saved game \"" << menu_.scenario() << "\"; a new game starts" << std::endl;
        return;
    }
    popcap::GuiHost& host = popcap::GuiHost::get();
    queue_game_groups();
    // A saved game can already stand in a scene. The objects visible there are queued before the
    // loading starts, so they are part of the same load.
    if (const auto* game = dynamic_cast<const KestrelRoadGame*>(game_.get()))
        if (const std::shared_ptr<logic::BaseScene> scene = game->current_scene()) {
            scene_change_frame_gaps().begin(scene->name());
            host.queue_resource_group(resource_group_name(scene->name(), visible_objects_resources));
        }
    int64_t estimate_ms = 0;
    int count = 0;
    host.start_loading(estimate_ms, count);
    // The loading has been started already, but the attach does not wait for the group as the
    // starter's steps do.
    attach_inside_game_group(*session, game_);
}

void GameLoader::wait()
{
    if (game_)
        wait_until_loading_idle();
}

void GameLoader::finish()
{
    if (game_) {
        game_->actions_dispatcher().dispatch(RenderableAction(std::make_shared<ColorFaderRenderable>(), 2, 0));
    } else {
        menu_.write_debug_output("\nCan't load game, start new\n\n");
        menu_.start_new_game();
    }
    game_.reset();
}

} // namespace tovak::popcap_game::kr_engine
