// One update of an attached engine scene of 200 objects holding 500 delayed actions (none due), its
// sub-managers, its mini-game step and its zoom blocks raised on the bus, beside the game layer's
// own scene update of the same 200 objects, the peer.
#include "tests/support/engine/scene/SceneTestObjects.h"

#include "game/engine/core/data/EngineServices.h"
#include "game/logic/GameSession.h"

#include <benchmark/benchmark.h>

using namespace tovak::popcap_game::logic;
namespace kr = tovak::popcap_game::kr_engine;

namespace {

class Game : public BaseGame, public kr::ActionGame {
public:
    void save(tovak::io::OStream&) const override {}
    void load(tovak::io::IStream&) override {}
    ActionDispatcher* action_dispatcher() const override
    {
        return session() ? &session()->actions_dispatcher() : nullptr;
    }
    std::shared_ptr<kr::ActionScene> current_action_scene() const override { return nullptr; }
    void defer_action(const kr::ActionPtr&) override {}
    bool has_global_mark(const std::string&) const override { return false; }
    int counter(const std::string&) const override { return 0; }
};

class PlainScene : public BaseScene {
public:
    using BaseScene::BaseScene;
    void save(tovak::io::OStream&) const override {}
    void load(tovak::io::IStream&) override {}
};

template <class Scene>
void fill(Scene& scene)
{
    for (int o = 0; o < 200; ++o)
        scene.add_object(std::make_shared<scenetest::Material>("object_" + std::to_string(o), o % 17));
}

void EngineSceneUpdate(benchmark::State& state)
{
    BaseGameSession session;
    auto game = std::make_shared<Game>();
    session.attach_game(game, 0);
    auto scene = std::make_shared<kr::KestrelRoadScene>("hall");
    fill(*scene);
    game->add_game_object(scene);
    for (int a = 0; a < 500; ++a)
        scene->add_delayed_action(tovak::popcap_game::NamedProperties(), 1e9f + static_cast<float>(a));
    scene->update(0);
    for (auto _ : state)
        scene->update(0.016f);
    session.detach_game();
}
BENCHMARK(EngineSceneUpdate);

void PeerSceneUpdate(benchmark::State& state)
{
    PlainScene scene("hall");
    fill(scene);
    scene.attach();
    scene.update(0);
    for (auto _ : state)
        scene.update(0.016f);
}
BENCHMARK(PeerSceneUpdate);

} // namespace
