#pragma once
// The bot that plays the ways the hints do not take (kind 4): it follows the hints, but first tries
// each item it holds on every object of the scene the item is meant for (what the item's level data
// lists as its use targets, and what takes any item), plays the mini-games it can itself instead of
// skipping them (a lock's sockets filled with the held items they take, a script's puzzle through
// the scene's buttons), and where the hint leaves it standing it clicks the scene's objects that
// have something to do, one each a visit. Each use and each placed item is a report line
// "SCENE: use ITEM on TARGET".
#include "devtools/bot/BotStepManagers.h"

#include "tovak/Point2.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace tovak::popcap_game::kr_engine {

class InventoryItemLockMiniGameSceneObject;

// A held item and what it is used on: a scene object by name, or a point of the open lock (a socket).
struct BotItemUse {
    std::string item;
    std::string target;
    bool socket = false;
    math::Point2<int> at;
    bool operator==(const BotItemUse&) const = default;
};

// The uses the scene offers now: each held item (the top item of each inventory slot) with each
// visible scene object that the item has use actions for in this scene, or that takes any item.
std::vector<BotItemUse> bot_item_uses(KestrelRoadGame& game, KestrelRoadScene& scene);
// The scene's current mini-game when it is a lock.
InventoryItemLockMiniGameSceneObject* bot_open_lock(const KestrelRoadScene& scene);
// The open lock's empty sockets whose items are held, each at its point.
std::vector<BotItemUse> bot_lock_sockets(KestrelRoadGame& game, KestrelRoadScene& scene);
// The point in the middle of the lock's exit strip; false when it has none.
bool bot_lock_exit(const InventoryItemLockMiniGameSceneObject& lock, math::Point2<int>& at);

// One use in three decisions, as a player makes it: the item is taken into the hand, carried over
// a point of its target (or its socket) and pressed there. Done between uses.
class BotStepUseHeldItem : public BaseBotStep {
public:
    using BaseBotStep::BaseBotStep;
    void start(const BotItemUse& use);
    void reset() override { phase_ = Phase::none; }
    bool is_done() override { return phase_ == Phase::none; }
    bool do_step() override;
    const BotItemUse& use() const { return use_; }

private:
    enum class Phase { none, take, carry, press };
    BotItemUse use_;
    Phase phase_ = Phase::none;
};

class BotOffThePathManager : public BotStepByHintManager {
public:
    explicit BotOffThePathManager(KestrelRoadGame* game, bool skip_movies);
    void step() override;

    // The uses tried ("SCENE: ITEM on TARGET"), never tried again.
    const std::set<std::string>& tried_uses() const { return tried_uses_; }

private:
    bool play_block(KestrelRoadScene& scene, const std::string& block, bool opened);
    bool try_a_use(KestrelRoadScene& scene);
    bool click_an_untried_object(KestrelRoadScene& scene);

    BotStepUseHeldItem use_step_;
    std::set<std::string> tried_uses_;
    // The objects clicked in this block, and in this visit of the scene while the hint stood still.
    std::set<std::string> block_clicks_, visit_clicks_;
    std::string block_, visit_;
    // The openings of each lock: one that the bot cannot open within a few is skipped.
    std::map<std::string, int> lock_openings_;
    static constexpr int lock_opening_limit = 3;
    bool stood_still_ = false;
};

} // namespace tovak::popcap_game::kr_engine
