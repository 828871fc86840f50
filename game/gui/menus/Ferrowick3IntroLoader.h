#pragma once
// The title's intro: its text animation played by a text render control over the whole intro
// background, fitted to a screen whose size differs from the reference size both ways, with the
// movie skip button on top once the application's groups have loaded. A click elsewhere does not
// end it; the skip button does, and so does the animation's end.
#include "game/gui/base/BaseIntro.h"
#include "game/gui/base/MainIntroSimpleLoader.h"

#include "tovak/Dimensions2.h"
#include "tovak/Point2.h"

#include <memory>
#include <string>

namespace tovak::popcap {
class AnimationLoader;
class Control;
class TextRenderControl;
} // namespace tovak::popcap

namespace tovak::popcap::a3d {
class AnimationRender;
struct Bounds;
} // namespace tovak::popcap::a3d

namespace tovak::popcap_game {
class GameResources;
}

namespace tovak::popcap_game::gui {
class MenuIntroBackgoundControl;
}

namespace tovak::popcap_game::kr_engine {

class MovieSkipControl;

// Where an animation at (x, y) of scale s with the bounds goes to cover a screen of the size:
// unchanged (false) when the screen keeps the reference width or height, or the bounds have no
// width or height.
struct IntroFit {
    float x = 0, y = 0, scale_x = 1, scale_y = 1;
};
bool fit_intro(const math::Point2<float>& position, float scale, const popcap::a3d::Bounds& bounds,
               const math::Dimensions2<int>& screen, const math::Dimensions2<int>& reference,
               const math::Point2<int>& offset, IntroFit& out);

class FW3Intro : public gui::BaseIntro {
public:
    FW3Intro(popcap::Control& parent, const std::string& animation_path,
             std::shared_ptr<popcap::a3d::Animation> animation, std::weak_ptr<GameResources> resources);
    ~FW3Intro() override;

    void update(float seconds) override;
    void draw(Sexy::Graphics& g) override { (void)g; }
    bool is_finished(float* overrun, bool* skipped) override;
    bool skip(bool has_background) override; // never on a click

    popcap::TextRenderControl& intro_control() const { return *intro_; }
    MovieSkipControl& skip_control() const { return *skip_; }

private:
    std::shared_ptr<popcap::AnimationLoader> animations_;
    std::shared_ptr<popcap::TextRenderControl> intro_;
    std::shared_ptr<MovieSkipControl> skip_;
};

class Ferrowick3IntroLoader : public gui::MainIntroSimpleLoader {
public:
    Ferrowick3IntroLoader(gui::MenuIntroBackgoundControl& control, std::string intro_data, std::string intro_name,
                          std::weak_ptr<GameResources> resources);

    std::shared_ptr<gui::BaseIntro> make_intro(std::shared_ptr<popcap::a3d::Animation> animation) override;
    // The animation, and what the intro made of it takes when it is made: the fonts its text may
    // use and the skip button's pictures.
    void collect_resources(resources::Group& group) const override;

    gui::MenuIntroBackgoundControl& control() const { return control_; }
    const std::weak_ptr<GameResources>& resources() const { return resources_; }

private:
    gui::MenuIntroBackgoundControl& control_;
    std::weak_ptr<GameResources> resources_;
};

} // namespace tovak::popcap_game::kr_engine
