// The engine's part of the program's start-up: the scan of the level list and the application.
#include "game/engine/core/app/EngineApp.h"
#include "game/engine/core/data/LevelFiles.h"

#include "app/Startup.h"

namespace tovak::popcap_game::kr_engine {

namespace {

struct LevelScanRegistration {
    LevelListScan scan;
    LevelScanRegistration()
    {
        popcap::set_level_scan({[this] { scan.start(); }, [this] { scan.join(); }});
    }
    ~LevelScanRegistration() { popcap::set_level_scan({}); }
};

LevelScanRegistration level_scan_registration;

struct ApplicationRegistration {
    ApplicationRegistration()
    {
        popcap::set_application_factory([] { return std::unique_ptr<popcap::App>(std::make_unique<KRApp>()); });
    }
    ~ApplicationRegistration() { popcap::set_application_factory({}); }
};

ApplicationRegistration application_registration;

} // namespace

} // namespace tovak::popcap_game::kr_engine

// The marker by which the program's link takes this file.
extern "C" const int velmora_engine_core_startup_hooks = 1;
