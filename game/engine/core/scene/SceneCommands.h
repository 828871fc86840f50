#pragma once
// The scene's action handler and its custom commands, over the scene's members; the dialog and hint
// commands are in a file of their own. Parameters are read as the commands read them: a text is
// present when its name is in the record, a flag is true only for "true" (false when missing), a
// number is read like atof, a point needs two numbers, a name list is split at ";".
#include "game/engine/core/scene/KestrelRoadScene.h"

#include "resources/NamedProperties.h"
#include "tovak/Point2.h"

#include <string>
#include <vector>

namespace tovak::popcap_game::kr_engine {

class CommandParams {
public:
    explicit CommandParams(const NamedProperties& record) : record_(record) {}
    const NamedProperties& record() const { return record_; }
    bool has(const char* key) const;
    bool text(const char* key, std::string& out) const;
    bool non_empty(const char* key, std::string& out) const { return text(key, out) && !out.empty(); }
    bool flag(const char* key) const;
    bool number(const char* key, float& out) const;
    float number_or(const char* key, float fallback) const;
    bool point(const char* key, math::Point2<int>& out) const;
    bool names(const char* key, std::vector<std::string>& out) const;

private:
    const NamedProperties& record_;
};

struct SceneCommands {
    // Executes the command when this scene knows its name.
    static void run(KestrelRoadScene& scene, const NamedProperties& command);
    // Runs a list on the scene through the action runner.
    static void run_list(KestrelRoadScene& scene, const std::vector<std::shared_ptr<NamedProperties>>& list);
    static void statistics(const std::string& event);

    // The dialog and hint commands.
    static void set_hint(KestrelRoadScene& scene, const CommandParams& p);
    static void random_hint(KestrelRoadScene& scene, const CommandParams& p);
    static void show_dialog(KestrelRoadScene& scene, const CommandParams& p);
    static void show_inventory_item_dialog(KestrelRoadScene& scene, const CommandParams& p);
    static void show_game_info_dialog(KestrelRoadScene& scene, const CommandParams& p);
    static void current_dialog_next_page(KestrelRoadScene& scene, const CommandParams& p);
};

// The names joined with "; ".
std::string join_strings(const std::vector<std::string>& names);

} // namespace tovak::popcap_game::kr_engine
