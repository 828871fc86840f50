#pragma once
// The level files of the scenes: "xml/levels/" + scene + ".xml", each registered with the property
// manager selector as a property tree under the scene's name, so that property holders address a
// scene's nodes with its name as the manager id.
#include <string>
#include <thread>

namespace tovak::popcap_game::kr_engine {

std::string level_file_path(const std::string& scene);
// Registers the scene's level file unless a tree of that name is registered already; several
// threads may call it (one lock per name). A name that may not become a file name is logged and
// nothing is read; so is a call while no selector exists.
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
