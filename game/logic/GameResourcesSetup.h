#pragma once
// The game's resources as start-up makes them, the list of action names the property editor offers
// for "actions" attributes, and the one application-level custom action.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tovak::popcap_game {
class GameResources;
class NamedProperties;
} // namespace tovak::popcap_game

namespace tovak::popcap_game::kr_engine {

std::shared_ptr<GameResources> create_game_resources();
// create_game_resources, walked (load_descriptions); in design mode the property editor's font
// selecter is made over them.
std::shared_ptr<GameResources> start_game_resources(bool design_mode);

class ActionsPropertyValueSelecter {
public:
    static std::shared_ptr<ActionsPropertyValueSelecter> instance();

    // Fills the list once: the built-in names, the providers' names, then the script's
    // "custom_actions_list"; answers the number of names.
    size_t fill();
    const std::vector<std::string>& names() const { return names_; }

private:
    std::vector<std::string> names_;
};

using ActionsListProvider = std::function<void(std::vector<std::string>& names)>;
void register_actions_list_provider(ActionsListProvider provider);

const std::vector<std::string>& builtin_action_names(); // the 113 action types of the action reader

void scene_objects_offset_names(std::vector<std::string>& names);
// "set_scene_objects_offset": the entry's "offset" pair ("a; b", default "0; 0") into the action.
bool read_scene_objects_offset(const std::string& type, const std::string& offset_text,
                               std::shared_ptr<NamedProperties>& action);

} // namespace tovak::popcap_game::kr_engine
