// What the scene's objects ask of the scene they stand in, answered by the scene's own parts, its
// input handler, the owning game and the action runtime's hooks.
#include "game/engine/core/scene/KestrelRoadScene.h"

#include "game/engine/actions/ActionLists.h"
#include "game/engine/base/data/EngineRuntimeHooks.h"
#include "game/engine/base/data/SceneResourcesObject.h"
#include "game/engine/core/game/KestrelRoadGame.h"
#include "game/engine/core/game/SceneGameAccess.h"
#include "game/engine/core/game/VoiceRegister.h"
#include "game/engine/core/input/KestrelRoadSceneInputHandler.h"
#include "game/engine/objects/BaseMiniGameSceneObject.h"
#include "game/engine/objects/BlinksSceneObject.h"
#include "game/engine/objects/CirclesSceneObject.h"
#include "game/engine/objects/ContainerSceneObject.h"
#include "game/engine/objects/InventoryItemSceneObject.h"
#include "game/engine/objects/MaterialSceneObject.h"
#include "game/engine/objects/NecessaryObjectsByContourSceneObject.h"
#include "game/engine/objects/NecessaryObjectsByNameSceneObject.h"
#include "game/engine/objects/ObjectInHandSceneObject.h"
#include "game/engine/objects/ObjectSceneHooks.h"
#include "game/engine/objects/SceneMarkObjects.h"
#include "game/engine/objects/SoundsSceneObject.h"
#include "game/engine/util/Lookups.h"

namespace tovak::popcap_game::kr_engine {

std::shared_ptr<ObjectResources> KestrelRoadScene::scene_resources() const { return resources_; }

// An object that is renderable but no MaterialSceneObject reaches resort_material_object as a null
// pointer.
void KestrelRoadScene::resort_object(RenderableSceneObject& object)
{
    resort_material_object(dynamic_cast<const MaterialSceneObject*>(&object));
}

// The result says whether an engine input handler was there to take the call. On false nothing was
// locked.
bool KestrelRoadScene::lock_input(bool release, bool second)
{
    auto* handler = dynamic_cast<KestrelRoadSceneInputHandler*>(input_handler_.get());
    if (!handler)
        return false;
    handler->lock_input(release, second);
    return true;
}

// Passes the actions to the runner that the runtime has hooked in. True means that the runner was
// called, not that the actions succeeded or have ended.
bool KestrelRoadScene::execute_action_options(const ActionList& actions, logic::BaseSceneObject* object)
{
    (void)object;
    const auto& run = engine_runtime_hooks().run_actions;
    EngineRuntimeHooks::Actions records;
    // Empty entries are dropped before the count is tested: a list of one null and one action runs
    // one record, a list of nulls alone returns false without calling the runner.
    for (const ActionPtr& action : actions)
        if (action)
            records.push_back(action);
    if (!run || records.empty())
        return false;
    run(records, *this);
    return true;
}

void KestrelRoadScene::read_actions(const std::string& names, const std::string& node_path,
                                    const std::string& manager_id, ActionList& out)
{
    // The namespace must be spelled out: the bare name would find this method, which would then
    // call itself without end.
    kr_engine::read_actions(names, node_path, manager_id, out);
}

// The queue takes a shared pointer, so the scene's own one is looked up from the reference. An
// object that the scene does not hold, or that is not renderable, is left alone without a sign to
// the caller.
void KestrelRoadScene::remove_later(logic::BaseSceneObject& object)
{
    if (auto renderable = std::dynamic_pointer_cast<RenderableSceneObject>(find_object(&object)))
        queue_removal(renderable);
}

// The game does the hiding, not this scene; without a game, or with one of another class, the call
// has no effect.
void KestrelRoadScene::hide_zoom_scene(const std::string& scene_name, const std::string& effect)
{
    if (auto* game = dynamic_cast<KestrelRoadGame*>(owner()))
        game->hide_zoom_scene(scene_name, effect);
}

bool KestrelRoadScene::test_conditions(const NamedProperties& record) { return test_object_conditions(record, this); }

// What the conditions ask

std::optional<bool> KestrelRoadScene::has_mark(const std::string& mark) const
{
    // The holder is referred to weakly and may be gone. An empty result then means that nobody
    // could be asked, which is not the same as false, the holder's answer that the mark is
    // missing.
    const std::shared_ptr<KeyHolderSceneObject> holder = key_holder_.lock();
    if (!holder)
        return std::nullopt;
    return holder->has_mark(mark);
}

// The first circles object that has the circle decides, and later ones are not asked. False covers
// both a circle not yet taken and one that no object knows.
bool KestrelRoadScene::circle_taken(const std::string& circle) const
{
    std::vector<std::shared_ptr<CirclesSceneObject>> circles;
    collect_scene_objects<CirclesSceneObject>(*this, circles);
    for (const auto& object : circles)
        if (object->has_item(circle))
            return object->taken_item(circle) != nullptr;
    return false;
}

// A circles object is taken once every circle of it is (its completion may still wait for its
// update).
bool KestrelRoadScene::circles_object_taken(const std::string& name) const
{
    const auto object = find_scene_object<CirclesSceneObject>(*this, name);
    if (!object)
        return false;
    if (object->is_completed())
        return true;
    // Needed before the loop: an object without circles would pass through it untested and count
    // as taken.
    if (object->item_count() == 0)
        return false;
    // One circle left is enough for false: with three circles and two taken, the third ends the
    // loop.
    for (size_t i = 0; i < object->item_count(); ++i)
        if (!object->taken_item(object->item_name(i)))
            return false;
    return true;
}

// On the list of objects to find by name (the scene's first), else on the list by contour.
bool KestrelRoadScene::item_in_task(const std::string& name) const
{
    // The contour list is searched when there is no list by name or the name is not on it. Of each
    // kind just the first object counts, and empty entries are skipped.
    if (const auto by_name = find_first_scene_object<NecessaryObjectsByNameSceneObject>(*this))
        for (const auto& item : by_name->entries())
            if (item && item->name() == name)
                return true;
    if (const auto by_contour = find_first_scene_object<NecessaryObjectsByContourSceneObject>(*this))
        for (const auto& item : by_contour->task_items())
            if (item && item->name() == name)
                return true;
    return false;
}

// A container of the scene holds the object and does not start with it out of view.
bool KestrelRoadScene::shown_by_container(const std::string& name) const
{
    std::vector<std::shared_ptr<ContainerSceneObject>> containers;
    collect_scene_objects<ContainerSceneObject>(*this, containers);
    // Each container is judged by itself: when one hides the object and another holds it in view,
    // the second makes the answer true.
    for (const auto& container : containers)
        if (container->contains_item(name) && !container->contains_hidden_item(name))
            return true;
    return false;
}

// False also when either name leads to no renderable object, so it does not prove that both exist.
// The namespace is needed in the call because this method hides the free function of the same
// name.
bool KestrelRoadScene::objects_crossing(const std::string& first, const std::string& second) const
{
    const auto a = find_scene_object<RenderableSceneObject>(*this, first);
    const auto b = find_scene_object<RenderableSceneObject>(*this, second);
    return a && b && kr_engine::objects_crossing(*a, *b);
}

bool KestrelRoadScene::skipable_block_entered(const std::string& block) const
{
    return skipable_blocks_.is_entered(block);
}

// Empty when the scene has no groups at all, the same rule as in the two methods below; a group
// name is judged by the groups object itself.
std::optional<bool> KestrelRoadScene::group_complete(const std::string& group) const
{
    if (!items_by_name_groups_)
        return std::nullopt;
    return items_by_name_groups_->is_group_complete(group);
}

std::optional<bool> KestrelRoadScene::group_enabled(const std::string& group) const
{
    if (!items_by_name_groups_)
        return std::nullopt;
    return items_by_name_groups_->is_group_enabled(group);
}

// An empty result differs from 0: the first means a scene without groups, the second a group of
// which nothing is collected.
std::optional<int> KestrelRoadScene::group_collected_count(const std::string& group) const
{
    if (!items_by_name_groups_)
        return std::nullopt;
    return items_by_name_groups_->collected_count(group);
}

// Lets the caller tell a missing object (empty) from a hidden one (false).
std::optional<bool> KestrelRoadScene::object_visible(const std::string& name) const
{
    const auto object = find_scene_object<RenderableSceneObject>(*this, name);
    if (!object)
        return std::nullopt;
    return object->is_visible();
}

// The state's name is copied into the result, so it stays valid after the object is gone.
std::optional<std::string> KestrelRoadScene::object_state(const std::string& name) const
{
    const auto object = find_scene_object<RenderableSceneObject>(*this, name);
    if (!object)
        return std::nullopt;
    return object->state_name().str();
}

std::optional<bool> KestrelRoadScene::container_enabled(const std::string& name) const
{
    const auto container = find_scene_object<ContainerSceneObject>(*this, name);
    if (!container)
        return std::nullopt;
    return container->enabled();
}

// Empty when the scene has no blinks object, false when that object is there and denies the blink.
std::optional<bool> KestrelRoadScene::object_blinks(const std::string& blink) const
{
    if (!blinks_)
        return std::nullopt;
    return blinks_->object_blinks(blink);
}

std::optional<bool> KestrelRoadScene::inventory_item_can_take(const std::string& name) const
{
    const auto item = find_scene_object<InventoryItemSceneObject>(*this, name);
    if (!item)
        return std::nullopt;
    return item->can_take();
}

// Empty both without an engine handler and with nothing in the hand. The local shared pointer
// keeps the object alive until its name is copied.
std::optional<std::string> KestrelRoadScene::object_in_hand() const
{
    const auto* handler = dynamic_cast<const KestrelRoadSceneInputHandler*>(input_handler_.get());
    const std::shared_ptr<ObjectInHandSceneObject> object = handler ? handler->object_in_hand() : nullptr;
    if (!object)
        return std::nullopt;
    return object->name();
}

// A permanent cursor takes precedence: "normal" is set just while the handler names none.
void KestrelRoadScene::show_normal_cursor()
{
    if (auto* handler = dynamic_cast<KestrelRoadSceneInputHandler*>(input_handler_.get()))
        if (handler->permanent_cursor().empty())
            handler->set_cursor("normal");
}

// Compares addresses after bringing the mini game to the same base type, so another object with an
// equal name does not match. False while there is no mini game.
bool KestrelRoadScene::is_current_mini_game(const logic::BaseSceneObject& object) const
{
    return mini_game_ && static_cast<const logic::BaseSceneObject*>(mini_game_.get()) == &object;
}

// Sets the cursor without asking for a permanent one, unlike show_normal_cursor. False means that
// no engine handler was there and nothing changed.
bool KestrelRoadScene::set_cursor(const std::string& cursor)
{
    auto* handler = dynamic_cast<KestrelRoadSceneInputHandler*>(input_handler_.get());
    if (!handler)
        return false;
    handler->set_cursor(cursor);
    return true;
}

// Makes one call per step so that enable_pan_zoom sees each lock and each release: 2 disables
// twice, -1 enables once and 0 does nothing. The first loop ends at 0, so the second runs just for
// a negative start.
void KestrelRoadScene::change_pan_zoom_lock(int step)
{
    for (; step > 0; --step)
        enable_pan_zoom(false);
    for (; step < 0; ++step)
        enable_pan_zoom(true);
}

void KestrelRoadScene::reset_item_in_hand()
{
    if (auto* handler = dynamic_cast<KestrelRoadSceneInputHandler*>(input_handler_.get()))
        handler->reset_item_in_hand(false);
}

// Pauses or resumes the first sounds object in the scene's order and stops looking there. The
// calls qualified with BaseScene bypass any override of them.
void KestrelRoadScene::suspend_sounds(bool suspend)
{
    for (size_t i = 0; i < logic::BaseScene::objects_count(); ++i)
        if (auto* sounds = dynamic_cast<SoundsSceneObject*>(logic::BaseScene::object_at(unsigned(i)).get())) {
            sounds->set_paused(suspend);
            return;
        }
}

// The voice register is reached through the owning game; when none is found there is nothing to
// stop.
void KestrelRoadScene::stop_voice_sound()
{
    if (VoiceRegister* voices = voices_of(owner()))
        voices->stop();
}

} // namespace tovak::popcap_game::kr_engine
