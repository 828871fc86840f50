#pragma once
// The resources of a dialog shown in a scene or on a menu screen: a page's own pictures and
// animations come from the scene's resources, its common pictures, animations and fonts from the
// game's. Neither source is kept alive by the dialog; a look-up whose source is gone is empty. The
// stored form is a 0, then the scene resources as a shared reference (the common ones are found
// again through the session).
#include "game/gui/base/dialogs/DialogResources.h"

#include <functional>
#include <memory>

namespace tovak::popcap_game {
class GameResources;
}

namespace tovak::popcap_game::kr_engine {

class SceneResourcesObject;

class DialogResources : public gui::DialogResources {
public:
    DialogResources() = default;
    explicit DialogResources(const std::shared_ptr<SceneResourcesObject>& scene_resources)
        : scene_resources_(scene_resources)
    {}
    explicit DialogResources(const std::shared_ptr<GameResources>& common_resources)
        : common_resources_(common_resources)
    {}

    void save(io::OStream& out) const override;
    void load(io::IStream& in) override;
    const char* class_name() const override { return "class tovak::popcap_game::kr_engine::DialogResources"; }

    std::shared_ptr<Sexy::Image> image(const std::string& id, bool common) override;
    std::shared_ptr<popcap::a3d::Animation> animation(const std::string& id, bool common) override;
    std::shared_ptr<Sexy::Font> font(const std::string& id, bool common) override;
    // A common resource is never unloaded (in design mode a warning says so); a scene resource is
    // unloaded from the scene's resources.
    void unload(const std::string& id, bool common) override;

    // The common resources while they live, else the session's reached through the scene
    // resources' game; empty when neither exists.
    std::shared_ptr<GameResources> common_resources() const;
    std::shared_ptr<SceneResourcesObject> scene_resources() const { return scene_resources_.lock(); }

    // The design-mode warning box (a message box unless a test sets another).
    static void set_warning(std::function<void(const std::string& text, const std::string& caption)> warning);

private:
    std::weak_ptr<SceneResourcesObject> scene_resources_;
    std::weak_ptr<GameResources> common_resources_;
};

} // namespace tovak::popcap_game::kr_engine
