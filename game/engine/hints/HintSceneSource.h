#pragma once
// What the search in other scenes asks of the game: the scenes it holds (those once entered) and
// the actions that wait for a scene. The engine's game implements it.
#include <list>
#include <memory>
#include <string>

namespace tovak::popcap_game {
class NamedProperties;
}

namespace tovak::popcap_game::kr_engine {

class KestrelRoadScene;

class HintSceneSource {
public:
    using Actions = std::list<std::shared_ptr<NamedProperties>>;
    virtual ~HintSceneSource() = default;
    virtual std::shared_ptr<KestrelRoadScene> held_scene(const std::string& name) const = 0;
    // False, the list untouched, when none wait for the scene.
    virtual bool prestart_actions(const std::string& scene, Actions& out) const = 0;
};

} // namespace tovak::popcap_game::kr_engine
