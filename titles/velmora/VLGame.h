#pragma once
// This title's game: the sibling title's game with the mirror room, a side scene the player steps
// into from any scene ("open_mirror_room") and leaves again to the scene they came from
// ("close_mirror_room"); its inventory opens as soon as it joins the game, and it has a task list
// shown as a scroll. The two action types are read from level data by `mirror_room_callback`.
#include "game/engine/actions/ActionLists.h"
#include "game/engine/core/game/Ferrowick3Game.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tovak::popcap::xml {
class Node;
}
namespace tovak::popcap {
class PopCapPropertyHolder;
}

namespace tovak::popcap_game::velmora {

class VLGame : public kr_engine::Ferrowick3Game {
public:
    VLGame();
    ~VLGame() override;

    // A version word (0), the sibling game's form, then the scene to return to. Any version is
    // read; a cut form fails the stream.
    void save(io::OStream& out) const override;
    void load(io::IStream& in) override;
    const char* class_name() const override { return "class tovak::popcap_game::velmora::VLGame"; }
    void attach() override;
    void detach() override;
    logic::GameObjectPtr create_inventory() override;
    logic::GameObjectPtr create_tasks() override;

    // "open_mirror_room" with its "mirror_room_name" and "close_mirror_room"; other actions are the
    // engine's.
    void on_custom_action(const logic::BaseAction& action);
    const std::string& return_scene() const { return return_scene_; }

protected:
    // Whether the scenario can make the scene (or holds it already), and whether a scene change
    // runs: what the mirror room asks of the engine's game before it leaves a scene.
    virtual bool makes_scene(const std::string& name) const;
    virtual bool changing_scene() const { return scene_change_active(); }

private:
    void open_mirror_room(const std::string& mirror_room);
    void close_mirror_room();

    std::string return_scene_;
    std::shared_ptr<logic::PacketActionRegistrator> custom_action_handlers_;
};

// Runs an action list with the scene as its context: the engine's shared runner, unless another is
// set (null restores it).
using ActionListRunner = std::function<void(const kr_engine::ActionList& actions, logic::BaseScene* scene)>;
ActionListRunner set_action_list_runner(ActionListRunner runner);
void run_actions(const kr_engine::ActionList& actions, logic::BaseScene* scene);

// A "change_scene" to the scene with the default effect, not started anew, run alone with the
// context scene.
void run_change_scene_action(logic::BaseScene* context, const std::string& scene_name);

// The reader of the mirror room's action types: "open_mirror_room" takes "mirror_room_name"
// (default "mirror_room"), "close_mirror_room" nothing; false for any other type.
bool mirror_room_callback(const std::string& type, popcap::PopCapPropertyHolder& holder, kr_engine::ActionPtr& action);
// Appends the two type names, for the property editor's list of action types.
void mirror_room_callback_names(std::vector<std::string>& names);
// Registers both with the action reader and the editor's list; start-up does so once, after the
// engine's own.
void register_mirror_room_actions();

} // namespace tovak::popcap_game::velmora
