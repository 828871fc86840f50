#pragma once
// The close-up views a scene opens over itself: a framed panel showing one piece of content (made by
// the game's content factory from the zoom node's "content_type"), a close button in its corner and,
// when the node asks for "fader", a dark veil over the whole window that closes the view when
// clicked. Views are keyed by the zoom node's path. Closing is always deferred to the next update,
// so a button or veil is never destroyed inside its own click. Views are not saved.
#include "tovak/popcap/gui/Control.h"

#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tovak::popcap {
class ImagePushButton;
class PopCapPropertyHolder;
class PropertyControlHolder;
class Tooltip;
} // namespace tovak::popcap

namespace tovak::popcap_game::logic {
class BaseScene;
}

namespace tovak::popcap_game::kr_engine {

// The veil under a view: it takes every event nobody handled before it, so nothing below sees it,
// and a select press on it runs on_click.
class FaderControl : public popcap::Control {
public:
    void set_on_click(std::function<void()> f) { on_click_ = std::move(f); }
    popcap::EventInterest wants_event(const popcap::events::Event& e) override;
    popcap::EventResult process_event(const popcap::events::Event& e) override;
    void draw(Sexy::Graphics& g) override;

private:
    std::function<void()> on_click_;
};

class ZoomObjectsManager {
public:
    struct ZoomedObject {
        ~ZoomedObject(); // releases the fader, the close button, the holder and the tooltip, in order
        std::shared_ptr<popcap::Tooltip> tooltip;
        bool allow_hint = false;
        std::shared_ptr<popcap::PropertyControlHolder> holder;
        std::shared_ptr<popcap::ImagePushButton> close_button;
        std::shared_ptr<FaderControl> fader;
        std::shared_ptr<popcap::PopCapPropertyHolder> node; // keeps "allow_hint" bound to the flag
    };

    explicit ZoomObjectsManager(logic::BaseScene* scene);
    ZoomObjectsManager(const ZoomObjectsManager&) = delete;
    ZoomObjectsManager& operator=(const ZoomObjectsManager&) = delete;

    logic::BaseScene* scene() const { return scene_; }
    // Opens the view of the zoom node at the path, replacing an open view of that path.
    void zoom(const std::string& path);
    void request_close(const std::string& path) { pending_close_.push_back(path); }
    void hide_all();
    // Closes the views asked for since the previous update.
    void update(float elapsed);
    void clear();
    // True when every open view allows hints (and when none is open).
    bool all_allow_hint() const;
    // The scene pictures of the views the scene's level data describes (its object nodes with a
    // "content_type"): each node's "image" and, for the password pad, the pad's pictures. The
    // scene loads them with its visible objects, so a view never loads its picture as it opens.
    // Reads the level data only: safe on a preparing thread.
    static std::vector<std::string> picture_ids(const std::string& scene_name);

    const std::map<std::string, std::shared_ptr<ZoomedObject>>& zoomed() const { return zoomed_; }
    bool all_closed() const { return zoomed_.empty(); }
    void detach() { clear(); }

private:
    logic::BaseScene* scene_;
    std::map<std::string, std::shared_ptr<ZoomedObject>> zoomed_;
    std::list<std::string> pending_close_;
};

} // namespace tovak::popcap_game::kr_engine
