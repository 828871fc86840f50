#pragma once
// The script of a scripted mini-game ("MiniGame", a scene script): while it runs it has entered
// the skipable block named after it, so that the player's skip can skip it; it tells the game when
// it is entered, left, skipped and completed ("minigame_enter", "minigame_leave", "minigame_skip",
// "minigame_complete", each with the script's name); once complete it lets its script play a
// closing effect ("on_update_complete") with the scene's input locked, then its object removes
// itself and the script.
//
// Stored form, version 2: the scene script's block, then one byte each for completed, block
// entered, finishing, active and input locked (active from version 1 on, input locked from 2).
// A loaded wrapper holds no input lock yet: the first attach takes the lock of a finishing one.
#include "game/engine/scripting/LuaSceneScriptWrapper.h"

#include <memory>
#include <string>

namespace tovak::popcap_game::kr_engine {

class LuaSceneMiniGameWrapper : public LuaSceneScriptWrapper {
public:
    static constexpr int32_t version = 2;

    using LuaSceneScriptWrapper::LuaSceneScriptWrapper;
    ~LuaSceneMiniGameWrapper() override;

    bool active() const { return active_; }
    void set_active(bool active) { active_ = active; }
    bool completed() const { return completed_; }
    void set_completed(bool completed) { completed_ = completed; }
    bool block_entered() const { return block_entered_; }
    bool finishing() const { return finishing_; }
    bool input_locked() const { return input_locked_; }
    bool pan_zoom_enabled() const { return pan_zoom_enabled_; }
    void set_pan_zoom_enabled(bool enabled) { pan_zoom_enabled_ = enabled; }
    const std::string& diary_record() const { return diary_record_; }

    // The script's "on_update_complete": true when the closing effect is over (also when the script
    // leaves it to the built-in or it fails).
    virtual bool on_update_complete(float elapsed);
    virtual void on_complete();
    // False while not active; else the script's "can_complete" (true by default and on failure).
    virtual bool can_complete();

    // The script's "complete": false when complete already or it cannot complete; else posts
    // "minigame_complete", closes its block as completed and finishes.
    bool complete();
    bool is_complete() const { return completed_; }
    // Runs "check_minigame_enter_skip" on the scene; the wrapper tries to enter when it arrives.
    void check_enter_skip();

    // "activate_minigame": active, and entered at once while its object is in a scene.
    void activate();
    void activate(ScriptSceneObject& object);
    // Enters its block once, while it can complete and is not complete.
    void try_to_enter();
    void try_to_enter(ScriptSceneObject& object);

    void on_create() override;
    void on_attach() override;
    void on_detach() override;
    void on_update(float elapsed) override;
    bool save(LuaIOStreamWrapper& stream) override;
    void load(LuaIOStreamWrapper& stream) override;
    void release_script_parts() override;

private:
    void adopt_owner(ScriptSceneObject& object);
    void handle_block(const logic::BaseAction& action);
    void leave();
    void finish(bool close_block, bool block_completed);
    void lock_input(bool lock);
    void run(const std::shared_ptr<NamedProperties>& action) const;
    void run(std::initializer_list<std::shared_ptr<NamedProperties>> actions) const;
    void post(const logic::ActionId& id) const;
    void set_game_info(bool shown) const;
    void request_removal();
    std::string settings_path() const;

    bool completed_ = false;
    bool block_entered_ = false;
    bool finishing_ = false;
    bool input_locked_ = false;
    bool active_ = true;
    std::string diary_record_;
    bool pan_zoom_enabled_ = false;
    bool closing_block_ = false;
    bool skip_noticed_ = false;
    bool completion_noticed_ = false;
    bool enter_pending_ = true;
    std::unique_ptr<logic::PacketActionRegistrator> minigame_connections_;
};

// The script wrapper of the first live script object of the scene that runs a mini-game not yet
// completed whose script answers it can complete; empty when none.
std::shared_ptr<LuaSceneMiniGameWrapper> find_completable_mini_game(const KestrelRoadScene& scene);

} // namespace tovak::popcap_game::kr_engine
