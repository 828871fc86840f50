// The hint search: the hinter in mode 11 over a scene of 500 objects (50 items by name under a list,
// 20 containers, the rest plain objects; nothing to hint, so every block walks them all) beside one
// walk over the same objects testing their visibility and cover (the peer); and a whole hint request
// (the zoom-out, then every mode here and through the exits) over 10 held scenes of 200 objects
// each, chained by exit rectangles, with nothing to hint anywhere.
#include "game/engine/base/data/EngineServices.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/core/scene/SceneLookups.h"
#include "game/engine/hints/HintProcedure.h"
#include "game/engine/objects/ContainerSceneObject.h"
#include "game/engine/objects/FindableItems.h"
#include "game/engine/objects/NecessaryObjectsByNameSceneObject.h"
#include "game/engine/objects/ObjectHitTests.h"
#include "game/engine/util/Lookups.h"
#include "game/logic/GameObjects.h"
#include "game/logic/GameSession.h"
#include "game/logic/ObjectsStaticData.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kr = tovak::popcap_game::kr_engine;
namespace logic = tovak::popcap_game::logic;

namespace {

class BenchGame : public logic::BaseGame, public kr::ActionGame, public kr::HintSceneSource {
public:
    void save(tovak::io::OStream&) const override {}
    void load(tovak::io::IStream&) override {}
    logic::ActionDispatcher* action_dispatcher() const override
    {
        return session() ? &session()->actions_dispatcher() : nullptr;
    }
    std::shared_ptr<kr::ActionScene> current_action_scene() const override { return current; }
    void defer_action(const kr::ActionPtr&) override {}
    bool has_global_mark(const std::string&) const override { return false; }
    int counter(const std::string&) const override { return 0; }
    std::shared_ptr<kr::KestrelRoadScene> held_scene(const std::string& name) const override
    {
        const auto found = held.find(name);
        return found == held.end() ? nullptr : found->second;
    }
    bool prestart_actions(const std::string&, Actions&) const override { return false; }
    const kr::ObjectsStaticData* objects_static_data() const override { return &static_data; }

    kr::ObjectsStaticData static_data; // the covers, made for every scene as a game makes them
    std::shared_ptr<kr::KestrelRoadScene> current;
    std::map<std::string, std::shared_ptr<kr::KestrelRoadScene>> held;
};

struct BenchHint : kr::BaseHintGameObject {
    void save(tovak::io::OStream&) const override {}
    void load(tovak::io::IStream&) override {}
    float charge() const override { return charge_; }
    void add_charge(float delta) override { charge_ = std::clamp(charge_ + delta, 0.0f, 1.0f); }
    float charge_time() const override { return 0; }
    bool button_concealed() const override { return false; }
    std::shared_ptr<tovak::popcap::Control> control() const override { return {}; }
    void show_hint_renderable(std::shared_ptr<tovak::popcap_game::BaseRenderable>, int, bool, bool) override {}
    bool hints_shown() const override { return false; }
    void remove_all_hints() override {}
    float direct_hint_price() const override { return 1; }
    void set_delayed_hint_scene(const std::string&) override {}
    bool has_hint_near(const tovak::math::Point2<int>&, int) const override { return false; }
    float charge_ = 1;
};

// `objects` objects: the first tenth items by name (not on the list), 20 closed containers, the
// rest plain objects, laid out on a grid.
void fill(kr::KestrelRoadScene& scene, int objects, bool with_list)
{
    if (with_list)
        scene.add_object(std::make_shared<kr::NecessaryObjectsByNameSceneObject>());
    for (int i = 0; i < objects; ++i) {
        const std::string name = scene.name() + "_" + std::to_string(i);
        std::shared_ptr<kr::MaterialSceneObject> object;
        if (i < objects / 10)
            object = std::make_shared<kr::ItemByNameSceneObject>(name, i);
        else if (i < objects / 10 + 20)
            object = std::make_shared<kr::ContainerSceneObject>(name, i);
        else
            object = std::make_shared<kr::MaterialSceneObject>(name, i);
        object->set_position(tovak::math::Point2<float>(float(i % 25 * 40), float(i / 25 * 30)));
        object->set_dimensions({30, 20});
        scene.add_object(object);
    }
}

struct World {
    explicit World(int scenes, int objects)
    {
        session.attach_game(game, 1);
        for (int i = 0; i < scenes; ++i) {
            auto scene = std::make_shared<kr::KestrelRoadScene>("scene" + std::to_string(i));
            fill(*scene, objects, i == 0);
            if (i + 1 < scenes) {
                auto exit = std::make_shared<kr::SceneExitRectsHolder::ExitRectData>();
                exit->name = "onwards";
                exit->target_scene = "scene" + std::to_string(i + 1);
                exit->dimensions = {50, 50};
                scene->exit_rects().exits()[exit->name] = exit;
            }
            if (i == 0) {
                game->add_game_object(scene);
                game->current = scene;
            } else {
                game->held[scene->name()] = scene;
            }
            all.push_back(scene);
        }
        kr::install_scene_cover_tests();
        for (const auto& scene : all)
            game->static_data.build_from_scene(*scene);
        game->add_game_object(hint);
    }
    ~World() { session.detach_game(); }

    logic::BaseGameSession session;
    std::shared_ptr<BenchGame> game = std::make_shared<BenchGame>();
    std::shared_ptr<BenchHint> hint = std::make_shared<BenchHint>();
    std::vector<std::shared_ptr<kr::KestrelRoadScene>> all;
};

void BM_FindHintMode11(benchmark::State& state)
{
    World world(1, 500);
    kr::Hinter hinter;
    for (auto _ : state)
        benchmark::DoNotOptimize(hinter.find_hint(*world.game->current, nullptr, kr::hint_modes::all));
}
BENCHMARK(BM_FindHintMode11);

// The peer: one walk over the scene's objects testing visibility and cover.
void BM_WalkVisibilityAndCover(benchmark::State& state)
{
    World world(1, 500);
    kr::KestrelRoadScene& scene = *world.game->current;
    for (auto _ : state) {
        std::vector<std::shared_ptr<kr::MaterialSceneObject>> objects;
        kr::collect_renderable_objects(scene, objects);
        const auto drawn = kr::drawn_material_objects(scene);
        int shown = 0;
        for (const auto& object : objects)
            shown += object->is_visible() && kr::is_not_covered(drawn, *object);
        benchmark::DoNotOptimize(shown);
    }
}
BENCHMARK(BM_WalkVisibilityAndCover);

void BM_GiveHintOverTenScenes(benchmark::State& state)
{
    World world(10, 200);
    kr::HintProcedure procedure(world.hint.get());
    procedure.set_hinter(std::make_shared<kr::Hinter>());
    for (auto _ : state) {
        procedure.give_hint(); // the zoom-out
        benchmark::DoNotOptimize(procedure.give_hint());
    }
}
BENCHMARK(BM_GiveHintOverTenScenes)->Unit(benchmark::kMillisecond);

} // namespace
