#pragma once
// "GameStat": the current player's game statistics as a script reads them, and the awarding of
// trophies. Game, mini-game, scene and record numbers count from 1; each name list is the one the
// matching count filled last (empty before), and a number outside a list or the player's games
// fails with "invalid vector<T> subscript". Without the player's statistics there are no games.
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tovak::popcap_game::kr_engine {

class GameStatProfileObject;

class GameStatLuaWrapper {
public:
    int games_count();
    void add_trophy(const std::string& name); // the action "add_trophy" in the current scene
    bool trophy_exist(const std::string& name);
    int minigames_count(int game);
    std::string minigame_name(int minigame, int game);
    float minigame_time(int minigame, int game);
    bool minigame_is_skipped(int minigame, int game);
    bool minigame_is_completed(int minigame, int game);
    int hos_count(int game);
    std::string hos_name(int scene, int game);
    int hos_completes_count(int scene, int game);
    float hos_time(int record, int scene, int game);
    bool hos_was_hint(int record, int scene, int game);
    bool hos_is_complete(int record, int scene, int game);

private:
    std::shared_ptr<GameStatProfileObject> profile();
    const GameStatProfileObject& checked_profile(int game);

    std::map<int, std::vector<std::string>> minigame_names_;
    std::map<int, std::vector<std::string>> scene_names_;
    std::weak_ptr<GameStatProfileObject> profile_;
};

} // namespace tovak::popcap_game::kr_engine
