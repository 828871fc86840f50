#pragma once
// What the engine's core asks of the action runtime, which stands above it: the runtime installs
// these while the program starts; without it (a program or a test that does not link it) each call
// does nothing.
#include "resources/NamedProperties.h"

#include <functional>
#include <list>
#include <memory>
#include <string>

namespace tovak::popcap_game::logic {
class BaseScene;
}

namespace tovak::popcap_game::kr_engine {

class BaseActionsLog;

struct EngineRuntimeHooks {
    using Actions = std::list<std::shared_ptr<NamedProperties>>;
    // The tasks other threads left for the main thread.
    std::function<void()> run_main_thread_tasks;
    // The application's start of the runtime (design mode: with the actions log, the application's
    // actions debugger, and the registry).
    std::function<void(bool design_mode, std::shared_ptr<BaseActionsLog> log)> start_action_runtime;
    // Reads the ";" list of entries below the node path of the manager and runs them for the scene.
    std::function<void(const std::string& entries, const std::string& node_path, const std::string& manager_id,
                       logic::BaseScene& scene)>
        read_and_run_actions;
    // Runs the records for the scene, each with its shared options ("action_delay" and the others).
    std::function<void(const Actions& actions, logic::BaseScene& scene)> run_actions;
};

const EngineRuntimeHooks& engine_runtime_hooks();
EngineRuntimeHooks set_engine_runtime_hooks(EngineRuntimeHooks hooks); // returns the previous ones

} // namespace tovak::popcap_game::kr_engine
