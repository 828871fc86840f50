/*
 * Answers a script's questions about the player's statistics, turning its numbers, counted from 1,
 * into stored records. A count call copies the names of one game into a list; the detail queries
 * take a name from that list and look the record up by it in the profile. A script must therefore
 * call minigames_count() or hos_count() for a game before asking about its entries. The profile is
 * held weakly and fetched again once it is gone.
 */
#include "game/engine/scripting/GameStatLuaWrapper.h"

#include "game/engine/scripting/ScriptActionCalls.h"
#include "game/engine/util/Lookups.h"
#include "game/logic/GameSession.h"
#include "game/logic/GameStat.h"
#include "game/logic/LuaGameWrapper.h"
#include "game/scripting/ScriptIndex.h"

#include <stdexcept>

namespace tovak::popcap_game::kr_engine {

namespace {

// names_of() returns a reference, so its empty answer has to outlive the call.
const std::vector<std::string> no_names;

[[noreturn]] void out_of_range() { throw std::out_of_range("invalid vector<T> subscript"); }

const std::vector<std::string>& names_of(const std::map<int, std::vector<std::string>>& lists, int game)
{
    // find() leaves the map as it is, where operator[] would add an empty list for an unknown
    // game. Game 1 is stored under key 0.
    auto found = lists.find(game - 1);
    return found == lists.end() ? no_names : found->second;
}

} // namespace

std::shared_ptr<GameStatProfileObject> GameStatLuaWrapper::profile()
{
    // The cached profile is used for as long as it lives; the current statistics are asked for
    // again only after that. The result is null when they are missing or of another type.
    std::shared_ptr<GameStatProfileObject> p = profile_.lock();
    if (!p) {
        p = std::dynamic_pointer_cast<GameStatProfileObject>(current_game_stat());
        profile_ = p;
    }
    return p;
}

const GameStatProfileObject& GameStatLuaWrapper::checked_profile(int game)
{
    const std::shared_ptr<GameStatProfileObject> p = profile();
    // Game 0 has to be refused by the first test: it would pass the comparison with the count, and
    // game - 1 would then index outside the list.
    if (!p || game < 1 || static_cast<size_t>(game) > p->games_count())
        out_of_range();
    return *p; // the profile stays held by the player it belongs to
}

int GameStatLuaWrapper::games_count()
{
    const std::shared_ptr<GameStatProfileObject> p = profile();
    return p ? static_cast<int>(p->games_count()) : 0;
}

bool GameStatLuaWrapper::trophy_exist(const std::string& name)
{
    const std::shared_ptr<GameStatProfileObject> p = profile();
    return p && p->has_trophy(name);
}

void GameStatLuaWrapper::add_trophy(const std::string& name)
{
    logic::BaseGameSession* session = logic::current_game_session();
    const std::shared_ptr<logic::BaseGame> game = session ? session->game() : nullptr;
    // A missing session or game leaves the scene null, and the action is still run with that null
    // scene.
    const std::shared_ptr<logic::BaseScene> scene = game ? LuaGameWrapper(game.get()).current_scene() : nullptr;
    run_script_action(scene.get(), nullptr, "add_trophy", {{"name", name}});
}

int GameStatLuaWrapper::minigames_count(int game)
{
    // Checked first, so a bad game number throws before operator[] below can add a list for it.
    const GameStatProfileObject& p = checked_profile(game);
    std::vector<std::string>& names = minigame_names_[game - 1];
    // Emptied before filling, so that a repeated count does not list the names twice.
    names.clear();
    for (const auto& [name, record] : const_cast<GameStatProfileObject&>(p).games()[size_t(game - 1)].minigames)
        names.push_back(name);
    return static_cast<int>(names.size());
}

std::string GameStatLuaWrapper::minigame_name(int minigame, int game)
{
    // After minigames_count(2) has filled key 1, minigame_name(1, 2) gives the first name of that
    // list.
    return script_element(names_of(minigame_names_, game), minigame);
}

float GameStatLuaWrapper::minigame_time(int minigame, int game)
{
    // Going through the name keeps a number tied to the mini-game it had at the last count, even
    // if the profile has gained others since.
    const std::string name = minigame_name(minigame, game);
    return checked_profile(game).minigame_record(size_t(game - 1), name).time;
}

bool GameStatLuaWrapper::minigame_is_skipped(int minigame, int game)
{
    const std::string name = minigame_name(minigame, game);
    return checked_profile(game).minigame_record(size_t(game - 1), name).skipped;
}

bool GameStatLuaWrapper::minigame_is_completed(int minigame, int game)
{
    const std::string name = minigame_name(minigame, game);
    return checked_profile(game).minigame_record(size_t(game - 1), name).completed;
}

int GameStatLuaWrapper::hos_count(int game)
{
    const GameStatProfileObject& p = checked_profile(game);
    std::vector<std::string>& names = scene_names_[game - 1];
    names.clear();
    for (const auto& [name, record] : const_cast<GameStatProfileObject&>(p).games()[size_t(game - 1)].scenes)
        names.push_back(name);
    return static_cast<int>(names.size());
}

std::string GameStatLuaWrapper::hos_name(int scene, int game)
{
    return script_element(names_of(scene_names_, game), scene);
}

int GameStatLuaWrapper::hos_completes_count(int scene, int game)
{
    const std::string name = hos_name(scene, game);
    // Counts the stored visits without looking at their completed flags; this is also the highest
    // record number that the queries below accept.
    return static_cast<int>(checked_profile(game).scene_record(size_t(game - 1), name).visits.size());
}

float GameStatLuaWrapper::hos_time(int record, int scene, int game)
{
    const std::string name = hos_name(scene, game);
    // Two lookups: the scene by its name, then the visit by its number within that scene.
    return script_element(checked_profile(game).scene_record(size_t(game - 1), name).visits, record).time;
}

bool GameStatLuaWrapper::hos_was_hint(int record, int scene, int game)
{
    const std::string name = hos_name(scene, game);
    return script_element(checked_profile(game).scene_record(size_t(game - 1), name).visits, record).hint_used;
}

bool GameStatLuaWrapper::hos_is_complete(int record, int scene, int game)
{
    const std::string name = hos_name(scene, game);
    return script_element(checked_profile(game).scene_record(size_t(game - 1), name).visits, record).completed;
}

} // namespace tovak::popcap_game::kr_engine
