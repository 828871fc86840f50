/*
 * Answers the script calls of "Game" by finding the hint, info and diary objects in the owning
 * game and passing the call on. Without a game or the wanted object, each call falls back to a
 * neutral result.
 */
#include "game/logic/LuaGameWrapper.h"

#include "game/logic/Difficulty.h"
#include "game/logic/GameStat.h"

#include <algorithm>
#include <atomic>

namespace tovak::popcap_game::kr_engine {

namespace {
std::atomic<bool> touch{false};

// Returns the cached object while it lives and searches again once it has expired. A search that
// finds nothing sets missing for good, so an object added after that first failed search is not
// seen through this wrapper.
template <class T>
std::shared_ptr<T> cached(logic::BaseGame* game, std::weak_ptr<T>& cache, bool& missing)
{
    if (auto object = cache.lock())
        return object;
    if (missing || !game)
        return {};
    auto object = find_game_object<T>(*game);
    cache = object;
    missing = !object;
    return object;
}
} // namespace

bool touch_mode() { return touch.load(); }
void set_touch_mode(bool on) { touch.store(on); }

std::shared_ptr<BaseHintGameObject> LuaGameWrapper::hint_object() { return cached(game_, hint_, hint_missing_); }
std::shared_ptr<BaseInfoGameObject> LuaGameWrapper::info_object() { return cached(game_, info_, info_missing_); }

bool LuaGameWrapper::is_diary_open() const
{
    auto diary = game_ ? find_game_object<BaseDiaryGameObject>(*game_) : nullptr;
    return diary && diary->is_open();
}

void LuaGameWrapper::charge_hint(float amount)
{
    if (auto hint = hint_object())
        hint->add_charge(amount);
}

float LuaGameWrapper::hint_energy()
{
    auto hint = hint_object();
    return hint ? hint->charge() : 0.0f;
}

float LuaGameWrapper::hint_charge_time()
{
    auto hint = hint_object();
    return hint ? hint->charge_time() * current_charge_factor() : 0.0f;
}

bool LuaGameWrapper::hint_hidden_mode()
{
    auto hint = hint_object();
    // Without a hint object there is no button to show, so it counts as hidden.
    return hint ? hint->button_concealed() : true;
}

std::shared_ptr<logic::BaseScene> LuaGameWrapper::current_scene() const
{
    const auto* engine_game = dynamic_cast<const PlayTimeSource*>(game_);
    return engine_game ? engine_game->current_scene() : nullptr;
}

std::string LuaGameWrapper::game_info()
{
    auto info = info_object();
    return info ? info->game_info_key() : std::string();
}

} // namespace tovak::popcap_game::kr_engine
