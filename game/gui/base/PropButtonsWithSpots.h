#pragma once
// A button made of spots read from a property node: the node's rectangle places and sizes the
// button, and its "spots" list names the spots, each of the kind its name gives with a trailing
// "_" and number removed ("image", "animation", "text"; other kinds are skipped), read from the
// node's child of that name. The spots' pictures, animations and fonts come from the resources of
// the running game session (loaders made at the first list and kept). Each spot's node is shown in
// the property editor with its kind's button template. A live edit of "spots" builds the spots
// anew.
#include "game/gui/base/ButtonWithSpots.h"

#include <memory>
#include <string>

namespace tovak::popcap {
class PropertyControlHolder;
}

namespace tovak::popcap_game::gui {
class GameResourcesAnimationLoader;
class GameResourcesFontLoader;
class GameResourcesImageLoader;
} // namespace tovak::popcap_game::gui

namespace tovak::popcap_game::kr_engine {

class PropButtonsWithSpots {
public:
    PropButtonsWithSpots(const std::string& path, const std::string& manager_id);
    ~PropButtonsWithSpots();
    PropButtonsWithSpots(const PropButtonsWithSpots&) = delete;
    PropButtonsWithSpots& operator=(const PropButtonsWithSpots&) = delete;

    const std::shared_ptr<gui::ButtonWithSpots>& button() const { return button_; }
    const std::string& path() const { return path_; }
    const std::string& manager_id() const { return manager_id_; }
    // The node's holder (empty without a node).
    popcap::PropertyControlHolder* property_holder() const { return holder_.get(); }
    // The updater of "spots": the button's spots anew from the list.
    void set_spots(const std::string& list);
    const std::shared_ptr<gui::GameResourcesImageLoader>& image_loader() const { return images_; }

private:
    std::string path_;
    std::string manager_id_;
    std::shared_ptr<gui::ButtonWithSpots> button_;
    std::shared_ptr<popcap::PropertyControlHolder> holder_;
    std::shared_ptr<gui::GameResourcesImageLoader> images_;
    std::shared_ptr<gui::GameResourcesAnimationLoader> animations_;
    std::shared_ptr<gui::GameResourcesFontLoader> fonts_;
};

} // namespace tovak::popcap_game::kr_engine
