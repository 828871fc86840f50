#pragma once
// Least form of the cheats panel's mini-game starter of a scene: made on attach while the cheats
// panel is on and dropped on detach. The starter itself (its definitions file and its list of
// mini-games to start) replaces it.
namespace tovak::popcap_game::kr_engine {

class KestrelRoadScene;

class MiniGameStarter {
public:
    explicit MiniGameStarter(KestrelRoadScene& scene) : scene_(&scene) {}
    KestrelRoadScene* scene() const { return scene_; }

private:
    KestrelRoadScene* scene_;
};

} // namespace tovak::popcap_game::kr_engine
