// The level maintenance commands' part of the program's start-up: the clean-up's five steps and
// the narrow-screen preparation take the place of the engine's logging passes.
#include "devtools/maintenance/LevelMaintenance.h"

#include "game/engine/base/app/EngineApp.h"

namespace tovak::popcap_game::devtools {

namespace {

struct MaintenanceRegistration {
    MaintenanceRegistration()
    {
        kr_engine::LevelMaintenance passes;
        passes.clean_up = {cleanup_level_files, [] { cleanup_common_inventory(); }, cleanup_scene_objects,
                           cleanup_actions, [] { cleanup_dialogs(); }};
        passes.trim_wide_data = [] { trim_wide(); };
        kr_engine::set_level_maintenance(std::move(passes));
    }
    ~MaintenanceRegistration() { kr_engine::set_level_maintenance({}); }
};

MaintenanceRegistration maintenance_registration;

} // namespace

} // namespace tovak::popcap_game::devtools

// The marker by which every link of the library takes these registrations.
extern "C" const int velmora_devtools_maintenance_startup = 1;
