/*
 * Plays one bot decision per step, through the item hand and the mouse. A step first finishes an
 * item use already under way, then deals with an open block, then tries a held item on a reachable
 * object. Failing these, it follows the hint or, after a hint decision that moved nothing, clicks
 * an object. The free functions list what is possible now. The manager takes the first entry its
 * sets of tried uses and clicks do not hold yet, and those sets keep the run from repeating
 * itself.
 */
#include "devtools/bot/BotOffThePath.h"

#include "devtools/bot/BotServices.h"

#include "game/engine/base/inventory/BaseInventoryGameObject.h"
#include "game/engine/base/inventory/BaseInventorySlotGameObject.h"
#include "game/engine/core/game/KestrelRoadGame.h"
#include "game/engine/core/input/KestrelRoadSceneInputHandler.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/core/scene/SceneLookups.h"
#include "game/engine/objects/ButtonSceneObject.h"
#include "game/engine/objects/ContainerFaderSceneObject.h"
#include "game/engine/objects/ContainerSceneObject.h"
#include "game/engine/objects/MaterialSceneObject.h"
#include "game/engine/objects/MiniGameSceneObjects.h"
#include "game/engine/objects/ObjectHitTests.h"
#include "game/engine/scripting/LuaSceneMiniGameWrapper.h"
#include "game/engine/scripting/LuaScriptSceneObject.h"
#include "game/engine/util/Lookups.h"

#include "animation/render/AnimationRender.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "sexy/SexyAppBase.h"
#include "sexy/WidgetManager.h"

#include <cmath>

namespace tovak::popcap_game::kr_engine {

namespace {

using Item = std::shared_ptr<BaseInventorySlotGameObject>;

// The held items the hand can take: the top item of each slot.
std::vector<Item> held_items(KestrelRoadGame& game)
{
    std::vector<Item> items;
    const auto inventory = find_game_object<BaseInventoryGameObject>(game);
    if (!inventory)
        return items;
    // Only the top of a slot counts: with 3 items stacked, index 2 is taken. Empty slots are
    // passed over first, since size - 1 names no item there.
    for (unsigned slot = 0; slot < inventory->slots_count(); ++slot)
        if (inventory->slot_size(slot) > 0)
            if (Item item = inventory->slot_object(slot, inventory->slot_size(slot) - 1))
                items.push_back(item);
    return items;
}

// Looks the item up afresh among the top items, so an item that is used up, or lies under another
// in its slot, comes back as null.
Item held_item(KestrelRoadGame& game, const std::string& name)
{
    for (const Item& item : held_items(game))
        if (item->item_name().str() == name)
            return item;
    return nullptr;
}

// Visible, within the open container when one is open, and not covered by an object drawn above it.
bool within_reach(KestrelRoadScene& scene, const std::vector<std::shared_ptr<MaterialSceneObject>>& drawn,
                  const MaterialSceneObject& object)
{
    if (!object.is_visible())
        return false;
    if (const auto open = find_open_container_of<ContainerSceneObject, ContainerFaderSceneObject>(scene))
        if (!open->contains_item(object.name()))
            return false;
    return is_not_covered(drawn, object);
}

// The system mouse's move there (and its click), through the window's widget manager: a mini-game's
// control on the game screen takes its input that way, not from the scene. False without a window.
bool window_mouse(const math::Point2<int>& at, bool click)
{
    Sexy::WidgetManager* widgets = Sexy::gSexyAppBase ? Sexy::gSexyAppBase->mWidgetManager : nullptr;
    if (!widgets)
        return false;
    widgets->MouseMove(at.x(), at.y());
    if (click) {
        // Counted here because this press goes straight to the widget manager; step() compares the
        // count before and after a hint decision.
        ++bot_run_report().clicks;
        widgets->MouseDown(at.x(), at.y(), 1);
        widgets->MouseUp(at.x(), at.y(), 1);
    }
    return true;
}

// The scene is part of the key, so the same item and target name count as a new use in another
// scene.
std::string use_key(const std::string& scene, const BotItemUse& use)
{
    return scene + ": " + use.item + " on " + use.target;
}

} // namespace

// Objects form the outer loop and items the inner one, which fixes the order of the tries: with
// objects A and B both taking items k and m, the list is k on A, m on A, k on B, m on B. The point
// of each use is left unset, because the carry phase finds it when it is needed.
std::vector<BotItemUse> bot_item_uses(KestrelRoadGame& game, KestrelRoadScene& scene)
{
    std::vector<BotItemUse> uses;
    const std::vector<Item> items = held_items(game);
    if (items.empty())
        return uses;
    std::vector<std::shared_ptr<MaterialSceneObject>> objects, drawn;
    collect_live_material_objects(scene, objects);
    collect_renderable_objects(scene, drawn);
    for (const auto& object : objects) {
        if (!within_reach(scene, drawn, *object))
            continue;
        // Such an object pairs with each held item, whatever the item's own target list says; only
        // an item of the object's own name is left out below.
        const bool takes_any = !object->state_any_inventory_item_actions().empty();
        for (const Item& item : items) {
            const std::string& name = object->name();
            if (item->item_name().str() == name)
                continue;
            const auto* actions = item->target_actions(name);
            // The item's own data must name the object with at least one action, and for this
            // scene. The pointer can be null, so it is tested before the list is asked whether it
            // is empty.
            const bool meant = !BaseInventorySlotGameObject::is_special_target(name) && actions && !actions->empty() &&
                               item->is_target_in_scene(name, scene.name());
            if (meant || takes_any)
                uses.push_back({item->item_name().str(), name});
        }
    }
    return uses;
}

// A cast of a null pointer gives null, so no mini-game and a mini-game of another kind end alike.
// The result is a plain pointer that does not keep the lock alive; callers here ask for it again
// in each decision.
InventoryItemLockMiniGameSceneObject* bot_open_lock(const KestrelRoadScene& scene)
{
    auto* lock = dynamic_cast<InventoryItemLockMiniGameSceneObject*>(scene.mini_game().get());
    return lock && !lock->completed() && !lock->leaving() && lock->owned_control() ? lock : nullptr;
}

std::vector<BotItemUse> bot_lock_sockets(KestrelRoadGame& game, KestrelRoadScene& scene)
{
    std::vector<BotItemUse> sockets;
    InventoryItemLockMiniGameSceneObject* lock = bot_open_lock(scene);
    if (!lock || !lock->saveable_data() || !lock->owned_control()->player())
        return sockets;
    const auto& player = *lock->owned_control()->player();
    // A slot's name is also the name of the item it takes, so one string serves to check the
    // placed set, the held items and the position in the control's player.
    for (const std::string& slot : lock->saveable_data()->slots) {
        float x = 0, y = 0;
        if (lock->saveable_data()->placed.count(slot) || !held_item(game, slot) ||
            !player.object_position(slot, player.time(), x, y))
            continue;
        // The position is rounded to whole pixels, so 101.6, 57.4 becomes 102, 57. The socket flag
        // tells the use step that the point is already known.
        sockets.push_back({slot, lock->name(), true, {int(std::lround(x)), int(std::lround(y))}});
    }
    return sockets;
}

bool bot_lock_exit(const InventoryItemLockMiniGameSceneObject& lock, math::Point2<int>& at)
{
    if (!lock.properties())
        return false;
    // A missing size reads as 0 by 0 and so counts as no exit; the caller's point is then left
    // untouched.
    const math::Dimensions2<int> size = lock.properties()->dimensions_value("exit_rect_dim", {0, 0});
    if (size.width() <= 0 || size.height() <= 0)
        return false;
    const math::Point2<int> corner = lock.properties()->position_value("exit_rect_pos", math::Point2<int>(0, 0));
    // A corner at 700, 560 with a size of 200 by 41 gives 800, 580, as the halves are whole-number
    // divisions.
    at = {corner.x() + size.width() / 2, corner.y() + size.height() / 2};
    return true;
}

// Only sets the step up. The manager calls run() straight after, so the take falls in the same
// decision that chose the use.
void BotStepUseHeldItem::start(const BotItemUse& use)
{
    use_ = use;
    phase_ = Phase::take;
}

// Advances one phase per call: take, carry, press, then none. The result says whether this call
// did something, not whether the use is over; the press returns true with the phase already at
// none, and is_done() tells the end.
bool BotStepUseHeldItem::do_step()
{
    if (phase_ == Phase::none)
        return false;
    KestrelRoadScene& scene = *this->scene();
    KestrelRoadSceneInputHandler* handler = bot_input_handler(scene);
    // Only the name is kept between calls, so an item lost since the last phase is noticed here
    // and ends the use.
    const Item item = held_item(*game(), use_.item);
    if (!handler || !item) {
        phase_ = Phase::none;
        return false;
    }
    const bool in_hand = handler->item_in_hand() && handler->item_in_hand()->item_name() == item->item_name();
    switch (phase_) {
    // A failed take ends the use at once; the direct use at the bottom is reached only from the
    // carry and press phases.
    case Phase::take: phase_ = bot_take_item(item, scene) ? Phase::carry : Phase::none; return phase_ != Phase::none;
    case Phase::carry:
        // Carried over the target first, as the player's hand moves there: the target knows the
        // item is over it before the press.
        if (in_hand && (use_.socket || bot_object_point(use_.target, scene, use_.at))) {
            // For a scene object the handler's cursor is moved directly. For a socket the window
            // mouse is tried first, and the handler serves only when there is no window.
            if (!use_.socket || !window_mouse(use_.at, false))
                handler->set_cursor_position(use_.at, false);
            phase_ = Phase::press;
            return true;
        }
        break;
    case Phase::press:
        if (in_hand) {
            // Cleared before the click, so the step already counts as done whatever the click sets
            // off.
            phase_ = Phase::none;
            bot_report(scene.name() + ": use " + use_.item + " on " + use_.target + " at " +
                       std::to_string(use_.at.x()) + ", " + std::to_string(use_.at.y()));
            if (!use_.socket || !window_mouse(use_.at, true))
                bot_click_at(use_.at, scene);
            return true;
        }
        break;
    case Phase::none: break;
    }
    // The hand did not take it (or the target has no pixel to press): the use the hint makes.
    phase_ = Phase::none;
    // A socket's target holds the lock's name, not an object that could take the item directly.
    if (use_.socket)
        return false;
    if (auto target = find_scene_object<MaterialSceneObject>(scene, use_.target)) {
        bot_report(scene.name() + ": use " + use_.item + " on " + use_.target);
        handler->use_item_on_target(item, target);
        return true;
    }
    return false;
}

BotOffThePathManager::BotOffThePathManager(KestrelRoadGame* game, bool skip_movies)
    : BotStepByHintManager(game, skip_movies, false), use_step_(game)
{}

void BotOffThePathManager::step()
{
    KestrelRoadScene* scene = bot_scene(game());
    if (!scene)
        return;
    // A use in progress goes before everything else, so no hint or other click comes between
    // taking the item and pressing it on its target.
    if (!use_step_.is_done()) {
        use_step_.run();
        ++counts_.decisions;
        return;
    }
    if (const std::string block = open_block(); !block.empty()) {
        // True only in the step that first sees this block; play_block counts a lock's openings by
        // it.
        const bool opened = block != block_;
        if (opened) {
            block_ = block;
            block_clicks_.clear();
        }
        if (play_block(*scene, block, opened)) {
            ++counts_.decisions;
            return;
        }
        hint_decision(); // nothing left to try: skipped as the skip button does
        return;
    }
    // Forgotten once a step finds no block open, so the same block opened later counts as a new
    // opening with fresh clicks.
    block_.clear();
    if (scene->name() != last_scene_name()) {
        visit_ = scene->name();
        // Clicked objects are forgotten with each new visit, while tried_uses_ lasts as long as
        // the manager.
        visit_clicks_.clear();
        stood_still_ = false;
        hint_decision(); // the scene's first decision
        return;
    }
    if (try_a_use(*scene))
        return;
    // Such a click clears the flag, so the hint gets its turn again before another object is
    // clicked.
    if (stood_still_ && click_an_untried_object(*scene)) {
        stood_still_ = false;
        ++counts_.decisions;
        return;
    }
    const int clicks = bot_run_report().clicks;
    hint_decision();
    // Standing still means no click counted, the same scene and no hint used: 12 clicks before and
    // 12 after can qualify, 13 after cannot. The old scene pointer is only compared here, as the
    // decision may have changed the scene.
    stood_still_ = bot_run_report().clicks == clicks && scene == bot_scene(game()) && !hint_step().used_hint();
}

// Returns false when nothing is left to try, on which step() has the block skipped. An open lock
// is settled wholly in the first branch and never reaches the button search.
bool BotOffThePathManager::play_block(KestrelRoadScene& scene, const std::string& block, bool opened)
{
    if (InventoryItemLockMiniGameSceneObject* lock = bot_open_lock(scene)) {
        if (opened)
            ++lock_openings_[lock->name()];
        // Several placements in one opening count once. With a limit of 3, openings 1 to 3 are
        // played and the fourth is given up at once.
        if (lock_openings_[lock->name()] > lock_opening_limit)
            return false;
        for (const BotItemUse& socket : bot_lock_sockets(*game(), scene))
            if (block_clicks_.insert(socket.item).second) {
                use_step_.start(socket);
                use_step_.run();
                return true;
            }
        // Nothing held that its empty sockets take: left by its exit strip, to come back with them.
        math::Point2<int> exit;
        if (bot_lock_exit(*lock, exit)) {
            bot_report(scene.name() + ": leave " + lock->name() + " at " + std::to_string(exit.x()) + ", " +
                       std::to_string(exit.y()));
            if (!window_mouse(exit, true))
                bot_click_at(exit, scene);
            return true;
        }
        return false;
    }
    // A scripted puzzle listens to the scene's buttons: each visible one pressed once in its block.
    const auto script = scene.find_script_object(block);
    // A block that is not run by a mini-game script is not played here.
    if (!script || !dynamic_cast<LuaSceneMiniGameWrapper*>(script->script()))
        return false;
    std::vector<std::shared_ptr<ButtonSceneObject>> buttons;
    collect_material_objects<ButtonSceneObject>(scene, buttons);
    std::vector<std::shared_ptr<MaterialSceneObject>> drawn;
    collect_renderable_objects(scene, drawn);
    // Reach is tested before the name is stored, so a covered button stays open for a later step.
    // The name is stored before the click, so a button whose click fails is not tried again in
    // this block.
    for (const auto& button : buttons)
        if (within_reach(scene, drawn, *button) && block_clicks_.insert(button->name()).second &&
            bot_click_object(button->name(), scene))
            return true;
    return false;
}

bool BotOffThePathManager::try_a_use(KestrelRoadScene& scene)
{
    // The key is stored before the use runs, so a use that fails is spent too. Only the first new
    // use is started; the others wait for later steps.
    for (const BotItemUse& use : bot_item_uses(*game(), scene))
        if (tried_uses_.insert(use_key(scene.name(), use)).second) {
            use_step_.start(use);
            use_step_.run();
            ++counts_.decisions;
            return true;
        }
    return false;
}

bool BotOffThePathManager::click_an_untried_object(KestrelRoadScene& scene)
{
    std::vector<std::shared_ptr<MaterialSceneObject>> objects, drawn;
    collect_live_material_objects(scene, objects);
    collect_renderable_objects(scene, drawn);
    // Only objects with actions of their own in their present state qualify, and at most one is
    // clicked per call.
    for (const auto& object : objects)
        if (!object->state_actions().empty() && within_reach(scene, drawn, *object) &&
            visit_clicks_.insert(object->name()).second && bot_click_object(object->name(), scene))
            return true;
    return false;
}

} // namespace tovak::popcap_game::kr_engine
