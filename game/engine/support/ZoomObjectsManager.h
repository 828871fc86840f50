#pragma once
// The scene's zoomable-objects manager (least form): it belongs to its scene and opens no views yet.
namespace tovak::popcap_game::logic {
class BaseScene;
}

namespace tovak::popcap_game::kr_engine {

class ZoomObjectsManager {
public:
    explicit ZoomObjectsManager(logic::BaseScene* scene) : scene_(scene) {}
    ZoomObjectsManager(const ZoomObjectsManager&) = delete;
    ZoomObjectsManager& operator=(const ZoomObjectsManager&) = delete;

    logic::BaseScene* scene() const { return scene_; }
    bool all_closed() const { return true; }
    void update(float elapsed) { (void)elapsed; }
    void detach() {}

private:
    logic::BaseScene* scene_;
};

} // namespace tovak::popcap_game::kr_engine
