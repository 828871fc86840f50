/*
 * Supplies the default answers of the game and scene interfaces, so an implementing class
 * overrides just the questions it can answer. The task and hint defaults look up a game object
 * when the game is also the game layer's; the others answer empty, false or an empty list. An
 * empty optional means that there was nothing to ask, and callers must keep it apart from false or
 * 0.
 */
#include "game/engine/base/data/EngineServices.h"

#include "game/logic/LuaGameWrapper.h"

namespace tovak::popcap_game::kr_engine {

namespace {

std::shared_ptr<BaseTasksGameObject> tasks_of(const ActionGame* game)
{
    // ActionGame is not derived from BaseGame, so this casts across to a sibling base of the same
    // concrete object; it gives null when that object has no such base.
    const auto* base = dynamic_cast<const logic::BaseGame*>(game);
    return base ? find_game_object<BaseTasksGameObject>(*base) : nullptr;
}

} // namespace

std::optional<bool> ActionGame::task_active(const std::string& task) const
{
    const auto tasks = tasks_of(this);
    // Three outcomes: active, not active, and empty when no tasks object was found. The optional
    // type is spelled out because bool and nullopt have no common type for the conditional
    // operator.
    return tasks ? std::optional<bool>(tasks->is_task_active(task)) : std::nullopt;
}

std::optional<bool> ActionGame::task_complete(const std::string& task) const
{
    const auto tasks = tasks_of(this);
    return tasks ? std::optional<bool>(tasks->is_task_complete(task)) : std::nullopt;
}

std::optional<bool> ActionGame::inventory_holds(const std::string&) const { return std::nullopt; }
std::optional<uint32_t> ActionGame::inventory_slot_count(const std::string&) const { return std::nullopt; }
std::optional<float> ActionGame::hint_charge() const
{
    const auto* game = dynamic_cast<const logic::BaseGame*>(this);
    const std::shared_ptr<BaseHintGameObject> hint = game ? find_game_object<BaseHintGameObject>(*game) : nullptr;
    // Empty rather than 0, since 0 is a real charge, that of a hint at the bottom of its range.
    if (!hint)
        return std::nullopt;
    return hint->charge();
}
std::vector<std::string> ActionGame::map_chapters() const { return {}; }

std::optional<bool> ActionScene::has_mark(const std::string&) const { return std::nullopt; }
// The plain bool questions cannot tell a missing object from a negative answer; both come back as
// false.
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
bool ActionScene::set_cursor(const std::string&) { return false; }
std::vector<std::string> ActionScene::object_names(ObjectList) const { return {}; }
std::vector<std::string> ActionScene::task_contexts() const { return {}; }

} // namespace tovak::popcap_game::kr_engine
