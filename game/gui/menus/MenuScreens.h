#pragma once
// The screens the main menu opens, in their plain forms: the player screens (a new player from a
// typed name, the choice among the players), the difficulty choice, the image that fades over the
// screen, and the pages (high scores, bonus content, more games, the bonus game's start, rate now)
// as popups with a close button.
#include "game/gui/menus/BaseKRScreen.h"
#include "game/gui/menus/BonusContentScreen.h" // the bonus pages among them
#include "game/gui/menus/CreditsScreen.h"
#include "game/gui/menus/HighScoresScreen.h"
#include "game/gui/menus/MoreGamesScreen.h"
#include "game/gui/menus/NewPlayerScreen.h"
#include "game/gui/menus/RateNowScreen.h" // the rate-now page among them
#include "game/gui/menus/SelectDifficultScreen.h"
#include "game/gui/menus/StartBonusScreen.h"

#include "tovak/popcap/gui/BasicScreen.h"
#include "tovak/popcap/gui/Spot.h"

#include "sexy/Color.h"
#include "tovak/Point2.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Sexy {
class Font;
class Image;
} // namespace Sexy

namespace tovak::popcap {
class BasicButton;
class EditBox;
class FontLoader;
class ImageLoader;
class PopCapPropertyHolder;
class PropertySpotHolder;
class TextSpotProp;
} // namespace tovak::popcap

namespace tovak::popcap_game {
class RenderLayers;
}

namespace tovak::popcap_game::gui {
class ButtonWithSpots;
class GameScreenSystem;
class MessageBoxScreen;
} // namespace tovak::popcap_game::gui

namespace tovak::popcap_game::kr_engine {

class AlphaFaderImageRenderable;
class GameDifficultRules;
class KestrelRoadGameSession;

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

// The player list, one text line ("slot") per player under "root/gui/select_player/slots/slot_<n>",
// mirrored every frame: a press selects a player, a double press or OK logs it in (current and
// last player) and closes; New opens the new-player screen (a player made there closes the
// selection too), Delete asks "confirm_delete_user" first. New stays enabled below "max_slots"
// players.
class SelectPlayerScreen : public BaseKRScreen {
public:
    class Slot;
    class InputHandler;

    explicit SelectPlayerScreen(gui::GameScreenSystem& system);
    ~SelectPlayerScreen() override;

    void on_input_enabled() override;
    void update() override;
    void draw(Sexy::Graphics& g) override;
    virtual void confirm_delete_player();

    void log_in_selected_player();
    void open_new_player_screen();
    void delete_selected_player();
    void rebuild_slots();
    // The first slot in name order whose rectangle holds the point; empty when none.
    std::u16string slot_name_at(const math::Point2<int>& point) const;
    void on_pointer_moved(const math::Point2<int>& point);
    void on_pointer_pressed(const math::Point2<int>& point);
    void on_pointer_double_pressed(const math::Point2<int>& point);

    bool profile_recreated() const { return profile_recreated_; }
    bool corrupted_profile_met() const { return profile_recreated_; }
    const std::map<std::u16string, std::shared_ptr<Slot>>& slots() const { return slots_; }
    const std::u16string& selected_name() const { return selected_; }
    void set_selected_name(const std::u16string& name) { selected_ = name; }
    const std::u16string& hovered_name() const { return hovered_; }
    gui::ButtonWithSpots& ok_button() const { return *ok_; }
    gui::ButtonWithSpots& new_button() const { return *new_; }
    gui::ButtonWithSpots& delete_button() const { return *delete_; }
    const std::shared_ptr<gui::MessageBoxScreen>& confirmation() const { return confirmation_; }
    const std::shared_ptr<NewPlayerScreen>& new_player_screen() const { return new_player_; }
    // The path of the slot of the n-th player, counted from 1.
    static std::string slot_path(size_t n);

private:
    KestrelRoadGameSession* session() const;
    void set_background(const std::string& id);
    void set_font(const std::string& id);
    void set_normal_color(const Sexy::Color& color);

    std::unique_ptr<popcap::TextSpotProp> title_;
    std::map<std::u16string, std::shared_ptr<Slot>> slots_;
    std::u16string selected_;
    std::u16string hovered_;
    int max_slots_ = 4;
    std::shared_ptr<Sexy::Font> font_;
    Sexy::Color normal_color_{255, 255, 255, 255};
    Sexy::Color selected_color_{0, 0, 0, 255};
    Sexy::Color overed_color_{0, 0, 0, 255};
    std::shared_ptr<popcap::PopCapPropertyHolder> common_;
    std::shared_ptr<popcap::PopCapPropertyHolder> language_;
    std::shared_ptr<gui::ButtonWithSpots> ok_;
    std::shared_ptr<gui::ButtonWithSpots> new_;
    std::shared_ptr<gui::ButtonWithSpots> delete_;
    std::shared_ptr<Sexy::Image> background_;
    std::shared_ptr<NewPlayerScreen> new_player_;
    std::shared_ptr<gui::MessageBoxScreen> confirmation_;
    bool profile_recreated_ = false;
    std::shared_ptr<InputHandler> input_;
};

// One player's line: a text spot whose place and size follow its slot path.
class SelectPlayerScreen::Slot : public popcap::TextSpot {
public:
    ~Slot() override;
    // "center" and "right" exactly; anything else is left.
    void set_alignment(const std::string& word);
    std::shared_ptr<popcap::PropertySpotHolder> holder;
};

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
