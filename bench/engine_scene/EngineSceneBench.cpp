// Saving and loading a game of engine scenes through the session: 30 scenes of 200 material objects
// each (every object also in the scene's deep-level index), beside a tree of 5 050 plain objects in
// plain scenes, the game layer's own load, as the peer.
#include "BenchFolder.h"
#include "tests/support/engine/scene/SceneTestObjects.h"

#include "game/logic/GameSession.h"
#include "game/logic/User.h"

#include "tovak/Paths.h"

#include <benchmark/benchmark.h>

#include <filesystem>

using namespace tovak::popcap_game::logic;

namespace {

// The record is the bare name with no version before it, so save and load must change together.
class Item : public BaseSceneObject {
public:
    void save(tovak::io::OStream& out) const override { out.write_string(name); }
    void load(tovak::io::IStream& in) override { in.read_string(name); }
    const char* class_name() const override { return "class bench::EngineItem"; }
    std::string name;
};

class Scene : public BaseScene {
public:
    using BaseScene::BaseScene;
    const char* class_name() const override { return "class bench::EnginePlainScene"; }
};

class Game : public BaseGame, public tovak::popcap_game::kr_engine::SlotNamed {
public:
    const char* class_name() const override { return "class bench::EngineGame"; }
    const std::string& slot_name() const override { return slot; }
    // BM_Load asks for the slot "bench" by literal, and both trees use this class, so this text
    // must match it.
    std::string slot = "bench";
};

// The names repeat the class_name() texts above; a class renamed in one place must be renamed in
// the other.
tovak::Factory<Item> item_factory("class bench::EngineItem");
tovak::Factory<Scene> scene_factory("class bench::EnginePlainScene");
tovak::Factory<Game> game_factory("class bench::EngineGame");

std::shared_ptr<Game> engine_game()
{
    auto game = std::make_shared<Game>();
    for (int s = 0; s < 30; ++s) {
        auto scene = std::make_shared<tovak::popcap_game::kr_engine::KestrelRoadScene>("scene_" + std::to_string(s));
        // The deep levels run from 0 to 16 and start again: object_16 gets 16 and object_17 gets
        // 0. Neighbours in the order added thus differ in level, and each level is shared by 11 or
        // 12 objects.
        for (int o = 0; o < 200; ++o)
            scene->add_object(std::make_shared<scenetest::Material>("object_" + std::to_string(o), o % 17));
        // Called by hand once the scene has its 200 objects, before the game takes it.
        scene->added();
        game->add_game_object(scene);
    }
    return game;
}

std::shared_ptr<Game> peer_game()
{
    auto game = std::make_shared<Game>();
    // 50 scenes with 100 items each are 5 000 items, and the scenes themselves bring the tree to 5
    // 050 objects.
    for (int s = 0; s < 50; ++s) {
        auto scene = std::make_shared<Scene>("scene_" + std::to_string(s));
        for (int o = 0; o < 100; ++o) {
            auto item = std::make_shared<Item>();
            item->name = "object_" + std::to_string(o);
            scene->add_object(item);
        }
        game->add_game_object(scene);
    }
    return game;
}

std::string bench_folder() { return benchsupport::scratch_folder() + "/velmora_engine_scene_bench"; }

// The maker is a template argument, so one body serves both trees and each pair is registered from
// the same code with its own readable name.
template <std::shared_ptr<Game> (*Make)()>
void BM_Save(benchmark::State& state)
{
    tovak::popcap_game::kr_engine::KestrelRoadGameSession session(bench_folder());
    auto user = std::make_shared<User>(u"Bench", "1");
    // Made once outside the loop; each iteration saves the same game over again.
    auto game = Make();
    for (auto _ : state)
        if (!session.save_game(game, user, false))
            state.SkipWithError("save failed");
    std::filesystem::remove_all(bench_folder());
}

template <std::shared_ptr<Game> (*Make)()>
void BM_Load(benchmark::State& state)
{
    tovak::popcap_game::kr_engine::KestrelRoadGameSession session(bench_folder());
    auto user = std::make_shared<User>(u"Bench", "1");
    // Stays alive through the loop, as its object count is what each loaded game is measured
    // against.
    auto made = Make();
    session.save_game(made, user, false);
    for (auto _ : state) {
        auto game = session.load_game("bench", user, false);
        // A load that gives a game with fewer or more game objects than were saved counts as
        // failed, as does a null one.
        if (!game || game->game_objects_count() != made->game_objects_count())
            state.SkipWithError("load failed");
    }
    // All four benchmarks use the same folder, so each one removes it and the next starts with no
    // saves.
    std::filesystem::remove_all(bench_folder());
}

BENCHMARK_TEMPLATE(BM_Save, engine_game)->Name("BM_SaveEngineScenes")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Load, engine_game)->Name("BM_LoadEngineScenes")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Save, peer_game)->Name("BM_SavePeerTree")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Load, peer_game)->Name("BM_LoadPeerTree")->Unit(benchmark::kMillisecond);

} // namespace
