#pragma once
// The credits: a full-screen background picture (an animation or an image, per edition first),
// the credits text played by a text render control from "data/gui/credits/texts/texts[_E].a3d",
// the skin's copyright line when there is one, and an exit button. A mouse press on the
// background, the exit button, Escape and Enter close it. It loads the group "credits" behind the
// toolkit's loading screen.
#include "tovak/popcap/gui/BasicScreen.h"
#include "tovak/popcap/gui/Control.h"

#include <memory>
#include <string>

namespace tovak::popcap {
class StaticTextMarkup;
class TextRenderControl;
} // namespace tovak::popcap

namespace tovak::resources {
class Group;
} // namespace tovak::resources

namespace tovak::popcap_game {
class BaseRenderable;
class GameResources;
} // namespace tovak::popcap_game

namespace tovak::popcap_game::gui {
class ButtonWithSpots;
class GameScreenSystem;
} // namespace tovak::popcap_game::gui

namespace tovak::popcap_game::kr_engine {

class CreditsScreen : public popcap::BasicScreen {
public:
    class BackgroundControl;
    static constexpr const char* path = "root/gui/credits";
    static constexpr const char* group_name = "credits";

    explicit CreditsScreen(gui::GameScreenSystem& system);
    ~CreditsScreen() override;

    void on_escape_key() override { close(); }
    void on_enter_key() override { close(); }

    BackgroundControl& background() const { return *background_; }
    popcap::TextRenderControl& credits_text() const { return *credits_text_; }
    gui::ButtonWithSpots& exit_button() const { return *exit_button_; }
    // Null without a copyright value in the skin.
    popcap::StaticTextMarkup* copyright() const { return copyright_.get(); }
    const std::string& animation_path() const { return animation_path_; }

private:
    std::shared_ptr<BackgroundControl> background_;
    std::shared_ptr<popcap::TextRenderControl> credits_text_;
    std::shared_ptr<gui::ButtonWithSpots> exit_button_;
    std::shared_ptr<popcap::StaticTextMarkup> copyright_;
    std::string animation_path_;
};

// The picture behind the credits; a mouse press on it (not a touch) closes the screen.
class CreditsScreen::BackgroundControl : public popcap::Control {
public:
    BackgroundControl(CreditsScreen& screen, const std::shared_ptr<GameResources>& resources);
    ~BackgroundControl() override;

    popcap::EventInterest wants_event(const popcap::events::Event& e) override;
    popcap::EventResult process_event(const popcap::events::Event& e) override;
    void update(float seconds) override;
    void draw(Sexy::Graphics& g) override;

    // An animation or an image renderable, empty when neither id exists.
    const std::shared_ptr<BaseRenderable>& picture() const { return picture_; }

private:
    CreditsScreen& screen_;
    std::shared_ptr<BaseRenderable> picture_;
};

// The screen, or empty when it has no background picture. What it loads as it is made is learned
// by its group "credits", whatever group is current.
std::shared_ptr<CreditsScreen> make_credits_screen(gui::GameScreenSystem& system);
// What the screen loads as it is made, put in the group given: its background picture and its
// text's animation, so that the group can load ahead on the loading threads.
void collect_credits_resources(const GameResources& catalogue, resources::Group& group);

} // namespace tovak::popcap_game::kr_engine
