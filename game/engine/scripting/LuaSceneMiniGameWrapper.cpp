/*
 * Drives a scripted mini-game through its stages: entering its skipable block, noticing the
 * block's end, finishing, playing a closing effect and asking for removal. Dispatcher actions
 * reach handle_block, which tries the entry or raises a flag; on_update acts on the flags at its
 * next call, skip before completion before the closing effect. The stage lies in completed_,
 * block_entered_ and finishing_, which are saved, while the noticed and pending flags live only in
 * memory. Scene effects go out as action records through run, and notices to the game as text
 * events through post.
 */
#include "game/engine/scripting/LuaSceneMiniGameWrapper.h"

#include "game/engine/base/data/EngineRuntimeHooks.h"
#include "game/engine/core/input/KestrelRoadSceneInputHandler.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/objects/ScriptSceneObject.h"
#include "game/engine/scripting/LuaScriptSceneObject.h"
#include "game/logic/ActionNames.h"
#include "game/logic/Actions.h"
#include "game/logic/GameSession.h"
#include "game/scripting/LuaIOStreamWrapper.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace tovak::popcap_game::kr_engine {

namespace {

std::shared_ptr<NamedProperties> record(const char* name)
{
    return std::make_shared<NamedProperties>(BasicStrDup(std::string(name)));
}

// The block's name is a text field inside the record, apart from the record's own name:
// record("skip_block", "safe") is called skip_block and carries name = safe.
std::shared_ptr<NamedProperties> record(const char* name, const std::string& block)
{
    auto made = record(name);
    made->set_text(BasicStrDup(std::string("name")), block);
    return made;
}

std::string two_places(float value)
{
    // Action records carry numbers as text: 120.0f becomes "120.00" and -1 becomes "-1.00".
    // snprintf cuts a longer text to 31 characters instead of running over the buffer.
    char text[32];
    std::snprintf(text, sizeof text, "%0.2f", double(value));
    return text;
}

} // namespace

// The connected handlers capture this, so they are dropped before anything they touch is taken
// apart.
LuaSceneMiniGameWrapper::~LuaSceneMiniGameWrapper() { minigame_connections_.reset(); }

bool LuaSceneMiniGameWrapper::on_update_complete(float elapsed)
{
    return ask("on_update_complete", true, true, elapsed);
}

void LuaSceneMiniGameWrapper::on_complete() { call("on_complete"); }

bool LuaSceneMiniGameWrapper::can_complete()
{
    if (!active_)
        return false;
    return ask("can_complete", true, true);
}

std::string LuaSceneMiniGameWrapper::settings_path() const
{
    // Built anew at each call from the present scene. Scene "attic" and script "vault" give
    // root/scenes/attic/lua_scripts/vault; without a scene that part of the path stays empty.
    KestrelRoadScene* scene = engine_scene();
    return "root/scenes/" + (scene ? scene->name() : std::string()) + "/lua_scripts/" + name();
}

void LuaSceneMiniGameWrapper::run(const std::shared_ptr<NamedProperties>& action) const { run({action}); }

void LuaSceneMiniGameWrapper::run(std::initializer_list<std::shared_ptr<NamedProperties>> actions) const
{
    KestrelRoadScene* scene = engine_scene();
    const auto& runner = engine_runtime_hooks().run_actions;
    // Without a scene or an installed hook the actions are dropped silently. Callers are not told,
    // so their own flags change all the same.
    if (!scene || !runner)
        return;
    runner(EngineRuntimeHooks::Actions(actions.begin(), actions.end()), *scene);
}

void LuaSceneMiniGameWrapper::post(const logic::ActionId& id) const
{
    if (logic::ActionDispatcher* d = dispatcher())
        d->dispatch(logic::TextEvent(id, name()));
}

void LuaSceneMiniGameWrapper::set_game_info(bool shown) const
{
    // Hiding runs the same record with an empty text_key. Showing uses the lower-cased name, so
    // "Vault" asks for root/game_info/@vault; the unsigned char parameter matters because tolower
    // is undefined for negative values.
    std::string key;
    if (shown) {
        std::string lower = name();
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        key = "root/game_info/@" + lower;
    }
    auto info = record("set_game_info");
    info->set_text(BasicStrDup(std::string("text_key")), key);
    run(info);
}

void LuaSceneMiniGameWrapper::lock_input(bool lock)
{
    KestrelRoadScene* scene = engine_scene();
    auto handler = scene ? std::dynamic_pointer_cast<KestrelRoadSceneInputHandler>(scene->input_handler()) : nullptr;
    // On the counter a saved game does not keep: a loaded wrapper takes its lock again at its
    // first attach, and a saved one beside it would be left with no owner to free it.
    if (handler)
        handler->lock_input(!lock, false);
    // Set even when no handler was found: it records what this wrapper asked for, so that
    // on_attach and on_detach can pair their calls.
    input_locked_ = lock;
}

void LuaSceneMiniGameWrapper::request_removal()
{
    // The object takes itself and the script out of its scene (at its next update).
    LuaSceneScriptWrapper::remove();
}

void LuaSceneMiniGameWrapper::on_create()
{
    LuaSceneScriptWrapper::on_create();
    popcap::PopCapPropertyHolder settings(settings_path(), engine_scene() ? engine_scene()->name() : std::string());
    // Read here and not in on_attach, so that a later activate() is not undone when the object is
    // attached again.
    active_ = settings.bool_value("start_active", true);
}

void LuaSceneMiniGameWrapper::on_attach()
{
    {
        popcap::PopCapPropertyHolder settings(settings_path(), engine_scene() ? engine_scene()->name() : std::string());
        diary_record_ = settings.value("diary_record", "");
        pan_zoom_enabled_ = settings.bool_value("pan_zoom_enabled", false);
    }
    if (!completed_) {
        // The old registrator goes first, or a second attach would hear each action twice. A
        // completed game connects nothing, as it has no block end left to notice.
        minigame_connections_.reset();
        if (logic::ActionDispatcher* d = dispatcher()) {
            minigame_connections_ = std::make_unique<logic::PacketActionRegistrator>(d);
            auto handler = [this](const logic::BaseAction& action) { handle_block(action); };
            minigame_connections_->add(ids::skipable_block_completed, handler);
            minigame_connections_->add(ids::skipable_block_skipped, handler);
            minigame_connections_->add(logic::actions::custom_action(), handler);
        }
    }
    // The entry waits for the next update, or for finish if that comes sooner. It is set before
    // the base attach so that a complete() during the attach still finds the entry pending.
    enter_pending_ = true;
    LuaSceneScriptWrapper::on_attach();
    // True after a load, which clears input_locked_, and after a detach in mid-effect, which gave
    // the lock back.
    if (finishing_ && !input_locked_)
        lock_input(true);
}

void LuaSceneMiniGameWrapper::handle_block(const logic::BaseAction& action)
{
    // The casts rest on the ids connected in on_attach: custom actions carry properties, the two
    // block ids carry text. An id added there needs its own branch here.
    if (action.id == logic::actions::custom_action()) {
        const NamedProperties& properties = static_cast<const logic::CustomActionEvent&>(action).properties;
        if (properties.name.str() == "check_minigame_enter_skip")
            try_to_enter();
        return;
    }
    // Another block's end is ignored, and so is the echo of the close that finish itself is
    // running.
    if (closing_block_ || static_cast<const logic::TextEvent&>(action).text != name())
        return;
    // Only noted here. finish resets minigame_connections_, which would destroy this handler while
    // it is still being called, so on_update does the work.
    if (action.id == ids::skipable_block_skipped)
        skip_noticed_ = true;
    else if (action.id == ids::skipable_block_completed)
        completion_noticed_ = true;
}

void LuaSceneMiniGameWrapper::try_to_enter()
{
    // can_complete stands first, so an active game's script is asked at each try, even when the
    // block is entered already.
    if (!can_complete() || completed_ || block_entered_)
        return;
    auto enter = record("enter_skipable_block", name());
    popcap::PopCapPropertyHolder block("root/common/skipable_block", popcap::common_property_manager_id);
    // The time limit comes from settings shared by all blocks; with none set, the record carries
    // "120.00".
    enter->set_text(BasicStrDup(std::string("time")), two_places(block.float_value("time", 120.0f)));
    run(enter);
    // leave and finish undo this under the same flag, so pan_zoom_enabled_ must keep its value in
    // between.
    if (!pan_zoom_enabled_)
        run(record("disable_pan_zoom"));
    set_game_info(true);
    // Set before the post, so that a listener which asks for the entry again is turned away.
    block_entered_ = true;
    post(ids::minigame_enter);
}

void LuaSceneMiniGameWrapper::adopt_owner(ScriptSceneObject& object)
{
    // An owner that did not introduce itself (it holds the wrapper beside its script).
    if (owner() != nullptr)
        return;
    set_owner(&object);
    // Only the placeholder name is replaced. The name matters from here on: the block, the
    // settings path and the posted events are all built from it.
    if (name() == "unknown")
        set_name(object.name());
}

void LuaSceneMiniGameWrapper::try_to_enter(ScriptSceneObject& object)
{
    adopt_owner(object);
    try_to_enter();
}

void LuaSceneMiniGameWrapper::activate()
{
    // Must come first, since can_complete answers false without it. With no scene yet, the entry
    // follows at the first update after the attach.
    active_ = true;
    if (engine_scene())
        try_to_enter();
}

void LuaSceneMiniGameWrapper::activate(ScriptSceneObject& object)
{
    adopt_owner(object);
    activate();
}

void LuaSceneMiniGameWrapper::leave()
{
    // Undoes try_to_enter step by step, and does nothing when the block was never entered or has
    // been closed already.
    if (!block_entered_)
        return;
    run(record("leave_skipable_block", name()));
    if (!pan_zoom_enabled_)
        run(record("enable_pan_zoom"));
    set_game_info(false);
    block_entered_ = false;
    post(ids::minigame_leave);
}

void LuaSceneMiniGameWrapper::finish(bool close_block, bool block_completed)
{
    if (completed_)
        return;
    // complete() can arrive before the first update; the block is then entered now so that there
    // is one to close. This must precede setting completed_, because try_to_enter refuses a
    // completed game.
    if (enter_pending_) {
        enter_pending_ = false;
        try_to_enter();
    }
    completed_ = true;
    // complete() asks for the close because its block is still open. on_update passes false, since
    // the block's own end is what it noticed.
    if (close_block && block_entered_) {
        closing_block_ = true;
        auto close = record(block_completed ? "complete_block" : "skip_block", name());
        if (!block_completed)
            close->set_text(BasicStrDup(std::string("forced")), "true");
        close->set_text(BasicStrDup(std::string("action_delay")), two_places(-1));
        run(close);
        block_entered_ = false;
        closing_block_ = false;
    }
    if (!pan_zoom_enabled_)
        run(record("enable_pan_zoom"));
    on_complete();
    // on_complete is the last call made with the script's events on. Custom actions it listens to
    // stay connected.
    stop_events();
    minigame_connections_.reset();
    // A script with its own closing effect keeps getting updates under the input lock; one without
    // it is removed straight away.
    finishing_ = script_defines_method("on_update_complete");
    if (finishing_) {
        lock_input(true);
    } else {
        set_game_info(false);
        request_removal();
    }
}

bool LuaSceneMiniGameWrapper::complete()
{
    if (completed_ || !can_complete())
        return false;
    post(ids::minigame_complete);
    finish(true, true);
    return true;
}

void LuaSceneMiniGameWrapper::check_enter_skip() { run(record("check_minigame_enter_skip")); }

void LuaSceneMiniGameWrapper::on_update(float elapsed)
{
    if (enter_pending_) {
        enter_pending_ = false;
        try_to_enter();
    }
    if (skip_noticed_) {
        skip_noticed_ = false;
        // The block has ended by itself, so clearing this keeps a later leave() from leaving it
        // again.
        block_entered_ = false;
        post(ids::minigame_skip);
        finish(false, false);
    } else if (completion_noticed_) {
        completion_noticed_ = false;
        block_entered_ = false;
        post(ids::minigame_complete);
        finish(false, true);
    } else if (finishing_) {
        // During the closing effect the script's on_update is not called; only its renderables and
        // controllers keep moving, and on_update_complete decides when to stop.
        step_script_parts(elapsed);
        if (!on_update_complete(elapsed))
            return;
        finishing_ = false;
        if (KestrelRoadScene* scene = engine_scene()) {
            const std::string path =
                "root/scenes/" + scene->name() + "/stored_actions/skipable_blocks/" + name() + "/on_effect_complete";
            popcap::PopCapPropertyHolder stored(path, scene->name());
            // A block with no stored actions has no property set at this path, and the text then
            // stays empty.
            const std::string actions = stored.properties() ? stored.value("actions", "") : std::string();
            if (!actions.empty())
                if (const auto& read_and_run = engine_runtime_hooks().read_and_run_actions)
                    read_and_run(actions, path, scene->name(), *scene);
        }
        lock_input(false);
        set_game_info(false);
        request_removal();
    } else {
        LuaSceneScriptWrapper::on_update(elapsed);
    }
}

void LuaSceneMiniGameWrapper::on_detach()
{
    // finishing_ stays set, so the next attach takes the lock back and the effect goes on.
    if (finishing_ && input_locked_)
        lock_input(false);
    // While the entry is pending, neither an update nor finish has run since the attach, so a
    // block_entered_ restored from a saved game is kept.
    if (!enter_pending_)
        leave();
    LuaSceneScriptWrapper::on_detach();
    minigame_connections_.reset();
}

void LuaSceneMiniGameWrapper::release_script_parts()
{
    minigame_connections_.reset();
    LuaSceneScriptWrapper::release_script_parts();
}

bool LuaSceneMiniGameWrapper::save(LuaIOStreamWrapper& stream)
{
    io::OStream& out = *stream.output();
    out.write_i32_le(version);
    LuaSceneScriptWrapper::save(stream);
    // The order is the stored form and load reads it back in the same order; a new flag belongs at
    // the end, with a higher version.
    for (bool flag : {completed_, block_entered_, finishing_, active_, input_locked_})
        out.write_bool(flag);
    return true;
}

void LuaSceneMiniGameWrapper::load(LuaIOStreamWrapper& stream)
{
    io::IStream& in = *stream.input();
    int32_t stored = 0;
    in.read_i32_le(stored);
    LuaSceneScriptWrapper::load(stream);
    in.read_bool(completed_);
    in.read_bool(block_entered_);
    in.read_bool(finishing_);
    // A version 0 form ends before this byte, so active_ keeps the value it had.
    if (stored > 0)
        in.read_bool(active_);
    // Read only to move the stream past the byte; the value is not used.
    bool was_locked = false;
    if (stored > 1)
        in.read_bool(was_locked);
    // The lock lay with the scene's handler of the saved game; the first attach takes it again.
    input_locked_ = false;
}

std::shared_ptr<LuaSceneMiniGameWrapper> find_completable_mini_game(const KestrelRoadScene& scene)
{
    for (const std::weak_ptr<ScriptSceneObject>& weak : scene.script_objects()) {
        const auto script = std::dynamic_pointer_cast<LuaScriptSceneObject>(weak.lock());
        const auto wrapper =
            script ? std::dynamic_pointer_cast<LuaSceneMiniGameWrapper>(script->script_wrapper()) : nullptr;
        // can_complete runs script code, so it is asked last. The shared pointers keep the object
        // and its wrapper alive meanwhile.
        if (wrapper && !wrapper->completed() && wrapper->can_complete())
            return wrapper;
    }
    return {};
}

} // namespace tovak::popcap_game::kr_engine
