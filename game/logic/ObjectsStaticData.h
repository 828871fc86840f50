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
    // The engine computes a live scene's entry (covers from the shapes, targets from the level data).
    using SceneBuilder = std::function<void(const logic::BaseScene&, SceneStaticData&)>;
    static void set_scene_builder(SceneBuilder builder);
    // What the engine tells of a live scene's objects for the uncovered records.
    struct CoverQueries {
        // The scene's renderable objects in draw order.
        std::function<std::vector<std::string>(const logic::BaseScene&)> draw_order;
        // Whether the object is covered now by a visible, clickable object drawn after it; empty
        // when the scene has no object of the name.
        std::function<std::optional<bool>(const logic::BaseScene&, const std::string&)> covered_now;
        // The covering object exists and shows: its own visible flag, or it lies in a container of
        // the scene and is not one of its initially hidden items.
        std::function<bool(const logic::BaseScene&, const std::string&)> covering_shown;
    };
    static void set_cover_queries(CoverQueries queries);

    static std::string file_path(const std::string& scene);
    static std::string key_of(const std::string& scene); // the name in lower case

    void load_all();
    void load_scene_file(const std::string& scene);
    bool save_scene_file(const std::string& scene);
    void build_from_scene(const logic::BaseScene& scene);
    void ensure_scene(const logic::BaseScene& scene);
    void add_uncovered_entry(const std::string& scene);
    // Refreshes the uncovered set of a scene that has one: the objects no later clickable object covers.
    void record_uncovered(const logic::BaseScene& scene);
    bool is_covered(const std::string& object, const logic::BaseScene& scene) const;
    // Without conditions to test: the stored target of the action path.
    bool change_scene_target(const std::string& path, const std::string& scene, std::string* target) const;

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
