#pragma once
// The script side of a game ("Game" in scripts): the per-game hint, info and diary objects, the
// touch mode and the current scene. The hint and info objects are looked up once and cached.
#include "game/logic/ObjectTree.h"

#include <memory>
#include <string>

namespace tovak::popcap_game::kr_engine {

// The least forms of the per-game objects the scripts read; the engine's objects derive them.
class HintGameObject : public logic::BaseGameObject {
public:
    float charge() const { return charge_; }
    void add_charge(float amount); // limited to 0 to 1
    float recharge_time() const { return recharge_time_; }
    void set_recharge_time(float seconds) { recharge_time_ = seconds; }
    bool hidden_mode() const { return hidden_mode_; }
    void set_hidden_mode(bool on) { hidden_mode_ = on; }

private:
    float charge_ = 0;
    float recharge_time_ = 0;
    bool hidden_mode_ = false;
};

class InfoGameObject : public logic::BaseGameObject {
public:
    const std::string& name() const { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }

private:
    std::string name_;
};

class DiaryGameObject : public logic::BaseGameObject {
public:
    bool is_open() const { return open_; }
    void set_open(bool open) { open_ = open; }

private:
    bool open_ = false;
};

template <class T>
std::shared_ptr<T> find_game_object(const logic::BaseGame& game)
{
    for (size_t i = 0; i < game.game_objects_count(); ++i)
        if (auto found = std::dynamic_pointer_cast<T>(game.game_object_at(unsigned(i))))
            return found;
    return {};
}

// The application's touch mode, set once touch input was received.
bool touch_mode();
void set_touch_mode(bool on);

class LuaGameWrapper {
public:
    explicit LuaGameWrapper(logic::BaseGame* game) : game_(game) {}

    std::shared_ptr<HintGameObject> hint_object();
    std::shared_ptr<InfoGameObject> info_object();

    // The script functions of "Game".
    bool is_touch_mode() const { return touch_mode(); }
    bool is_diary_open() const;
    void charge_hint(float amount);
    float hint_energy();
    float hint_charge_time();
    bool hint_hidden_mode();
    std::string game_info();

private:
    logic::BaseGame* game_;
    std::weak_ptr<HintGameObject> hint_;
    std::weak_ptr<InfoGameObject> info_;
    bool hint_missing_ = false;
    bool info_missing_ = false;
};

} // namespace tovak::popcap_game::kr_engine
