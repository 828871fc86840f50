#pragma once
// The interfaces of the optional developer module "actions_debugger" ("libactions_debugger.so"
// beside the program), which exports "actions_debugger_interface" (no arguments) returning its
// window, and of the program's callback the window holds.
#include "resources/NamedProperties.h"
#include "tovak/BasicStrDup.h"

#include <memory>
#include <string>

namespace tovak::popcap_game::kr_engine {

namespace actions_debugger {
// What the module's window may ask of the program.
class ActionsDebuggerCallbackInterface {
public:
    virtual ~ActionsDebuggerCallbackInterface() = default;
    // Selects the node of the path in the manager of the id in the property editor window.
    virtual void open_property(const char* path, const char* manager_id) = 0;
    virtual void* main_window() = 0;
    virtual bool save_window_pos() = 0;
};
} // namespace actions_debugger

// The window of the optional developer module "actions_debugger", which exports
// "actions_debugger_interface" (no arguments) returning it. The first operation is never called.
class ActionsDebuggerWindow {
public:
    virtual ~ActionsDebuggerWindow() = default;
    virtual void set_callback(actions_debugger::ActionsDebuggerCallbackInterface* callback) = 0; // or null
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void log_action(const NamedProperties& record) = 0;
    // The names of the options every action of the level data carries, told one by one on loading.
    virtual void add_option_name(const std::string& name) = 0;
    virtual bool is_shown() = 0;
    virtual void set_string_pool(const std::shared_ptr<BasicStrDup::StaticData>& pool) = 0;
};

} // namespace tovak::popcap_game::kr_engine
