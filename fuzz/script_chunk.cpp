// Script files as the game loads them: the input is the main module the script loader requires, compiled
// as text through the package file system and run in a fresh script state with the base classes,
// under the calls' budget and the memory cap.
#include "FuzzSupport.h"
#include "game/scripting/BaseScriptRegistration.h"
#include "game/scripting/LuaScriptModules.h"
#include "game/scripting/ScriptHost.h"

#include "win32/Clock.h"
#include "win32/MessageBox.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace tovak::popcap_game;
    static const bool prepared = [] {
        std::filesystem::current_path(fuzzsupport::work_folder()); // no archives: the file is read from disk
        // The clock moves a millisecond at every look, so a script that loops ends after a few million
        // instructions rather than five seconds.
        static std::atomic<int64_t> now{0};
        win32::set_time_source([] { return now.fetch_add(1'000'000); });
        win32::set_message_box_hook([](const win32::MessageBoxRequest&) { return win32::IDOK; });
        set_script_memory_cap(size_t(64) << 20);
        return true;
    }();
    (void)prepared;
    fuzzsupport::write_input("lua/main.lua", data, size);
    create_script_state();
    register_script_base_classes(lua_state());
    LuaScriptModules modules;
    modules.load_all("lua", "main.lua");
    close_script_state();
    return 0;
}
