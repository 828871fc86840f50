#pragma once
// The game's resources as start-up makes them, the list of action names the property editor offers
// for "actions" attributes, and the one application-level custom action.
#include "properties/ValueSelecter.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tovak::popcap {
class PopCapPropertyHolder;
}

namespace tovak::popcap_game {
class GameResources;
class NamedProperties;
} // namespace tovak::popcap_game

namespace tovak::popcap_game::kr_engine {

// The gui folders the in-game screen draws from in every scene: the inventory's items, the panel's
// pictures and buttons, the hint's and the game's animations, the clock, the exits' shines under the
// pointer. Each is a group of its own; the in-game screen asks for them as it is pushed, so that
// they load on the loading threads before its first frame.
const std::vector<std::string>& game_screen_groups();

std::shared_ptr<GameResources> create_game_resources();
// create_game_resources, walked (load_descriptions); in design mode the property editor's font
// selecter is made over them.
std::shared_ptr<GameResources> start_game_resources(bool design_mode);

// The action type names the property editor offers for "actions" attributes.
class ActionsPropertyValueSelecter : public properties::StringListPropertyValueSelecter {
public:
    // Builds the actions of an entry's "actions" text for its holder and the scene's name, so that
    // the reader reports what it finds wrong; what it builds is dropped. The action reader sets it.
    using ActionsReader =
        std::function<void(const std::string& actions, popcap::PopCapPropertyHolder& holder, const std::string& scene)>;
    static ActionsReader set_actions_reader(ActionsReader reader);

    static std::shared_ptr<ActionsPropertyValueSelecter> instance();

    // The check of an edited scene's actions: for the attribute "actions" of a node under
    // "root/scenes/", the reader runs over its text in the manager registered under the scene's
    // name, when there is one. Errors the reader raises reach the caller.
    void prepare(const char* path, const char* name, void* unused) override;
    bool flag_a() const override { return false; }
    bool flag_b() const override { return false; }
    bool flag_c() const override { return false; }
    int32_t count() const override { return static_cast<int32_t>(fill()); }
    // Raises std::out_of_range for an index outside the list.
    const char* item(int32_t index) const override;

    // Fills the list once for a script state: the built-in names, the providers' names, then the
    // script's "custom_actions_list", each name once; answers the number of names. A later script
    // state (the next start in the same process) or a provider registered since fills it anew.
    size_t fill() const;
    const std::vector<std::string>& names() const { return names_; }

private:
    mutable std::vector<std::string> names_;
    mutable uint64_t filled_for_ = 0;     // the script state's serial at the fill
    mutable size_t filled_providers_ = 0; // the providers registered at the fill
};

using ActionsListProvider = std::function<void(std::vector<std::string>& names)>;
void register_actions_list_provider(ActionsListProvider provider);

const std::vector<std::string>& builtin_action_names(); // the 113 action types of the action reader

void scene_objects_offset_names(std::vector<std::string>& names);
// "set_scene_objects_offset": the entry's "offset" pair ("a; b", default "0; 0") into the action.
bool read_scene_objects_offset(const std::string& type, const std::string& offset_text,
                               std::shared_ptr<NamedProperties>& action);

} // namespace tovak::popcap_game::kr_engine
