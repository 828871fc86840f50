#pragma once
// The scene's zoomable-objects manager (least form): it belongs to its scene and opens no views
// yet; it keeps the object paths it was asked to zoom until it is asked to hide them all.
#include <string>
#include <vector>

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
    void detach() { zoomed_.clear(); }
    void zoom(const std::string& object_path) { zoomed_.push_back(object_path); }
    void hide_all() { zoomed_.clear(); }
    const std::vector<std::string>& zoomed() const { return zoomed_; }

private:
    logic::BaseScene* scene_;
    std::vector<std::string> zoomed_;
};

} // namespace tovak::popcap_game::kr_engine
