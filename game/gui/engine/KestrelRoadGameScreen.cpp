/*
 * Runs the in-game screen: key presses become actions on the session's dispatcher, and
 * handle_action answers the actions that concern the screen's layers, interface panel, loading
 * display and menu. Loading of a scene starts with attach_scene, is polled by update and ends in
 * finish_scene_loading. Menus and boxes are pushed as popups, and their results are read in
 * on_input_enabled, which dispatches the "resume" that answers an earlier "pause". Requests that
 * have to wait, such as leaving the game, are kept as flags for update.
 */
#include "game/gui/engine/KestrelRoadGameScreen.h"

#include "game/engine/actions/ActionsLog.h"
#include "game/engine/base/app/EngineApp.h"
#include "game/engine/base/data/EngineActions.h"
#include "game/engine/core/game/KestrelRoadGame.h"
#include "game/engine/objects/Animation3dSceneObjectRenderable.h"
#include "game/gui/base/GameResourcesLoaders.h"
#include "game/gui/base/GameScreenSystem.h"
#include "game/gui/base/GuiApp.h"
#include "game/gui/base/LoadingReports.h"
#include "game/gui/base/LoadingScreen.h"
#include "game/gui/base/MessageBoxScreen.h"
#include "game/gui/base/dialogs/DialogControl.h"
#include "game/gui/engine/DeveloperTools.h"
#include "game/gui/engine/EngineScreenSystems.h"
#include "game/gui/engine/InterfaceControl.h"
#include "game/gui/menus/GameMenuScreen.h"
#include "game/gui/menus/LoadingProgressRenderable.h"
#include "game/gui/menus/OptionsScreen.h"
#include "game/logic/ActionNames.h"
#include "game/logic/Actions.h"
#include "game/logic/Constants.h"
#include "game/logic/Difficulty.h"
#include "game/logic/GameResourcesSetup.h"
#include "game/logic/GameSession.h"
#include "game/logic/GameStat.h"
#include "game/logic/ObjectTree.h"
#include "game/scripting/ScriptHost.h"

#include "animation/render/AnimationRender.h"
#include "app/App.h"
#include "app/ConfigValue.h"
#include "media/MusicManager.h"
#include "resources/SoundPlayback.h"
#include "sexy/SexyAppBase.h"
#include "tovak/FilePlacement.h"
#include "tovak/Profiler.h"
#include "tovak/StringHelpers.h"
#include "tovak/popcap/gui/BasicButton.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/GuiHost.h"

#include <lua.hpp>

#include <set>

namespace tovak::popcap_game::kr_engine {

namespace {

constexpr int escape_key = 27;
constexpr int f1_key = 112, f10_key = 121, f11_key = 122;
constexpr int shift_key = 16, control_key = 17, alt_key = 18;
// The application's window lost the focus (fired by the game application).
const logic::ActionId app_lost_focus("app_lost_focus");

// The scene the session's current game shows; empty when there is none.
std::shared_ptr<logic::BaseScene> current_scene_of(const logic::BaseGameSession& session)
{
    // The cast of a null game gives null, so a missing game and a game of another kind both end in
    // the empty pointer.
    if (const auto* source = dynamic_cast<const PlayTimeSource*>(session.game().get()))
        return source->current_scene();
    return nullptr;
}

} // namespace

// --- the key handler -------------------------------------------------------------------------------

popcap::EventInterest KestrelRoadGameScreen::InputHandler::wants_event(const popcap::events::Event& e)
{
    popcap::EventInterest interest;
    interest.interested = dynamic_cast<const popcap::KeyPressEvent*>(&e) != nullptr;
    return interest;
}

popcap::EventResult KestrelRoadGameScreen::InputHandler::process_event(const popcap::events::Event& e)
{
    const auto* press = dynamic_cast<const popcap::KeyPressEvent*>(&e);
    // While a scene is loading no key works here, Escape included, so the menu cannot be asked for
    // by key until the loading ends.
    if (e.handled() || !press || screen_.is_loading())
        return {};
    logic::ActionDispatcher& bus = screen_.session().actions_dispatcher();
    const int key = press->key();
    const bool ctrl = press->is_key_down(control_key);
    // The general, cheat and design keys do not overlap, so one press runs at most one command.
    // The three groups are tested one after another, and a key added to two of them would run both
    // commands.
    if (key == escape_key) {
        bus.dispatch(logic::BaseAction(ids::want_game_menu));
    } else if (key == 'B' && Sexy::gSexyAppBase && Sexy::gSexyAppBase->mDebugKeysEnabled) {
        // Plain B gives mode 0, Ctrl+Shift+B 1, Ctrl+B 2 and Ctrl+Alt+B 3. Shift is tested before
        // Alt, so all three together give 1; without Ctrl the other two are ignored.
        int mode = 0;
        if (ctrl)
            mode = press->is_key_down(shift_key) ? 1 : press->is_key_down(alt_key) ? 3 : 2;
        bus.dispatch(IntAction(ids::switch_bot_mode, mode));
    } else if (key == 'U' && design_mode()) {
        bus.dispatch(logic::BaseAction(ids::user_defined));
    } else if (key == f1_key && popcap::config::saved_game_mailer.value() && Sexy::gSexyAppBase &&
               Sexy::gSexyAppBase->mIsWindowed) {
        mail_saved_game(screen_.session().game().get());
    } else if (key == f10_key) {
        if (auto* debugger = dynamic_cast<ActionsDebugger*>(actions_log()))
            debugger->toggle();
    }
    if (cheat_enabled()) {
        if (key == 'L') {
            // The level set is that of the running game; with no game, or one of another kind, the
            // action asks for "main".
            const auto* game = dynamic_cast<const KestrelRoadGame*>(screen_.session().game().get());
            bus.dispatch(logic::LoadGameAction(game ? game->level_set_name() : std::string("main"), ctrl));
        } else if (key == 'S') {
            bus.dispatch(logic::SaveGameAction(ctrl));
        } else if (key == f11_key) {
            bus.dispatch(logic::BaseAction(ids::cheat_start_next_scene));
        }
    }
    if (design_mode()) {
        switch (key) {
        case 'F':
            // The report is written before the reset, so it covers the time since the previous
            // reset.
            profiler_write_report(0.1, "profile.log");
            profiler_reset();
            break;
        case 'I': bus.dispatch(logic::BaseAction(ctrl ? ids::draw_deep_level_map : ids::draw_input_masks)); break;
        case 'K': bus.dispatch(logic::BaseAction(ids::draw_marks)); break;
        case 'M': bus.dispatch(logic::BaseAction(ids::reread_layer_positions)); break;
        case 'N': bus.dispatch(logic::BaseAction(ids::make_scene_objects_name_html)); break;
        case 'P':
            // P and T are a pair: with Ctrl both import and without it both export, and they
            // differ only in the flags that they send.
            if (ctrl)
                bus.dispatch(FlagAction(ids::import_scene_from_psd, true));
            else
                bus.dispatch(TwoFlagsAction(ids::make_psd_from_scene, false, true));
            break;
        case 'R': bus.dispatch(FlagAction(ids::restart_current_scene, ctrl)); break;
        case 'T':
            if (ctrl)
                bus.dispatch(FlagAction(ids::import_scene_from_psd, false));
            else
                bus.dispatch(TwoFlagsAction(ids::make_psd_from_scene, true, false));
            break;
        default: break;
        }
    }
    return {};
}

// --- the screen ------------------------------------------------------------------------------------

KestrelRoadGameScreen::KestrelRoadGameScreen(gui::GameScreenSystem& system)
    : BaseGameScreen(system), key_handler_(std::make_shared<InputHandler>(*this)), system_(system)
{
    // Each handler holds a bare `this`, so the registrations must not outlive the screen; they are
    // kept in its own member. A new action needs both an entry in this list and a branch in
    // handle_action.
    actions_ = std::make_unique<logic::PacketActionRegistrator>(&session().actions_dispatcher());
    for (const logic::ActionId& id :
         {ids::attach_game, ids::detach_game, ids::attach_scene, ids::detach_scene, ids::restart_current_scene,
          ids::make_app_window, ids::show_control_layer, ids::freeze_control_layer,
          logic::actions::set_sub_layer_min_priority(), logic::actions::push_clip_rect(),
          logic::actions::pop_clip_rect(), ids::want_game_menu, app_lost_focus, ids::create_input_mask,
          logic::actions::custom_action(), ids::attach_control})
        actions_->add(id, [this](const logic::BaseAction& action) { handle_action(action); });
}

KestrelRoadGameScreen::~KestrelRoadGameScreen() = default;

// The session is dereferenced without a test, so the system must already have one when the screen
// is constructed: the constructor takes the dispatcher from it.
logic::BaseGameSession& KestrelRoadGameScreen::session() const { return *system_.game_session(); }

int KestrelRoadGameScreen::layer_shown(int layer) const
{
    // A lookup with find adds no entry: a layer that was never counted reads as 0, the same value
    // at which handle_action starts a new counter.
    const auto found = layer_shown_.find(layer);
    return found == layer_shown_.end() ? 0 : found->second;
}

int KestrelRoadGameScreen::layer_frozen(int layer) const
{
    const auto found = layer_frozen_.find(layer);
    return found == layer_frozen_.end() ? 0 : found->second;
}

void KestrelRoadGameScreen::on_pushed()
{
    BaseGameScreen::on_pushed();
    popcap::GuiHost& host = popcap::GuiHost::get();
    // The common group and the screen's own groups are queued before start_loading is called; the
    // estimate and the count passed to it are not used afterwards.
    host.queue_resource_group("common_resources");
    for (const std::string& name : game_screen_groups())
        host.queue_resource_group(name);
    int64_t estimate_ms = 0;
    int count = 0;
    host.start_loading(estimate_ms, count);
}

void KestrelRoadGameScreen::attach_layers()
{
    BaseGameScreen::attach_layers();
    // The tree gets a plain pointer while key_handler_ keeps the ownership; detach_layers takes
    // the handler out again.
    control().add_child(key_handler_.get());
}

void KestrelRoadGameScreen::detach_layers()
{
    BaseGameScreen::detach_layers();
    key_handler_->remove_from_parent();
}

std::shared_ptr<popcap::GrmLoadingScreen> KestrelRoadGameScreen::make_loading_screen()
{
    // Without a current scene the loading screen is given the name "game_screen".
    const std::shared_ptr<logic::BaseScene> scene = current_scene_of(session());
    return std::make_shared<gui::LoadingScreen>(make_loading_renderable(), scene ? scene->name() : "game_screen");
}

void KestrelRoadGameScreen::install_interface(logic::BaseGame* game)
{
    // The counters are cleared before the panel is made, because setting the panel's game brings
    // the counter of layer 1 to that game's balance. Clearing them afterwards would lose it.
    layer_shown_.clear();
    layer_frozen_.clear();
    interface_control_ = make_interface_control(game);
    if (interface_control_) {
        interface_control_->set_dimensions(dimensions());
        attach_control(interface_control_.get(), 1, 0);
    }
}

std::shared_ptr<popcap::Control> KestrelRoadGameScreen::make_interface_control(logic::BaseGame* game)
{
    auto panel = std::make_shared<InterfaceControl>();
    panel->set_game(game);
    return panel;
}

std::shared_ptr<BaseProgressRenderable> KestrelRoadGameScreen::make_loading_renderable()
{
    return std::make_shared<LoadingProgressRenderable>();
}

std::shared_ptr<popcap::BasicScreen> KestrelRoadGameScreen::make_options_screen()
{
    return std::make_shared<OptionsScreen>(system_);
}

void KestrelRoadGameScreen::open_trophy_room(const std::string& trophy)
{
    std::set<std::string> trophies;
    if (!trophy.empty())
        trophies.insert(trophy);
    // An empty name leaves out the last part of the event, while "cup" gives
    // "game_screen&to=trophy_room&open_trophies=cup". Several names would be joined with ";" in
    // the set's sorted order.
    std::string event = "game_screen&to=trophy_room";
    if (!trophies.empty()) {
        event += "&open_trophies=";
        bool first = true;
        for (const std::string& name : trophies) {
            if (!first)
                event += ";";
            event += name;
            first = false;
        }
    }
    post_statistics_event(event);
    // If the application is not a gui::App, the statistics event is posted but no room is opened.
    if (auto* app = dynamic_cast<gui::App*>(&system_.app()))
        app->open_trophy_room(trophies);
}

void KestrelRoadGameScreen::show_game_menu()
{
    push_game_menu();
    post_statistics_event("game&to=game_menu");
}

gui::DialogControl::Beneath KestrelRoadGameScreen::interface_beneath(const math::Point2<int>& point) const
{
    // The topmost shown, enabled button of the interface's layer under the point.
    std::function<popcap::Control*(popcap::Control&)> find = [&](popcap::Control& control) -> popcap::Control* {
        // A hidden or disabled control ends the search for its whole subtree, so a visible button
        // inside a hidden panel is not found.
        if (!control.is_visible() || !control.is_enabled())
            return nullptr;
        // The children are tried before the control itself and from last to first, because later
        // widgets are drawn over earlier ones. The first button found is therefore the topmost
        // one.
        const auto& children = control.widget()->mWidgets;
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if (popcap::Control* child = popcap::Control::control_of_widget(*it))
                if (popcap::Control* found = find(*child))
                    return found;
        return dynamic_cast<popcap::BasicButton*>(&control) && control.hit_test(point) ? &control : nullptr;
    };
    popcap::Control* button = find(controls_layer());
    if (!button)
        return gui::DialogControl::Beneath::nothing;
    // The menu button is recognised by identity. If the interface control is not an
    // InterfaceControl, `panel` is null and whatever button was found counts as an ordinary one.
    const auto* panel = dynamic_cast<const InterfaceControl*>(interface_control_.get());
    // The pause menu is there during a dialog as Escape is.
    return panel && panel->menu_button().get() == button ? gui::DialogControl::Beneath::open_button
                                                         : gui::DialogControl::Beneath::button;
}

void KestrelRoadGameScreen::handle_action(const logic::BaseAction& action)
{
    const logic::ActionId id = action.id;
    if (id == ids::attach_control) {
        // The interface lies under a dialog shown above the scene, and its buttons are never the
        // dialog's.
        auto* dialog = dynamic_cast<gui::DialogControl*>(static_cast<const AttachControlAction&>(action).control);
        // The dialog keeps this test and may outlive the screen, so the test carries a VitalityRef
        // to the controls layer. It touches `this` only while that layer is alive and answers
        // "nothing" afterwards.
        if (dialog)
            dialog->set_beneath_test([this, alive = VitalityRef(controls_layer())](const math::Point2<int>& point) {
                return alive.alive() ? interface_beneath(point) : gui::DialogControl::Beneath::nothing;
            });
    } else if (id == ids::attach_game) {
        install_interface(static_cast<const logic::AttachGameAction&>(action).game.get());
    } else if (id == ids::detach_game) {
        if (interface_control_) {
            // The panel is taken out of its parent explicitly, so it leaves the layer even if
            // something else still holds a reference to it.
            interface_control_->remove_from_parent();
            interface_control_.reset();
        }
        // With false, the loading ends without showing layer 1 again and without the
        // "resources_loaded" action, as the game it was meant for is going away.
        finish_scene_loading(false);
    } else if (id == ids::attach_scene) {
        const std::shared_ptr<logic::BaseScene> scene =
            static_cast<const logic::GameEvent&>(action).as<logic::BaseScene>();
        if (!scene)
            return;
        show_scene_in_title(scene->name());
        start_scene_loading(*scene);
        // When everything is already loaded, start_scene_loading returns without setting loading_,
        // and the notice is sent at once. Otherwise it is sent from finish_scene_loading, when
        // update sees the end of the loading.
        if (!loading_)
            notify_resources_loaded();
        post_statistics_event("location&name=" + scene->name());
        control().set_widget_names("game", scene->name());
    } else if (id == ids::detach_scene) {
        show_scene_in_title("");
        finish_scene_loading(false);
    } else if (id == ids::restart_current_scene) {
        // Hides still unmatched at the restart must not carry over: the count of layer 1 returns
        // to 0, and the layer is shown directly rather than through a counted action.
        layer_shown_[1] = 0;
        show_control_layer(1, true);
    } else if (id == ids::make_app_window) {
        if (!interface_control_ || !session().game())
            return;
        // Only the count of layer 1 starts again, since the new panel brings it to the game's
        // balance; the other layers keep theirs, unlike in install_interface.
        layer_shown_[1] = 0;
        interface_control_ = make_interface_control(session().game().get());
        if (interface_control_) {
            interface_control_->set_dimensions(dimensions());
            attach_control(interface_control_.get(), 1, 0);
        }
    } else if (id == ids::show_control_layer) {
        const auto& record = static_cast<const ControlLayerAction&>(action);
        // Shows and hides are balanced: a show adds 1, a hide takes 1, and the layer is visible
        // from 0 up. Two hides from 0 give -2; the first show after them gives -1 and the layer
        // stays hidden, and the second gives 0 and brings it back.
        int& counter = layer_shown_[record.control_layer];
        counter += record.flag ? 1 : -1;
        show_control_layer(record.control_layer, counter >= 0);
    } else if (id == ids::freeze_control_layer) {
        const auto& record = static_cast<const ControlLayerAction&>(action);
        // The signs are reversed here: a freeze takes 1, a release adds 1, and the layer is frozen
        // below 0. After two freezes, at -2, it takes two releases to set it moving again.
        int& counter = layer_frozen_[record.control_layer];
        counter += record.flag ? -1 : 1;
        freeze_control_layer(record.control_layer, counter < 0);
    } else if (id == logic::actions::set_sub_layer_min_priority()) {
        const auto& record = static_cast<const SubLayerMinPriorityAction&>(action);
        // Setting the priority already in force ends here, so the loop below does not stop or
        // restart any sounds needlessly.
        if (sub_layer_min_priority(record.render_set, record.layer) == record.priority)
            return;
        set_sub_layer_min_priority(record.render_set, record.layer, record.priority);
        // Animations now below the minimum fall silent; the others start their looping cues again.
        RenderLayers::Renderables renderables;
        sub_layer_renderables(record.render_set, record.layer, renderables);
        for (const std::shared_ptr<BaseRenderable>& renderable : renderables) {
            auto* animation = dynamic_cast<Animation3dSceneObjectRenderable*>(renderable.get());
            if (!animation || !animation->player())
                continue;
            // The comparison is strict: with a minimum of 5, an animation at deep level 4 is
            // silenced and one at 5 keeps sounding.
            if (animation->deep_level() < record.priority)
                animation->player()->stop_all_sounds(true);
            else
                animation->player()->set_time(animation->player()->time());
        }
    } else if (id == logic::actions::push_clip_rect()) {
        const auto& r = static_cast<const PushClipRectAction&>(action);
        push_clip_rect(r.render_set, r.layer, math::Box2<int>(r.left, r.top, r.right, r.bottom), r.min_deep_level,
                       r.max_deep_level, r.transform);
    } else if (id == logic::actions::pop_clip_rect()) {
        const auto& r = static_cast<const PopClipRectAction&>(action);
        pop_clip_rect(r.render_set, r.layer);
    } else if (id == ids::want_game_menu) {
        show_game_menu();
    } else if (id == app_lost_focus) {
        // Only a flag is set; update opens the menu, and not before a running load has ended. With
        // no game or with the menu already open, losing the focus changes nothing.
        if (session().game() && !game_menu_ && pause_on_lost_focus())
            menu_on_next_update_ = true;
    } else if (id == ids::create_input_mask) {
        // The action carries a plain pointer, so the screen itself must keep the control alive;
        // update drops it once it reports that it is done.
        input_mask_creator_ = make_input_mask_control(action);
        if (input_mask_creator_)
            session().actions_dispatcher().dispatch(AttachControlAction(input_mask_creator_.get(), 2, 0));
    } else if (id == logic::actions::custom_action()) {
        // Leaving detaches the game, so it waits for the next update instead of happening in the
        // middle of this dispatch.
        if (static_cast<const logic::CustomActionEvent&>(action).properties.name == BasicStrDup("exit_game"))
            exit_on_next_update_ = true;
    }
}

void KestrelRoadGameScreen::show_scene_in_title(const std::string& scene) const
{
    if (!design_mode())
        return;
    popcap::App& app = system_.app();
    // The caption is built from mTitle each time, so scene names do not pile up: title "Game" and
    // scene "cave" give "Game - cave", and an empty scene name gives plain "Game".
    std::wstring caption = app.mTitle;
    if (!scene.empty())
        caption += L" - " + widen_utf8(scene);
    app.SetCaption(caption);
}

void KestrelRoadGameScreen::start_scene_loading(logic::BaseScene& scene)
{
    popcap::GuiHost& host = popcap::GuiHost::get();
    if (host.finish_loading())
        return;
    gui::report_loading_start(scene.name());
    host.set_loading_mode(true);
    // finish_scene_loading sets the display to 1.0 but keeps the reference, so the display of an
    // earlier load can still be here. It is killed before a new one takes its place.
    if (loading_renderable_) {
        loading_renderable_->kill();
        loading_renderable_.reset();
    }
    loading_ = true;
    loading_renderable_ = make_loading_renderable();
    loading_renderable_->set_progress(host.loading_progress());
    // The actions go to the session of the scene's own game; the screen's session serves when the
    // scene has no owner or the owner has no session.
    logic::BaseGame* game = scene.owner();
    logic::ActionDispatcher& bus =
        game && game->session() ? game->session()->actions_dispatcher() : session().actions_dispatcher();
    bus.dispatch(RenderableAction(loading_renderable_, 2, 0));
    // This hide takes 1 from the count of layer 1; the show that finish_scene_loading sends when
    // `notify` is true gives it back.
    bus.dispatch(ControlLayerAction(ids::show_control_layer, 1, false));
    bus.dispatch(logic::BaseAction(ids::start_resources_loading));
    // The game does not update during the load; finish_scene_loading enables its updates again.
    if (game)
        game->enable_update(false);
}

void KestrelRoadGameScreen::finish_scene_loading(bool notify)
{
    popcap::GuiHost& host = popcap::GuiHost::get();
    const std::shared_ptr<logic::BaseGame>& game = session().game();
    if (loading_renderable_) {
        // Loading mode stays on while a KestrelRoadGame is still in a scene change. No game, or
        // one of another kind, counts as not changing scenes.
        const auto* engine_game = dynamic_cast<const KestrelRoadGame*>(game.get());
        if (!engine_game || !engine_game->scene_change_active())
            host.set_loading_mode(false);
        loading_renderable_->set_progress(1.0f);
        if (notify)
            session().actions_dispatcher().dispatch(ControlLayerAction(ids::show_control_layer, 1, true));
        const std::shared_ptr<logic::BaseScene> scene = current_scene_of(session());
        gui::report_loading_complete(scene ? scene->name() : std::string());
    }
    if (loading_) {
        // Updates are enabled before "resources_loaded" goes out, so its handlers meet a game that
        // is running again. The host is asked once more, and the notice is sent only if it still
        // reports the loading as finished.
        if (game)
            game->enable_update(true);
        if (notify && host.finish_loading())
            notify_resources_loaded();
    }
    loading_ = false;
}

void KestrelRoadGameScreen::notify_resources_loaded()
{
    session().actions_dispatcher().dispatch(logic::BaseAction(ids::resources_loaded));
}

void KestrelRoadGameScreen::update()
{
    BaseGameScreen::update();
    if (input_mask_creator_ && input_mask_creator_->is_done())
        input_mask_creator_.reset();
    // Loading goes before the menu: while it lasts, a menu asked for by a lost focus stays in its
    // flag and opens on a later update.
    if (loading_) {
        if (popcap::GuiHost::get().finish_loading()) {
            finish_scene_loading(true);
        } else {
            // Without loading threads the main thread loads until the manager is idle, also when a
            // resource failed to load (the application may then never report loading complete).
            gui::load_on_calling_thread_when_threadless();
            if (loading_renderable_)
                loading_renderable_->set_progress(popcap::GuiHost::get().loading_progress());
        }
    } else if (menu_on_next_update_) {
        menu_on_next_update_ = false;
        push_game_menu();
    }
    if (exit_on_next_update_) {
        // The flag is cleared before the attempt, so a failed save asks its question once and does
        // not repeat on every update.
        exit_on_next_update_ = false;
        if (!exit_to_main_menu()) // the game waits for the box's answer, which resumes it
            session().actions_dispatcher().dispatch(logic::BaseAction(ids::pause));
    }
    // A small collection step on each update spreads Lua's garbage collection over the frames
    // instead of leaving it to longer pauses.
    if (lua_State* state = lua_state())
        lua_gc(state, LUA_GCSTEP, 16);
}

void KestrelRoadGameScreen::on_input_enabled()
{
    BaseGameScreen::on_input_enabled();
    // Which popup has closed is told from the members that are still set. The branches only note
    // that the game should go on, so a single "resume" is sent at the end however many of them
    // apply.
    bool resume = false;
    if (options_screen_) {
        options_screen_.reset();
        resume = true;
    }
    // The screen keeps no pointer to the trophy room, so this flag is what remembers that it was
    // opened.
    if (trophy_room_opened_) {
        trophy_room_opened_ = false;
        resume = true;
    }
    if (save_failed_box_ && !save_failed_box_->result().empty()) {
        // The answer is copied and the box dropped before anything else, because exit_to_main_menu
        // can fail again and put a new box into the same member.
        const std::string answer = save_failed_box_->result();
        save_failed_box_.reset();
        if (answer == "leave") {
            leave_game();
            resume = true;
        } else {
            resume = exit_to_main_menu(); // a save that fails again asks again
        }
    }
    // The menu is handled after the options screen and the trophy room because its answers set
    // their members. In the reverse order, a screen opened here would be taken for a closed one
    // and the game would resume beneath it.
    if (game_menu_) {
        switch (game_menu_->result()) {
        case GameMenuScreen::none:
        case GameMenuScreen::to_resume: resume = true; break;
        // Going to the options or the trophy room leaves `resume` false: the game stays paused
        // until that screen closes and this method runs again.
        case GameMenuScreen::to_options:
            options_screen_ = make_options_screen();
            system_.push_popup(options_screen_);
            break;
        case GameMenuScreen::to_main_menu: resume = exit_to_main_menu(); break;
        case GameMenuScreen::to_trophy_room:
            open_trophy_room("");
            trophy_room_opened_ = true;
            break;
        default: break;
        }
        // The menu is dropped whatever the answer was, as push_game_menu refuses to open another
        // while this member is set.
        game_menu_.reset();
    }
    if (resume)
        session().actions_dispatcher().dispatch(logic::BaseAction(ids::resume));
}

void KestrelRoadGameScreen::push_game_menu()
{
    // One menu at a time: a second request before the first menu is shown is dropped, so every
    // "pause" is answered by one "resume".
    if (!is_top() || game_menu_)
        return;
    game_menu_ = std::make_shared<GameMenuScreen>(system_);
    system_.push_popup(game_menu_);
    session().actions_dispatcher().dispatch(logic::BaseAction(ids::pause));
}

bool KestrelRoadGameScreen::exit_to_main_menu()
{
    // True means that the game has been left, false that the save failed and the question is on
    // screen. on_input_enabled uses the result directly as its decision to resume.
    if (std::string failure; !save_before_leaving(failure)) {
        ask_after_failed_save(failure);
        return false;
    }
    leave_game();
    return true;
}

bool KestrelRoadGameScreen::save_before_leaving(std::string& failure)
{
    logic::BaseGameSession& current = session();
    auto* engine_session = dynamic_cast<KestrelRoadGameSession*>(&current);
    // True also means that there was nothing to save: another kind of session, no game or user, a
    // game that is not saved on leaving, or a demo being played back. `failure` is then left as it
    // was.
    if (!engine_session || !current.game() || !current.user() || !current.game()->saved_on_leaving() ||
        popcap::demo_playing_back())
        return true;
    // The question that follows a failed save tells why, so the save's own notice is not shown
    // as well; every other failed write goes on to the notice as before.
    auto told = std::make_shared<std::string>();
    // The current notice can only be had by replacing it, so null is set first; the wrapper
    // installed next can then capture the old notice and pass other failures on to it.
    const FailedWriteNotice notice = set_failed_write_notice(nullptr);
    set_failed_write_notice([told, notice](const std::string& text, FailedWriteKind kind) {
        if (kind == FailedWriteKind::saved_game)
            *told = text;
        else if (notice)
            notice(text, kind);
    });
    const bool saved = engine_session->save_game(current.game(), current.user(), false);
    // The old notice is put back whether or not the save succeeded. `failure` stays empty if the
    // save reported no text.
    set_failed_write_notice(notice);
    failure = *told;
    return saved;
}

void KestrelRoadGameScreen::leave_game()
{
    // The game as it was fades out over the main menu; the pop that follows captures nothing.
    if (auto* engine_system = dynamic_cast<KestrelRoadScreenSystem*>(&system_))
        engine_system->capture_now();
    popcap::fade_out_all_sounds();
    logic::BaseGameSession& current = session();
    // The game is detached before "exit_to_main_menu" is dispatched, so that the handlers of that
    // action run after the detaching.
    current.detach_game();
    current.actions_dispatcher().dispatch(logic::BaseAction(ids::exit_to_main_menu));
}

void KestrelRoadGameScreen::ask_after_failed_save(const std::string& failure)
{
    // The loaders get a weak reference, so the box does not keep the session's resources alive.
    const std::weak_ptr<GameResources> resources = session().resources();
    save_failed_box_ = std::make_shared<gui::MessageBoxScreen>(&system_, "save_failed");
    save_failed_box_->set_text("text_2", widen_utf8(failure));
    // The two button names are the answers read in on_input_enabled: "leave" gives up the save,
    // and any other answer tries it again.
    save_failed_box_->init("root/gui/save_failed", popcap::common_property_manager_id, "try_again; leave",
                           gui::GameResourcesImageLoader::create(resources),
                           gui::GameResourcesFontLoader::create(resources), "try_again", "");
    system_.push_popup(save_failed_box_);
}

// --- the title's screen ----------------------------------------------------------------------------

Ferrowick3GameScreen::~Ferrowick3GameScreen() = default;

void Ferrowick3GameScreen::install_interface(logic::BaseGame* game)
{
    KestrelRoadGameScreen::install_interface(game);
    // Each game attached asks for its music anew. A panel remade for a new application window does
    // not pass through here, so the music is left as it is.
    game_music_pending_ = true;
}

std::shared_ptr<popcap::Control> Ferrowick3GameScreen::make_interface_control(logic::BaseGame* game)
{
    return KestrelRoadGameScreen::make_interface_control(game);
}

void Ferrowick3GameScreen::update()
{
    KestrelRoadGameScreen::update();
    if (!game_music_pending_)
        return;
    // The request is spent once: at once if no music is wanted, otherwise when the scene is ready.
    // A session of another kind or without a music manager uses it up without a switch.
    if (!wants_game_music()) {
        game_music_pending_ = false;
    } else if (scene_ready()) {
        game_music_pending_ = false;
        if (auto* engine_session = dynamic_cast<KestrelRoadGameSession*>(game_screen_system().game_session().get()))
            if (MusicManager* music = engine_session->music())
                music->switch_to("game");
    }
}

} // namespace tovak::popcap_game::kr_engine
