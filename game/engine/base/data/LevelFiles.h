#pragma once
// The level files of the scenes: "xml/levels/" + scene + ".xml", each registered with the property
// manager selector as a property tree under the scene's name, so that property holders address a
// scene's nodes with its name as the manager id.
#include <functional>
#include <string>
#include <thread>

namespace tovak::popcap {

// Registers the property file under the id unless a manager of that id is registered already; one
// lock per id, so threads loading different ids run side by side and two loading one id one after
// the other. A file that the selector refuses is skipped; one that throws while it loads shows the
// box "Can't load " + path (caption "Error") through the message-box hook and loading goes on.
// Then the loaded hook hears the id (the action runtime's design-mode registry reads its lists).
void register_property_manager_file(const std::string& id, const std::string& path);

// Heard after every property file that register_property_manager_file has looked at, with the id
// (on the loading thread). The engine's start-up sets it; empty by default.
using PropertyFileLoadedHook = std::function<void(const std::string& id)>;
PropertyFileLoadedHook set_property_file_loaded_hook(PropertyFileLoadedHook hook);

} // namespace tovak::popcap

namespace tovak::popcap_game::kr_engine {

std::string level_file_path(const std::string& scene);
// Registers the scene's level file (register_property_manager_file under the scene's name) unless
// a tree of that name is registered already; several threads may call it. A name that may not
// become a file name is logged and nothing is read; nothing is read while no selector exists.
// In design mode, with the property window's previews, a scene that has no level file yet offers
// the pictures of its objects folder ("*.png", each under the object path of its name less the
// extension), so the editor shows them while the designer makes the level.
void level_files(const std::string& scene);
void unregister_level_file(const std::string& scene);

// The start-up scan of the level list: on a thread of its own, the common scene's level file and,
// in design mode, every "*.xml" of "xml/levels" under its name less the extension, lower-cased.
// Whoever destroys the property managers joins it first (the destructor joins too).
class LevelListScan {
public:
    LevelListScan() = default;
    ~LevelListScan() { join(); }
    LevelListScan(const LevelListScan&) = delete;
    LevelListScan& operator=(const LevelListScan&) = delete;

    void start();
    void join();
    static void run(); // the scan itself, on the calling thread

private:
    std::thread thread_;
};

} // namespace tovak::popcap_game::kr_engine
