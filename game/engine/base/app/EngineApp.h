#pragma once
// The engine's application classes. KestrelRoadApp does the engine's part of start-up and
// shutdown: platform data folders, the base property folder, the player's options, the level
// maintenance switches "-cleanup" and "-trim_wide", the trophy room, saving the game in play when
// the window closes, and in design mode the developer tools. Ferrowick3App changes the screen
// system and the overlay line; KRApp is the program's application.
#include "game/engine/base/app/ActionsDebuggerInterface.h"
#include "game/engine/base/data/EngineServices.h"
#include "game/gui/base/GuiApp.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace tovak::popcap_game::kr_engine {

// The developer switches under "debug/", as read now (demo playback replays the recorded reading).
bool cheat_enabled();
bool design_mode();
bool pause_on_lost_focus();
bool collect_whole_group();
bool show_all_diary_records();
bool unlimit_hint();
bool show_logo();
bool bot_mode();
bool fast_start();
std::string start_level();

// The level maintenance passes the developer tools provide. Without them each pass is logged and
// does nothing.
struct LevelMaintenance {
    // The five clean-up passes, in their fixed order.
    std::vector<std::function<void()>> clean_up;
    std::function<void()> trim_wide_data;
};
LevelMaintenance set_level_maintenance(LevelMaintenance maintenance);
// The clean-up passes in order ("-cleanup" answered Yes), then the wide-screen trim.
void run_clean_up_passes();
void run_trim_wide_data();

// The program's side of the window: it opens property paths in the property editor window and
// answers the program's main window and the "app/@save_window_pos" setting.
class ActionsDebuggerCallback : public actions_debugger::ActionsDebuggerCallbackInterface {
public:
    // Nothing while the property editor window is not available, or for an unknown manager or node.
    void open_property(const char* path, const char* manager_id) override;
    void* main_window() override;
    bool save_window_pos() override;
};

// The design mode's actions log: it hands every action that runs to the module's window.
class ActionsDebugger : public BaseActionsLog {
public:
    ActionsDebugger() = default;
    ~ActionsDebugger() override; // drops the callback, then lets the module go
    ActionsDebugger(const ActionsDebugger&) = delete;
    ActionsDebugger& operator=(const ActionsDebugger&) = delete;

    // On the first call only: loads the module, hands its window the callback, the string pool and
    // the common option names. Whether a window is held (later calls answer the same).
    bool load();
    // Takes a window of the caller's in place of the module's (no module is loaded afterwards).
    void set_window(ActionsDebuggerWindow* window);
    ActionsDebuggerWindow* window() const { return window_; }
    ActionsDebuggerCallback& callback() { return callback_; }
    void log(const NamedProperties& record) override; // to the window's log_action
    // F10 in play: hides a shown window, shows a hidden one; nothing without a window.
    void toggle();

private:
    bool tried_ = false;
    void* module_ = nullptr;
    ActionsDebuggerCallback callback_;
    ActionsDebuggerWindow* window_ = nullptr;
};

// The engine's screen systems (KestrelRoadScreenSystem, Ferrowick3ScreenSystem) live with the
// in-game screens above this library, which registers their makers while the program starts.
// Without a maker the application makes the game layer's own screen system.
struct EngineScreenSystemMakers {
    using Maker = std::function<std::unique_ptr<gui::GameScreenSystem>(gui::App& app)>;
    Maker kestrel_road;
    Maker ferrowick3;
};
EngineScreenSystemMakers set_engine_screen_system_makers(EngineScreenSystemMakers makers);

// The trophy room lives with the menu screens above this library, which installs its maker while
// the program starts. Without a maker the application opens no room.
using TrophyRoomScreenMaker =
    std::function<std::shared_ptr<screens::Screen>(gui::GameScreenSystem& system, const std::set<std::string>& reveal)>;
TrophyRoomScreenMaker set_trophy_room_screen_maker(TrophyRoomScreenMaker maker);

// The data folders for a platform name and a language: "data_<name>_<language>", then
// "data_<name>", each only when it exists (in the packages or on disk).
std::vector<std::string> platform_data_folders(const std::string& name, const std::string& language);
// The folders of platform X, resolution R and language L that exist, in the order X_R_L, X_R,
// X_L, X (the first two only when R is set; none when X is empty).
std::vector<std::string> platform_data_paths(const std::string& platform, const std::string& resolution,
                                             const std::string& language);
// "properties_base_X_R_L", or "properties_base_L" when the platform is empty.
std::string base_property_folder_name(const std::string& platform, const std::string& resolution,
                                      const std::string& language);

// The engine's application: its look-ups of the current game reach the session of its screens.
class KestrelRoadApp : public gui::App, public EngineApplication {
public:
    KestrelRoadApp() = default;
    ~KestrelRoadApp() override; // releases the developer tools

    logic::BaseGameSession* game_session() const override { return gui::App::game_session(); }

    void prepare_resource_paths() override;
    bool handle_command_line_param(const std::string& name, const std::string& value) override;
    void Init() override;
    void register_properties() override;
    void apply_user_options() override;
    bool can_close() override;
    void open_trophy_room(const std::set<std::string>& trophies) override;
    std::unique_ptr<gui::GameScreenSystem> make_game_screen_system() override;
    // The installed maker's room for the trophies to reveal; none without a maker or screen system.
    virtual std::shared_ptr<screens::Screen> create_trophy_room_screen(const std::set<std::string>& trophies);
    // In design mode: a debugger whose module loaded, else none (no actions log then).
    virtual std::shared_ptr<ActionsDebugger> create_actions_debugger();

    // The platform folders for the name and the language, added as data path localizers.
    void add_platform_data_paths(const std::string& name, const std::string& language);
    // The developer tools made by Init in design mode (the debugger only when its module loaded).
    bool has_developer_tools() const { return developer_tools_; }
    const std::shared_ptr<ActionsDebugger>& actions_debugger() const { return actions_debugger_; }

protected:
    // The screen mode switch of apply_user_options (the framework's, by default).
    virtual void switch_screen_mode(bool windowed) { SwitchScreenMode(windowed, true, true); }

private:
    std::shared_ptr<ActionsDebugger> actions_debugger_;
    bool developer_tools_ = false;
};

class Ferrowick3App : public KestrelRoadApp {
public:
    // "Lua mem: " and the script heap in whole kilobytes.
    std::string debug_overlay_text() override;
    std::unique_ptr<gui::GameScreenSystem> make_game_screen_system() override;
};

class KRApp : public Ferrowick3App {
public:
    KRApp() = default;
    ~KRApp() override = default;
    // The base's start-up, then the action runtime's (through its start-up hook).
    void Init() override;
};

} // namespace tovak::popcap_game::kr_engine
