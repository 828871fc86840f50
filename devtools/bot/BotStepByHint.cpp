/*
 * Plays out one hint in small acts, at most one stage per run. do_step first finishes what an
 * earlier run left over, a container hint or a container still closing, and only then asks
 * bot_services() for a new hint. A hint that names a first scene on the way is followed by travel,
 * while one for this scene goes to act_on, whose true answer costs the hint object a charge. Hints
 * found and idle runs both feed note_progress, whose two limits end in declare_stuck.
 */
#include "devtools/bot/BotStepByHint.h"

#include "devtools/bot/BotServices.h"

#include "game/engine/actions/ActionLists.h"
#include "game/engine/actions/ActionQueries.h"
#include "game/engine/base/app/EngineApp.h"
#include "game/engine/base/inventory/BaseInventoryGameObject.h"
#include "game/engine/base/inventory/BaseInventorySlotGameObject.h"
#include "game/engine/core/game/KestrelRoadGame.h"
#include "game/engine/core/input/KestrelRoadSceneInputHandler.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/hints/HintData.h"
#include "game/engine/objects/ContainerFaderSceneObject.h"
#include "game/engine/objects/ContainerSceneObject.h"
#include "game/engine/objects/NecessaryObjectsByNameSceneObject.h"
#include "game/engine/objects/ObjectInHandSceneObject.h"
#include "game/engine/util/Lookups.h"
#include "game/logic/GameObjects.h"

#include "resources/NamedProperties.h"
#include "tovak/StringHelpers.h"

#include <list>

namespace tovak::popcap_game::kr_engine {

namespace {

// An already open container fails this test, which is how do_step moves on from an outer container
// to the next one inside it on the following run.
bool container_can_be_opened(ContainerSceneObject& container)
{
    return container.visible_flag() && !container.is_open() && container.enabled() && container.can_open();
}

// The inventory's top item of the slot, when it is an item the hand can take.
std::shared_ptr<BaseInventorySlotGameObject> slot_item(BaseInventoryGameObject& inventory, unsigned slot)
{
    // The empty slot must be ruled out first, because the top item is read at size minus one.
    if (slot >= inventory.slots_count() || inventory.slot_size(slot) == 0)
        return nullptr;
    return inventory.slot_object(slot, inventory.slot_size(slot) - 1);
}

} // namespace

// do_step asks this before travelling by the map, so the bot stays in a scene whose list is
// unfinished. A scene without such a list object answers false.
bool scene_lists_objects_to_find(const KestrelRoadScene& scene)
{
    const auto list = find_first_scene_object<NecessaryObjectsByNameSceneObject>(scene);
    return list && (!list->entries().empty() || !list->waiting().empty());
}

// Drops only the work in hand. The idle countdown, the counts by scene and the stuck flag carry
// over.
void BotStepByHint::reset()
{
    pending_container_hint_.reset();
    closing_container_.reset();
}

// A running idle countdown also counts as unfinished, so the exploring manager keeps coming back
// to the hint step until a hint turns up or the countdown ends.
bool BotStepByHint::is_done()
{
    return !pending_container_hint_ && closing_container_.expired() && idle_countdown_ == 0;
}

bool BotStepByHint::do_step()
{
    used_hint_ = false;
    const auto hint = find_game_object<BaseHintGameObject>(*game());
    if (!hint)
        return false;
    KestrelRoadScene& scene = *this->scene();
    // A container hint spans several runs: each opens the first listed container that can be
    // opened, and once none is left the hinted object itself is clicked.
    if (pending_container_hint_) {
        for (const std::string& name : std::list<std::string>(pending_container_hint_->containers()))
            if (auto container = find_scene_object<ContainerSceneObject>(scene, name);
                container && container_can_be_opened(*container)) {
                bot_click_object(name, scene);
                return true;
            }
        // The charge is taken here and not when the hint was found, so a click that finds no point
        // costs nothing. The hint is dropped either way, and the next run searches afresh.
        if (bot_click_object(pending_container_hint_->name(), scene)) {
            hint->add_charge(-1);
            used_hint_ = true;
        }
        pending_container_hint_.reset();
        return true;
    }
    // Nothing new is started while the container zooms. The weak pointer lets the wait end by
    // itself if the container is destroyed meanwhile.
    if (auto closing = closing_container_.lock()) {
        if (closing->is_zooming())
            return true;
        closing_container_.reset();
    }

    const HintSearchResult result = bot_services().find_hint(*game(), scene);
    if (result.hint) {
        bot_report(scene.name() + ": hint " + result.hint->describe() + " in " + result.found_scene +
                   (result.first_scene.empty() ? std::string() : " by " + result.first_scene));
        // Map travel is tried only for a hint in another scene. If it succeeds, this run neither
        // walks nor acts; if it fails, the bot goes on as if there were no map.
        if (!(travel_by_map_ && result.found_scene != scene.name() && !scene_lists_objects_to_find(scene) &&
              travel_to(scene, result.found_scene))) {
            if (!result.first_scene.empty()) {
                // Walking costs no charge. Only when no click towards the next scene could be made
                // is the first name of a simple hint clicked instead.
                const bool went = bot_go_to_scene(result.first_scene, scene);
                const auto* simple = dynamic_cast<SimpleHintData*>(result.hint.get());
                if (!went && simple && !simple->names().empty())
                    bot_click_object(simple->names().front(), scene);
            } else if (act_on(scene, result.hint)) {
                hint->add_charge(-1);
                used_hint_ = true;
            }
        }
        // The hint counts against its scene even when acting on it failed, so a hint that can
        // never be carried out still reaches the limit.
        note_progress(&result.found_scene);
        idle_countdown_ = 0;
    } else if (auto open = find_open_container_of<ContainerSceneObject, ContainerFaderSceneObject>(scene)) {
        closing_container_ = open;
        bot_close_container(open->name(), scene);
        idle_countdown_ = 0;
    } else {
        note_progress(nullptr);
    }
    return !is_done();
}

// Shortens the route from its far end until it stops at a scene with a mark. For a route A, B, C
// with a mark only on B, the bot travels to B and walks from there. A false answer leaves the bot
// to walk.
bool BotStepByHint::travel_to(KestrelRoadScene& scene, const std::string& target)
{
    BotServices& services = bot_services();
    std::list<std::string> route;
    if (!services.find_scene_route || !services.find_scene_route(*game(), scene.name(), target, route))
        return false;
    while (!route.empty() && !(services.find_mark && services.find_mark(*game(), route.back())))
        route.pop_back();
    if (route.empty() || route.back() == scene.name() || !services.travel_by_global_map)
        return false;
    return !services.travel_by_global_map(*game(), route.back()).empty();
}

// Returns true only when the hint was carried out and its charge is due. A container hint is
// merely stored here and answers false, since do_step charges for it later.
bool BotStepByHint::act_on(KestrelRoadScene& scene, const std::shared_ptr<BaseHintData>& hint)
{
    if (auto in_container = std::dynamic_pointer_cast<ItemInContainerHintData>(hint)) {
        pending_container_hint_ = in_container;
        return false;
    }
    if (auto on_target = std::dynamic_pointer_cast<InventoryItemOnTargetHintData>(hint)) {
        const auto inventory = find_game_object<BaseInventoryGameObject>(*game());
        KestrelRoadSceneInputHandler* handler = bot_input_handler(scene);
        if (!inventory || on_target->slot_index() < 0 || !on_target->target() || !handler)
            return false;
        auto item = slot_item(*inventory, unsigned(on_target->slot_index()));
        auto target = std::dynamic_pointer_cast<MaterialSceneObject>(on_target->target());
        // The target's type is checked before the item is taken, so an unsuitable target leaves
        // the inventory alone. An empty slot gives a null item, which bot_take_item refuses.
        if (!target || !bot_take_item(item, scene))
            return false;
        handler->use_item_on_target(item, target);
        return true;
    }
    if (auto in_hand = std::dynamic_pointer_cast<UseObjectInHandHintData>(hint)) {
        auto* object = dynamic_cast<ObjectInHandSceneObject*>(in_hand->object().get());
        return object && in_hand->target() && bot_use_object_in_hand(*object, in_hand->target()->name());
    }
    if (auto simple = std::dynamic_pointer_cast<SimpleHintData>(hint))
        return !simple->names().empty() && bot_click_object(simple->names().front(), scene);
    if (auto dispatch = std::dynamic_pointer_cast<DispatchActionsHintData>(hint)) {
        const BasicStrDup name_key(std::string("name"));
        for (const auto& action : dispatch->actions()) {
            std::string name;
            // Such an action points at something instead of doing something, so its named object
            // is clicked or taken from the inventory, and the first success ends the loop.
            if (action && strip_number_suffix(action->name.str()) == "hint_object" &&
                action->get_text(name_key, name) && actions_offer_hint(std::vector<QueryActionPtr>{action}, &scene)) {
                if (find_scene_object<MaterialSceneObject>(scene, name)) {
                    if (bot_click_object(name, scene))
                        return true;
                    // An object present in the scene is not looked up in the inventory, even if it
                    // could not be clicked.
                    continue;
                }
                const auto inventory = find_game_object<BaseInventoryGameObject>(*game());
                const int slot = inventory ? inventory->find_slot(name) : -1;
                if (slot >= 0 && bot_take_item(slot_item(*inventory, unsigned(slot)), scene))
                    return true;
                continue;
            }
            // Other actions are run as they stand and the loop goes on; by themselves they never
            // make the answer true, so they take no charge.
            if (action)
                run_action_list(ActionList{action}, &scene);
        }
    }
    return false;
}

void BotStepByHint::note_progress(const std::string* scene_name)
{
    if (!bot_mode())
        return;
    if (scene_name) {
        // The equality makes this fire once for a scene, on its 250th hint. The hints need not be
        // consecutive, as the counts are not cleared here.
        if (++target_counts_[*scene_name] == target_limit)
            declare_stuck();
        return;
    }
    // The first idle run only sets the countdown to 30 and the next 30 bring it to 0, so the 31st
    // idle run in a row declares the bot stuck. A hint or a container to close sets it back to 0
    // in do_step.
    if (idle_countdown_ == 0) {
        idle_countdown_ = idle_limit;
        return;
    }
    if (--idle_countdown_ == 0)
        declare_stuck();
}

// The order matters: the game is saved and the report closed while the screens still stand, and
// they are cleared last. An empty path is reported as "nothing".
void BotStepByHint::declare_stuck()
{
    stuck_ = true;
    BotServices& services = bot_services();
    const std::string path = services.save_game ? services.save_game(*game()) : std::string();
    bot_report_close("stuck, saved " + (path.empty() ? std::string("nothing") : path));
    if (services.clear_screens)
        services.clear_screens();
}

} // namespace tovak::popcap_game::kr_engine
