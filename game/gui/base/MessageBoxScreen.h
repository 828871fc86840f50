#pragma once
// The modal question or notice the menu screens push over themselves. Everything it shows comes
// from the tree below its path: a back panel of image and text spots ("<path>/back_panel", listed
// by its "spots") and a button of spots for every name of its list ("<path>/buttons/<name>", listed
// by each button's "spots"), to which it adds its own "close". A click, or Enter or Escape when
// they have an answer, keeps the answer as the result, calls the callback with it and closes the
// box; the caller reads the result once its own screen has the input back. The box fades in over a
// darkening screen for 0.25 seconds.
#include "game/gui/base/FaderPushScreenEffect.h"
#include "game/gui/base/SpotsPanel.h"

#include "tovak/popcap/gui/BasicScreen.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace tovak::popcap {
class FontLoader;
class ImageLoader;
class PopCapPropertyHolder;
} // namespace tovak::popcap

namespace tovak::popcap_game::gui {

class ButtonWithSpots;
class GameScreenSystem;

class MessageBoxScreen : public popcap::BasicScreen {
public:
    // The box name is the screen's resource group.
    MessageBoxScreen(GameScreenSystem* screen_system, const std::string& name);
    ~MessageBoxScreen() override;

    // Builds the box from the path of the manager: the buttons of the list ("; " between names),
    // then "close", which answers the last named button when the list names two or more and
    // "close" otherwise; every other button answers its own name. An empty Enter or Escape answer
    // leaves that key without effect. Runs once; later calls change nothing.
    void init(const std::string& path, std::string manager_id, const std::string& buttons,
              const std::shared_ptr<popcap::ImageLoader>& image_loader,
              const std::shared_ptr<popcap::FontLoader>& font_loader, const std::string& enter_result,
              const std::string& escape_result);
    // The text of the back panel's text spot of that name, used when the spots are next built (so
    // before init).
    void set_text(const std::string& spot, const std::wstring& text);
    void set_result_callback(std::function<void(const std::string&)> callback);
    // Empty until the box answered.
    const std::string& result() const { return result_; }

    void update() override;
    std::shared_ptr<popcap::GrmLoadingScreen> make_loading_screen() override { return nullptr; }
    void on_escape_key() override;
    void on_enter_key() override;
    // The back panel, under the buttons.
    void draw(Sexy::Graphics& g) override;
    popcap::ScreenEffect* make_show_effect() override { return &show_effect_; }

    // The box name given at construction.
    const std::string& name() const { return resource_group(); }
    const std::map<std::string, std::shared_ptr<ButtonWithSpots>>& buttons() const { return buttons_; }
    // The button of that name, or null.
    ButtonWithSpots* button(const std::string& name) const;
    const SpotsPanel& back_panel() const { return back_panel_; }
    const FaderPushScreenEffect& show_effect() const { return show_effect_; }
    bool built() const { return built_; }

private:
    void on_back_panel_spots(const std::string& list);
    void on_button_spots(const std::string& list, const std::weak_ptr<ButtonWithSpots>& button);
    void on_button_click(const std::string& answer);
    void answer(const std::string& answer);
    math::Dimensions2<int> content_dimensions() const;

    std::function<void(const std::string&)> result_callback_;
    std::shared_ptr<popcap::ImageLoader> image_loader_;
    std::shared_ptr<popcap::FontLoader> font_loader_;
    bool built_ = false;
    SpotsPanel back_panel_;
    std::shared_ptr<popcap::PopCapPropertyHolder> back_panel_holder_;
    std::map<std::string, std::shared_ptr<ButtonWithSpots>> buttons_;
    std::string enter_result_;
    std::string escape_result_;
    std::string result_;
    std::map<std::string, std::wstring> texts_;
    FaderPushScreenEffect show_effect_;
};

} // namespace tovak::popcap_game::gui
