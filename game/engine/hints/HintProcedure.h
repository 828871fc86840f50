#pragma once
// The answer to a press of the hint button: the search modes tried in a fixed order, first in the
// current scene and then, through its exits, in the scenes around it; the scene made ready (zoomed
// out, an open close-up with nothing in it closed); the hint carried out, charged and reported.
// While a hint is searched the global mark "in_hint" is set.
#include "game/engine/hints/HintSceneSource.h"
#include "game/engine/hints/Hinter.h"

#include <functional>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace tovak::popcap_game {
class NamedProperties;
}
namespace tovak::popcap_game::logic {
class BaseGame;
}

namespace tovak::popcap_game::kr_engine {

class BaseHintData;
class BaseHintGameObject;
class BaseHintRenderable;
class ContainerSceneObject;

struct HintSearchResult {
    std::shared_ptr<BaseHintData> hint;
    std::string found_scene; // the scene the hint belongs to
    std::string first_scene; // the neighbour to go to first, for a hint of another scene
};

// The exit of the current scene towards one neighbour.
struct SceneExitRecord {
    std::string scene_name;
    std::string exit_name;
    std::shared_ptr<BaseHintRenderable> marker;
};
using SceneExits = std::map<std::string, std::shared_ptr<SceneExitRecord>>;
using SceneNameSet = std::set<std::string>;

class HintProcedure {
public:
    explicit HintProcedure(BaseHintGameObject* owner) : owner_(owner) {}

    // Whether the Control key is held: the application's widget manager by default (false without
    // one); replaceable for tests (an empty function restores the default).
    static std::function<bool()> set_control_key_query(std::function<bool()> query);

    void set_hinter(std::shared_ptr<Hinter> hinter) { hinter_ = std::move(hinter); }
    const std::shared_ptr<Hinter>& hinter() const { return hinter_; }
    const std::shared_ptr<ContainerSceneObject>& closing_container() const { return closing_container_; }
    bool zoomed_out() const { return zoomed_out_; }

    HintSearchResult find_hint(KestrelRoadScene& scene);
    HintSearchResult find_hint_in_other_scenes(KestrelRoadScene& scene, HintSearchMode mode);
    std::shared_ptr<BaseHintData> find_hint_in_scene(KestrelRoadScene& scene);
    void unvisited_neighbours(KestrelRoadScene& scene, SceneNameSet& out);
    // One attempt in the owner's game's current scene: true when the request is finished.
    bool give_hint();
    // Goes on once the close-up it closed has closed.
    void resume();
    static std::string describe_hint(BaseHintData& hint, const std::string* scene_name);

private:
    Hinter& hinter_for_call(Hinter& temporary) const { return hinter_ ? *hinter_ : temporary; }

    BaseHintGameObject* owner_;
    std::shared_ptr<Hinter> hinter_;
    std::shared_ptr<ContainerSceneObject> closing_container_;
    bool zoomed_out_ = false;
};

// The search in other scenes.
std::shared_ptr<BaseHintData> find_hint_in_other_scenes(KestrelRoadScene& scene, BaseInventoryGameObject* inventory,
                                                        Hinter& hinter, HintSearchMode mode, std::string& found_scene,
                                                        std::string& first_scene);
void collect_scene_exits(KestrelRoadScene& scene, SceneExits& exits, const HintSceneSource& game,
                         const SceneNameSet& visited, bool with_markers);
std::shared_ptr<BaseHintData> find_hint_in_named_scene(const std::string& name, const HintSceneSource& game,
                                                       BaseInventoryGameObject* inventory, Hinter& hinter,
                                                       HintSearchMode mode);
std::shared_ptr<BaseHintData> find_hint_in_scene_list(const std::vector<std::string>& names,
                                                      const HintSceneSource& game, BaseInventoryGameObject* inventory,
                                                      Hinter& hinter, HintSearchMode mode, std::string& found);
void expand_frontier(const HintSceneSource& game, std::vector<std::string>& frontier, SceneNameSet& visited);
void collect_unvisited_scenes(const std::string& name, const HintSceneSource& game, SceneNameSet& visited,
                              SceneNameSet& out);

// The scene order list "xml/scenes.txt" (through the packages), one name a line, read at the first
// use and kept: a name's rank is the count of non-empty lines before its last line. A carriage
// return that ends a line is dropped; nothing else of a line is trimmed.
using SceneOrder = std::map<std::string, int>;
const SceneOrder& scene_order();
SceneOrder read_scene_order(const std::string& path); // empty when the file does not open
void set_scene_order(SceneOrder order);               // replaces the list read (tests, tools)
void set_scene_order(const std::vector<std::string>& names);
// The name of the lowest rank; names missing from the list rank after all listed ones (as
// 2147483647), ties in name order. Empty for no names.
std::string first_in_scene_order(const SceneNameSet& names);

} // namespace tovak::popcap_game::kr_engine
