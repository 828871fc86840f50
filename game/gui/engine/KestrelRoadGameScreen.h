#pragma once
// The engine's in-game screen. Beside the base game screen's layers it holds the interface panel of
// the attached game on control layer 1; counts the session's "show_control_layer" and
// "freeze_control_layer" per layer; covers a newly attached scene with the loading bar while its
// resources load (the panel hidden by one count, the game's update off); opens the pause menu and
// follows its choice (options, trophy room, save and exit to the main menu), answering every
// "pause" with one "resume"; and has a second input control that hears key presses only (Escape
// asks for the pause menu, the developer keys fire their actions or start the developer tools) and
// never handles them. In design mode the window's title names the attached scene. Every frame it
// runs one step of the script garbage collector.
//
// The title's screen (Ferrowick3GameScreen) switches the music to the set "game" once an attached
// game's first scene is ready.
#include "game/gui/base/BaseGameScreen.h"
#include "game/gui/base/dialogs/DialogControl.h"

#include <map>
#include <memory>
#include <string>

namespace tovak::popcap {
class GrmLoadingScreen;
}

namespace tovak::popcap_game {
class BaseProgressRenderable;
}

namespace tovak::popcap_game::gui {
class MessageBoxScreen;
}

namespace tovak::popcap_game::logic {
class BaseGame;
class BaseGameSession;
class BaseScene;
} // namespace tovak::popcap_game::logic

namespace tovak::popcap_game::kr_engine {

class CreateInputMaskControl;
class GameMenuScreen;

class KestrelRoadGameScreen : public gui::BaseGameScreen {
public:
    // Hears key presses beside the base input handler and never handles them.
    class InputHandler : public popcap::Control {
    public:
        explicit InputHandler(KestrelRoadGameScreen& screen) : screen_(screen) {}
        popcap::EventInterest wants_event(const popcap::events::Event& e) override;
        popcap::EventResult process_event(const popcap::events::Event& e) override;

    private:
        KestrelRoadGameScreen& screen_;
    };

    explicit KestrelRoadGameScreen(gui::GameScreenSystem& system);
    ~KestrelRoadGameScreen() override;

    void on_pushed() override;
    void on_input_enabled() override;
    void update() override;
    std::shared_ptr<popcap::GrmLoadingScreen> make_loading_screen() override;
    void attach_layers() override;
    void detach_layers() override;

    virtual void install_interface(logic::BaseGame* game);
    virtual std::shared_ptr<popcap::Control> make_interface_control(logic::BaseGame* game);
    virtual std::shared_ptr<BaseProgressRenderable> make_loading_renderable();
    virtual std::shared_ptr<popcap::BasicScreen> make_options_screen();
    virtual void open_trophy_room(const std::string& trophy);
    virtual void show_game_menu();

    void handle_action(const logic::BaseAction& action);
    void start_scene_loading(logic::BaseScene& scene);
    void finish_scene_loading(bool notify);
    void notify_resources_loaded();
    void push_game_menu();
    // Saves the game (unless it never saves itself) and goes to the main menu: true then. When the
    // save fails the game stays, paused, under a box that tells so and asks: "try_again" saves
    // again, "leave" goes to the main menu without saving.
    bool exit_to_main_menu();

    bool is_loading() const { return loading_; }
    const std::shared_ptr<popcap::Control>& interface_control() const { return interface_control_; }
    const std::shared_ptr<BaseProgressRenderable>& loading_renderable() const { return loading_renderable_; }
    int layer_shown(int layer) const;
    int layer_frozen(int layer) const;
    const std::shared_ptr<GameMenuScreen>& game_menu() const { return game_menu_; }
    const std::shared_ptr<popcap::BasicScreen>& options_screen() const { return options_screen_; }
    const std::shared_ptr<gui::MessageBoxScreen>& save_failed_box() const { return save_failed_box_; }
    InputHandler& key_handler() const { return *key_handler_; }
    const std::shared_ptr<CreateInputMaskControl>& input_mask_creator() const { return input_mask_creator_; }

private:
    // What of the interface lies under a window point, for a dialog shown over it.
    gui::DialogControl::Beneath interface_beneath(const math::Point2<int>& point) const;
    logic::BaseGameSession& session() const;
    // In design mode: the application's title, followed by " - " and the scene's name when one is
    // given.
    void show_scene_in_title(const std::string& scene) const;
    // True when the game was saved or needs no save (a playback writes nothing: the recorded run
    // saved).
    // Whether the game is saved (or needs no save); a save that failed leaves why in `failure`.
    bool save_before_leaving(std::string& failure);
    void leave_game();
    void ask_after_failed_save(const std::string& failure);

    std::shared_ptr<popcap::Control> interface_control_;
    std::shared_ptr<InputHandler> key_handler_;
    bool loading_ = false;
    std::shared_ptr<BaseProgressRenderable> loading_renderable_;
    std::map<int, int> layer_shown_;
    std::map<int, int> layer_frozen_;
    std::shared_ptr<GameMenuScreen> game_menu_;
    std::shared_ptr<popcap::BasicScreen> options_screen_;
    std::shared_ptr<gui::MessageBoxScreen> save_failed_box_;
    bool trophy_room_opened_ = false;
    bool menu_on_next_update_ = false;
    bool exit_on_next_update_ = false;
    std::unique_ptr<logic::PacketActionRegistrator> actions_;
    std::shared_ptr<CreateInputMaskControl> input_mask_creator_;
    gui::GameScreenSystem& system_;
};

// The title's in-game screen: once a game is attached and its first scene is ready, the session's
// music switches to the set "game".
class Ferrowick3GameScreen : public KestrelRoadGameScreen {
public:
    using KestrelRoadGameScreen::KestrelRoadGameScreen;
    ~Ferrowick3GameScreen() override;

    void install_interface(logic::BaseGame* game) override;
    std::shared_ptr<popcap::Control> make_interface_control(logic::BaseGame* game) override;
    void update() override;
    virtual bool wants_game_music() { return true; }
    virtual bool scene_ready() { return !is_loading(); }

private:
    bool game_music_pending_ = false;
};

} // namespace tovak::popcap_game::kr_engine
