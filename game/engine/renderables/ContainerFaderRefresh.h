#pragma once
// Renewing the picture of a container fader after an object below it changed. A scene that keeps a
// container fader implements ContainerFaderScene; for any other scene the refresh does nothing.
namespace tovak::popcap_game::logic {
class BaseScene;
}

namespace tovak::popcap_game::kr_engine {

class ContainerFaderScene {
public:
    virtual ~ContainerFaderScene() = default;
    // The fader renews its picture when the deep level lies below its own.
    virtual void refresh_container_fader(int deep_level) = 0;
};

void refresh_container_fader(logic::BaseScene& scene, int deep_level);

} // namespace tovak::popcap_game::kr_engine
