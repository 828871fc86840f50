// The start-up's script modules: 200 modules packed in an archive (the main module, then 199 in
// three folders, each defining a class with a few methods), forgotten and required again.
#include "game/scripting/BaseScriptRegistration.h"
#include "game/scripting/LuaScriptModules.h"
#include "game/scripting/ScriptHost.h"

#include "pak/PakWriter.h"
#include "paklib/PakInterface.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace tovak::popcap_game;

namespace {

// Packs generated Lua modules into an archive in a temporary folder named after the process id,
// mounts it, and times load_all from "main.lua" over it. Packing, mounting and class registration
// happen once, ahead of the timed loop, so the iterations share one Lua state and one loader.
std::string module_text(int i)
{
    const std::string name = "Module" + std::to_string(i);
    // modules_run does not exist until the first module runs, hence the "or 0". The number in the
    // class name keeps the modules from overwriting each other's global class: 7 gives Module7,
    // whose count starts at 7.
    return "class '" + name + "'\nfunction " + name + ":__init() self.count = " + std::to_string(i) +
           " end\nfunction " + name + ":on_update(dt) self.count = self.count + dt end\nfunction " + name +
           ":on_attach() self.attached = true end\nmodules_run = (modules_run or 0) + 1\n";
}

void BM_LoadAllPackagedModules(benchmark::State& bench)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("velmora_modules_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::vector<pakwriter::PakSource> sources;
    auto add = [&](const std::string& name, const std::string& text) {
        pakwriter::PakSource source;
        source.name = name;
        source.data = text;
        source.file_time = 133000000000000000ull;
        sources.push_back(std::move(source));
    };
    add("lua\\main.lua", "modules_run = (modules_run or 0) + 1\n");
    const char* folders[] = {"scenes", "game", "util"};
    // Starts at 1 because main.lua is the first of the 200. The remainder picks the folder:
    // module_1 goes to game, module_2 to util, module_3 to scenes.
    for (int i = 1; i < 200; ++i)
        add(std::string("lua\\") + folders[i % 3] + "\\module_" + std::to_string(i) + ".lua", module_text(i));
    std::string error;
    const std::string archive = (folder / "modules.pak").string();
    if (!pakwriter::write_archive(archive, sources, false, error)) {
        bench.SkipWithError(error.c_str());
        return;
    }
    {
        // The inner block destroys the mount before the folder holding its archive is removed.
        paklib::PakInterface packages;
        packages.mount_archive(archive);
        create_script_state();
        register_script_base_classes(lua_state());
        LuaScriptModules modules;
        for (auto _ : bench)
            benchmark::DoNotOptimize(modules.load_all("lua", "main.lua"));
        bench.counters["modules"] = double(modules.modules().size());
        close_script_state();
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_LoadAllPackagedModules)->Unit(benchmark::kMillisecond);

} // namespace
