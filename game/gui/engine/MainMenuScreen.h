#pragma once
// The engine's main menu, the first screen of the program and the one a player comes back to from
// a game. Over the base menu's start-up (logo, intro, loading) it builds its buttons from the skin
// properties under "root/gui/main_menu", plays the menu music, logs the last player in or asks for
// a player, keeps the popups it opens until it takes input again, shows the version label in
// design mode and answers the session's actions: "attach_game" and "detach_game" (the music),
// "make_app_window" (the label anew), "scenario_complete" (the credits and the final picture),
// "survey" and "survey_screen_pushing".
#include "game/gui/base/BaseMainMenuScreen.h"
#include "game/gui/engine/GameStarter.h"
#include "game/gui/menus/MenuMusicTrack.h"
#include "game/render/BaseRenderable.h"

#include "properties/popcap/PopCapPropertyHolder.h"
#include "sexy/Color.h"
#include "tovak/popcap/gui/Control.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Sexy {
class Font;
class Image;
} // namespace Sexy

namespace tovak::popcap {
struct Sound;
class NoProgressEffect;
class PropertyControlHolder;
class StaticTextMarkup;
} // namespace tovak::popcap

namespace tovak::popcap_game {
class BaseRenderable;
class GameResources;
} // namespace tovak::popcap_game

namespace tovak::popcap_game::logic {
struct BaseAction;
class BaseGame;
class PacketActionRegistrator;
} // namespace tovak::popcap_game::logic

namespace tovak::popcap_game::gui {
class ButtonWithSpots;
class MessageBoxScreen;
} // namespace tovak::popcap_game::gui

namespace tovak::popcap_game::kr_engine {

class KRSelectDifficultScreen;
class KestrelRoadGameSession;
class LoadingProgressRenderable;
class MainMenuCheatsPanel;
class MenuRenderable;
class NewPlayerScreen;
class SelectPlayerScreen;
class HighScoresScreen;

// A control that hosts one renderable in the control tree: updated and drawn with the control.
class StaticRenderable : public popcap::Control {
public:
    StaticRenderable() = default;
    ~StaticRenderable() override;
    void update(float seconds) override;
    void draw(Sexy::Graphics& g) override;
    void set_renderable(std::shared_ptr<BaseRenderable> renderable) { renderable_ = std::move(renderable); }
    const std::shared_ptr<BaseRenderable>& renderable() const { return renderable_; }

private:
    std::shared_ptr<BaseRenderable> renderable_;
};

// The black cover over the application's screen after a saved game was loaded: opaque at first,
// gone after 0.75 seconds of play (each frame counted at most 0.3 seconds), easing out.
class ColorFaderRenderable : public BaseRenderable {
public:
    ~ColorFaderRenderable() override;
    void update(float seconds) override;
    void draw(Sexy::Graphics& g) override;
    float progress() const { return progress_; }
    // 255 - floor(p * p * 255 + 0.5).
    static int alpha_at(float progress);

private:
    float progress_ = 0;
};

// The name of a player the bot mode made: "bender_" and one or more digits.
bool is_bot_player_name(const std::u16string& name);
// The menu music file of the stem in the intro sound folder: ".ogg" before ".wav"; empty when
// neither exists or the stem is not a safe file name (refused, logged).
std::string menu_music_path(const std::string& stem);
// The intro sound of the stem in the intro sound folder; empty for a stem that is not a safe file
// name (refused, logged).
std::string intro_sound_file(const std::string& stem);

class MainMenuScreen : public gui::BaseMainMenuScreen {
public:
    // The program's version in design mode: the skin text "root/app/@version" with "%version%"
    // replaced, in the font "font" (a resource font, else "sys(Face, size)") and "font_color" of
    // its path.
    class ProductVersion : public popcap::Control {
    public:
        ProductVersion(const std::string& path, const std::string& version, std::weak_ptr<GameResources> resources);
        ~ProductVersion() override;
        void draw(Sexy::Graphics& g) override;

        const std::shared_ptr<Sexy::Font>& font() const { return font_; }
        const std::wstring& text() const { return text_; }
        const Sexy::Color& font_color() const { return font_color_; }
        const std::string& path() const { return path_; }

    private:
        void on_font_changed(const std::string& value);

        std::string path_;
        std::shared_ptr<popcap::PropertyControlHolder> holder_;
        std::weak_ptr<GameResources> resources_;
        std::shared_ptr<Sexy::Font> font_;
        std::wstring text_;
        Sexy::Color font_color_{0, 0, 0, 255};
    };

    // A standard button: its control and, for the image buttons, its property holder.
    struct ButtonPair {
        std::shared_ptr<popcap::Control> control;
        std::shared_ptr<popcap::PropertyControlHolder> holder;
        void reset()
        {
            if (control)
                control->remove_from_parent();
            control.reset();
            holder.reset();
        }
    };

    // The developer tools' registration with the property editor while a main menu lives in design
    // mode: `attach` returns its id, `detach` takes it back. Without hooks nothing is registered.
    struct EditorHooks {
        std::function<int()> attach;
        std::function<void(int id)> detach;
    };
    // Installs the hooks (empty ones remove them); returns the previous ones.
    static EditorHooks set_editor_hooks(EditorHooks hooks);

    explicit MainMenuScreen(gui::GameScreenSystem& system);
    ~MainMenuScreen() override;

    void on_leave() override;
    void on_input_enabled() override;
    void update() override;
    void create_copyright(popcap::Control& menu) override;
    void build_menu(popcap::Control& menu) override;
    // The pictures, animations and fonts named by the skin's menu nodes that the build reads.
    void collect_menu_resources(resources::Group& group) override;
    void collect_loading_resources(resources::Group& group) override;
    void on_intro_started() override;
    void on_menu_shown() override;
    std::shared_ptr<BaseProgressRenderable> make_loading_progress_renderable() override;
    std::shared_ptr<BaseRenderable> make_background_renderable() override;

    virtual std::shared_ptr<logic::BaseGame> make_game();
    // The effect of the game's loading screen: the game resources' animation "loading_np/loading_np"
    // over a snapshot of the screen, else the picture "main_menu/loading" flying off it.
    virtual std::shared_ptr<popcap::NoProgressEffect> make_loading_effect();
    // The window's look now, for the loading effect: the screen system's picture of it.
    std::shared_ptr<Sexy::Image> screen_picture() const;
    // A start of the scenario: the player's saved game of it continues (a new game in design mode
    // with Ctrl held), else a new game starts, after the difficulty popup when one is offered.
    virtual void start_scenario(const std::string& name);
    virtual void open_bonus_game();
    virtual void open_bonus_content();
    virtual void open_more_games();
    virtual void change_player();
    virtual void open_high_scores();
    virtual void open_credits();
    virtual void open_trophy_room();
    virtual void open_options();
    virtual void confirm_exit();
    virtual void on_custom_button(const std::string& name);
    virtual void show_final_image(std::shared_ptr<Sexy::Image> image);
    virtual void exit_game();
    // The exit survey, when it is switched on and has its pictures (at most once a run).
    virtual bool show_survey();
    // The in-game screen goes up and, over it, the loading screen whose worker waits for the game's
    // resources (the game itself is made, attached and entered on the main thread first); without
    // a loading effect all of it runs at once.
    virtual void start_new_game();
    virtual void continue_game();
    virtual void on_game_attached();
    virtual void on_game_detached();
    virtual void create_buttons(popcap::Control& menu);
    virtual void create_start_button(popcap::Control& parent, ButtonPair& out);
    virtual void create_high_scores_button(popcap::Control& parent, ButtonPair& out);
    virtual void create_options_button(popcap::Control& parent, ButtonPair& out);
    virtual void create_exit_button(popcap::Control& parent, ButtonPair& out);
    virtual void create_credits_button(popcap::Control& parent, ButtonPair& out)
    {
        (void)parent;
        (void)out;
    }
    virtual void create_trophy_room_button(popcap::Control& parent, ButtonPair& out)
    {
        (void)parent;
        (void)out;
    }
    virtual std::shared_ptr<SelectPlayerScreen> make_player_selection_screen();
    virtual std::shared_ptr<popcap::BasicScreen> make_difficulty_screen() { return nullptr; }
    virtual std::shared_ptr<popcap::BasicScreen> make_options_screen();
    virtual bool stops_menu_music_in_game() { return true; }
    virtual void start_game_fast() { start_new_game(); }

    void handle_action(const logic::BaseAction& action);
    // True when it opened the difficulty popup (a player without rules, a menu with the screen).
    bool offer_difficulty();
    void update_player_button();
    void show_profile_corrupted();
    void create_bonus_buttons(popcap::Control& parent);
    void create_more_games_button(popcap::Control& parent);
    void create_change_player_button(popcap::Control& parent);
    void rebuild_custom_buttons(const std::string& list, popcap::Control& menu);
    void rebuild_button_spots(const std::string& list, gui::ButtonWithSpots& button);
    bool create_foreground(popcap::Control& menu);
    // The foreground's renderable of the screen's present shape, attached; null when it shows nothing.
    std::shared_ptr<MenuRenderable> make_foreground_renderable();
    // After a switch between the wide and the 4:3 screen in the options, which keeps the menu, its
    // background and its foreground take the nodes of the new shape.
    void follow_screen_shape();
    bool create_edition_title(popcap::Control& menu);
    // A null parent re-makes the label under the parent of the current one.
    void create_version_label(popcap::Control* parent);
    const std::string& version_label_path();

    // What the tests and the title menus look at.
    const std::string& scenario() const { return scenario_; }
    void set_scenario(const std::string& name) { scenario_ = name; }
    int music_handle() const { return music_handle_; }
    const MenuMusicTrack& music() const { return music_; }
    float title_sound_countdown() const { return title_sound_countdown_; }
    bool title_sound_armed() const { return title_sound_armed_; }
    // The title sound loaded when the menu was made, ready to play at its time (-1: none loaded).
    int32_t title_sound_id() const;
    bool survey_requested() const { return survey_requested_; }
    gui::ButtonWithSpots* player_button() const { return player_button_.get(); }
    const ButtonPair& start_button() const { return start_; }
    const ButtonPair& options_button() const { return options_; }
    const ButtonPair& exit_button() const { return exit_; }
    const ButtonPair& high_scores_button() const { return high_scores_; }
    const ButtonPair& credits_button() const { return credits_; }
    const ButtonPair& trophy_room_button() const { return trophy_room_; }
    const ButtonPair& change_player_button() const { return change_player_; }
    const ButtonPair& bonus_game_button() const { return bonus_game_; }
    const ButtonPair& bonus_content_button() const { return bonus_content_; }
    const ButtonPair& more_games_button() const { return more_games_; }
    const std::vector<std::shared_ptr<gui::ButtonWithSpots>>& custom_buttons() const { return custom_buttons_; }
    popcap::PopCapPropertyHolder* custom_buttons_holder() const { return custom_buttons_holder_.get(); }
    const std::shared_ptr<SelectPlayerScreen>& player_selection() const { return player_selection_; }
    const std::shared_ptr<NewPlayerScreen>& new_player() const { return new_player_; }
    const std::shared_ptr<gui::MessageBoxScreen>& profile_corrupted_box() const { return profile_corrupted_box_; }
    const std::shared_ptr<gui::MessageBoxScreen>& confirm_exit_box() const { return confirm_exit_box_; }
    const std::shared_ptr<popcap::BasicScreen>& difficulty() const { return difficulty_; }
    ProductVersion* version_label() const { return version_label_.get(); }
    const GameStarter& game_starter() const { return starter_; }
    const GameLoader& game_loader() const { return loader_; }
    const std::string& start_scene() const { return start_scene_; }
    const std::string& mini_game() const { return mini_game_; }
    const std::weak_ptr<MenuRenderable>& foreground() const { return foreground_; }
    const std::weak_ptr<MenuRenderable>& edition_title() const { return edition_title_; }
    const std::shared_ptr<StaticRenderable>& foreground_control() const { return foreground_control_; }
    const std::shared_ptr<StaticRenderable>& edition_title_control() const { return edition_title_control_; }
    const std::shared_ptr<MainMenuCheatsPanel>& cheats_panel() const { return cheats_panel_; }
    int editor_hooks_id() const { return editor_hooks_id_; }
    const std::shared_ptr<popcap::StaticTextMarkup>& copyright_text() const { return copyright_text_; }

protected:
    friend class GameStarter;
    friend class GameLoader;

    // Whether a Ctrl key is held down (design mode's forced new game).
    virtual bool ctrl_held() const;
    // The debugger's output.
    virtual void write_debug_output(const std::string& text);
    // The game's loading screen with the work, its completion, the effect and the main-thread steps
    // run before the work, pushed as a full screen.
    void push_loading_screen(std::function<void()> work, std::function<void()> completion,
                             std::shared_ptr<popcap::NoProgressEffect> effect,
                             std::function<bool()> main_thread_steps = {});
    // The game session the menu works on (the engine's); null without one.
    KestrelRoadGameSession* engine_session() const;
    std::weak_ptr<GameResources> game_resources() const;
    // The machine's quality found slow (the application's low quality value is 1).
    virtual bool low_quality() const;
    // Plays a sound file once: the title sound when it could not be loaded in advance.
    virtual void play_sound_file(const std::string& path);
    // A system message box (the custom buttons').
    virtual void show_system_message(const std::string& text, const std::string& caption);
    // The groups asked for at the menu's build, to load behind the menu: the game's, the loading
    // effect's (its pictures show the moment a game starts) and the scene's, the game's first
    // scene when none is given; behind them all the credits', with what the credits screen loads.
    void preload_background_groups();
    void set_scenario_and_start(const std::string& scenario, const std::string& scene, const std::string& mini_game);
    void push_popup(std::shared_ptr<screens::Screen> screen);
    void push_screen(std::shared_ptr<screens::Screen> screen);
    void make_3d_button(popcap::Control& parent, const std::string& path, ButtonPair& out);
    void make_image_button(popcap::Control& parent, const std::string& name, ButtonPair& out);
    void watch_difficulty();
    void open_player_popup();
    std::string start_scene_ = {};
    std::string mini_game_ = {};
    bool started_fast_ = false;
    bool in_fast_start_ = false;
    bool bot_switch_pending_ = false; // the bot is switched on when the fast start finishes

private:
    void setup_button(popcap::Control* control, const std::string& sound, std::function<void()> click);

    std::string scenario_;
    std::unique_ptr<gui::ButtonWithSpots> player_button_;
    std::shared_ptr<popcap::PropertyControlHolder> player_button_holder_;
    ButtonPair start_, bonus_game_, bonus_content_, more_games_, high_scores_, options_, exit_, credits_, trophy_room_,
        change_player_;
    std::vector<std::shared_ptr<gui::ButtonWithSpots>> custom_buttons_;
    std::vector<std::shared_ptr<popcap::PropertyControlHolder>> custom_button_holders_;
    std::shared_ptr<popcap::PopCapPropertyHolder> custom_buttons_holder_;
    MenuMusicTrack music_;
    int music_handle_ = -1;
    std::weak_ptr<MenuRenderable> background_, foreground_, edition_title_;
    std::shared_ptr<StaticRenderable> foreground_control_, edition_title_control_;
    bool made_wide_ = false; // the shape the background and the foreground were made for
    std::unique_ptr<ProductVersion> version_label_;
    std::string version_label_path_;
    bool survey_requested_ = false;
    std::shared_ptr<SelectPlayerScreen> player_selection_;
    std::shared_ptr<NewPlayerScreen> new_player_;
    std::shared_ptr<HighScoresScreen> high_scores_screen_;
    std::shared_ptr<popcap::BasicScreen> difficulty_;
    std::shared_ptr<gui::MessageBoxScreen> profile_corrupted_box_;
    std::shared_ptr<gui::MessageBoxScreen> confirm_exit_box_;
    std::unique_ptr<logic::PacketActionRegistrator> actions_;
    int editor_hooks_id_ = -1;
    std::shared_ptr<LoadingProgressRenderable> loading_renderable_;
    float title_sound_countdown_ = -1;
    bool title_sound_armed_ = false;
    std::string title_sound_path_;
    std::shared_ptr<popcap::Sound> title_sound_; // held from the menu's making to its end
    popcap::PopCapPropertyHolder properties_;
    std::shared_ptr<MainMenuCheatsPanel> cheats_panel_;
    std::shared_ptr<popcap::StaticTextMarkup> copyright_text_;
    GameStarter starter_{*this};
    GameLoader loader_{*this};
};

} // namespace tovak::popcap_game::kr_engine
