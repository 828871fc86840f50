/*
 * Holds the answers that ActionGame and ActionScene give by themselves to questions about the
 * running game. Nearly all are constants: an empty optional where "no answer" must differ from a
 * real value, and plain false where the result is a bool. The hint charge is the exception, as it
 * is read from the game's hint object.
 */
#include "game/engine/core/data/EngineServices.h"

#include "game/logic/LuaGameWrapper.h"

namespace tovak::popcap_game::kr_engine {

// An empty optional is not false: a caller has to test for a value before reading it, or it
// confuses "not known" with "not active".
std::optional<bool> ActionGame::task_active(const std::string&) const { return std::nullopt; }
std::optional<bool> ActionGame::task_complete(const std::string&) const { return std::nullopt; }
std::optional<bool> ActionGame::inventory_holds(const std::string&) const { return std::nullopt; }
// Likewise, an empty result differs from a count of zero slots.
std::optional<uint32_t> ActionGame::inventory_slot_count(const std::string&) const { return std::nullopt; }
std::optional<float> ActionGame::hint_charge() const
{
    // A cast across to another base: it succeeds only when the concrete object is also a
    // logic::BaseGame, and otherwise gives null, which ends in an empty result.
    const auto* game = dynamic_cast<const logic::BaseGame*>(this);
    const std::shared_ptr<HintGameObject> hint = game ? find_game_object<HintGameObject>(*game) : nullptr;
    if (!hint)
        return std::nullopt;
    return hint->charge();
}

std::optional<bool> ActionScene::has_mark(const std::string&) const { return std::nullopt; }
// With a plain bool the caller cannot tell "not taken" from "no answer".
bool ActionScene::circle_taken(const std::string&) const { return false; }
bool ActionScene::circles_object_taken(const std::string&) const { return false; }
bool ActionScene::item_in_task(const std::string&) const { return false; }
std::optional<bool> ActionScene::inventory_item_can_take(const std::string&) const { return std::nullopt; }
std::optional<std::string> ActionScene::object_in_hand() const { return std::nullopt; }
std::optional<bool> ActionScene::group_complete(const std::string&) const { return std::nullopt; }
std::optional<bool> ActionScene::group_enabled(const std::string&) const { return std::nullopt; }
std::optional<int> ActionScene::group_collected_count(const std::string&) const { return std::nullopt; }
std::optional<bool> ActionScene::object_visible(const std::string&) const { return std::nullopt; }
bool ActionScene::shown_by_container(const std::string&) const { return false; }
std::optional<std::string> ActionScene::object_state(const std::string&) const { return std::nullopt; }
bool ActionScene::objects_crossing(const std::string&, const std::string&) const { return false; }
std::optional<bool> ActionScene::container_enabled(const std::string&) const { return std::nullopt; }
std::optional<bool> ActionScene::object_blinks(const std::string&) const { return std::nullopt; }
bool ActionScene::skipable_block_entered(const std::string&) const { return false; }
std::optional<ActionScene::ObjectNode> ActionScene::object_node(const std::string&) const { return std::nullopt; }
std::optional<int32_t> ActionScene::scene_sound_id(const std::string&) const { return std::nullopt; }
// Changes nothing, and the false result tells the caller so.
bool ActionScene::set_cursor(const std::string&) { return false; }

} // namespace tovak::popcap_game::kr_engine
