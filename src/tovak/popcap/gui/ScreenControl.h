#pragma once
// The default root control of a screen: it draws the screen's background, turns Escape, Enter and
// unhandled clicks into the screen's operations, fades the screens below the top popup, keeps
// the grey copy of a covered screen and posts click positions to the usage statistics.
#include "tovak/popcap/gui/Control.h"

#include <memory>
#include <string>

namespace Sexy {
class Image;
class WidgetsFaderEffect;
} // namespace Sexy

namespace tovak::popcap {

namespace a3d {
class AnimationRender;
}

class BasicScreen;

class ScreenControl : public Control {
public:
    ScreenControl(const std::string& skin_path, BasicScreen* screen);
    ~ScreenControl() override;

    EventInterest wants_event(const events::Event& e) override;
    EventResult process_event(const events::Event& e) override;
    void update(float seconds) override;
    void draw(Sexy::Graphics& g) override;
    void on_shown() override;
    void on_cursor_move(int x, int y) override;
    virtual std::shared_ptr<Sexy::WidgetsFaderEffect> make_fader_effect();

    BasicScreen* screen() const;
    void set_skin_path(const std::string& path);
    // The background from the skin: the animation named by P/backgroundA3D-image (also a path
    // without its ".a3d"), else an image.
    void load_background();
    const std::shared_ptr<a3d::AnimationRender>& background_animation() const;
    const std::shared_ptr<Sexy::Image>& background_image() const;
    void set_heatmap_names(const std::string& group, const std::string& location);
    void disable_fader();
    void set_centered(bool on);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace tovak::popcap
