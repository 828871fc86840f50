#pragma once
// The design tools' view of the action runtime: the actions log, which hears every action that
// passed its checks (just before its delay), and the registry of read actions, which keeps one
// record per entry path so that every reading of an entry yields the same record object.
#include "game/engine/base/data/EngineServices.h"

#include "properties/PropertyManagerEvents.h"
#include "resources/NamedProperties.h"

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

namespace tovak::popcap_game::kr_engine {

BaseActionsLog* actions_log(); // null when none
void set_actions_log(std::shared_ptr<BaseActionsLog> log);
void reset_actions_log();

// Made at start-up in design mode only; every operation holds the registry's own lock.
class ReadActionsRegistry {
public:
    static ReadActionsRegistry* instance(); // null unless made
    static void make();
    static void destroy();

    std::shared_ptr<NamedProperties> find(const std::string& path) const;
    // The registered record of the path takes the record's name and values; a path without one
    // registers the record itself.
    void store(const std::string& path, const std::shared_ptr<NamedProperties>& record);
    // Once per id: reads every node of the manager that has "actions" and whose path holds no
    // "dialogs" (the lists are dropped; the records reach the registry).
    void read_level(const std::string& manager_id);
    size_t size() const;

private:
    mutable std::recursive_mutex lock_;
    std::map<std::string, std::shared_ptr<NamedProperties>> records_;
    std::set<std::string> read_ids_;
};

// Design mode, for the "enable_blink" entry of the holder: makes the blink settings the entry names
// known at the blink node of the current scene's object of that name, and marks the entry's
// attributes as linked. It reads the current scene, so a call on another thread than the one that
// started the runtime is queued for that thread (run_main_thread_tasks).
class BaseActionsLog;
void copy_blink_settings_to_object(const std::string& entry_path, const std::string& manager_id,
                                   const std::string& object_name);
// Runs the tasks queued for the main thread; the engine calls it from its update.
void run_main_thread_tasks();
// The engine's listener of the property managers it loads in design mode: an edited "active" marks
// its node's display style inactive or not ("true" alone is active), and every edited attribute
// of a node that an action was read from becomes that action's parameter of the same name, so the
// action runs with the new value at once. One for the process, made on first use.
class KRPropertyEventsListener : public properties::PropertyManagerEvents {
public:
    static KRPropertyEventsListener& instance();
    void on_property_changed(properties::Property& attribute) override;
};
KRPropertyEventsListener& property_events_listener();

// The thread that counts as the main thread (the one that started the runtime).
void set_main_thread();
bool on_main_thread();

} // namespace tovak::popcap_game::kr_engine
