/*
 * Registers level files with the property manager selecter, each under its scene name. Any thread
 * may ask for a scene: a lock per name makes the check and the registration one step, while
 * different scenes do not wait for each other. The scan does the same work on its own thread,
 * taking the common scene first and, in design mode, the whole levels folder.
 */
#include "game/engine/core/data/LevelFiles.h"

#include "game/engine/core/data/LevelPaths.h"
#include "game/engine/core/data/data_local.h"
#include "game/logic/Paths.h"

#include "app/ConfigValue.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "tovak/LogChannel.h"

#include <map>
#include <memory>
#include <mutex>

namespace tovak::popcap_game::kr_engine {

namespace {

// One lock per scene name, so that two threads never open the same level file twice.
std::mutex& name_lock(const std::string& scene)
{
    static std::mutex locks_mutex;
    static std::map<std::string, std::unique_ptr<std::mutex>> locks;
    // Guards only the map, and is released before the caller locks the returned mutex. Entries are
    // not erased, so the reference stays valid.
    std::lock_guard<std::mutex> lock(locks_mutex);
    std::unique_ptr<std::mutex>& entry = locks[scene];
    if (!entry)
        entry = std::make_unique<std::mutex>();
    return *entry;
}

const std::string& levels_folder()
{
    static const std::string folder = xml_folder() + "/levels";
    return folder;
}

} // namespace

std::string level_file_path(const std::string& scene) { return levels_folder() + "/" + scene + ".xml"; }

void level_files(const std::string& scene)
{
    if (!is_safe_path_name(scene)) {
        if (auto s = logs::error().stream())
            s << "refused level name \"" << scene << "\"" << std::endl;
        return;
    }
    popcap::PropertyManagerSelecter* selecter = popcap::PropertyManagerSelecter::instance();
    if (!selecter)
        return;
    // Must be held before the check: a second thread asking for the same scene waits here, then
    // finds the manager and returns.
    std::lock_guard<std::mutex> lock(name_lock(scene));
    if (selecter->manager(scene))
        return;
    selecter->add(scene, level_file_path(scene));
}

void unregister_level_file(const std::string& scene)
{
    if (popcap::PropertyManagerSelecter* selecter = popcap::PropertyManagerSelecter::instance())
        selecter->remove(scene);
}

void LevelListScan::start()
{
    // Assigning to a std::thread that is still joinable ends the program, so an earlier scan is
    // waited for first.
    join();
    thread_ = std::thread(&LevelListScan::run);
}

void LevelListScan::join()
{
    if (thread_.joinable())
        thread_.join();
}

void LevelListScan::run()
{
    level_files(common_scene_name().str());
    if (!popcap::config::design_mode.value())
        return;
    for (const paklib::FindData& file : find_files(levels_folder() + "/*.xml")) {
        if (file.file_attributes & paklib::FILE_ATTRIBUTE_DIRECTORY)
            continue;
        // For example, "Forest.XML" becomes "forest.xml" and is registered as "forest".
        const std::string name = lower_case(file.file_name);
        level_files(name.substr(0, name.rfind('.')));
    }
}

} // namespace tovak::popcap_game::kr_engine
