// The play-through bot's part of the program's start-up: the engine's "switch_bot_mode" and saved
// games make the bot through the maker and the factory installed here, and the bot's neighbours
// answer as the engine does.
#include "devtools/bot/BotPlayerGameObject.h"
#include "devtools/bot/BotServices.h"
#include "devtools/bot/TextReaderBot.h"

#include "game/engine/core/game/ClassFactories.h"
#include "game/engine/core/game/KestrelRoadGame.h"
#include "game/engine/core/game/SceneChangeFrameGaps.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/util/Lookups.h"
#include "game/logic/GameObjects.h"
#include "game/logic/GameSession.h"
#include "game/logic/Scenario.h"
#include "game/logic/User.h"
#include "game/play/hints/HintGameObject.h"

#include "sexy/SexyAppBase.h"
#include "sexy/WidgetManager.h"
#include "sexy/WindowDriver.h"
#include "tovak/Factory.h"
#include "tovak/LogChannel.h"
#include "tovak/popcap/gui/PopCapScreenSystem.h"

namespace tovak::popcap_game::kr_engine {

namespace {

BotServices engine_services()
{
    BotServices s;
    s.find_hint = [](KestrelRoadGame& game, KestrelRoadScene& scene) {
        auto hint = find_game_object<HintGameObject>(game);
        return hint ? hint->procedure().find_hint(scene) : HintSearchResult{};
    };
    s.find_scene_route = [](KestrelRoadGame& game, const std::string& from, const std::string& to,
                            std::list<std::string>& route) {
        return KestrelRoadGameScenario::find_scene_route(from, to, game.scene_links(), route);
    };
    // The global map's marks and travel belong to the map; until it answers, the bot walks.
    s.find_mark = [](KestrelRoadGame&, const std::string&) { return false; };
    s.travel_by_global_map = [](KestrelRoadGame&, const std::string&) { return std::string(); };
    s.save_game = [](KestrelRoadGame& game) -> std::string {
        auto* session = dynamic_cast<KestrelRoadGameSession*>(game.session());
        if (!session || !session->user() || !session->game() || session->game().get() != &game)
            return {};
        const std::string path = session->checked_save_path(*session->user(), 0, slot_name_of(game), false);
        return session->save_game(session->game(), session->user(), false) ? path : std::string();
    };
    s.clear_screens = [] {
        if (popcap::ScreenSystem* screens = game_screen_system())
            screens->clear();
    };
    s.report = [](const std::string& line) {
        static const LogChannel channel("devtools.bot", 4, 0);
        if (auto out = channel.stream())
            out << line << std::endl;
    };
    return s;
}

BotServices& services_store()
{
    static BotServices services = engine_services();
    return services;
}

// The bot's saved-game factory, under the name saved games store it by.
Factory<BotPlayerGameObject, 2> bot_player_factory(current_key(class_factory_row("BotPlayerGameObject")));

// The text reader moves the system cursor to the window's point of the scene's; its move comes to
// the scene as the mouse's. Headless there is none to move.
bool move_system_cursor(const math::Point2<int>& point)
{
    Sexy::SexyAppBase* app = Sexy::gSexyAppBase;
    Sexy::WindowDriver* driver = app ? app->GetWindowDriver() : nullptr;
    if (!driver || !app->mWidgetManager)
        return false;
    int x = point.x(), y = point.y();
    app->mWidgetManager->UnmapMouse(x, y);
    return driver->warp_cursor(*driver, x, y);
}

struct BotMakerRegistration {
    BotMakerRegistration()
    {
        set_bot_player_maker([](int32_t kind) { return std::make_shared<BotPlayerGameObject>(uint32_t(kind)); });
        TextReaderBotStepManager::CursorMoverController::set_system_cursor_mover(&move_system_cursor);
    }
    ~BotMakerRegistration()
    {
        set_bot_player_maker({});
        TextReaderBotStepManager::CursorMoverController::set_system_cursor_mover({});
    }
};

BotMakerRegistration bot_maker_registration;

} // namespace

BotServices& bot_services() { return services_store(); }

BotRunReport& bot_run_report()
{
    static BotRunReport report;
    return report;
}

void bot_report(const std::string& line)
{
    if (const auto& report = bot_services().report)
        report(line);
}

void bot_report_close(const std::string& outcome)
{
    BotRunReport& r = bot_run_report();
    if (r.closed)
        return;
    r.closed = true;
    std::string scenes;
    for (const std::string& scene : r.scenes)
        scenes += (scenes.empty() ? "" : " -> ") + scene;
    std::string gaps;
    if (const std::optional<uint64_t> longest = scene_change_frame_gaps().run_longest_ms())
        gaps = "; longest frame gap at a scene change " + std::to_string(*longest) + " ms";
    bot_report("scenes " + scenes + "; decisions " + std::to_string(r.decisions) + "; clicks " +
               std::to_string(r.clicks) + "; hints used " + std::to_string(r.hints) + gaps + "; " + outcome);
}

void reset_bot_services() { services_store() = engine_services(); }

} // namespace tovak::popcap_game::kr_engine

// The marker by which the program's link takes this file.
extern "C" const int velmora_devtools_bot_startup = 1;
