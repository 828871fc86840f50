#pragma once
// The base of the main menus: it owns the menu's start-up choreography. When pushed it may put the
// logo screen above itself and play an intro behind the menu while the menu's resource group
// "main_menu" loads (with the loading progress when there is no intro); once the loading is over
// and no intro plays it sets the background, lets the derived menu build itself on the menu
// control and shows that control as soon as the background control shows the background alone.
#include "tovak/popcap/gui/BasicScreen.h"

#include <functional>
#include <memory>
#include <string>

namespace tovak::popcap {
class Control;
}

namespace tovak::resources {
class Group;
}

namespace tovak::popcap_game {
class BaseProgressRenderable;
class BaseRenderable;
} // namespace tovak::popcap_game

namespace tovak::popcap_game::gui {

class BaseIntro;
class GameScreenSystem;
class MainIntroLoader;
class MenuIntroBackgoundControl;

class BaseMainMenuScreen : public popcap::BasicScreen {
public:
    explicit BaseMainMenuScreen(GameScreenSystem& system);
    ~BaseMainMenuScreen() override;

    // Releases "main_menu_intro" and forgets that the menu's resources were started. Once the menu
    // has been shown, a full screen pushed above it (a game) makes it leave.
    void on_leave() override;
    // Adds what collect_menu_resources names to "main_menu", asks for that group (behind the
    // intro, or as the screen's loading group) and pushes the logo screen when it is wanted, with
    // "loading" and what collect_loading_resources names asked for behind it.
    void on_pushed() override;
    void on_input_enabled() override;
    void update() override;
    // Loads the intro inside its own group, when there is an intro loader.
    void on_resources_ready() override;
    std::shared_ptr<popcap::GrmLoadingScreen> make_loading_screen() override;
    void collect_resource_groups(std::set<std::string>& groups) override;

    virtual std::shared_ptr<MainIntroLoader> make_intro_loader(const std::string& path);
    virtual void create_copyright(popcap::Control& root) { (void)root; }
    virtual void build_menu(popcap::Control& menu) = 0;
    // The resources build_menu will load, put in the group given: they join "main_menu" before it
    // is asked for, so that they load ahead on the loading threads also while the group has learned
    // nothing yet (a first start). None by default.
    virtual void collect_menu_resources(resources::Group& group) { (void)group; }
    // The resources the loading progress renderable loads, put in the group given: they join
    // "loading", which is asked for behind the logo, so that the bar has them the moment it
    // appears. None by default.
    virtual void collect_loading_resources(resources::Group& group) { (void)group; }
    virtual void on_intro_started() {}
    virtual void on_intro_finished() {}
    virtual void on_menu_shown() {}
    virtual std::shared_ptr<BaseProgressRenderable> make_loading_progress_renderable();
    // The screen filled with (32, 117, 182).
    virtual std::shared_ptr<BaseRenderable> make_background_renderable();

    // Called by the start-up before the screen is pushed: no logo nor intro in bot mode; otherwise
    // the logo, and the intro of the path when it is not empty.
    void set_intro(const std::string& path);
    void set_show_logo(bool on) { show_logo_ = on; }
    void load_intro(const std::string& path);

    GameScreenSystem& game_screen_system() const { return system_; }
    // The menu, laid out for the 4:3 screen: the middle of the layout, as high as it.
    popcap::Control& menu_control() const { return *menu_control_; }
    MenuIntroBackgoundControl& background_control() const { return *background_; }
    bool show_logo() const { return show_logo_; }
    bool menu_resources_started() const { return menu_resources_started_; }
    bool intro_finished_seen() const { return intro_finished_seen_; }
    bool menu_shown() const { return menu_shown_; }
    const std::shared_ptr<MainIntroLoader>& intro_loader() const { return intro_loader_; }

protected:
    // A request of the group resource manager for a group at a priority (0 releases it); nothing
    // without a manager.
    virtual void request_group(const std::string& name, int priority);
    // Whether the application's loading has finished (the resource manager is idle).
    virtual bool is_loading_finished();
    // Adds what `collect` puts in a group of that name to the resource manager's group, keeping
    // what the manager learned of it; nothing without a manager.
    static void describe_group(const std::string& name, const std::function<void(resources::Group&)>& collect);

private:
    void intro_finished_callback();
    void poll_intro_loader();
    void start_menu_resources();
    // "main_menu" becomes the screen's group and the application's loading starts.
    void load_menu_group();

    GameScreenSystem& system_;
    std::unique_ptr<popcap::Control> menu_control_;
    bool show_logo_ = false;
    bool menu_resources_started_ = false;
    bool intro_finished_seen_ = false;
    bool menu_shown_ = false;
    std::shared_ptr<MenuIntroBackgoundControl> background_;
    std::shared_ptr<MainIntroLoader> intro_loader_;
    std::shared_ptr<BaseIntro> pending_intro_;
};

} // namespace tovak::popcap_game::gui
