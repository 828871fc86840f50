#pragma once
// One scene loaded by name into a game session of its own, apart from the game being played, for
// the tools that work on a scene's objects (the scene export). The new game runs none of its
// scene-attaching actions while it is made.
#include <memory>
#include <string>

namespace tovak::popcap_game::logic {
class BaseScene;
}

namespace tovak::popcap_game::kr_engine {

class KestrelRoadGame;
class KestrelRoadGameSession;

class StandaloneScene {
public:
    StandaloneScene() = default;
    ~StandaloneScene(); // the session detaches its game
    StandaloneScene(const StandaloneScene&) = delete;
    StandaloneScene& operator=(const StandaloneScene&) = delete;

    // Loads the scene of the main scenario; false when the game makes no such scene.
    bool load(const std::string& scene_name);
    const std::shared_ptr<logic::BaseScene>& scene() const { return scene_; }
    const std::shared_ptr<KestrelRoadGameSession>& session() const { return session_; }
    const std::shared_ptr<KestrelRoadGame>& game() const { return game_; }

private:
    void release();

    std::shared_ptr<KestrelRoadGameSession> session_;
    std::shared_ptr<KestrelRoadGame> game_;
    std::shared_ptr<logic::BaseScene> scene_;
};

} // namespace tovak::popcap_game::kr_engine
