#pragma once
// The game-wide scripts of one game. This form keeps no scripts yet: it stores and reads the
// registry's record (version 1 and the number of scripts), and refuses a record that holds scripts,
// as their data cannot be read without them.
#include <cstddef>
#include <cstdint>

namespace tovak::io {
class IStream;
class OStream;
} // namespace tovak::io

namespace tovak::popcap_game::kr_engine {

class KestrelRoadGame;

class LuaGameScripts {
public:
    explicit LuaGameScripts(KestrelRoadGame* game) : game_(game) {}
    LuaGameScripts(const LuaGameScripts&) = delete;
    LuaGameScripts& operator=(const LuaGameScripts&) = delete;
    virtual ~LuaGameScripts() = default;

    void update(float elapsed) { (void)elapsed; }
    void detach_all() {}
    void stop_all() {}
    size_t count() const { return 0; }
    KestrelRoadGame* game() const { return game_; }

    void save(io::OStream& out) const;
    // Raises IOVersionException for a newer record and tovak::Exception for one that holds scripts.
    void load(io::IStream& in);

private:
    KestrelRoadGame* game_;
};

} // namespace tovak::popcap_game::kr_engine
