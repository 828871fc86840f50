#pragma once
// The game-wide scripts of one game, by name: each an instance of a Lua class derived from
// "GlobalScript", made through a creator function generated once per class, driven by the game's
// update, detach, save and load, and handed the scene's input.
#include "tovak/Point2.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

struct lua_State;

namespace tovak::io {
class IStream;
class OStream;
} // namespace tovak::io

namespace tovak::popcap_game {
class BaseRenderable;
class LuaIOStreamWrapper;
} // namespace tovak::popcap_game

namespace tovak::popcap_game::kr_engine {

class KestrelRoadGame;

// A game script as its registry drives it (the engine's "GlobalScript" wrapper): the callbacks of
// the script's own methods, its identity and its saved state.
class GameScript {
public:
    virtual ~GameScript() = default;
    // Set by the registry that made the script, before any callback.
    virtual void set_game(KestrelRoadGame* game) { (void)game; }
    virtual void set_name(const std::string& name) { (void)name; }
    // The script asked to be removed; the registry drops it at its next update.
    virtual bool removed() const { return false; }

    virtual void on_create() {}
    virtual void on_attach() {}
    virtual void on_detach() {}
    virtual void on_update(float elapsed) { (void)elapsed; }
    virtual void on_mouse_move() {}
    virtual void on_lb_down() {}
    virtual void on_lb_up() {}
    virtual void on_touch_down(int contact, const math::Point2<float>& position) { (void)contact, (void)position; }
    virtual void on_touch_move(int contact, const math::Point2<float>& position) { (void)contact, (void)position; }
    virtual void on_touch_up(int contact, const math::Point2<float>& position) { (void)contact, (void)position; }
    virtual void on_key_down(int key) { (void)key; }
    virtual void on_key_up(int key) { (void)key; }
    virtual bool on_bot_step() { return false; }
    virtual bool on_hint_step() { return false; }

    // The script's record in a saved game, over the stream wrapper; failures fail the stream.
    virtual void save_script(LuaIOStreamWrapper& stream) { (void)stream; }
    virtual void load_script(LuaIOStreamWrapper& stream) { (void)stream; }

    // The design-mode drawing of the script, shown over the game (null when there is none), and
    // its removal from its layer.
    virtual std::shared_ptr<BaseRenderable> add_debug_drawing() { return nullptr; }
    virtual void remove_debug_drawing(const std::shared_ptr<BaseRenderable>& drawing) { (void)drawing; }
};

struct GameScriptEntry {
    std::string class_name;
    bool created = false; // on_create ran
    bool started = false; // on_attach ran, on_detach not since
    std::shared_ptr<GameScript> script;
    std::weak_ptr<BaseRenderable> debug_renderable;
};

class LuaGameScripts {
public:
    using Entries = std::map<std::string, GameScriptEntry>;
    // Calls the global creator function of that name and adopts the script it answers; null when
    // the call fails or answers no game script. The engine installs it.
    using ScriptAdopter = std::function<std::shared_ptr<GameScript>(lua_State* L, const std::string& creator)>;
    static ScriptAdopter set_script_adopter(ScriptAdopter adopter);

    explicit LuaGameScripts(KestrelRoadGame* game) : game_(game) {}
    LuaGameScripts(const LuaGameScripts&) = delete;
    LuaGameScripts& operator=(const LuaGameScripts&) = delete;
    virtual ~LuaGameScripts() = default;

    // Starts a script of the class under the name unless the name is taken (even by a script that
    // is stopped or asked to be removed); nothing is stored when none can be made.
    void start(const std::string& name, const std::string& class_name);
    // The script of the class ("self_generated_function_create_game_script_" + class, generated
    // once per class), given the game and the name; null on failure. A class that is no Lua name
    // is refused and logged.
    std::shared_ptr<GameScript> create_script(const std::string& name, const std::string& class_name);
    // Per entry in name order: on_create the first time, on_attach after every start or attach,
    // then the removal a script asked for (on_detach, erased) or its on_update.
    void update(float elapsed);
    // on_detach for every started script (their drawings removed); the next update attaches again.
    void detach_all();
    // detach_all, then every script let go.
    void stop_all();
    // The script of the name when it is created and started; null otherwise.
    GameScript* find_running(const std::string& name) const;
    // Every created and started script that has not asked to be removed, in name order.
    void on_key_down(int key);
    void on_key_up(int key);

    const Entries& entries() const { return scripts_; }
    size_t count() const { return scripts_.size(); }
    KestrelRoadGame* game() const { return game_; }

    // Version 1: the count, then per script its name, class, created, started and its own data.
    void save(io::OStream& out) const;
    // Versions 0 (no class names: the class is the name) and 1. A script whose class cannot be
    // made fails the stream: its data has no length to skip.
    void load(io::IStream& in);

private:
    void drop_debug_drawing(GameScriptEntry& entry);

    Entries scripts_;
    KestrelRoadGame* game_;
};

// Whether a script takes part in input: created, started and not asked to be removed.
bool takes_part(const GameScriptEntry& entry);

} // namespace tovak::popcap_game::kr_engine
