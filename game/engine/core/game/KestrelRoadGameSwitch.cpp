// The scene switch, on the main thread or on the worker, the preparation of the neighbours, and the
// zoom scenes shown over the current scene.
#include "game/engine/core/game/KestrelRoadGame.h"

#include "game/engine/actions/ActionQueries.h"
#include "game/engine/base/data/EngineConstants.h"
#include "game/engine/base/data/EngineRuntimeHooks.h"
#include "game/engine/base/data/LevelData.h"
#include "game/engine/base/data/LevelFiles.h"
#include "game/engine/base/data/LevelPaths.h"
#include "game/engine/base/data/SceneResourcesObject.h"
#include "game/engine/core/game/SceneChangeFrameGaps.h"
#include "game/engine/core/game/SceneDependencies.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/objects/ClickNotifyMaterialSceneObject.h"
#include "game/engine/objects/RenderableSceneObject.h"
#include "game/engine/objects/SceneAmbients.h"

#include "game/logic/ActionNames.h"
#include "game/logic/Lock.h"
#include "game/logic/ReentryGuard.h"

#include "app/App.h"
#include "app/ConfigValue.h"
#include "resources/AmbientSoundsManager.h"
#include "resources/GroupResourceManager.h"
#include "resources/ResourceLookup.h"
#include "tovak/LogChannel.h"
#include "win32/MessageBox.h"
#include "win32/ThreadPriority.h"

#include <algorithm>
#include <climits>

namespace tovak::popcap_game::kr_engine {

namespace {

const char* const attaching_guard = "scene_attaching_actions";

// True while nothing holds the attaching guard. The switch and the zoom scenes ask this before
// they queue a scene's start and visit lists.
bool attaching_free() { return ReentryGuard::is_free(attaching_guard); }

NamedProperties named_action(const char* name) { return NamedProperties(BasicStrDup(std::string(name))); }

// Builds an "execute" action that names the action list to run, such as "on_start" or "on_visit".
NamedProperties execute_action(const char* list)
{
    NamedProperties action = named_action("execute");
    action.set_text(BasicStrDup(std::string("name")), list);
    return action;
}

bool has_renderable_objects(const logic::BaseScene& scene)
{
    for (size_t i = 0; i < scene.objects_count(); ++i)
        if (std::dynamic_pointer_cast<RenderableSceneObject>(scene.object_at(unsigned(i))))
            return true;
    return false;
}

// The background sounds of the scene's sound object; empty when it has none.
std::shared_ptr<AmbientSoundsManager> ambient_sounds_of(const logic::BaseScene& scene)
{
    for (size_t i = 0; i < scene.objects_count(); ++i)
        if (auto* sounds = dynamic_cast<const SceneAmbients*>(scene.object_at(unsigned(i)).get()))
            return sounds->ambient_sounds();
    return {};
}

BasicStrDup group(const std::string& scene, unsigned kind) { return BasicStrDup(resource_group_name(scene, kind)); }

void log_error_text(const std::string& text)
{
    if (auto s = logs::error().stream())
        s << text << std::endl;
}

} // namespace

void KestrelRoadGame::fire(const logic::BaseAction& action)
{
    // Without a session there is no dispatch, and the action is dropped silently.
    if (session())
        actions_dispatcher().dispatch(action);
}

void KestrelRoadGame::add_renderable(const std::shared_ptr<BaseChangeSceneRenderable>& renderable, int layer, int order)
{
    // Null is accepted, so callers can pass on the result of a create call unchecked.
    if (renderable)
        fire(RenderableAction(renderable, layer, order));
}

// Showing and freezing are opposites: false hides layers 0, 1 and 2 and then freezes them, true
// shows them and then unfreezes them.
void KestrelRoadGame::show_control_layers(bool show)
{
    for (int layer = 0; layer < 3; ++layer)
        fire(ControlLayerAction(ids::show_control_layer, layer, show));
    for (int layer = 0; layer < 3; ++layer)
        fire(ControlLayerAction(ids::freeze_control_layer, layer, !show));
}

void KestrelRoadGame::set_busy(bool busy)
{
    if (popcap::App* app = popcap::App::instance())
        app->set_loading_mode(busy);
}

void KestrelRoadGame::kill_show_scene_renderable()
{
    // Returning here leaves the loading mode untouched when there is no renderable to end.
    if (!show_scene_renderable_)
        return;
    set_busy(false);
    // The renderable was also handed to the dispatcher, so it is told to end before this reference
    // is dropped.
    show_scene_renderable_->kill();
    show_scene_renderable_.reset();
}

void KestrelRoadGame::queue_scene_action(const ScenePtr& scene, const NamedProperties& action)
{
    // A scene that is not a KestrelRoadScene has no delayed actions, and the request is ignored.
    if (auto* engine_scene = dynamic_cast<KestrelRoadScene*>(scene.get()))
        engine_scene->add_delayed_action(action, 0);
}

void define_resource_groups(const logic::BaseScene& scene)
{
    const auto* engine_scene = dynamic_cast<const KestrelRoadScene*>(&scene);
    resources::GroupResourceManager* manager = popcap::group_resource_manager();
    if (!engine_scene || !manager)
        return;
    // The groups are gathered and completed in this local list first and published at the end, so
    // the manager receives the visible group with the learned resources already in it.
    std::vector<std::shared_ptr<resources::Group>> groups;
    engine_scene->collect_resource_groups(groups);
    // What the scene's scripts loaded at earlier entries loads with the visible objects: a script
    // makes its pictures as the scene starts, and no object names them.
    const auto learned = manager->find_group(BasicStrDup(script_resource_group_name(scene.name())));
    if (learned && learned->resource_count() != 0) {
        const BasicStrDup visible = group(scene.name(), visible_objects_resources);
        auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g->name() == visible; });
        if (it == groups.end()) {
            groups.push_back(std::make_shared<resources::Group>(visible));
            groups.back()->set_manual(true);
            // Adding to the vector may move its elements and makes the old end iterator invalid,
            // so the position is taken again.
            it = std::prev(groups.end());
        }
        for (const resources::ResourceDesc& d : learned->resources())
            (*it)->add_resource(d.type, d.path, d.options);
    }
    for (const auto& described : groups)
        manager->publish_group(*described);
}

void KestrelRoadGame::define_scene_resource_groups(const ScenePtr& scene)
{
    if (scene)
        define_resource_groups(*scene);
}

bool KestrelRoadGame::visible_objects_ready(const std::string& scene) const
{
    resources::GroupResourceManager* manager = popcap::group_resource_manager();
    // Without a resource manager the answer is false, so callers treat the pictures as not loaded.
    return manager && manager->is_group_loaded(group(scene, visible_objects_resources));
}

// Meant to be called again and again: a call moves the switch on as far as it can and returns
// where it has to wait. worker_running_, awaiting_pictures_ and next_scene_ hold the stage between
// calls.
void KestrelRoadGame::start_pending_switch()
{
    if (worker_running_.load())
        return;
    // The worker has cleared its flag but its thread is still joinable. It must be joined before
    // start_background_switch assigns a new thread, because assigning over a joinable std::thread
    // ends the program.
    if (worker_.joinable())
        join_worker();
    if (!next_scene_) {
        // With no scene to switch to, the waiting stage is cleared too, or the next request would
        // skip the preparation below and go straight to polling for pictures.
        awaiting_pictures_ = false;
        return;
    }
    scene_change_frame_gaps().begin(next_scene_->name());
    // Tested ahead of the steps below, so the renderable is made and the pictures are requested
    // once per switch and not again at each poll.
    if (awaiting_pictures_) {
        // The old picture stays up, and the frames go on, until the loading threads are done.
        if (!next_scene_pictures_in())
            return;
        awaiting_pictures_ = false;
        start_background_switch();
        return;
    }
    // A change effect still running postpones the switch; next_scene_ stays set, so a later call
    // tries again.
    if (const auto& effect = change_effect_.effect(); effect && !effect->is_finished() && !effect->is_dead())
        return;
    fire(SetCursorEvent(ids::normal_cursor));
    kill_show_scene_renderable();
    // Without loading threads nothing would load the pictures meanwhile: the switch takes them at once.
    resources::GroupResourceManager* manager = popcap::group_resource_manager();
    const bool loaders = manager && manager->loading_threads_running() && prepare_scenes_in_background();
    const bool ready = visible_objects_ready(next_scene_->name());
    // Switches at once, on the calling thread, in three cases: there is no scene to leave, the
    // same scene starts again, or the pictures are missing and no threads can load them. Going
    // from A to B with pictures missing and loaders running passes on to the wait below.
    if (!current_scene_ || current_scene_->name() == next_scene_->name() || (!ready && !loaders)) {
        switch_to_next_scene();
        return;
    }
    set_busy(true);
    // Needs both scenes, so it is made before the switch moves next_scene_ into current_scene_.
    show_scene_renderable_ = create_show_scene_renderable(current_scene_, next_scene_);
    add_renderable(show_scene_renderable_, 2, 3);
    // Cleared once the renderable exists, so that the name does not carry over to the next change.
    change_effect_name_.clear();
    if (!ready) {
        // Switching now would load the scene's pictures on the main thread, and the switch's save
        // would write there too: the screen would stand still meanwhile. The loading threads load
        // them while the old picture stays up; the switch goes to the worker once they are in.
        show_control_layers(false);
        wait_for_next_scene_pictures();
        awaiting_pictures_ = true;
        return;
    }
    start_background_switch();
}

void KestrelRoadGame::wait_for_next_scene_pictures()
{
    // The group must be defined before it is queued, or the loaders would not know which pictures
    // belong to it.
    define_scene_resource_groups(next_scene_);
    const std::string name = resource_group_name(next_scene_->name(), visible_objects_resources);
    if (popcap::App* app = popcap::App::instance()) {
        app->queue_resource_group(name);
        app->start_loading();
    } else if (resources::GroupResourceManager* manager = popcap::group_resource_manager()) {
        // Without an App the wait is placed with the manager directly. If that is missing too,
        // next_scene_pictures_in() returns true and the switch goes on.
        manager->wait_for(BasicStrDup(name));
        manager->flush_waits();
    }
}

bool KestrelRoadGame::next_scene_pictures_in() const
{
    if (visible_objects_ready(next_scene_->name()))
        return true;
    // A picture that fails to load leaves the group short, but its wait ends all the same.
    resources::GroupResourceManager* manager = popcap::group_resource_manager();
    return !manager || manager->is_waiting_done();
}

void KestrelRoadGame::start_background_switch()
{
    // Reached with background work off when the pictures were already loaded: start_pending_switch
    // then finds the scene ready and does not ask for loaders.
    if (!prepare_scenes_in_background()) {
        switch_to_next_scene();
        return;
    }
    // The controls and updates are turned off before the thread exists, and worker_main turns both
    // on again at its end.
    show_control_layers(false);
    enable_update(false);
    // Set before the thread starts. If the thread set it itself, start_pending_switch could see
    // false in between, take the worker for finished and join it.
    worker_running_.store(true);
    worker_ = std::thread([this] { worker_main(); });
}

void KestrelRoadGame::end_frame_gap_watch()
{
    SceneChangeFrameGaps& gaps = scene_change_frame_gaps();
    // The watch lasts until the whole change is over: no scene pending, no worker, no renderable
    // on show, no wait for pictures and, below, nothing left for the manager to load.
    if (!gaps.active() || next_scene_ || worker_running_.load() || show_scene_renderable_ || awaiting_pictures_)
        return;
    if (resources::GroupResourceManager* manager = popcap::group_resource_manager();
        manager && !manager->is_waiting_done())
        return;
    gaps.end();
}

void KestrelRoadGame::worker_main()
{
    // One step below normal, so that the main thread's drawing of the old screen goes first.
    win32::set_current_thread_priority(win32::ThreadPriority::below_normal);
    {
        // Held for the switch and for the return of the controls. switch_to_next_scene takes the
        // same mutex again, so the lock must let one thread enter twice.
        logic::GameLogicLock lock(logic::game_logic_mutex());
        // An exception that left the thread function would end the program. It is logged here
        // instead, and the controls and updates come back after a failed switch as well.
        try {
            switch_to_next_scene();
        } catch (const std::exception& e) {
            log_error_text(std::string("scene switch failed on the worker: ") + e.what());
        } catch (...) {
            log_error_text("scene switch failed on the worker");
        }
        show_control_layers(true);
    }
    // Cleared after the lock is released, since start_pending_switch takes false as leave to join
    // this thread.
    worker_running_.store(false);
    enable_update(true);
}

void KestrelRoadGame::join_worker()
{
    if (!worker_.joinable())
        return;
    // A thread cannot join itself, so when called on the worker the thread is detached and runs to
    // its end alone.
    if (worker_.get_id() == std::this_thread::get_id()) {
        worker_.detach();
        return;
    }
    // worker_main needs the game logic mutex to finish. Waiting for it with that mutex held would
    // block both threads, so the lock is given up for as long as the join lasts.
    logic::GameLogicUnlock unlock;
    worker_.join();
}

// Leaves the current scene, releases groups no longer wanted, makes the next scene current, queues
// its start actions and then announces it, prepares its neighbours and saves. It runs on the main
// thread or on the worker, so it takes the game logic lock itself.
void KestrelRoadGame::switch_to_next_scene()
{
    logic::GameLogicLock lock(logic::game_logic_mutex());
    resources::GroupResourceManager* manager = popcap::group_resource_manager();
    // Holds back the manager's planning until the function returns, across the unloads and
    // requests made on the way. It is optional because there may be no manager, and being declared
    // after the lock it ends before the lock is released.
    std::optional<resources::GroupResourceManager::SuspendPlanning> hold;
    if (manager)
        hold.emplace(*manager);
    show_control_layers(false);
    std::string left;
    if (current_scene_) {
        change_effect_.clear();
        fading_ambients_.reset();
        left_scene_resources_.reset();
        // The sounds and the resources of the left scene are kept in members until a later switch,
        // so that a fade can go on after the scene itself is gone. The resources are kept just
        // when there are sounds to fade.
        if ((fading_ambients_ = ambient_sounds_of(*current_scene_))) {
            fading_ambients_->fade_out_all(ambient_fade_out_time());
            if (auto* engine_scene = dynamic_cast<KestrelRoadScene*>(current_scene_.get()))
                left_scene_resources_ = engine_scene->resources();
        }
        left = current_scene_->name();
        // Only a scene with dynamic covers is recorded as it is left; the covers of the others
        // stay those their file or their first start gave.
        static_data_.record_uncovered(*current_scene_);
        // Sent while the scene is still current and among the game's objects, so listeners can
        // still reach it; it is removed afterwards.
        fire(logic::GameEvent(ids::detach_scene, current_scene_));
        remove_game_object(current_scene_.get());
        // Undoes the push_group made when this scene was entered. The first switch has no scene to
        // leave and pops nothing, which keeps the stack balanced.
        if (manager)
            manager->pop_group();
        fire(SubLayerMinPriorityAction(0, 0, INT32_MIN));
    }
    // Must come before next_scene_ is moved away, since the entered scene's name decides which
    // preloaded groups stay.
    release_prepared_groups(left, next_scene_ ? next_scene_->name() : std::string());
    current_scene_ = std::move(next_scene_);
    next_scene_.reset();
    // A switch to nothing ends here: the old scene has been left and no scene is current.
    if (!current_scene_)
        return;
    const ScenePtr scene = current_scene_;
    const std::string& name = scene->name();
    if (manager) {
        const BasicStrDup common = group(name, common_resources);
        manager->push_group(common);
        // Manual: the group learns nothing by use and the state file keeps only its name and flag,
        // since the scene describes its resources anew at every entry.
        manager->get_group(common)->set_manual(true);
    }
    level_files(name);
    add_game_object(scene);
    define_scene_resource_groups(scene);
    if (popcap::App* app = popcap::App::instance()) {
        app->queue_resource_group(resource_group_name(name, visible_objects_resources));
        app->start_loading();
    }
    // An existing record is kept as it is, with its started flag. A first entry therefore queues
    // "on_start" and then "on_visit", and a return queues just "on_visit".
    VisitedScene& visited = visited_scenes_.try_emplace(name, VisitedScene{scene, false}).first->second;
    // Read once, so that the deferred actions, "on_start" and "on_visit" are all delivered or all
    // left out. While the guard is held, the deferred actions stay stored under the scene's name.
    const bool free = attaching_free();
    if (free)
        deliver_deferred_actions(scene);
    auto* engine_scene = dynamic_cast<KestrelRoadScene*>(scene.get());
    if (!visited.started) {
        visited.started = true;
        std::string object, missing;
        if (popcap::config::design_mode.value() && check_scene_dependencies(*scene, object, missing))
            win32::message_box(nullptr, "Dependencies not found: " + object + " -> " + missing, "Warning",
                               win32::MB_OK | win32::MB_ICONINFORMATION);
        if (engine_scene && engine_scene->dynamic_covers())
            static_data_.add_uncovered_entry(name);
        if (free)
            queue_scene_action(scene, execute_action("on_start"));
    }
    if (free)
        queue_scene_action(scene, execute_action("on_visit"));
    // Forgets what an earlier visit decided; the scene is put back just below if it is still to be
    // visited once.
    no_preload_scenes_.erase(name);
    if (engine_scene && engine_scene->visit_once()) {
        no_preload_scenes_.insert(name);
        // With its record gone, such a scene counts as new at its next entry and runs "on_start"
        // again. The reference `visited` is invalid from here on.
        visited_scenes_.erase(name);
    }
    fire(logic::GameEvent(ids::attach_scene, scene));
    // The left scene's level file is dropped when the scene has no record to return to. After
    // going from A to B, an ordinary A keeps its file, while an A visited once lost its record on
    // entry and loses the file here.
    if (!left.empty() && left != name && !visited_scenes_.count(left))
        unregister_level_file(left);
    preload_neighbours();
    if (autosave_on_scene_change_)
        if (auto* engine_session = dynamic_cast<KestrelRoadGameSession*>(session())) {
            // The scene change's one synced write is the saved game; the profile's sync is left
            // to the background writer while the new scene plays.
            engine_session->save_game(engine_session->game(), engine_session->user(), false);
            engine_session->save_user(true);
        }
    // Queued after "on_start" and "on_visit" with the same zero delay, to mark the end of the
    // scene's initial actions.
    queue_scene_action(scene, named_action(ids::scene_initial_actions_complete.c_str()));
}

void KestrelRoadGame::preload_neighbours()
{
    if (!current_scene_)
        return;
    const std::string current = current_scene_->name();
    if (resources::GroupResourceManager* manager = popcap::group_resource_manager())
        manager->request(group(current, invisible_objects_resources), 1);
    std::set<std::string> names;
    neighbour_scene_names(*current_scene_, names);
    for (const std::string& name : names) {
        // Scenes to be visited once are left out, as they start anew at each entry.
        if (name.empty() || no_preload_scenes_.count(name))
            continue;
        add_scene_link(current, name);
        // Noted even when a preparation from an earlier scene is still running, because
        // harvest_preparations requests pictures just for the names in this set.
        preloading_scenes_.insert(name);
        if (preparers_.count(name) || !scenario_)
            continue;
        auto preparer = std::make_shared<NextScenePreparer>();
        auto visited = visited_scenes_.find(name);
        // A scene already visited is handed over as it is, so its state is kept; otherwise the
        // preparer builds one from the scenario.
        if (visited != visited_scenes_.end() && visited->second.scene)
            preparer->start(visited->second.scene);
        else
            preparer->start(scenario_, name);
        preparers_[name] = std::move(preparer);
    }
}

bool KestrelRoadGame::preparation_running() const
{
    for (const auto& [name, preparer] : preparers_)
        if (!preparer->done())
            return true;
    return false;
}

// Collects the finished preparations without waiting for the others, which stay in the map for a
// later call.
void KestrelRoadGame::harvest_preparations()
{
    for (auto it = preparers_.begin(); it != preparers_.end();) {
        if (!it->second->done()) {
            ++it;
            continue;
        }
        // A preparation may end with no scene. Nothing is recorded then, but the preparer is still
        // removed, so preload_neighbours can start another.
        if (ScenePtr scene = it->second->take_scene()) {
            const std::string name = scene->name();
            auto [entry, added] = visited_scenes_.try_emplace(name, VisitedScene{scene, false});
            // For a known scene just the pointer is replaced. The started flag stays, so
            // "on_start" does not run a second time.
            if (!added)
                entry->second.scene = scene;
            // A scene with nothing to draw is not kept as visited, though its pictures are still
            // requested below if it is a neighbour.
            if (!has_renderable_objects(*scene))
                visited_scenes_.erase(name);
            if (preloading_scenes_.count(name))
                if (resources::GroupResourceManager* manager = popcap::group_resource_manager())
                    manager->request(group(name, visible_objects_resources), 2);
        }
        // erase returns the next element, so the loop advances here without the increment used for
        // unfinished ones.
        it = preparers_.erase(it);
    }
}

void KestrelRoadGame::release_prepared_groups(const std::string& left, const std::string& entered)
{
    resources::GroupResourceManager* manager = popcap::group_resource_manager();
    if (!manager) {
        preloading_scenes_.clear();
        return;
    }
    // Lets the unload requests below reach the manager as one batch before it plans again.
    resources::GroupResourceManager::SuspendPlanning hold(*manager);
    const auto unload = [manager](const std::string& scene) {
        for (unsigned kind : {visible_objects_resources, invisible_objects_resources})
            manager->request_unload(group(scene, kind));
    };
    if (!left.empty())
        unload(left);
    // Drops neighbours prepared for the old scene but not entered. Leaving A for B with B and C
    // preloaded unloads A and C and keeps B's groups.
    for (const std::string& scene : preloading_scenes_)
        if (scene != left && scene != entered)
            unload(scene);
    preloading_scenes_.clear();
}

// Takes the scene from the visited ones first, so that its earlier state is shown again, then from
// a preparation, and builds a new one when both give nothing. The scene is just queued here;
// show_requested_zoom_scenes puts it up.
void KestrelRoadGame::show_zoom_scene(const std::string& name, const std::string& effect)
{
    ScenePtr scene;
    if (auto visited = visited_scenes_.find(name); visited != visited_scenes_.end())
        scene = visited->second.scene;
    if (!scene)
        if (auto preparer = preparers_.find(name); preparer != preparers_.end()) {
            scene = preparer->second->take_scene();
            preparers_.erase(preparer);
        }
    if (!scene)
        scene = new_scene(name);
    // A second request for a queued scene ends before the effect name is set, so it leaves the
    // name as it was.
    for (const ScenePtr& queued : zoom_scenes_to_show_)
        if (queued->name() == name)
            return;
    if (!scene)
        return;
    change_effect_name_ = effect;
    zoom_scenes_to_show_.push_back(scene);
}

void KestrelRoadGame::hide_zoom_scene(const std::string& name, const std::string& effect)
{
    // Cancels a show that is still waiting. The name is noted for hiding all the same, and
    // hide_requested_zoom_scenes passes over it if the scene is not on show.
    zoom_scenes_to_show_.remove_if([&](const ScenePtr& scene) { return scene->name() == name; });
    change_effect_name_ = effect;
    zoom_scenes_to_hide_.insert(name);
}

void KestrelRoadGame::show_requested_zoom_scenes()
{
    // The queue is taken over whole before the loop, so a request made while a scene is being
    // shown waits for the next call and does not change the list being walked.
    const std::list<ScenePtr> scenes = std::move(zoom_scenes_to_show_);
    zoom_scenes_to_show_.clear();
    for (const ScenePtr& scene : scenes) {
        if (auto* engine_scene = dynamic_cast<KestrelRoadScene*>(scene.get()))
            engine_scene->set_render_order(2);
        // The fader stays among the scene's objects, so a scene shown again already has one and
        // does not get a second.
        bool has_fader = false;
        for (size_t i = 0; i < scene->objects_count() && !has_fader; ++i)
            has_fader = bool(std::dynamic_pointer_cast<ZoomSceneFaderSceneObject>(scene->object_at(unsigned(i))));
        if (!has_fader)
            scene->add_object(std::make_shared<ZoomSceneFaderSceneObject>());
        add_game_object(scene);
        shown_zoom_scenes_[scene->name()] = scene;
        // Recorded as started, so a later switch into this scene queues "on_visit" without
        // "on_start".
        visited_scenes_[scene->name()] = VisitedScene{scene, true};
        if (attaching_free()) {
            NamedProperties visit = execute_action("on_visit");
            visit.set_text(BasicStrDup(std::string("scene_name")), scene->name());
            queue_scene_action(scene, visit);
        }
        // Zoom scenes are always shown with "fade", whatever effect was asked for. With two scenes
        // in the list, the renderable of the first is ended when the second gets its own.
        change_effect_name_ = "fade";
        kill_show_scene_renderable();
        show_scene_renderable_ = create_show_scene_renderable(current_scene_, scene);
        add_renderable(show_scene_renderable_, 2, 3);
        change_effect_name_.clear();
    }
}

void KestrelRoadGame::hide_requested_zoom_scenes()
{
    const std::set<std::string> names = std::move(zoom_scenes_to_hide_);
    zoom_scenes_to_hide_.clear();
    for (const std::string& name : names) {
        auto shown = shown_zoom_scenes_.find(name);
        if (shown == shown_zoom_scenes_.end())
            continue;
        // With an effect still running the scene is hidden without one of its own. Otherwise the
        // effect is made while the zoom scene is still in the game, since it needs both scenes.
        if (!change_effect_.busy()) {
            int layer_in = 2, layer_out = 2, order_in = 0, order_out = 0;
            change_effect_.set(
                create_change_effect(current_scene_, shown->second, layer_in, layer_out, order_in, order_out));
            if (change_effect_.effect())
                fire(RenderableAction(change_effect_.effect(), layer_out, order_out));
            change_effect_name_.clear();
        }
        // Keeps the scene alive after its map entry is erased, until the game has removed the
        // object.
        const ScenePtr scene = shown->second;
        shown_zoom_scenes_.erase(shown);
        remove_game_object(scene.get());
    }
    // Runs even when no scene is to be hidden, so an effect begun in an earlier call goes on
    // advancing.
    change_effect_.update();
}

void KestrelRoadGame::deliver_deferred_actions(const ScenePtr& scene)
{
    if (!scene)
        return;
    auto found = deferred_actions_.find(scene->name());
    if (found == deferred_actions_.end())
        return;
    // The list is taken out and its entry erased before the actions run, so an action deferred for
    // the same scene meanwhile starts a new entry and does not alter this list.
    ActionList actions = std::move(found->second);
    deferred_actions_.erase(found);
    const BasicStrDup delay_key(std::string("action_delay"));
    for (const ActionPtr& action : actions) {
        std::string delay;
        // A missing delay, "0" and text that is not a number all count as zero here, because atof
        // gives 0 for them, and become "-1.00". A delay such as "2.5" is kept.
        if (!action->get_text(delay_key, delay) || std::atof(delay.c_str()) == 0)
            action->set_text(delay_key, "-1.00");
    }
    // The entry is already erased, so with no hook installed these actions are dropped and not
    // kept for later.
    if (const auto& run = engine_runtime_hooks().run_actions)
        run(actions, *scene);
}

} // namespace tovak::popcap_game::kr_engine
