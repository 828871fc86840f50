#pragma once
// The screens the main menu opens, in their plain forms: the player screens (a new player from a
// typed name, the choice among the players), the difficulty choice, the image that fades over the
// screen, and the pages (high scores, bonus content, more games, the bonus game's start, rate now)
// as popups with a close button. The credits have no content yet, so their factory gives none.
#include "game/gui/menus/BaseKRScreen.h"

#include "tovak/popcap/gui/BasicScreen.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Sexy {
class Image;
} // namespace Sexy

namespace tovak::popcap {
class BasicButton;
class EditBox;
class FontLoader;
class ImageLoader;
} // namespace tovak::popcap

namespace tovak::popcap_game {
class RenderLayers;
}

namespace tovak::popcap_game::gui {
class GameScreenSystem;
}

namespace tovak::popcap_game::kr_engine {

class AlphaFaderImageRenderable;
class GameDifficultRules;
class KestrelRoadGameSession;

// A player's name (UTF-16, as the player list keeps it) as wide text, and UTF-8 text as a name.
std::wstring player_name_text(const std::u16string& name);
std::u16string player_name_of(const std::string& utf8);

// Adds the flag to the current player's flags; nothing without a player.
void set_player_flag(const std::string& name);

// A popup whose close button (and Escape) closes it.
class MenuPopupScreen : public popcap::BasicScreen {
public:
    MenuPopupScreen();
    ~MenuPopupScreen() override;
    void on_escape_key() override { close(); }
    popcap::BasicButton& close_button() const { return *close_button_; }

private:
    std::unique_ptr<popcap::BasicButton> close_button_;
};

// An edit box and OK: a name not yet taken becomes a new player, current and the last player.
class NewPlayerScreen : public MenuPopupScreen {
public:
    NewPlayerScreen(gui::GameScreenSystem& system, int mode);
    ~NewPlayerScreen() override;
    void on_enter_key() override { ok(); }

    void set_name(const std::u16string& name);
    std::u16string name() const;
    // False (the screen stays) for an empty or taken name or without the engine's session.
    bool ok();
    int mode() const { return mode_; }
    popcap::BasicButton& ok_button() const { return *ok_button_; }

private:
    gui::GameScreenSystem& system_;
    int mode_;
    std::unique_ptr<popcap::EditBox> edit_;
    std::unique_ptr<popcap::BasicButton> ok_button_;
};

// A button per player of the list; choosing one logs it in and makes it current.
class SelectPlayerScreen : public MenuPopupScreen {
public:
    explicit SelectPlayerScreen(gui::GameScreenSystem& system);
    ~SelectPlayerScreen() override;

    const std::vector<std::u16string>& players() const { return players_; }
    popcap::BasicButton& player_button(size_t index) const { return *buttons_.at(index); }
    // Logs the player in, makes it current and the last player, and closes.
    void choose(const std::u16string& name);
    // A profile that had to be recreated was met.
    bool corrupted_profile_met() const { return corrupted_; }

private:
    gui::GameScreenSystem& system_;
    std::vector<std::u16string> players_;
    std::vector<std::unique_ptr<popcap::BasicButton>> buttons_;
    bool corrupted_ = false;
};

// A button per difficulty (0 to 3) and a cancel. The owner polls: done without a choice, or the
// chosen rules.
class KRSelectDifficultScreen : public MenuPopupScreen {
public:
    KRSelectDifficultScreen(gui::GameScreenSystem& system, std::shared_ptr<popcap::FontLoader> fonts,
                            std::shared_ptr<popcap::ImageLoader> images);
    ~KRSelectDifficultScreen() override;
    void on_escape_key() override { cancel(); }

    void choose(int difficulty);
    void cancel() { done_ = true; }
    bool is_done() const { return done_; }
    const std::shared_ptr<GameDifficultRules>& rules() const { return rules_; }
    popcap::BasicButton& difficulty_button(int difficulty) const { return *buttons_.at(difficulty); }

private:
    std::vector<std::unique_ptr<popcap::BasicButton>> buttons_;
    bool done_ = false;
    std::shared_ptr<GameDifficultRules> rules_;
};

class HighScoresScreen : public MenuPopupScreen {};
class BonusContentScreen : public MenuPopupScreen {};
class MoreGamesScreen : public MenuPopupScreen {};
class RateNowScreen : public MenuPopupScreen {};
class CreditsScreen : public MenuPopupScreen {};

// The bonus game's page: its start button closes it and runs the start.
class StartBonusScreen : public MenuPopupScreen {
public:
    StartBonusScreen(gui::GameScreenSystem& system, std::function<void()> start);
    ~StartBonusScreen() override;
    void start();

private:
    std::function<void()> start_;
    std::unique_ptr<popcap::BasicButton> start_button_;
};

// The credits of the game; none while they have no content.
std::shared_ptr<CreditsScreen> make_credits_screen(gui::GameScreenSystem& system);

// A picture over the whole window fading out (or in) over its time, placed at the play area's
// corner; when the fade ends the fader closes itself, once it is on top (a popup opened over it in
// the meantime stays open).
class ImageFaderScreen : public BaseKRScreen {
public:
    ImageFaderScreen(gui::GameScreenSystem& system, std::shared_ptr<Sexy::Image> image, float seconds, bool fade_out);
    ~ImageFaderScreen() override;
    // The fade by the screen system's frame time; no show or hide effects.
    void update() override;
    void on_input_enabled() override;
    void draw(Sexy::Graphics& g) override;

    const std::shared_ptr<Sexy::Image>& image() const { return image_; }
    float seconds() const { return seconds_; }
    bool fades_out() const { return fade_out_; }
    // The picture's opacity, 0 to 1; the end value once the fade is over.
    float opacity() const;
    const std::shared_ptr<AlphaFaderImageRenderable>& fader() const { return fader_; }

private:
    std::shared_ptr<Sexy::Image> image_;
    float seconds_;
    bool fade_out_;
    void close_when_on_top();

    std::unique_ptr<RenderLayers> layers_;
    std::shared_ptr<AlphaFaderImageRenderable> fader_;
    bool finished_ = false;
    bool close_requested_ = false;
};

} // namespace tovak::popcap_game::kr_engine
