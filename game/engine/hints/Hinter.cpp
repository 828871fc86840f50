/*
 * Searches one scene for something to hint at and returns it as hint data, or null when nothing
 * fits. Hinter::find_hint takes a snapshot of the scene in a SearchState and runs one block per
 * kind of target in a fixed order, so the first block that yields a hint wins. The blocks share
 * the same filters: open container, mini-game, cover, and the chain of containers that hides an
 * object. The make_ methods at the end turn a find into data, mostly by name. can_hint_take_item
 * and item_has_use_ahead judge items lying in a scene, the latter by putting a temporary inventory
 * object into the game and searching the held scenes for a target.
 */
#include "game/engine/hints/Hinter.h"

#include "game/engine/actions/ActionQueries.h"
#include "game/engine/actions/Conditions.h"
#include "game/engine/base/data/EngineServices.h"
#include "game/engine/base/inventory/BaseInventoryGameObject.h"
#include "game/engine/base/inventory/BaseInventorySlotGameObject.h"
#include "game/engine/core/game/KestrelRoadGame.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/core/scene/SceneLookups.h"
#include "game/engine/hints/HintData.h"
#include "game/engine/hints/HintProcedure.h"
#include "game/engine/objects/BaseMiniGameSceneObject.h"
#include "game/engine/objects/ContainerSceneObject.h"
#include "game/engine/objects/FindableItems.h"
#include "game/engine/objects/InventoryItemSceneObject.h"
#include "game/engine/objects/NecessaryObjectsByContourSceneObject.h"
#include "game/engine/objects/NecessaryObjectsByNameSceneObject.h"
#include "game/engine/objects/NecessaryObjectsByTypeSceneObject.h"
#include "game/engine/objects/ObjectHitTests.h"
#include "game/engine/objects/ObjectInHandSceneObject.h"
#include "game/engine/objects/OpenContainers.h"
#include "game/engine/objects/TakeableSceneObject.h"
#include "game/engine/scripting/LuaSceneMiniGameWrapper.h"
#include "game/engine/scripting/LuaScriptSceneObject.h"
#include "game/engine/util/Lookups.h"
#include "game/logic/ObjectsStaticData.h"
#include "game/scripting/GameScriptEvents.h"

#include "tovak/HookSlot.h"
#include "tovak/RuntimeRand.h"
#include "tovak/StringHelpers.h"

#include <algorithm>
#include <set>
#include <utility>

namespace tovak::popcap_game::kr_engine {

// Falls back on the current game when the scene has no owner game. With no game or no static data
// there is nothing that could cover an object, so each one counts as uncovered.
bool is_object_uncovered(const KestrelRoadScene& scene, const std::string& name)
{
    const ActionGame* game = scene.owner_game() ? scene.owner_game() : current_game();
    const ObjectsStaticData* data = game ? game->objects_static_data() : nullptr;
    return !data || !data->is_covered(name, scene);
}

// Climbs from the name to its holder, then to the holder's holder, until it meets the open
// container. With "box" open, "key" in "drawer" and "drawer" in "box", the first turn finds
// "drawer", the second "box", and the answer is true. With no container open the loop is skipped
// and every name passes. The name comes by value because the climb overwrites it.
bool lies_in_open_container(const Hinter::Containers& containers, const std::shared_ptr<ContainerSceneObject>& open,
                            std::string name)
{
    std::set<const ContainerSceneObject*> seen;
    while (open) {
        const auto holder = std::find_if(containers.begin(), containers.end(),
                                         [&](const auto& container) { return container->contains_item(name); });
        // A name without a holder lies outside the open container; this also rules out the open
        // container itself unless something holds it. A holder met twice means the containers hold
        // each other in a circle, and without the set the climb would not end.
        if (holder == containers.end() || !seen.insert(holder->get()).second)
            return false;
        if (*holder == open)
            return true;
        name = (*holder)->name();
    }
    return true;
}

namespace {

// What every block of one search asks about the scene.
struct SearchState {
    // Kept as a reference, so the scene must outlive the state. The lists below are filled once in
    // the constructor and don't follow later changes, so a state serves one search and is not to
    // be stored.
    KestrelRoadScene& scene;
    Hinter::ObjectList objects;
    Hinter::Containers containers;
    std::shared_ptr<ContainerSceneObject> open_container;

    explicit SearchState(KestrelRoadScene& searched) : scene(searched)
    {
        collect_renderable_objects(scene, objects);
        collect_scene_objects<ContainerSceneObject>(scene, containers);
        open_container = find_open_container(scene);
    }

    bool reachable(const std::string& name) const { return lies_in_open_container(containers, open_container, name); }
    bool passes_mini_game_filter(const RenderableSceneObject& object) const
    {
        return accepts_input_in_mini_game(scene, object);
    }
    // Takes a MaterialSceneObject, so callers that hold only a RenderableSceneObject cast first
    // and treat an object that is no material one as uncovered.
    bool uncovered(const MaterialSceneObject& object) const { return is_object_uncovered(scene, object.name()); }
};

bool wanted(HintSearchMode mode, std::initializer_list<HintSearchMode> modes)
{
    // The mode "all" passes every block's test, whatever modes the block names; another mode
    // passes only where it is listed.
    return mode == hint_modes::all || std::find(modes.begin(), modes.end(), mode) != modes.end();
}

// Draws candidates at random until one yields a hint; each is tried once.
template <class T, class Test>
std::shared_ptr<BaseHintData> draw_random(std::vector<std::shared_ptr<T>> candidates, Test test)
{
    while (!candidates.empty()) {
        // The cast to unsigned before the remainder keeps the index below the size whatever number
        // comes out: five candidates give 0 to 4. The loop condition keeps the divisor from being
        // zero.
        const size_t index = size_t(runtime_rand()) % candidates.size();
        if (auto hint = test(candidates[index]))
            return hint;
        // Dropping the failed candidate is what ends the loop: n candidates take at most n turns.
        // The vector is the function's own copy, so the caller's list keeps its contents.
        candidates.erase(candidates.begin() + std::ptrdiff_t(index));
    }
    return {};
}

// The hint to an item a list asks for: the item where it is visible, else the chain of containers
// hiding it (none when no chain leads to it).
std::shared_ptr<BaseHintData> hint_to_item(Hinter& hinter, const SearchState& state, const RenderableSceneObject& item)
{
    // The callers have already applied the reachability, mini-game and cover filters; here only
    // the way to the item is chosen.
    const std::string name = item.name();
    if (item.visible_flag())
        return hinter.make_item_by_name_hint(name);
    ContainerChain chain;
    if (find_container_chain(state.containers, name, chain))
        return hinter.make_item_in_container_hint(chain, name);
    return {};
}

// Needs a list of wanted names in the scene, and without one gives no hint. Candidates are the
// items collected by name that pass the filters and still have an entry in that list.
std::shared_ptr<BaseHintData> search_objects_by_name(Hinter& hinter, const SearchState& state)
{
    const auto list = find_necessary_objects_by_name(state.scene);
    if (!list)
        return {};
    std::vector<std::shared_ptr<ItemByNameSceneObject>> candidates;
    collect_scene_objects<ItemByNameSceneObject>(state.scene, candidates);
    return draw_random(candidates, [&](const std::shared_ptr<ItemByNameSceneObject>& item) {
        // An empty pointer of the base type, so that all returns of the lambda have one type; a
        // bare {} or a pointer to a derived hint would not let the compiler deduce it.
        std::shared_ptr<BaseHintData> none;
        const std::string name = item->name();
        // The multi-item class derives from the collected one, so it turns up among the candidates
        // and has to be sorted out here.
        if (dynamic_cast<MultiItemByNameSceneObject*>(item.get()) || !state.reachable(name) ||
            !state.passes_mini_game_filter(*item) || !list->find_entry(*item) || !state.uncovered(*item))
            return none;
        return hint_to_item(hinter, state, *item);
    });
}

// Objects collected by kind: one of a kind the list still asks for, visible and takeable, or the
// containers hiding it.
std::shared_ptr<BaseHintData> search_objects_by_kind(Hinter& hinter, const SearchState& state)
{
    const auto list = find_first_scene_object<NecessaryObjectsByTypeSceneObject>(state.scene);
    if (!list)
        return {};
    const auto wanted_kind = [&](const std::string& kind) {
        // Both conditions must hold for the same entry: a kind with none left to collect gives no
        // hint, even though objects of it may still lie in the scene.
        return std::any_of(list->kinds().begin(), list->kinds().end(),
                           [&](const auto& wanted) { return wanted->type().str() == kind && wanted->left() > 0; });
    };
    std::vector<std::shared_ptr<ItemByTypeSceneObject>> candidates;
    collect_scene_objects<ItemByTypeSceneObject>(state.scene, candidates);
    return draw_random(candidates, [&](const std::shared_ptr<ItemByTypeSceneObject>& item) {
        std::shared_ptr<BaseHintData> none;
        const std::string name = item->name();
        // An item the list is in the middle of taking is passed over, so that the hint doesn't
        // point at something already on its way.
        if (!item->is_takeable() || !wanted_kind(item->type_name()) || list->is_taking(item) ||
            !state.reachable(name) || !state.passes_mini_game_filter(*item) || !state.uncovered(*item))
            return none;
        return hint_to_item(hinter, state, *item);
    });
}

// Works like the search by name, with the list of contours as the judge. The hint carries the
// item's name alone: no visibility test is made and no container chain is looked up here.
std::shared_ptr<BaseHintData> search_objects_by_contour(Hinter& hinter, const SearchState& state)
{
    const auto list = find_first_scene_object<NecessaryObjectsByContourSceneObject>(state.scene);
    if (!list)
        return {};
    std::vector<std::shared_ptr<ItemByContourSceneObject>> candidates;
    collect_scene_objects<ItemByContourSceneObject>(state.scene, candidates);
    return draw_random(candidates, [&](const std::shared_ptr<ItemByContourSceneObject>& item) {
        if (!state.reachable(item->name()) || !state.passes_mini_game_filter(*item) ||
            !list->lists_object(item.get()) || !state.uncovered(*item))
            return std::shared_ptr<BaseHintData>();
        return hinter.make_item_by_contour_hint(item->name());
    });
}

// Objects in hand and their targets: the visible objects first, then those hidden in containers.
std::shared_ptr<BaseHintData> search_objects_in_hand(Hinter& hinter, const SearchState& state)
{
    // The first pass fills the second list as it goes. If it yields no hint it has tried every
    // candidate, so by then the list holds all the invisible objects; if it yields one, the list
    // is not needed.
    std::vector<std::shared_ptr<ObjectInHandSceneObject>> candidates, hidden;
    collect_scene_objects<ObjectInHandSceneObject>(state.scene, candidates);
    const auto usable = [&](const ObjectInHandSceneObject& object) {
        return object.can_take() && state.reachable(object.name()) && state.passes_mini_game_filter(object) &&
               state.uncovered(object);
    };
    // Gives the targets for which the object has actions that offer a hint in this scene. Sorting
    // makes the targets be tried in order of name, whatever order the object lists them in.
    const auto hinted_targets = [&](const ObjectInHandSceneObject& object) {
        std::vector<std::string> names;
        object.use_on_names(names);
        std::sort(names.begin(), names.end());
        std::erase_if(names, [&](const std::string& name) {
            return !object.has_hint_actions_for(
                name, [&](const ActionList& actions) { return actions_offer_hint(actions, &state.scene); });
        });
        return names;
    };
    auto hint = draw_random(candidates, [&](const std::shared_ptr<ObjectInHandSceneObject>& object) {
        std::shared_ptr<BaseHintData> none;
        if (!object->visible_flag()) {
            hidden.push_back(object);
            return none;
        }
        if (!usable(*object))
            return none;
        for (const std::string& name : hinted_targets(*object)) {
            const auto target = find_scene_object<RenderableSceneObject>(state.scene, name);
            const auto* material = dynamic_cast<const MaterialSceneObject*>(target.get());
            // A covered target is skipped, not fatal: the object may have another target further
            // down the list that can be shown.
            if (!target || (material && !state.uncovered(*material)))
                continue;
            // With the target in view the hint shows both ends, the object and its target. With
            // the target hidden the hint leads to the containers to open first, and the object
            // itself is left out.
            if (target->visible_flag())
                return hinter.make_object_in_hand_hint(object, target);
            ContainerChain chain;
            if (find_container_chain(state.containers, name, chain))
                return hinter.make_item_in_container_hint(chain, name);
        }
        return none;
    });
    if (hint)
        return hint;
    return draw_random(hidden, [&](const std::shared_ptr<ObjectInHandSceneObject>& object) {
        std::shared_ptr<BaseHintData> none;
        ContainerChain own;
        // The object is hidden, so the hint can only be the way to it. Without a chain of
        // containers that can be opened there is nothing to show and its targets need no look.
        if (!usable(*object) || !find_container_chain(state.containers, object->name(), own))
            return none;
        for (const std::string& name : hinted_targets(*object)) {
            const auto target = find_scene_object<RenderableSceneObject>(state.scene, name);
            if (!target)
                continue;
            // Chains run from the outermost container to the direct holder, so the back is the
            // container the thing lies in. Object and target both in "drawer" inside "box" give
            // two chains of length 2 with the same back, and opening the drawer reveals both. A
            // target in "box" itself has length 1 and doesn't count as alongside.
            ContainerChain chain;
            const bool alongside = find_container_chain(state.containers, name, chain) && !chain.empty() &&
                                   chain.size() == own.size() && chain.back() == own.back();
            if (target->visible_flag() || alongside)
                return hinter.make_item_in_container_hint(own, object->name());
        }
        return none;
    });
}

// Objects of blink type "hos" whose click leads into another scene.
std::shared_ptr<BaseHintData> search_scene_entries(Hinter& hinter, const SearchState& state)
{
    // Takes the first match in scene order, without a random draw, so repeated searches of an
    // unchanged scene give the same entry.
    for (const auto& object : state.objects) {
        if (!object || object->blink_type().str() != "hos" || !object->visible_flag() ||
            !state.reachable(object->name()) || !state.passes_mini_game_filter(*object) || !state.uncovered(*object))
            continue;
        // Only the actions of the object's current state are looked at, and one that leads to
        // another scene is enough.
        for (const auto& action : object->state_actions())
            if (action && action_change_scene_target(*action, state.scene))
                return hinter.make_scene_entry_hint(object->name());
    }
    return {};
}

// Objects whose current state is marked for hint; containers whose opening (or refusal) is.
std::shared_ptr<BaseHintData> search_marked_objects(Hinter& hinter, const SearchState& state)
{
    for (const auto& object : state.objects) {
        if (!object || !state.reachable(object->name()) || !state.passes_mini_game_filter(*object))
            continue;
        // The object's own mark comes first. A container without one may still qualify through its
        // actions: those for opening when it can open, those for refusing when it can't. A
        // disabled container gets no such second chance.
        bool marked = object_offers_hint(*object, &state.scene);
        if (!marked)
            if (auto* container = dynamic_cast<ContainerSceneObject*>(object.get()); container && container->enabled())
                marked = actions_offer_hint(container->can_open() ? container->on_open_actions()
                                                                  : container->cant_open_actions(),
                                            &state.scene);
        if (!marked)
            continue;
        const std::string name = object->name();
        // A visible object that is covered is given up at once. The container chain is for
        // invisible objects only.
        if (object->visible_flag()) {
            if (state.uncovered(*object))
                return hinter.make_marked_object_hint(name);
            continue;
        }
        ContainerChain chain;
        // Both ends must be uncovered: the object itself and the outermost container, which is the
        // one the player has to click first.
        if (state.uncovered(*object) && find_container_chain(state.containers, name, chain) &&
            state.uncovered(*chain.front()))
            return hinter.make_item_in_container_hint(chain, name);
    }
    return {};
}

std::shared_ptr<BaseHintData> search_items_lying(Hinter& hinter, const SearchState& state, HintSearchMode mode)
{
    std::vector<std::shared_ptr<InventoryItemSceneObject>> candidates;
    collect_scene_objects<InventoryItemSceneObject>(state.scene, candidates);
    // The filter for new items drops those that could be reached at the start. Only the mode for
    // useful items asks can_hint_take_item to look ahead for a use, which is the costly test, as
    // it may search other scenes. The chain is fresh for each item, so a failed one leaves nothing
    // behind.
    return draw_random(candidates, [&](const std::shared_ptr<InventoryItemSceneObject>& item) {
        std::shared_ptr<BaseHintData> none;
        if (mode == hint_modes::new_items && item->reachable_at_start())
            return none;
        ContainerChain chain;
        if (!hinter.can_hint_take_item(*item, state.objects, state.containers, state.open_container,
                                       mode == hint_modes::useful_items, chain))
            return none;
        const std::string name = item->name();
        // An empty chain means that the item itself is visible, because can_hint_take_item fills
        // the chain only for invisible ones.
        return chain.empty() ? hinter.make_take_item_hint(name) : hinter.make_item_in_container_hint(chain, name);
    });
}

// The target of an inventory item in this scene, or the outermost container hiding it; null when
// there is none to hint at.
std::shared_ptr<RenderableSceneObject> find_target_for_item(const SearchState& state, const std::string& item,
                                                            const std::string& target_name,
                                                            const BaseInventorySlotGameObject::ActionList& actions)
{
    if (!state.reachable(target_name))
        return nullptr;
    std::shared_ptr<RenderableSceneObject> target = find_scene_object<RenderableSceneObject>(state.scene, target_name);
    // The container, mini-game and acceptance tests ask about the target proper. They come before
    // the target may be swapped for its container below.
    if (!target || !state.passes_mini_game_filter(*target) || !actions_offer_hint(actions, &state.scene) ||
        !target_accepts_item(*target, item))
        return nullptr;
    if (!target->visible_flag()) {
        ContainerChain chain;
        if (!find_container_chain(state.containers, target_name, chain))
            return nullptr;
        // From here on the pointer stands for what the player is to click, so the cover test that
        // follows looks at the outermost container and not at the hidden target.
        target = chain.front();
    }
    const auto* material = dynamic_cast<const MaterialSceneObject*>(target.get());
    return !material || state.uncovered(*material) ? target : nullptr;
}

std::shared_ptr<BaseHintData> search_inventory_on_target(Hinter& hinter, const SearchState& state,
                                                         const BaseInventoryGameObject& inventory)
{
    for (unsigned slot = 0; slot < inventory.slots_count(); ++slot) {
        // Only the last object of a slot is considered. The size is tested first because in an
        // empty slot the unsigned size - 1 would wrap round to a huge index.
        const unsigned size = inventory.slot_size(slot);
        const auto item = size ? inventory.slot_object(slot, size - 1) : nullptr;
        // An item the player cannot pick up now is not used on anything either.
        if (!item || !has_runnable_action(item->click_actions(), &state.scene))
            continue;
        for (const std::string& target_name : item->use_target_names()) {
            std::set<std::string> scenes;
            item->target_scenes(target_name, scenes);
            const BaseInventorySlotGameObject::ActionList* actions = item->target_actions(target_name);
            // An empty set of scenes means that the target is valid in any scene; otherwise this
            // scene must be in it. Special target names are left out, since the search below needs
            // the name of an object in the scene.
            if (BaseInventorySlotGameObject::is_special_target(target_name) || !actions ||
                (!scenes.empty() && !scenes.count(state.scene.name())))
                continue;
            if (auto target = find_target_for_item(state, item->item_name().str(), target_name, *actions))
                return hinter.make_inventory_item_on_target_hint(slot, target);
        }
    }
    return {};
}

// True when a script has given its own hint: a global script of the game first, then the scene's
// script objects in their order.
bool scripts_gave_hint(const SearchState& state)
{
    auto* game = dynamic_cast<KestrelRoadGame*>(state.scene.owner());
    // A global script that answers true ends the question, and the scene's scripts are then not
    // asked at all.
    if (game && scripts_hint_step(game->scripts()))
        return true;
    for (unsigned i = 0; i < state.scene.input_objects_count(); ++i) {
        const auto object = std::dynamic_pointer_cast<LuaScriptSceneObject>(state.scene.input_object_at(i));
        if (object && object->script() && object->script()->on_hint_step())
            return true;
    }
    return false;
}

// The scene's own hint actions, unless a mini-game is attached.
std::shared_ptr<BaseHintData> scene_hint_actions(const SearchState& state)
{
    const auto& actions = state.scene.on_hint_actions();
    // An attached mini-game silences the scene's own hint whether or not the actions offer one.
    if (find_first_scene_object<BaseMiniGameSceneObject>(state.scene) || !actions_offer_hint(actions, &state.scene))
        return {};
    auto data = std::make_shared<DispatchActionsHintData>();
    // Copies the list into the hint data, so the hint keeps its own list of actions after the
    // search is over.
    data->set_actions(DispatchActionsHintData::Actions(actions.begin(), actions.end()));
    data->set_name("on_hint_actions");
    return data;
}

// Containers whose opening attaches a scripted mini-game.
std::shared_ptr<BaseHintData> search_mini_games_in_containers(Hinter& hinter, const SearchState& state)
{
    for (const auto& container : state.containers) {
        // The container must be visible and ready to open, since this hint names the container
        // alone and has no chain for one hidden in another.
        if (!container->visible_flag() || !container->enabled() || !container->can_open() ||
            !state.reachable(container->name()) || !state.passes_mini_game_filter(*container))
            continue;
        for (const auto& action : container->on_open_actions()) {
            // The action is wrapped in a list of its own, so that its conditions are judged apart
            // from the container's other opening actions.
            if (!action || strip_number_suffix(action->name.str()) != "attach_script" ||
                !actions_offer_hint(ActionList{action}, &state.scene))
                continue;
            std::string name;
            action->get_text(BasicStrDup("name"), name);
            // Without a name in the action there is no script object to look up. The object must
            // already be found in the scene and its script must be a mini-game wrapper, or the
            // action is passed over.
            const auto script = name.empty() ? nullptr : state.scene.find_script_object(name);
            if (script && dynamic_cast<LuaSceneMiniGameWrapper*>(script->script()) && state.uncovered(*container))
                return hinter.make_mini_game_in_container_hint(container->name(), name);
        }
    }
    return {};
}

} // namespace

void install_hint_take_test()
{
    // The test collects the scene's objects and containers anew on each call, so it sees the
    // present state but costs a walk through the scene every time. It doesn't look ahead, so no
    // temporary game object is made here. An item outside a KestrelRoadScene counts as
    // unreachable.
    InventoryItemSceneObject::set_reachability_test([](InventoryItemSceneObject& item) {
        auto* scene = dynamic_cast<KestrelRoadScene*>(item.owner());
        if (!scene)
            return false;
        const SearchState state(*scene);
        ContainerChain chain;
        return Hinter().can_hint_take_item(item, state.objects, state.containers, state.open_container, false, chain);
    });
}

std::string& hint_item_in_hand() { return item_in_hand_override(); }

// Only an item lying in the scene can refuse; any other kind of target accepts everything here.
bool target_accepts_item(const RenderableSceneObject& target, const std::string& item)
{
    const auto* lying = dynamic_cast<const InventoryItemSceneObject*>(&target);
    if (!lying)
        return true;
    // Puts the item's name into the shared override while can_take runs and restores the earlier
    // name in the destructor, so also when can_take throws. Nested calls unwind in reverse order.
    // The string is shared state: without the restore, later take tests would still see this item.
    struct InHand {
        explicit InHand(const std::string& item) : earlier(std::exchange(hint_item_in_hand(), item)) {}
        ~InHand() { hint_item_in_hand() = std::move(earlier); }
        std::string earlier;
    } in_hand(item);
    return lying->can_take();
}

// Builds the chain from the inside out. For "key" in a hidden "drawer" in a visible "box" it
// pushes "drawer", calls itself for "drawer", pushes "box" in front and stops, giving box, drawer.
// On true the front is visible and is the one to open first; on false the chain is as it was
// passed in.
bool find_container_chain(const Hinter::Containers& containers, const std::string& name, ContainerChain& chain)
{
    const auto holder = std::find_if(containers.begin(), containers.end(),
                                     [&](const auto& container) { return container->contains_item(name); });
    if (holder == containers.end())
        return false;
    const std::shared_ptr<ContainerSceneObject>& container = *holder;
    // One closed link spoils the whole chain: a container that is disabled, can't open, or keeps
    // the item as a hidden one can't lead the player to it.
    if (!container->enabled() || container->contains_hidden_item(name) || !container->can_open())
        return false;
    chain.push_front(container);
    if (container->visible_flag())
        return true;
    if (find_container_chain(containers, container->name(), chain))
        return true;
    // Undoes this call's own push when no visible container lies further out, which keeps the
    // promise that a failed search leaves the chain alone.
    chain.pop_front();
    return false;
}

// The order of the blocks is their priority in the mode "all": wanted objects come before
// inventory use, and that before scene entries, lying items, scripts, marked objects and
// mini-games. Moving a block changes which hint the player gets. Modes out of range and the mode 2
// give null before the scene is walked.
std::shared_ptr<BaseHintData> Hinter::find_hint(KestrelRoadScene& scene, BaseInventoryGameObject* inventory,
                                                HintSearchMode mode)
{
    if (mode < hint_modes::scene_entries || mode > hint_modes::new_items || mode == 2)
        return {};
    const SearchState state(scene);
    if (wanted(mode, {hint_modes::objects_by_name})) {
        if (auto hint = search_objects_by_name(*this, state))
            return hint;
        if (auto hint = search_objects_by_kind(*this, state))
            return hint;
    }
    if (wanted(mode, {hint_modes::objects_by_contour}))
        if (auto hint = search_objects_by_contour(*this, state))
            return hint;
    // The inventory may be null; then this block is skipped and the others still run.
    if (inventory && wanted(mode, {hint_modes::inventory_on_target}))
        if (auto hint = search_inventory_on_target(*this, state, *inventory))
            return hint;
    if (wanted(mode, {hint_modes::object_in_hand}))
        if (auto hint = search_objects_in_hand(*this, state))
            return hint;
    if (wanted(mode, {hint_modes::scene_entries}))
        if (auto hint = search_scene_entries(*this, state))
            return hint;
    if (wanted(mode, {hint_modes::useful_items, hint_modes::takeable_items, hint_modes::new_items}))
        if (auto hint = search_items_lying(*this, state, mode == hint_modes::all ? hint_modes::takeable_items : mode))
            return hint;
    if (wanted(mode, {hint_modes::scripts_and_scene_actions})) {
        // Null here means that a script has given the hint itself, not that none was found.
        // Returning at once keeps the blocks below from adding a second hint on top of it.
        if (scripts_gave_hint(state))
            return {};
        if (auto hint = scene_hint_actions(state))
            return hint;
    }
    if (wanted(mode, {hint_modes::marked_objects}))
        if (auto hint = search_marked_objects(*this, state))
            return hint;
    if (wanted(mode, {hint_modes::mini_games_in_containers}))
        if (auto hint = search_mini_games_in_containers(*this, state))
            return hint;
    return {};
}

// True when the player can be led to the item now. The chain is filled for an invisible item and
// should come in empty; read it only after true, since later tests can still fail once it is
// filled.
bool Hinter::can_hint_take_item(InventoryItemSceneObject& item, const ObjectList& objects, const Containers& containers,
                                const std::shared_ptr<ContainerSceneObject>& open_container, bool look_ahead,
                                ContainerChain& chain)
{
    (void)objects;
    auto* action_scene = dynamic_cast<ActionScene*>(item.owner());
    if (!test_marked_for_hint_conditions(item.state_hint_conditions(), action_scene) || !item.can_take())
        return false;
    const std::string name = item.name();
    // What the player would click: the item itself, or the outermost container when the item is
    // hidden.
    RenderableSceneObject* pointed = &item;
    if (!item.visible_flag()) {
        if (!find_container_chain(containers, name, chain))
            return false;
        pointed = chain.front().get();
    }
    // Without an input mask the item needs a size other than 1 by 1. This holds for hidden items
    // too.
    if (!item.input_mask() && item.dimensions().width() == 1 && item.dimensions().height() == 1)
        return false;
    KestrelRoadScene* scene = dynamic_cast<KestrelRoadScene*>(item.owner());
    // The tests below need the scene. Without it an item that has come this far passes, unless a
    // look ahead was asked for, which can't be made without a scene.
    if (!scene)
        return !look_ahead;
    if (!lies_in_open_container(containers, open_container, pointed->name()))
        return false;
    if (!accepts_input_in_mini_game(*scene, *pointed) || !is_object_uncovered(*scene, name))
        return false;
    // The look ahead comes last because it is the dearest test: it adds an object to the game and
    // may build a state for several scenes.
    return !look_ahead || item_has_use_ahead(item);
}

namespace {

// constinit has the slot initialised before any dynamic initialisation, so a maker set while the
// program starts can't be wiped by a constructor that runs later.
constinit tovak::HookSlot<LookAheadItemMaker> look_ahead_maker;

// Takes the object out of the game again on every way out.
struct TemporaryGameObject {
    TemporaryGameObject(logic::BaseGame& game, logic::GameObjectPtr object) : game_(game), object_(std::move(object))
    {
        game_.add_game_object(object_);
    }
    ~TemporaryGameObject() { game_.remove_game_object(object_.get()); }
    // A copy would remove the same object from the game a second time when it is destroyed.
    TemporaryGameObject(const TemporaryGameObject&) = delete;
    TemporaryGameObject& operator=(const TemporaryGameObject&) = delete;

    logic::BaseGame& game_;
    logic::GameObjectPtr object_;
};

} // namespace

LookAheadItemMaker set_look_ahead_item_maker(LookAheadItemMaker maker)
{
    return look_ahead_maker.set(std::move(maker));
}

// Tells whether the item, once taken, would have a target in this scene or another held one.
// Without a maker or a game that can give scenes the answer is false, and the search for useful
// items then finds nothing.
bool item_has_use_ahead(InventoryItemSceneObject& item)
{
    auto* scene = dynamic_cast<KestrelRoadScene*>(item.owner());
    logic::BaseGame* game = scene ? scene->owner() : nullptr;
    const auto* scenes = dynamic_cast<const HintSceneSource*>(game);
    if (!look_ahead_maker() || !scenes)
        return false;
    const auto shared = find_scene_object<InventoryItemSceneObject>(*scene, item.name());
    // The lookup goes by name to get a shared pointer to the item. If another item of that name is
    // found first, the pointers differ, no temporary object is made and the answer is false.
    const std::shared_ptr<BaseInventorySlotGameObject> temporary =
        shared.get() == &item ? look_ahead_maker()(shared) : nullptr;
    if (!temporary)
        return false;
    // The temporary object stays in the game while the targets are tested. The guard takes it out
    // at each return below, including the early true.
    TemporaryGameObject held(*game, temporary);
    std::vector<std::string> targets = temporary->use_target_names();
    std::sort(targets.begin(), targets.end());
    for (const std::string& target : targets) {
        if (target == "default" || target == "any_click")
            continue;
        const auto* actions = temporary->target_actions(target);
        if (!actions)
            continue;
        std::set<std::string> in_scenes;
        temporary->target_scenes(target, in_scenes);
        // Only scenes named for the target are searched. A target with no scenes is passed over
        // here, while search_inventory_on_target reads an empty set as any scene.
        for (const std::string& name : in_scenes) {
            // Keeps a foreign scene alive while the plain pointer below is in use; it must stay
            // declared outside the state built from that scene. A scene the game doesn't hold
            // gives null and is skipped, so a use that lies only there doesn't count.
            const std::shared_ptr<KestrelRoadScene> held = name == scene->name() ? nullptr : scenes->held_scene(name);
            KestrelRoadScene* there = name == scene->name() ? scene : held.get();
            if (!there)
                continue;
            // Each scene is judged with its own containers and its own open container, not with
            // those of the scene where the item lies.
            const SearchState state(*there);
            if (find_target_for_item(state, temporary->item_name().str(), target, *actions))
                return true;
        }
    }
    return false;
}

// The common form for whatever can be pointed at by name alone; the makers for contours, lying
// items, scene entries and marked objects all end up here, so a change reaches all of them.
std::shared_ptr<BaseHintData> Hinter::make_item_by_name_hint(const std::string& name)
{
    auto data = std::make_shared<SimpleHintData>();
    data->add_name(name);
    return data;
}

std::shared_ptr<BaseHintData> Hinter::make_item_by_contour_hint(const std::string& name)
{
    return make_item_by_name_hint(name);
}

std::shared_ptr<BaseHintData> Hinter::make_take_item_hint(const std::string& name)
{
    return make_item_by_name_hint(name);
}

std::shared_ptr<BaseHintData>
Hinter::make_inventory_item_on_target_hint(unsigned slot_index, const std::shared_ptr<RenderableSceneObject>& target)
{
    // Keeps the slot by index, not the item, so the hint refers to whatever that slot shows when
    // it is used.
    auto data = std::make_shared<InventoryItemOnTargetHintData>();
    data->set_slot_index(int32_t(slot_index));
    data->set_target(target);
    return data;
}

std::shared_ptr<BaseHintData> Hinter::make_object_in_hand_hint(const std::shared_ptr<RenderableSceneObject>& object,
                                                               const std::shared_ptr<RenderableSceneObject>& target)
{
    auto data = std::make_shared<UseObjectInHandHintData>();
    data->set_object(object);
    data->set_target(target);
    return data;
}

std::shared_ptr<BaseHintData> Hinter::make_scene_entry_hint(const std::string& name)
{
    return make_item_by_name_hint(name);
}

std::shared_ptr<BaseHintData> Hinter::make_item_in_container_hint(const ContainerChain& containers,
                                                                  const std::string& name)
{
    // Only the names are kept, in the order of the chain, outermost container first: box, drawer
    // for a key in a drawer in a box. The hint thus doesn't keep the containers alive.
    std::list<std::string> names;
    for (const auto& container : containers)
        names.push_back(container->name());
    auto data = std::make_shared<ItemInContainerHintData>();
    data->set_containers(std::move(names));
    data->set_name(name);
    return data;
}

std::shared_ptr<BaseHintData> Hinter::make_mini_game_in_container_hint(const std::string& container_name,
                                                                       const std::string& script_object_name)
{
    auto data = std::make_shared<MiniGameInContainerHintData>();
    // The name to point at is the container's; the script object is stored apart from it, as it is
    // what the opening attaches.
    data->add_name(container_name);
    data->set_script_object_name(script_object_name);
    return data;
}

std::shared_ptr<BaseHintData> Hinter::make_marked_object_hint(const std::string& name)
{
    return make_item_by_name_hint(name);
}

} // namespace tovak::popcap_game::kr_engine
