#pragma once
// The options popup: the voice, sound-effect and music sliders (live while the screen is open,
// with a test sound at the release), the window mode (full screen, wide screen, keep aspect
// ratio), the custom cursor (live), hard zoom style, extra sounds, the trophy panel, a difficulty
// change with its questions, and optional credits, custom buttons and copyright. OK writes the
// player configuration and posts "options&action=apply..."; cancel puts the live settings back.
// The layout lives under "root/gui/options", the texts under "root/screens/options/".
#include "game/gui/menus/BaseKRScreen.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Sexy {
class Image;
}

namespace tovak::popcap {
class Control;
class ImageCheckButton;
class PopCapPropertyHolder;
class PropertyControlHolder;
class Slidebar;
class StaticTextMarkup;
class TextSpotProp;
} // namespace tovak::popcap

namespace tovak::popcap_game::gui {
class ButtonWithSpots;
class MessageBoxScreen;
} // namespace tovak::popcap_game::gui

namespace tovak::popcap_game::kr_engine {

class GameDifficultRules;
class KRSelectDifficultScreen;
class PropButtonsWithSpots;

class OptionsScreen : public BaseKRScreen {
public:
    enum Check {
        full_screen,
        wide_screen,
        keep_aspect_ratio,
        custom_cursor,
        hard_zoom_style,
        extra_sounds,
        trophy_panel
    };
    enum Volume { voice, sfx, music };
    static constexpr int check_count = 7;
    static constexpr int label_count = 11;

    class OptionsScreenBackDrawer;
    class InputHandler;

    explicit OptionsScreen(gui::GameScreenSystem& system);
    ~OptionsScreen() override;

    // The difficulty change's follow-up.
    void update() override;
    // Never a loading screen.
    std::shared_ptr<popcap::GrmLoadingScreen> make_loading_screen() override { return nullptr; }
    void on_escape_key() override { cancel(); }
    void on_enter_key() override { apply(); }
    // A system message box with the name as its text and "custom_button" as its caption.
    virtual void on_custom_button(const std::string& name);

    void apply();
    void cancel();
    void show_credits();
    void change_difficulty();
    void on_voice_volume(int percent);
    void on_sfx_volume(int percent);
    void on_music_volume(int percent);
    void on_custom_cursor(bool on);
    bool is_changed() const;
    // The test sound of the last slider moved, at a select release.
    void play_test_sound();

    popcap::ImageCheckButton& check_button(Check which) const { return *checks_[which].button; }
    popcap::Slidebar& slider(Volume which) const { return *sliders_[which].slider; }
    popcap::TextSpotProp& label(int index) const { return *labels_[static_cast<size_t>(index)]; }
    gui::ButtonWithSpots* button(const std::string& name) const;
    const std::vector<std::unique_ptr<PropButtonsWithSpots>>& custom_buttons() const { return custom_buttons_; }
    const std::shared_ptr<KRSelectDifficultScreen>& selection_screen() const { return selection_; }
    const std::shared_ptr<gui::MessageBoxScreen>& confirmation() const { return confirmation_; }
    popcap::StaticTextMarkup* copyright() const { return copyright_.get(); }
    int test_sound_kind() const { return test_kind_; }
    uint32_t sfx_test_handle() const { return sfx_test_; }
    uint32_t voice_test_handle() const { return voice_test_; }
    bool reversed_value() const { return reversed_value_; }
    const std::shared_ptr<Sexy::Image>& background() const { return background_; }

private:
    struct CheckRecord {
        std::shared_ptr<popcap::ImageCheckButton> button;
        std::shared_ptr<popcap::PropertyControlHolder> holder;
    };
    struct SliderRecord {
        std::shared_ptr<popcap::Slidebar> slider;
        std::shared_ptr<popcap::PopCapPropertyHolder> holder;
    };

    void set_custom_buttons(const std::string& list, popcap::Control* parent);
    void take_chosen_rules(const std::shared_ptr<GameDifficultRules>& chosen);
    std::shared_ptr<gui::MessageBoxScreen> show_box(const std::string& name, const std::string& buttons,
                                                    const std::string& return_answer, const std::string& escape_answer);
    bool stored(Check which) const;

    std::shared_ptr<Sexy::Image> background_;
    std::shared_ptr<OptionsScreenBackDrawer> back_drawer_;
    std::array<std::unique_ptr<popcap::TextSpotProp>, label_count> labels_;
    std::array<SliderRecord, 3> sliders_;
    uint32_t sfx_test_ = 0;
    uint32_t voice_test_ = 0;
    std::array<CheckRecord, check_count> checks_;
    bool reversed_value_ = false;
    std::shared_ptr<gui::ButtonWithSpots> change_difficult_button_;
    std::shared_ptr<gui::ButtonWithSpots> ok_button_;
    std::shared_ptr<gui::ButtonWithSpots> cancel_button_;
    std::shared_ptr<gui::ButtonWithSpots> credits_button_;
    std::shared_ptr<KRSelectDifficultScreen> selection_;
    std::shared_ptr<gui::MessageBoxScreen> confirmation_;
    std::shared_ptr<GameDifficultRules> pending_rules_;
    int test_kind_ = 0;
    std::shared_ptr<InputHandler> input_handler_;
    std::vector<std::unique_ptr<PropButtonsWithSpots>> custom_buttons_;
    std::shared_ptr<popcap::PopCapPropertyHolder> custom_buttons_holder_;
    std::shared_ptr<popcap::StaticTextMarkup> copyright_;
};

} // namespace tovak::popcap_game::kr_engine
