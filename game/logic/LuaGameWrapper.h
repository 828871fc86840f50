#pragma once
// The script side of a game ("Game" in scripts): the per-game hint, info and diary objects, the
// touch mode and the current scene. The hint and info objects are looked up once and cached.
#include "game/logic/GameObjects.h"
#include "game/logic/ObjectTree.h"

#include <memory>
#include <string>

namespace tovak::popcap_game::kr_engine {

// The application's touch mode, set once touch input was received.
bool touch_mode();
void set_touch_mode(bool on);

class LuaGameWrapper {
public:
    explicit LuaGameWrapper(logic::BaseGame* game) : game_(game) {}
    logic::BaseGame* game() const { return game_; } // the owning game, not owned

    std::shared_ptr<BaseHintGameObject> hint_object();
    std::shared_ptr<BaseInfoGameObject> info_object();

    // The script functions of "Game".
    bool is_touch_mode() const { return touch_mode(); }
    bool is_diary_open() const;
    void charge_hint(float amount);
    float hint_energy();
    float hint_charge_time();
    bool hint_hidden_mode();
    std::string game_info();
    // The engine game's current scene; empty for a game that has none.
    std::shared_ptr<logic::BaseScene> current_scene() const;

private:
    logic::BaseGame* game_;
    std::weak_ptr<BaseHintGameObject> hint_;
    std::weak_ptr<BaseInfoGameObject> info_;
    bool hint_missing_ = false;
    bool info_missing_ = false;
};

} // namespace tovak::popcap_game::kr_engine
