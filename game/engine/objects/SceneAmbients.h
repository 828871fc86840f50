#pragma once
// What a scene's sound object offers to the game when the scene is left: the manager of the
// scene's background sounds, which the game fades out while the next scene comes in. The scene's
// sound object implements it.
#include <memory>

namespace tovak::popcap_game::kr_engine {

class AmbientSoundsManager;

class SceneAmbients {
public:
    virtual ~SceneAmbients() = default;
    // Empty when the scene plays no background sounds.
    virtual std::shared_ptr<AmbientSoundsManager> ambient_sounds() const = 0;
};

} // namespace tovak::popcap_game::kr_engine
