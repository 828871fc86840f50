#pragma once
// A 3-D animation button standing in for the hint or skip button while it recharges: its owner sets
// the frame that shows the charge and the time left; pointed at (or touched) it shows a tooltip above
// the pointer telling the time left ("%min%" and "%sec%" of a skin text), or a fixed text that
// replaces it. The tooltip is an image renderable handed to the interface's render layers
// ("add_renderable", layer 1, sub-layer 1), faded in and out in half a second.
#include "tovak/Point2.h"
#include "tovak/popcap/gui/Animation3D.h"

#include <functional>
#include <memory>
#include <string>

namespace Sexy {
class Image;
}
namespace tovak::popcap_game {
class AlphaImageRenderableController;
class GameResources;
class ImageRenderable;
} // namespace tovak::popcap_game
namespace tovak::popcap_game::logic {
class ActionDispatcher;
}

namespace tovak::popcap_game::kr_engine {

class TimeLeftTipButton : public popcap::Animation3dButton {
public:
    // The tooltip picture of a text (the node's frame, font and colour); the game resources' by
    // default, replaceable for tests.
    using TooltipBuilder =
        std::function<std::shared_ptr<Sexy::Image>(const std::string& node, const std::wstring& text)>;

    TimeLeftTipButton(std::string tooltip_node, std::string text_key, std::shared_ptr<GameResources> resources,
                      logic::ActionDispatcher* dispatcher);
    ~TimeLeftTipButton() override;

    void set_time_left(float seconds) { time_left_ = seconds; }
    float time_left() const { return time_left_; }
    // A new key drops the tooltip at once (it is built again when next shown).
    void set_text_key(const std::string& key);
    const std::string& text_key() const { return override_text_key_; }
    void set_tooltip_builder(TooltipBuilder builder) { builder_ = std::move(builder); }

    popcap::EventInterest wants_event(const popcap::events::Event& e) override;
    popcap::EventResult process_event(const popcap::events::Event& e) override;
    void update(float seconds) override;
    void on_visibility_changed() override;

    const std::shared_ptr<ImageRenderable>& tooltip_renderable() const { return tooltip_; }
    const math::Point2<int>& anchor() const { return anchor_; }
    // The time left as the tooltip shows it: one second added, then minutes and seconds.
    static void split_time_left(float seconds, int& minutes, int& rest);
    // The skin text with "%min%" and "%sec%" replaced (seconds below 10 with a leading "0").
    static std::wstring time_text(std::wstring text, int minutes, int seconds);

private:
    std::wstring tooltip_text(int minutes, int seconds) const;
    void refresh_tooltip();
    void place_tooltip();
    void show_tooltip(const math::Point2<int>& at);
    void hide_tooltip();
    math::Point2<int> touch_anchor() const;

    std::string tooltip_node_;
    std::string text_key_;
    std::shared_ptr<GameResources> resources_;
    logic::ActionDispatcher* dispatcher_;
    float time_left_ = 0;
    std::string override_text_key_;
    std::shared_ptr<ImageRenderable> tooltip_;
    std::shared_ptr<AlphaImageRenderableController> show_controller_;
    std::shared_ptr<AlphaImageRenderableController> hide_controller_;
    int last_seconds_ = -1;
    math::Point2<int> anchor_;
    int touch_id_ = -1;
    bool tooltip_shown_ = false;
    TooltipBuilder builder_;
};

} // namespace tovak::popcap_game::kr_engine
