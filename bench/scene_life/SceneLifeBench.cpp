// One update of an attached engine scene of 200 objects holding 500 delayed actions (none due), its
// sub-managers, its mini-game step and its zoom blocks raised on the bus, beside the game layer's
// own scene update of the same 200 objects, the peer. And the engine game's switch on the main
// thread between two visited scenes of 200 objects each (nothing loaded, no group manager), beside
// the game layer's exchange of the same two scenes among its objects, the peer. Each pair checks
// that both ends leave the same objects attached. And the objects' static data learning the covers
// of one such scene, as a scene without its file does when it first starts.
#include "tests/support/engine/scene/SceneTestObjects.h"

#include "game/engine/base/data/EngineServices.h"
#include "game/engine/core/game/KestrelRoadGame.h"
#include "game/engine/objects/ObjectHitTests.h"
#include "game/logic/ActionNames.h"
#include "game/logic/GameSession.h"
#include "game/logic/ObjectsStaticData.h"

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

// The filled objects of the scene, when the game holds the scene; else 0.
size_t held_objects(const BaseGame& game, const BaseScene& scene)
{
    bool held = false;
    for (size_t i = 0; i < game.game_objects_count(); ++i)
        held |= game.game_object_at(unsigned(i)).get() == &scene;
    size_t count = 0;
    for (size_t i = 0; held && i < scene.objects_count(); ++i)
        if (std::dynamic_pointer_cast<scenetest::Material>(scene.object_at(unsigned(i))))
            ++count;
    return count;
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
    if (held_objects(*game, *scene) != 200)
        state.SkipWithError("the scene lost its objects");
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

class SwitchGame : public kr::KestrelRoadGame {
public:
    ScenePtr new_scene(const std::string& name) override
    {
        auto scene = std::make_shared<kr::KestrelRoadScene>(name);
        fill(*scene);
        return scene;
    }
};

void change_to(BaseGameSession& session, const char* name)
{
    tovak::popcap_game::NamedProperties change(tovak::BasicStrDup(std::string("change_scene")));
    change.set_text(tovak::BasicStrDup(std::string("name")), name);
    change.set_text(tovak::BasicStrDup(std::string("start_new")), "false");
    session.actions_dispatcher().dispatch(CustomActionEvent(change));
}

void EngineSceneSwitch(benchmark::State& state)
{
    kr::KestrelRoadGameSession session;
    auto game = std::make_shared<SwitchGame>();
    game->set_autosave_on_scene_change(false);
    session.attach_game(game, false);
    game->select_start_scene("hall");
    game->update(0);
    change_to(session, "attic");
    game->update(0);
    bool to_hall = true;
    for (auto _ : state) {
        change_to(session, to_hall ? "hall" : "attic");
        game->update(0);
        to_hall = !to_hall;
    }
    const auto current = game->current_scene();
    if (!current || current->name() != (to_hall ? "attic" : "hall") || held_objects(*game, *current) != 200)
        state.SkipWithError("the switch did not leave the other scene current with its objects");
    session.detach_game();
}
BENCHMARK(EngineSceneSwitch)->Unit(benchmark::kMicrosecond);

void PeerSceneSwitch(benchmark::State& state)
{
    BaseGameSession session;
    auto game = std::make_shared<Game>();
    session.attach_game(game, 0);
    std::shared_ptr<BaseScene> scenes[2] = {std::make_shared<PlainScene>("hall"),
                                            std::make_shared<PlainScene>("attic")};
    for (const auto& scene : scenes)
        fill(*scene);
    game->add_game_object(scenes[0]);
    size_t current = 0;
    for (auto _ : state) {
        game->remove_game_object(scenes[current].get());
        current = 1 - current;
        game->add_game_object(scenes[current]);
        game->update(0);
    }
    if (held_objects(*game, *scenes[current]) != 200 || held_objects(*game, *scenes[1 - current]) != 0)
        state.SkipWithError("the peer did not leave the other scene current with its objects");
    session.detach_game();
}
BENCHMARK(PeerSceneSwitch)->Unit(benchmark::kMicrosecond);

// The 200 objects have empty boxes at one corner, so each one covers every object drawn before it.
void SceneCovers(benchmark::State& state)
{
    BaseGameSession session;
    auto game = std::make_shared<Game>();
    session.attach_game(game, 0);
    auto scene = std::make_shared<kr::KestrelRoadScene>("hall");
    fill(*scene);
    game->add_game_object(scene);
    scene->update(0);
    kr::install_scene_cover_tests();
    kr::ObjectsStaticData data;
    for (auto _ : state)
        data.build_from_scene(*scene);
    size_t pairs = 0;
    for (const auto& [covered, by] : data.find("hall")->covers)
        pairs += by.size();
    if (pairs != 200 * 199 / 2)
        state.SkipWithError("the covers are not those of 200 stacked objects");
    session.detach_game();
}
BENCHMARK(SceneCovers)->Unit(benchmark::kMicrosecond);

} // namespace
