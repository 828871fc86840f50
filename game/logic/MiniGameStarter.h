#pragma once
// The developer's starter of a scene's mini-games (or any prepared situation): action lists named
// per scene in "xml/mini_game_starter.xml", under "root/common/mini_game_starter/<scene>/<name>",
// prepared and run by the "custom_action" commands "minigame_starter" (prepare once, run) and
// "enter_skipable_block" (prepare only). A scene makes one while "debug/@cheat_panel" is on.
#include "game/logic/Actions.h"
#include "game/logic/SkipableBlocks.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace tovak::popcap {
class PopCapPropertyHolder;
}

namespace tovak::popcap_game::kr_engine {

inline constexpr const char* mini_game_starter_manager_id = "mini_game_starter";

class MiniGameStarter {
public:
    // Reads the actions list of the definition node at path into the list, each action run with its
    // options, conditions and delays; the action layer sets it. Without a reader every list is
    // empty. A start runs the list's entries in order.
    using ActionsReader =
        std::function<void(const std::string& path, popcap::PopCapPropertyHolder& holder, SceneActions& actions)>;
    static ActionsReader set_actions_reader(ActionsReader reader);

    // Whether a scene makes a starter: the configuration value "debug/@cheat_panel".
    static bool enabled();

    // Registers the property manager "mini_game_starter" when the selecter has none, and listens
    // to "custom_action" on the dispatcher (the scene's session's).
    MiniGameStarter(logic::BaseScene& scene, logic::ActionDispatcher& dispatcher);
    ~MiniGameStarter();
    MiniGameStarter(const MiniGameStarter&) = delete;
    MiniGameStarter& operator=(const MiniGameStarter&) = delete;

    // Makes (or takes) the entry and reads its definition, again on every edit of its "actions".
    // Unless skip_check is set, a definition node the manager lacks prepares nothing.
    void prepare(const std::string& name, bool skip_check);
    void start(const std::string& name);
    bool has_entry(const std::string& name) const { return entries_.count(name) != 0; }
    const SceneActions* actions(const std::string& name) const;

private:
    struct Entry {
        SceneActions actions;
        std::shared_ptr<popcap::PopCapPropertyHolder> holder;
    };
    void on_custom_action(const logic::BaseAction& action);
    std::string definition_path(const std::string& name) const;

    logic::BaseScene* scene_;
    std::map<std::string, std::shared_ptr<Entry>> entries_;
    std::shared_ptr<logic::PacketActionRegistrator> registrator_;
};

} // namespace tovak::popcap_game::kr_engine
