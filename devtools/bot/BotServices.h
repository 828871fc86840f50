#pragma once
// What the play-through bot asks of its neighbours, in one replaceable set (the engine's answers by
// default; tests put fakes in): the hint object's search, the route marks and the travel of the
// global map, the stuck run's save and the end of the screens, and the bot's report lines on the log
// channel "devtools.bot".
#include "game/engine/hints/HintProcedure.h"

#include <functional>
#include <list>
#include <string>
#include <vector>

namespace tovak::popcap_game::kr_engine {

class KestrelRoadGame;
class KestrelRoadScene;

struct BotServices {
    // The search the hint button uses, for the scene.
    std::function<HintSearchResult(KestrelRoadGame&, KestrelRoadScene&)> find_hint;
    // The route of scenes from one to another over the scenario's links, both included; false when
    // there is none.
    std::function<bool(KestrelRoadGame&, const std::string& from, const std::string& to, std::list<std::string>&)>
        find_scene_route;
    // Whether the game holds a mark for the scene (the global map knows the way there).
    std::function<bool(KestrelRoadGame&, const std::string& scene)> find_mark;
    // Travels there along the map's route; the scene reached, empty when the game did not move.
    std::function<std::string(KestrelRoadGame&, const std::string& scene)> travel_by_global_map;
    // Saves the game into the current player's regular saves (not the quick save); the path written,
    // empty when it failed.
    std::function<std::string(KestrelRoadGame&)> save_game;
    // Asks the screen system to remove all its screens.
    std::function<void()> clear_screens;
    // One report line.
    std::function<void(const std::string&)> report;
};

// What a run of the bot did, for its closing report line.
struct BotRunReport {
    std::vector<std::string> scenes; // in the order the bot first acted in them
    int decisions = 0;
    int clicks = 0;
    int hints = 0;
    bool closed = false; // the closing line was written
};
BotRunReport& bot_run_report();
// A report line through the services (nothing without a reporter).
void bot_report(const std::string& line);
// The closing line: scenes in order, decisions, clicks, hints used, the longest frame gap of the
// run's scene changes (once one has ended) and the outcome; once a run.
void bot_report_close(const std::string& outcome);

// The set in force; reset_bot_services puts the engine's answers back.
BotServices& bot_services();
void reset_bot_services();

} // namespace tovak::popcap_game::kr_engine
