#pragma once
// Per-player history across games: the trophies and, for every game started, the time in each
// mini-game and the visits to each hidden-object scene; and the scenes a player has entered.
#include "game/logic/Actions.h"
#include "game/logic/User.h"

#include "resources/NamedProperties.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace tovak::popcap_game::kr_engine {

// What the statistics need of the engine's game and scene objects.
class PlayTimeSource {
public:
    virtual ~PlayTimeSource() = default;
    virtual float play_time() const = 0;                                 // seconds of the game's updates
    virtual std::shared_ptr<logic::BaseScene> current_scene() const = 0; // may be empty
};
// The scene's list of objects to find by name, which the engine's list implements: whether taken
// objects are still to leave it (none by default).
class ObjectsToFindByName {
public:
    virtual ~ObjectsToFindByName() = default;
    virtual bool removals_pending() const { return false; }
};
// The scene's manager of the groups of objects to find by name: whether every group is found.
class GroupCompletion {
public:
    virtual ~GroupCompletion() = default;
    virtual bool all_enabled_groups_complete() const = 0;
};

class GameStatProfileObject : public logic::BaseProfileObject {
public:
    struct MinigameRecord {
        std::string name;
        float time = 0;
        bool skipped = false;
        bool completed = false;
        float start = 0;
        bool operator==(const MinigameRecord&) const = default;
    };
    struct Visit {
        float time = 0;
        bool hint_used = false;
        bool completed = false;
        float start = 0;
        bool operator==(const Visit&) const = default;
    };
    struct SceneRecord {
        std::string name;
        std::vector<Visit> visits;
        bool operator==(const SceneRecord&) const = default;
    };
    struct GameRecord {
        std::map<std::string, MinigameRecord> minigames;
        std::map<std::string, SceneRecord> scenes;
        bool operator==(const GameRecord&) const = default;
    };

    GameStatProfileObject() : BaseProfileObject("game_stat") {}

    void save(io::OStream& out) const override;
    void load(io::IStream& in) override;
    const char* class_name() const override { return "class tovak::popcap_game::kr_engine::GameStatProfileObject"; }
    void update(float elapsed) override;
    void attach() override;
    void detach() override;

    size_t games_count() const { return games_.size(); }
    bool has_trophy(const std::string& name) const { return trophies_.count(name) != 0; }
    const std::set<std::string>& trophies() const { return trophies_; }
    const std::set<std::string>& new_trophies() const { return new_trophies_; }
    const MinigameRecord& minigame_record(size_t game, const std::string& name) const;
    const SceneRecord& scene_record(size_t game, const std::string& name) const;
    std::vector<GameRecord>& games() { return games_; }

private:
    void on_action(const logic::BaseAction& action);

    std::vector<GameRecord> games_;
    std::set<std::string> trophies_;
    std::set<std::string> new_trophies_;
    std::shared_ptr<logic::PacketActionRegistrator> connections_;
};

class GuideUnlockedScenesProfileObject : public logic::BaseProfileObject {
public:
    GuideUnlockedScenesProfileObject() : BaseProfileObject("guide_unlocked_scenes") {}

    void save(io::OStream& out) const override;
    void load(io::IStream& in) override;
    const char* class_name() const override
    {
        return "class tovak::popcap_game::kr_engine::GuideUnlockedScenesProfileObject";
    }
    void attach() override;
    void detach() override { connections_.reset(); }
    const std::set<std::string>& scenes() const { return scenes_; }

private:
    std::set<std::string> scenes_;
    std::shared_ptr<logic::PacketActionRegistrator> connections_;
};

} // namespace tovak::popcap_game::kr_engine
