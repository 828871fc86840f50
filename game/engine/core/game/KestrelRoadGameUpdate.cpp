// The game's update and the game-level actions it answers.
#include "game/engine/core/game/KestrelRoadGame.h"

#include "game/engine/base/data/EngineActions.h"
#include "game/engine/base/data/EngineConstants.h"
#include "game/engine/base/data/EngineRuntimeHooks.h"
#include "game/engine/base/data/LevelPaths.h"
#include "game/engine/base/data/SceneResourcesObject.h"
#include "game/engine/core/game/DesignMarksRenderable.h"
#include "game/engine/core/game/GameConditionsDialog.h"
#include "game/engine/core/scene/KestrelRoadScene.h"

#include "game/logic/ActionNames.h"
#include "game/logic/Difficulty.h"
#include "game/logic/LuaGameWrapper.h"
#include "game/scripting/LuaScriptModules.h"

#include "app/App.h"
#include "app/ConfigValue.h"
#include "app/ScreenCapture.h"
#include "media/RTImage.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "resources/AmbientSoundsManager.h"
#include "resources/GroupResourceManager.h"
#include "resources/ResourceLookup.h"
#include "resources/SplitList.h"
#include "tovak/AbstractFactory.h"
#include "tovak/HookSlot.h"

#include <climits>

namespace tovak::popcap_game::kr_engine {

namespace {

BasicStrDup key(const char* text) { return BasicStrDup(std::string(text)); }

// When a function is set here, update_touch_mode asks it instead of the game's own touch_mode().
constinit tovak::HookSlot<std::function<bool()>> touch_input_source;

// Gives the first object of the scene that casts to SceneResourcesObject, or an empty pointer when
// there is none. exchange_resources relies on the empty result to skip that side.
logic::SceneObjectPtr resources_of(const logic::BaseScene& scene)
{
    for (size_t i = 0; i < scene.objects_count(); ++i)
        if (std::dynamic_pointer_cast<SceneResourcesObject>(scene.object_at(unsigned(i))))
            return scene.object_at(unsigned(i));
    return {};
}

// Each scene's resources object moves to the front of the other.
void exchange_resources(logic::BaseScene& a, logic::BaseScene& b)
{
    // Both objects are looked up before either list changes. A lookup after the first insertion at
    // index 0 would find the object just moved. The two shared pointers also keep the objects
    // alive while they belong to neither scene.
    const logic::SceneObjectPtr of_a = resources_of(a), of_b = resources_of(b);
    if (of_a)
        a.remove_object(of_a.get());
    if (of_b)
        b.remove_object(of_b.get());
    if (of_a)
        b.insert_object(of_a, 0);
    if (of_b)
        a.insert_object(of_b, 0);
}

} // namespace

std::function<bool()> KestrelRoadGame::set_touch_input_source(std::function<bool()> source)
{
    return touch_input_source.set(std::move(source));
}

// Null when there is no session, so callers have to check the result.
logic::ActionDispatcher* KestrelRoadGame::action_dispatcher() const
{
    return session() ? &actions_dispatcher() : nullptr;
}

std::shared_ptr<ActionScene> KestrelRoadGame::current_action_scene() const
{
    return std::dynamic_pointer_cast<ActionScene>(current_scene_);
}

void KestrelRoadGame::on_update(float dt)
{
    // end_game can detach the game from its session further down. This pointer holds the session's
    // game until the update returns, so its members stay usable after that.
    const std::shared_ptr<logic::BaseGame> keep = session() ? session()->game() : nullptr;
    if (const auto& tasks = engine_runtime_hooks().run_main_thread_tasks)
        tasks();
    resources::GroupResourceManager* manager = popcap::group_resource_manager();
    if (scene_entry_pending_) {
        if (current_scene_ && manager) {
            const std::string common = resource_group_name(current_scene_->name(), common_resources);
            const auto current = manager->current_group();
            // The group is pushed only when it is not already the current one, so entering again,
            // as a restart does, adds no second copy. leave_current_scene pops a single group.
            if (!current || std::string(current->name().c_str()) != common)
                manager->push_group(BasicStrDup(common));
        }
        scene_entry_pending_ = false;
        // A remembered mode is applied again on scene entry; with none remembered the music is
        // left as it is.
        if (music_mode_)
            if (auto* engine_session = dynamic_cast<KestrelRoadGameSession*>(session()))
                if (MusicManager* music = engine_session->music())
                    music->switch_to(*music_mode_);
    }
    // The flag waits for a current scene and is cleared before the actions run, so an update
    // entered from one of them cannot start them a second time.
    if (game_start_actions_pending_ && current_scene_) {
        game_start_actions_pending_ = false;
        if (dynamic_cast<KestrelRoadScene*>(current_scene_.get())) {
            const std::string common = common_scene_name().c_str();
            const std::string path = stored_actions_path(common) + "/on_game_start";
            popcap::PopCapPropertyHolder holder(path, common);
            // Missing properties count as an empty list, and an empty list runs nothing.
            const std::string entries = holder.properties() ? holder.value("actions", std::string()) : std::string();
            if (!entries.empty())
                if (const auto& run = engine_runtime_hooks().read_and_run_actions)
                    run(entries, path, common, *current_scene_);
        }
    }
    play_time_ += dt;
    if (show_scene_renderable_ && (show_scene_renderable_->is_finished() || show_scene_renderable_->is_dead()))
        kill_show_scene_renderable();
    // The left scene's resources are kept until its last ambient has faded, and then both are
    // released together.
    if (fading_ambients_) {
        fading_ambients_->update(dt);
        if (fading_ambients_->is_empty()) {
            fading_ambients_.reset();
            left_scene_resources_.reset();
        }
    }
    harvest_preparations();
    scripts_.update(dt);
    start_pending_switch();
    show_requested_zoom_scenes();
    hide_requested_zoom_scenes();
    end_frame_gap_watch();
    // Runs after the scripts and the pending switch, so an ending requested by then is carried out
    // in this same update. It may leave no current scene, which update_touch_mode copes with
    // because its cast of a null pointer gives null.
    end_game();
    update_touch_mode();
}

void KestrelRoadGame::leave_current_scene()
{
    if (!current_scene_)
        return;
    // The local pointer keeps the scene alive through the removal and the detach event.
    // current_scene_ is reset last, so whoever answers the event still sees the departing scene as
    // current.
    const ScenePtr scene = current_scene_;
    remove_game_object(scene.get());
    fire(logic::GameEvent(ids::detach_scene, scene));
    if (resources::GroupResourceManager* manager = popcap::group_resource_manager())
        manager->pop_group();
    current_scene_.reset();
}

// Carries out endings that execute_custom only flags. The survey is looked at first and returns,
// so a scenario completion flagged alongside it is not handled in the same call.
void KestrelRoadGame::end_game()
{
    logic::BaseGameSession* game_session = session();
    if (survey_requested_) {
        survey_requested_ = false;
        leave_current_scene();
        fire(logic::BaseAction(ids::survey));
        if (game_session)
            game_session->detach_game();
        return;
    }
    if (!scenario_completed_)
        return;
    // The picture has to be taken before the scene leaves, while there is still something of it on
    // the screen.
    std::shared_ptr<Sexy::Image> picture = popcap::snapshot_screen();
    leave_current_scene();
    // Game and user are read before detach_game, because both are needed after it: the user to
    // delete the saved game, the game to travel with the completion action.
    std::shared_ptr<logic::BaseGame> self = game_session ? game_session->game() : nullptr;
    std::shared_ptr<logic::User> user = game_session ? game_session->user() : nullptr;
    if (game_session)
        game_session->detach_game();
    if (auto* engine_session = dynamic_cast<KestrelRoadGameSession*>(game_session); engine_session && user)
        engine_session->delete_saved_game(level_set_name_, user);
    if (game_session)
        game_session->actions_dispatcher().dispatch(
            ScenarioCompleteAction(ids::scenario_complete, std::move(picture), std::move(self)));
}

namespace {
// Must match the name the class is registered under; when no factory is found, update_touch_mode
// falls back to the base class.
const char* const touch_mode_class = "class tovak::popcap_game::kr_engine::TouchModeGameObject";
}

void KestrelRoadGame::update_touch_mode()
{
    const bool touch = touch_input_source() ? touch_input_source()() : touch_mode();
    // An empty state means the mode has not been settled yet, so the first call always goes on;
    // later ones do so only when the mode flips.
    if (touch_mode_state_ && *touch_mode_state_ == touch)
        return;
    auto object = find_game_object<BaseTouchModeGameObject>(*this);
    if (touch) {
        if (!object) {
            // Made by its stored name: the finished class lives above the engine.
            if (AbstractFactory* factory = AbstractFactory::find(touch_mode_class)) {
                auto* made = static_cast<io::Object*>(factory->create());
                // On a successful cast the shared pointer takes ownership. On a failed one it
                // stays empty and the raw object must be deleted here, or it would leak.
                object.reset(dynamic_cast<BaseTouchModeGameObject*>(made));
                if (!object)
                    delete made;
            }
            if (!object)
                object = std::make_shared<BaseTouchModeGameObject>();
            add_game_object(object);
        }
        if (const auto* scene = dynamic_cast<const KestrelRoadScene*>(current_scene_.get()))
            object->set_pan_zoom_enabled(scene->pan_zoom_enabled());
    } else if (object) {
        remove_game_object(object.get());
    }
    touch_mode_state_ = touch;
}

// Actions

void KestrelRoadGame::execute(const logic::BaseAction& action)
{
    if (action.id == ids::scene_complete) {
        if (current_scene_) {
            // Queued on the scene as an "execute" custom action named "on_complete", rather than
            // run here.
            NamedProperties complete(key("execute"));
            complete.set_text(key("name"), "on_complete");
            queue_scene_action(current_scene_, complete);
        }
    } else if (action.id == ids::restart_current_scene) {
        restart_current_scene(static_cast<const FlagAction&>(action).flag);
    } else if (action.id == ids::switch_bot_mode) {
        switch_bot_mode(static_cast<const IntAction&>(action).value);
    } else if (action.id == ids::draw_marks) {
        switch_design_marks();
    } else if (action.id == ids::import_scene_from_psd) {
        import_scene_from_psd(static_cast<const FlagAction&>(action).flag);
    } else if (action.id == ids::custom_action) {
        execute_custom(static_cast<const logic::CustomActionEvent&>(action).properties);
    }
}

void KestrelRoadGame::switch_bot_mode(int32_t kind)
{
    // A toggle: a bot already present is removed whatever its kind, and the kind matters only when
    // one is made. Asking for kind 2 while a bot runs therefore just removes it; asking again
    // makes kind 2.
    if (auto bot = find_game_object_of_class(*this, bot_player_class_name))
        remove_game_object(bot.get());
    else if (auto made = make_bot_player(kind))
        add_game_object(made);
}

void KestrelRoadGame::switch_design_marks()
{
    if (design_marks_) {
        design_marks_->kill();
        design_marks_.reset();
        return;
    }
    design_marks_ = std::make_shared<DesignMarksRenderable>();
    // 2 and 0 are layer and order, as in change_scene. The member keeps a reference so the next
    // call can kill the marks.
    fire(RenderableAction(design_marks_, 2, 0));
}

// Several branches test for their property in the condition itself, so an action without it, such
// as "inc_counter" with no "name", matches nothing further down and has no effect.
void KestrelRoadGame::execute_custom(const NamedProperties& properties)
{
    const std::string name = properties.name.c_str();
    std::string value;
    if (name == "set_global_mark" || name == "reset_global_mark") {
        if (!properties.get_text(key("name"), value))
            return;
        std::vector<std::string> names;
        split_list(names, value);
        for (const std::string& mark : names) {
            if (name == "set_global_mark")
                global_marks_.insert(mark);
            else
                global_marks_.erase(mark);
        }
    } else if (name == "inc_counter" && properties.get_text(key("name"), value)) {
        ++counters_[value];
    } else if (name == "dec_counter" && properties.get_text(key("name"), value)) {
        // An absent counter stands for zero. Decrementing 3 leaves 2, decrementing 1 erases the
        // entry, and decrementing an absent one stores -1.
        auto found = counters_.find(value);
        if (found == counters_.end())
            counters_[value] = -1;
        else if (found->second == 1)
            counters_.erase(found);
        else
            --found->second;
    } else if (name == "start_global_script") {
        std::string class_name;
        // "class_name" must be present but may be empty, in which case the script's own name
        // serves as the class.
        if (properties.get_text(key("name"), value) && !value.empty() &&
            properties.get_text(key("class_name"), class_name))
            scripts_.start(value, class_name.empty() ? value : class_name);
    } else if (name == "change_scene") {
        change_scene(properties);
    } else if (name == "show_zoom_scene" || name == "hide_zoom_scene") {
        std::string effect;
        if (!properties.get_text(key("name"), value) || value.empty() || !properties.get_text(key("effect"), effect))
            return;
        if (name == "show_zoom_scene")
            show_zoom_scene(value, effect);
        else
            hide_zoom_scene(value, effect);
    } else if (name == "set_objects_min_deep_level") {
        // atoi turns text that is not a number into 0, so such a value sets the minimum to 0.
        if (properties.get_text(key("deep_level"), value))
            fire(SubLayerMinPriorityAction(0, 0, int32_t(std::atoi(value.c_str()))));
    } else if (name == "reset_objects_min_deep_level") {
        // The smallest int32_t as minimum excludes no priority, which lifts the limit.
        fire(SubLayerMinPriorityAction(0, 0, INT32_MIN));
    } else if (name == "enter_music_mode" && properties.get_text(key("mode"), value)) {
        music_mode_.reset();
        // "game" is remembered as no mode, so scene entry will not force it again. Any other mode
        // is kept for on_update; the switch below happens at once in both cases.
        if (value != "game")
            music_mode_ = std::make_unique<std::string>(value);
        if (auto* engine_session = dynamic_cast<KestrelRoadGameSession*>(session()))
            if (MusicManager* music = engine_session->music())
                music->switch_to(value);
    } else if (name == "remove_from_visited") {
        remove_from_visited(properties);
    } else if (name == "scenario_complete") {
        // Only a flag is set, since the action may come from the scene itself; end_game tears the
        // scene down later, from the update.
        scenario_completed_ = true;
        post_statistics_event("scenario_complete");
    } else if (name == "survey") {
        survey_requested_ = true;
        if (auto* engine_session = dynamic_cast<KestrelRoadGameSession*>(session()))
            engine_session->report_survey_complete();
    } else if (name == ids::scene_initial_actions_complete) {
        show_control_layers(true);
    }
}

void KestrelRoadGame::change_scene(const NamedProperties& properties)
{
    bool can_return = true;
    properties.get_bool(key("can_return"), can_return);
    if (!can_return && current_scene_)
        no_preload_scenes_.insert(current_scene_->name());
    std::string effect = "default";
    properties.get_text(key(popcap::config::hard_zoom_style.value() ? "effect_hard" : "effect"), effect);
    std::string name;
    bool start_new = false;
    // "start_new" has no default here: without it, or while another change is active, the request
    // is dropped.
    if (scene_change_active() || !properties.get_text(key("name"), name) || name.empty() ||
        !properties.get_bool(key("start_new"), start_new))
        return;
    if (start_new) {
        visited_scenes_.erase(name);
        next_scene_ = new_scene(name);
    } else {
        // A visited scene comes first, then one being prepared, then a new one. Each step may give
        // an empty pointer and so fall through to the next.
        if (auto visited = visited_scenes_.find(name); visited != visited_scenes_.end())
            next_scene_ = visited->second.scene;
        if (!next_scene_)
            if (auto preparer = preparers_.find(name); preparer != preparers_.end()) {
                next_scene_ = preparer->second->take_scene();
                preparers_.erase(preparer);
            }
        if (!next_scene_)
            next_scene_ = new_scene(name);
    }
    if (!next_scene_)
        return;
    change_effect_name_ = effect;
    // A preparer is still here only when the scene came from elsewhere, since the branch above
    // erases the one it uses. Its resources object is swapped into the chosen scene, so what was
    // prepared is not thrown away with the spare scene.
    if (auto preparer = preparers_.find(name); preparer != preparers_.end()) {
        const ScenePtr prepared = preparer->second->take_scene();
        preparers_.erase(preparer);
        if (prepared && prepared != next_scene_) {
            exchange_resources(*prepared, *next_scene_);
        }
    }
    set_busy(true);
    int layer_in = 2, layer_out = 2, order_in = 0, order_out = 0;
    change_effect_.set(create_change_effect(current_scene_, next_scene_, layer_in, layer_out, order_in, order_out));
    if (change_effect_.effect())
        fire(RenderableAction(change_effect_.effect(), layer_out, order_out));
}

// The name is used again after the erase, so it must not refer to a key inside visited_scenes_.
void KestrelRoadGame::erase_visited(const std::string& name, bool auto_load)
{
    visited_scenes_.erase(name);
    if (!auto_load)
        no_preload_scenes_.insert(name);
}

void KestrelRoadGame::remove_from_visited(const NamedProperties& properties)
{
    std::string list;
    properties.get_text(key("name"), list);
    bool auto_load = true;
    properties.get_bool(key("next_time_auto_load"), auto_load);
    std::vector<std::string> names;
    split_list(names, list);
    // An empty list becomes one empty name, which the loop treats as "current".
    if (names.empty())
        names.emplace_back();
    for (const std::string& name : names) {
        if (name.empty() || name == "current") {
            if (current_scene_)
                erase_visited(current_scene_->name(), auto_load);
        } else if (name == "all") {
            // Names are copied first because erase_visited changes the map being walked. "all"
            // covers only started scenes and ends the call, so names listed after it are ignored.
            std::vector<std::string> started;
            for (const auto& [scene, visited] : visited_scenes_)
                if (visited.started)
                    started.push_back(scene);
            for (const std::string& scene : started)
                erase_visited(scene, auto_load);
            return;
        } else if (auto found = visited_scenes_.find(name); found != visited_scenes_.end() && found->second.started) {
            erase_visited(name, auto_load);
        }
    }
}

void KestrelRoadGame::restart_current_scene(bool edit_conditions)
{
    if (!current_scene_)
        return;
    fire(SubLayerMinPriorityAction(0, 0, INT32_MIN));
    const std::string name = current_scene_->name();
    // The visited record goes first, so that the restarted scene is built afresh and the old one
    // cannot be picked up again.
    visited_scenes_.erase(name);
    next_scene_ = new_scene(name);
    remove_game_objects();
    create_game_objects();
    // Scripts are stopped before the modules reload, so none keeps running across the change of
    // code.
    scripts_.stop_all();
    LuaScriptModules::instance().reload_all(); // the scripts are read again
    scene_entry_pending_ = true;
    game_start_actions_pending_ = true;
    // A zero step handles both flags at once without adding play time.
    on_update(0);
    if (edit_conditions && popcap::config::design_mode.value())
        if (const std::shared_ptr<GameConditionsDialog> dialog = game_conditions_dialog())
            edit_scene_dependencies(*dialog);
}

} // namespace tovak::popcap_game::kr_engine
