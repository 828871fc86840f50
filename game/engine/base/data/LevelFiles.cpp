/*
 * Turns scene names into level files and registers each as a property tree. A start-up scan thread
 * or any other caller enters through level_files, which checks the name, has the file registered
 * under a lock for its id, and then offers object previews if the scene had no tree before. The
 * loaded hook is shared by all threads and has a lock of its own, apart from the id locks.
 */
#include "game/engine/base/data/LevelFiles.h"

#include "game/engine/base/data/FileSearch.h"
#include "game/engine/base/data/LevelPaths.h"
#include "game/engine/base/data/SceneObjectPropertyInfoContext.h"
#include "game/logic/Paths.h"

#include "app/ConfigValue.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "properties/popcap/PropertyWndInfoHolder.h"
#include "tovak/HookSlot.h"
#include "tovak/LogChannel.h"
#include "win32/MessageBox.h"

#include <map>
#include <memory>
#include <mutex>

namespace tovak::popcap {

namespace {

// One lock per property-file id, kept for the run, so that two threads never open one file twice.
std::mutex& id_lock(const std::string& id)
{
    // This mutex guards only the map and is released on return, so a slow load under one id does
    // not hold up another. Entries are never erased and each mutex sits on the heap, so the
    // returned reference stays valid as the map grows.
    static std::mutex locks_mutex;
    static std::map<std::string, std::unique_ptr<std::mutex>> locks;
    std::lock_guard<std::mutex> lock(locks_mutex);
    std::unique_ptr<std::mutex>& entry = locks[id];
    if (!entry)
        entry = std::make_unique<std::mutex>();
    return *entry;
}

std::mutex& hook_lock()
{
    static std::mutex lock;
    return lock;
}

constinit tovak::HookSlot<PropertyFileLoadedHook> loaded_hook;

} // namespace

PropertyFileLoadedHook set_property_file_loaded_hook(PropertyFileLoadedHook hook)
{
    std::lock_guard<std::mutex> lock(hook_lock());
    return loaded_hook.set(std::move(hook));
}

void register_property_manager_file(const std::string& id, const std::string& path)
{
    // Held to the end, hook call included. A hook must therefore not register the same id again on
    // this thread, as std::mutex cannot be locked twice by its owner.
    std::lock_guard<std::mutex> lock(id_lock(id));
    PropertyManagerSelecter* selecter = PropertyManagerSelecter::instance();
    // A thread that waited for another to load the same id finds the manager here and leaves
    // without calling the hook a second time.
    if (!selecter || selecter->manager(id))
        return;
    try {
        if (!selecter->add(id, path))
            return;
    } catch (const std::exception& e) {
        if (auto s = tovak::logs::error().stream())
            s << "property file \"" << path << "\": " << e.what() << std::endl;
        win32::message_box(nullptr, "Can't load " + path, "Error", win32::MB_OK);
    }
    PropertyFileLoadedHook hook;
    {
        // The hook is copied under its lock and called outside it, so a hook may itself set
        // another hook without blocking on this mutex.
        std::lock_guard<std::mutex> hold(hook_lock());
        hook = loaded_hook();
    }
    if (hook)
        hook(id);
}

} // namespace tovak::popcap

namespace tovak::popcap_game::kr_engine {

std::string level_file_path(const std::string& scene) { return levels_folder() + "/" + scene + ".xml"; }

void level_files(const std::string& scene)
{
    if (!is_safe_path_name(scene)) {
        if (auto s = logs::error().stream())
            s << "refused level name \"" << scene << "\"" << std::endl;
        return;
    }
    popcap::PropertyManagerSelecter* selecter = popcap::PropertyManagerSelecter::instance();
    // Asked before registering, because afterwards a new tree could not be told from an old one.
    const bool registered = selecter && selecter->manager(scene);
    popcap::register_property_manager_file(scene, level_file_path(scene));
    if (!registered) // once, as the scene's tree first appears
        register_scene_object_previews(scene);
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
    // False for a thread never started or already joined, so join may be called repeatedly, as
    // start and the destructor do.
    if (thread_.joinable())
        thread_.join();
}

void LevelListScan::run()
{
    // The common scene comes first and is the only one loaded here outside design mode.
    level_files(common_scene_name().str());
    if (!popcap::config::design_mode.value())
        return;
    for (const paklib::FindData& file : find_files(levels_folder() + "/*.xml")) {
        if (file.file_attributes & paklib::FILE_ATTRIBUTE_DIRECTORY)
            continue;
        const std::string name = lower_case(file.file_name);
        // Cuts at the last dot only: "Hall.xml" becomes "hall", and "hall.old.xml" becomes
        // "hall.old".
        level_files(name.substr(0, name.rfind('.')));
    }
}

} // namespace tovak::popcap_game::kr_engine
