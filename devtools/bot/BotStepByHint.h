#pragma once
// The bot step that plays as a player who always takes the hint: each run asks the hint search for
// the next useful action and carries it out (walks towards the hint's scene, opens the containers
// around the hinted object, clicks it, uses the hinted item on its target, uses the object in hand,
// runs the hinted actions). Without a hint it closes an open container or counts idle runs; in bot
// mode a run that idles too long or keeps acting on one scene is stuck: the game is saved and the
// screens go, so an unattended run ends with a saved game.
#include "devtools/bot/BotSteps.h"

#include <map>
#include <memory>
#include <string>

namespace tovak::popcap_game::kr_engine {

class BaseHintData;
class ContainerSceneObject;
class ItemInContainerHintData;

class BotStepByHint : public BaseBotStep {
public:
    BotStepByHint(KestrelRoadGame* game, bool travel_by_map) : BaseBotStep(game), travel_by_map_(travel_by_map) {}

    void reset() override;
    bool is_done() override;
    bool do_step() override;
    // Counts a run that acted on a hint about the scene (or, without a name, an idle run); in bot
    // mode only.
    void note_progress(const std::string* scene_name);

    bool travel_by_map() const { return travel_by_map_; }
    int idle_countdown() const { return idle_countdown_; }
    const std::map<std::string, int>& target_counts() const { return target_counts_; }
    const std::shared_ptr<ItemInContainerHintData>& pending_container_hint() const { return pending_container_hint_; }
    // Whether the last run consumed the hint's charge (for the report).
    bool used_hint() const { return used_hint_; }
    // Set once the bot was declared stuck.
    bool stuck() const { return stuck_; }

    static constexpr int idle_limit = 30;
    static constexpr int target_limit = 250;

private:
    bool work_off_container_hint(KestrelRoadScene& scene);
    bool travel_to(KestrelRoadScene& scene, const std::string& target);
    bool act_on(KestrelRoadScene& scene, const std::shared_ptr<BaseHintData>& hint);
    void declare_stuck();

    bool travel_by_map_;
    std::shared_ptr<ItemInContainerHintData> pending_container_hint_;
    std::weak_ptr<ContainerSceneObject> closing_container_;
    int idle_countdown_ = 0;
    std::map<std::string, int> target_counts_;
    bool used_hint_ = false;
    bool stuck_ = false;
};

// The scene's list of objects to find by name still holds entries (in its list or its map).
bool scene_lists_objects_to_find(const KestrelRoadScene& scene);

} // namespace tovak::popcap_game::kr_engine
