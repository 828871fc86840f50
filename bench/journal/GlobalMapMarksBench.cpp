// The global map's marks when it opens, over 40 made scenes: 20 on the map (each with a door to the
// next, a hidden-object entrance every fourth) and 20 off it (each leading to an unmade side room,
// actions waiting for every other one), the off-map ones hanging from the map's scenes.
#include <benchmark/benchmark.h>

#include "game/engine/objects/MaterialSceneObject.h"
#include "game/engine/support/SceneExitRectsHolder.h"
#include "game/play/journal/GlobalMapMarks.h"
#include "game/play/journal/GlobalMapWalk.h"

#include "support/engine/life/LifeWorld.h"

#include <filesystem>
#include <map>
#include <string>

namespace kr = tovak::popcap_game::kr_engine;
using tovak::BasicStrDup;
using tovak::popcap_game::NamedProperties;

namespace {

// Builds a chain of map scenes and side scenes in a directory of its own and times
// kr::find_scene_marks over them. The constructor writes the map's pictures and layer positions as
// files, has them parsed into map, and fills the tables made, links and queued. The overrides of
// kr::MapWalkGame answer the search from those tables, so its input stays the same from one
// iteration to the next. The working directory is process-wide: it points into w.dir while the
// object lives and goes back to previous when it is destroyed, so two of these must not overlap.
struct Scenes : kr::MapWalkGame {
    Scenes() : w(std::make_shared<kr::KestrelRoadScene>("p0"))
    {
        std::filesystem::current_path(w.dir.path());
        std::string positions = "<root>";
        for (int i = 0; i < 20; ++i) {
            const std::string name = "p" + std::to_string(i);
            testsupport::write_file(w.dir.file("data/gui/global_map/bench/ch/" + name + ".png"), "");
            // Each scene becomes one element, 40 further right than the last: p3 gives position
            // "120; 100" and a container holding the item p3.
            positions += "<" + name + " position=\"" + std::to_string(i * 40) + "; 100\"><container items=\"" + name +
                         "\"/></" + name + ">";
        }
        testsupport::write_file(w.dir.file("data/gui/global_map/bench/ch/layer_positions.xml"), positions + "</root>");
        map = std::make_unique<kr::GlobalMapResourcesParser>("bench");

        w.enter();
        // The hall already is the scene p0, so it goes in before the loop, which would otherwise
        // make a second p0.
        made["p0"] = w.hall;
        for (int i = 0; i < 20; ++i) {
            const std::string on = "p" + std::to_string(i), off = "s" + std::to_string(i);
            for (const std::string& name : {on, off})
                if (!made.count(name)) {
                    made[name] = std::make_shared<kr::KestrelRoadScene>(name);
                    w.game->add_game_object(made[name]);
                }
            // The links run one way along the chain, p0 to p1 up to p18 to p19; the last scene
            // links to its side scene alone.
            if (i + 1 < 20)
                links[on].insert("p" + std::to_string(i + 1));
            links[on].insert(off);
            auto door = std::make_shared<kr::MaterialSceneObject>("door", 1);
            made[on]->add_object(door);
            // True for i = 0, 4, 8, 12 and 16, which makes five entrances.
            if (i % 4 == 0)
                door->set_blink_type("hos");
            auto exit = std::make_shared<kr::SceneExitRectsHolder::ExitRectData>();
            exit->name = "side";
            // No room name is ever put into made, so created_scene returns null for these targets.
            exit->target_scene = "room" + std::to_string(i);
            exit->dimensions = {10, 10};
            made[off]->exit_rects().exits()[exit->name] = exit;
            if (i % 2 == 0)
                queued[off] = {std::make_shared<NamedProperties>(BasicStrDup(std::string("show_object")))};
        }
    }
    ~Scenes() override { std::filesystem::current_path(previous); }

    std::shared_ptr<kr::KestrelRoadScene> current_scene() const override { return w.hall; }
    std::shared_ptr<kr::KestrelRoadScene> created_scene(const std::string& name) const override
    {
        const auto found = made.find(name);
        return found == made.end() ? nullptr : found->second;
    }
    std::vector<std::shared_ptr<kr::KestrelRoadScene>> created_scenes() const override
    {
        std::vector<std::shared_ptr<kr::KestrelRoadScene>> scenes;
        // The map is sorted by text, so p10 comes before p2.
        for (const auto& [name, scene] : made)
            scenes.push_back(scene);
        return scenes;
    }
    bool queued_actions(const std::string& scene, kr::ActionList& out) const override
    {
        const auto found = queued.find(scene);
        if (found == queued.end())
            return false;
        // A copy goes out and the table keeps its list; when nothing is queued, out is left as it
        // was.
        out = found->second;
        return true;
    }
    const kr::SceneLinks& scene_links() const override { return links; }
    const kr::ObjectsStaticData* static_data() const override { return nullptr; }
    void run_queued_actions(const std::shared_ptr<kr::KestrelRoadScene>&) override {}
    void run_actions(const kr::ActionList&, kr::KestrelRoadScene&) override {}

    // Initialised before the constructor's body changes the directory, so it holds the one to
    // return to.
    std::filesystem::path previous = std::filesystem::current_path();
    lifetest::LifeWorld w;
    std::unique_ptr<kr::GlobalMapResourcesParser> map;
    std::map<std::string, std::shared_ptr<kr::KestrelRoadScene>> made;
    kr::SceneLinks links;
    std::map<std::string, kr::ActionList> queued;
};

void BM_GlobalMapMarksOf40Scenes(benchmark::State& state)
{
    Scenes scenes;
    size_t reasons = 0;
    for (auto _ : state) {
        const kr::GlobalMapMarks marks = kr::find_scene_marks(scenes, *scenes.map, "p0");
        // Overwritten each time, so the counter shows one search's marks and not a sum.
        reasons = marks.scene_reasons.size() + marks.hos_scenes.size();
        benchmark::DoNotOptimize(reasons);
    }
    state.counters["marks"] = double(reasons);
}
BENCHMARK(BM_GlobalMapMarksOf40Scenes)->Unit(benchmark::kMicrosecond);

} // namespace
