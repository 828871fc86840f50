#pragma once
// The program's start-up and shutdown sequence around the framework's main loop.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tovak::popcap {

class ResourceManager;
class App;

// The game layer above the shell: once the application (whose screen system holds the game
// session) has initialised, it installs its services; it hands the session the game resources once
// they exist, and ends it after the main loop.
class GameLayer {
public:
    virtual ~GameLayer() = default;
    virtual void install_services() = 0;
    virtual void create_resources() = 0;
    virtual void end_session() = 0;
};
void set_game_layer(GameLayer* layer); // not owned; null removes it

// Makes the program's application object; a layer above sets it while the program starts. Without
// one (or when it makes none) the shell's own application runs.
using ApplicationFactory = std::function<std::unique_ptr<App>()>;
ApplicationFactory set_application_factory(ApplicationFactory factory);
const ApplicationFactory& registered_application_factory(); // empty when none is set
GameLayer* game_layer();                                    // null when none is set
// Shows the program's first screen once the game resources are there (the title's main menu);
// without one none is shown.
std::function<void()> set_first_screen(std::function<void()> show);
const std::function<void()>& registered_first_screen(); // empty when none is set
// Registers the title's script callbacks (the action types it adds to the action reader and to the
// property editor's list) and answers their names; start-up runs it right before the first screen,
// so before any level is read, and logs the names.
std::function<std::vector<std::string>()>
set_title_script_callbacks(std::function<std::vector<std::string>()> register_them);

// The engine's scan of the level list: started at start-up once the window has its title, and
// joined before the property managers go (on every way out of the run).
struct LevelScanHooks {
    std::function<void()> start;
    std::function<void()> join;
};
LevelScanHooks set_level_scan(LevelScanHooks hooks);

// The scripts above the shell: the script state with its script classes and functions is made in
// start-up step 1, before the application object exists; the first script runs after the
// framework's initialisation (false: it failed and the program ends with -1); the state is closed
// after the game session has ended.
class ScriptLayer {
public:
    virtual ~ScriptLayer() = default;
    virtual void make_script_state() = 0;
    virtual bool run_first_script() = 0;
    virtual void close_script_state() = 0;
};
void set_script_layer(ScriptLayer* layer); // not owned; null removes it

// Assembles the program, runs the main loop and tears it down; 0 after a normal run, -1 when the
// first script fails.
int run_application();

// The language skin over the resource manifests and its "Common" group, then the common skin
// (start-up steps 24 to 26); the framework's files come out of the packages from here on.
void create_skins(ResourceManager& resources, const std::string& language, int width, int height);

} // namespace tovak::popcap
