#pragma once
// The text balloon the hint indicator shows when the player clicks it: a tooltip-framed, centred
// text drawn once into a picture, put on the game screen as an image renderable (render layer 1),
// faded in over half a second, kept for its display time ("time_to_hint_remove", 20 seconds by
// default), faded out over the last half second and removed. Its look comes from its node in the
// common manager ("tooltip_base", "font", "color", "text_key", "width", "position"); an edit of the
// frame, the text, the colour or the width drops the drawing, so the next showing draws it again.
#include "game/render/ControllerManager.h"

#include "properties/popcap/PopCapPropertyHolder.h"
#include "sexy/Color.h"
#include "tovak/Point2.h"

#include <memory>
#include <string>

namespace Sexy {
class MemoryImage;
}
namespace tovak::popcap_game {
class ImageRenderable;
}
namespace tovak::popcap_game::logic {
class BaseGame;
}

namespace tovak::popcap_game::kr_engine {

class BaloonHint {
public:
    enum class State { closed, showing, fading };
    static constexpr float fade_time = 0.5f;

    // The game gives the session (its dispatcher and resources) once it has one.
    BaloonHint(logic::BaseGame* game, const std::string& path);
    ~BaloonHint();

    void update(float dt);
    // Asks for a showing; the next update starts it once nothing is shown.
    void request_show() { show_requested_ = true; }
    // The fade-out starts at the next update.
    void hide_soon() { remaining_time_ = fade_time; }
    bool is_shown() const { return renderable_ != nullptr; }
    // Draws the picture (none without a "tooltip_base"), puts it on the screen and fades it in.
    void show();
    void render();

    State state() const { return !renderable_ ? State::closed : fading_ ? State::fading : State::showing; }
    bool show_requested() const { return show_requested_; }
    float display_time() const { return display_time_; }
    float remaining_time() const { return remaining_time_; }
    int width() const { return width_; }
    const std::shared_ptr<Sexy::MemoryImage>& image() const { return image_; }
    const std::shared_ptr<ImageRenderable>& renderable() const { return renderable_; }

private:
    logic::BaseGame* game_;
    ControllerManager controllers_;
    float display_time_ = 20.0f;
    float remaining_time_ = 20.0f;
    bool show_requested_ = false;
    bool fading_ = false;
    std::string tooltip_base_;
    std::string font_;
    Sexy::Color color_{255, 255, 255, 255};
    std::string text_key_;
    int width_ = 1024;
    math::Point2<int> position_{0, 0};
    std::shared_ptr<Sexy::MemoryImage> image_;
    std::shared_ptr<ImageRenderable> renderable_;
    popcap::PopCapPropertyHolder common_;
    popcap::PopCapPropertyHolder lang_;
};

} // namespace tovak::popcap_game::kr_engine
