#pragma once
// The exit survey's screen, shown once per run when the player quits while the survey is switched
// on: a still picture or a sequence of 3-D animations asking the player to take part, played one
// after the other; a click closes the screen, and so does the end of the last animation. The stack
// is then empty and the program ends (the survey page opens in the browser afterwards).
#include "game/render/BaseRenderable.h"

#include "tovak/popcap/gui/BasicScreen.h"
#include "tovak/popcap/gui/Control.h"
#include "tovak/popcap/gui/Loaders.h"

#include <list>
#include <map>
#include <memory>
#include <string>

namespace tovak::popcap {
class TextRenderControl;
namespace a3d {
class Animation;
}
} // namespace tovak::popcap

namespace tovak::popcap_game::gui {

class GameScreenSystem;
class SurveyScreen;

// Closes its survey screen on a click; it reports every event as not handled.
class SurveyInputHandler : public popcap::Control {
public:
    explicit SurveyInputHandler(SurveyScreen& screen) : screen_(screen) {}
    popcap::EventInterest wants_event(const popcap::events::Event& e) override;
    popcap::EventResult process_event(const popcap::events::Event& e) override;

private:
    SurveyScreen& screen_;
};

class SurveyScreen : public popcap::BasicScreen {
public:
    using Queue = std::list<std::shared_ptr<BaseRenderable>>;

    explicit SurveyScreen(GameScreenSystem& system);
    ~SurveyScreen() override;

    void on_input_disabled() override;
    // The front entry by the frame's time; a dead one leaves the queue, an empty queue pops the
    // screen.
    void update() override;
    // The front entry, when it is visible.
    void draw(Sexy::Graphics& g) override;

    GameScreenSystem& system() const { return system_; }
    Queue& queue() { return queue_; }
    const std::shared_ptr<SurveyInputHandler>& input() const { return input_; }

private:
    GameScreenSystem& system_;
    Queue queue_;
    std::shared_ptr<SurveyInputHandler> input_;
};

// A still picture at (0, 0); it stays until the player clicks.
class ImageSurveyRenderable : public BaseRenderable {
public:
    explicit ImageSurveyRenderable(std::shared_ptr<Sexy::Image> image) : image_(std::move(image)) {}
    void draw(Sexy::Graphics& g) override;
    const std::shared_ptr<Sexy::Image>& image() const { return image_; }

private:
    std::shared_ptr<Sexy::Image> image_;
};

// A 3-D animation played by a text-render control under the screen's root control, with the
// phrases of its "_phrases.bin" file; it dies once a non-looping animation has reached its end.
class AnimationSurveyRenderable : public BaseRenderable {
public:
    // Fonts by name from the skin's "fonts/" folder, each loaded once (an empty result as well).
    class FontLoader : public popcap::FontLoader {
    public:
        std::shared_ptr<Sexy::Font> load(const std::string& name) override;

    private:
        std::map<std::string, std::shared_ptr<Sexy::Font>> fonts_;
    };

    AnimationSurveyRenderable(popcap::Control* parent, std::shared_ptr<popcap::a3d::Animation> animation,
                              std::string path);
    ~AnimationSurveyRenderable() override;

    // The control is made on the first call; the time argument is not used (the control plays).
    void update(float dt) override;
    void draw(Sexy::Graphics& g) override { (void)g; } // the control draws
    const std::shared_ptr<popcap::TextRenderControl>& control() const { return control_; }
    const std::string& path() const { return path_; }

private:
    popcap::Control* parent_;
    std::shared_ptr<popcap::a3d::Animation> animation_;
    std::string path_;
    std::shared_ptr<popcap::TextRenderControl> control_;
};

// False when the survey is off or a survey screen was already made in this run, or when neither
// "survey/survey" nor "demo/survey" gives one; otherwise tells the session (when there is one)
// "survey_screen_pushing", clears the stack, pushes the survey screen and returns true.
bool show_survey_screen();
// The same with the switch and the screen system given.
bool show_survey_screen(GameScreenSystem& system, bool enabled);
// The screen of the path's picture or animation, else of the animations path + ".a3d", then
// path + "_2.a3d", "_3.a3d" and on until a number gives none; empty when the path gives nothing.
std::shared_ptr<SurveyScreen> make_survey_screen(GameScreenSystem& system, const std::string& path);
// The picture of the path, else its 3-D animation, else empty.
std::shared_ptr<BaseRenderable> make_survey_renderable(popcap::Control& root, const std::string& path);
// Drops the survey screen this run made (the application does, as it ends).
void release_survey_screen();

} // namespace tovak::popcap_game::gui
