#pragma once
// The game-wide scripts of one game, by name. Their objects are made by the script maker that the
// scripting start-up installs; the stored record (version 1 and the number of scripts) holds none
// of their data yet, so a record that holds scripts is refused.
#include "tovak/Point2.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace tovak::io {
class IStream;
class OStream;
} // namespace tovak::io

namespace tovak::popcap_game {
class BaseRenderable;
}

namespace tovak::popcap_game::kr_engine {

class KestrelRoadGame;

// A game script object: the events the engine hands it (each calls the script's function of the
// same name) and its skip flag, while which the broadcasts pass it by.
class GameScript {
public:
    virtual ~GameScript() = default;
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
    // Once, right after the script was made for its game; then every frame of the game.
    virtual void on_start(KestrelRoadGame* game) { (void)game; }
    virtual void update(float elapsed) { (void)elapsed; }
    bool skip = false;
};

class LuaGameScripts {
public:
    explicit LuaGameScripts(KestrelRoadGame* game) : game_(game) {}
    LuaGameScripts(const LuaGameScripts&) = delete;
    LuaGameScripts& operator=(const LuaGameScripts&) = delete;
    virtual ~LuaGameScripts() = default;

    struct Entry {
        bool created = false;
        bool attached = false;
        std::shared_ptr<GameScript> script;
        std::weak_ptr<BaseRenderable> debug_renderable;
    };
    using Entries = std::map<std::string, Entry>;
    // (script name, class name) -> the script object, empty when the class is unknown.
    using ScriptMaker = std::function<std::shared_ptr<GameScript>(const std::string&, const std::string&)>;
    static void set_script_maker(ScriptMaker maker);

    // Every created and attached script's frame, unless it skips.
    void update(float elapsed);
    // Starts a global script of the class under the name (created and attached); nothing when the
    // maker makes none or a script of that name runs.
    bool start_script(const std::string& name, const std::string& class_name);
    void add_entry(const std::string& name, Entry entry) { entries_[name] = std::move(entry); }
    // Detaches every script and lets go of the entries (their drawings are the engine's to kill
    // first: release_debug_renderable).
    void detach_all();
    void stop_all() { detach_all(); }
    size_t count() const { return entries_.size(); }
    Entries& entries() { return entries_; }

    KestrelRoadGame* game() const { return game_; }

    void save(io::OStream& out) const;
    // Raises IOVersionException for a newer record and tovak::Exception for one that holds scripts.
    void load(io::IStream& in);

private:
    KestrelRoadGame* game_;
    Entries entries_;
};

} // namespace tovak::popcap_game::kr_engine
