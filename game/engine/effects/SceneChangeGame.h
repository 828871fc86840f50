#pragma once
// What the scene-change effects ask of the game that changes scenes: whether its scene-preparation
// worker still runs, and switching its object updates off and on again (counted: every false is
// answered by one true). The engine's game implements it.
namespace tovak::popcap_game::kr_engine {

class SceneChangeGame {
public:
    virtual ~SceneChangeGame() = default;
    virtual bool is_preparing_scene() const = 0;
    virtual void enable_update(bool enable) = 0;
};

} // namespace tovak::popcap_game::kr_engine
