#pragma once
// Per-scene facts that are costly to compute while playing: which objects lie under which others,
// and where each "change_scene" action of the scene leads. Read from one file per scene, computed by
// the engine for scenes without one, and saved with the game. Scenes are kept under their names in
// lower case, the form the scene files are found under, so every look-up finds what load_all read.
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tovak::io {
class IStream;
class OStream;
} // namespace tovak::io

namespace tovak::popcap_game::logic {
class BaseScene;
}

namespace tovak::popcap_game::kr_engine {

class ObjectsStaticData {
public:
    using Names = std::set<std::string>;
    struct SceneStaticData {
        std::map<std::string, Names> covers;
        std::map<std::string, std::string> change_scene_targets;
        bool operator==(const SceneStaticData&) const = default;
    };
    // The engine computes a live scene's covers from its objects' shapes; build_from_scene adds the
    // targets from the level data.
    using SceneBuilder = std::function<void(const logic::BaseScene&, SceneStaticData&)>;
    static SceneBuilder set_scene_builder(SceneBuilder builder);
    // The engine's tests over a live scene's objects.
    struct CoverTests {
        // The names of the scene's drawn objects that no visible, clickable object drawn after them covers.
        std::function<void(const logic::BaseScene&, Names&)> uncovered;
        // 1 when the named object is covered now, 0 when it is not, -1 when the scene has none of the name.
        std::function<int(const logic::BaseScene&, const std::string&)> covered_now;
        // Whether the named covering object shows: it exists and is visible, or it lies in a container
        // of the scene and is not one the container starts with out of view.
        std::function<bool(const logic::BaseScene&, const std::string&)> cover_shows;
    };
    static CoverTests set_cover_tests(CoverTests tests);

    static std::string file_path(const std::string& scene);
    static std::string key_of(const std::string& scene); // the name in lower case

    void load_all();
    void load_scene_file(const std::string& scene);
    bool save_scene_file(const std::string& scene);
    void build_from_scene(const logic::BaseScene& scene);
    void ensure_scene(const logic::BaseScene& scene);
    void add_uncovered_entry(const std::string& scene);
    // The stored target of the action path. With a conditions test, a path whose conditions do not
    // hold answers for its "else_actions/change_scene" instead.
    using ConditionsTest = std::function<bool(const std::string& path)>;
    bool change_scene_target(const std::string& path, const std::string& scene, std::string* target,
                             const ConditionsTest& conditions_hold = {}) const;
    // The scene's ports: its objects that own a recorded "change_scene" action, in name order, each
    // with its property path ("root/scenes/" + scene + "/objects/" + object) and the paths of those
    // actions in path order.
    struct ScenePort {
        std::string object, path;
        std::vector<std::string> actions;
        bool operator==(const ScenePort&) const = default;
    };
    std::vector<ScenePort> scene_ports(const std::string& scene) const;
    // Refreshes the uncovered set of a scene that has one.
    void record_uncovered(const logic::BaseScene& scene);
    bool is_covered(const std::string& object, const logic::BaseScene& scene) const;

    const SceneStaticData* find(const std::string& scene) const;
    const std::map<std::string, SceneStaticData>& scenes() const { return scenes_; }
    std::map<std::string, Names>& uncovered() { return uncovered_; }

    void save(io::OStream& out) const;
    void load(io::IStream& in);

private:
    std::map<std::string, SceneStaticData> scenes_;
    std::map<std::string, Names> uncovered_;
};

} // namespace tovak::popcap_game::kr_engine
