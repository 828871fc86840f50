// Saving and loading the engine's game through the session: 30 visited scenes of 200 objects each
// (6 000 objects), beside the game-logic base's tree of 50 scenes of 100 objects (the peer, the same
// as the game-logic benchmark's). Both must stay well under one loading-screen frame.
#include "BenchFolder.h"
#include "game/engine/core/game/KestrelRoadGame.h"

#include "game/logic/GameSession.h"

#include "tovak/Factory.h"
#include "tovak/Paths.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"
#include "tovak/io/RefsPtrIo.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <sstream>

namespace {

using namespace tovak::popcap_game::logic;
using tovak::popcap_game::kr_engine::KestrelRoadGame;
using tovak::popcap_game::kr_engine::KestrelRoadGameSession;

// save and load must keep the same order and widths: a version word, the value, then the name. The
// version is read only to step past it.
class Item : public BaseSceneObject {
public:
    void save(tovak::io::OStream& out) const override
    {
        out.write_u32_le(0);
        out.write_u32_le(value);
        out.write_string(name);
    }
    void load(tovak::io::IStream& in) override
    {
        uint32_t version = 0;
        in.read_u32_le(version);
        in.read_u32_le(value);
        in.read_string(name);
    }
    const char* class_name() const override { return "class bench::Item"; }
    uint32_t value = 0;
    std::string name;
};

class Scene : public BaseScene {
public:
    using BaseScene::BaseScene;
    const char* class_name() const override { return "class bench::Scene"; }
};

class PeerGame : public BaseGame, public tovak::popcap_game::kr_engine::SlotNamed {
public:
    const char* class_name() const override { return "class bench::Game"; }
    const std::string& slot_name() const override { return slot; }
    // The slot that BM_PeerGameLoad asks the session for, so the two strings must stay equal.
    std::string slot = "peer";
};

// Each registered name repeats the class_name() text of its class; change both together.
tovak::Factory<Item> item_factory("class bench::Item");
tovak::Factory<Scene> scene_factory("class bench::Scene");
tovak::Factory<PeerGame> game_factory("class bench::Game");

// Object o gets value o and the name "object_" with its number. Both the engine's game and the
// peer fill their scenes here, so their objects have the same form and differ only in number.
std::shared_ptr<Scene> scene_of(const std::string& name, int objects)
{
    auto scene = std::make_shared<Scene>(name);
    for (int o = 0; o < objects; ++o) {
        auto item = std::make_shared<Item>();
        item->value = uint32_t(o);
        item->name = "object_" + std::to_string(o);
        scene->add_object(item);
    }
    return scene;
}

std::shared_ptr<PeerGame> peer_game()
{
    auto game = std::make_shared<PeerGame>();
    for (int s = 0; s < 50; ++s)
        game->add_game_object(scene_of("scene_" + std::to_string(s), 100));
    return game;
}

// Writes the bytes as they are, with no length before them; str() is the one that adds a length.
void raw(tovak::io::OStream& out, const std::string& bytes) { out.write(bytes.data(), bytes.size()); }
// Lowest byte first, each cast keeping only the low eight bits: 300 becomes 2C 01 00 00. The
// braces make a string of exactly these four characters, zeros included.
std::string u32(uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }
// The length comes first, so "bench" takes 4 + 5 = 9 bytes.
std::string str(const std::string& s) { return u32(uint32_t(s.size())) + s; }

// The engine's game with 30 visited, started scenes, the first of them current: its record is
// made by hand, as scenes enter a game only by switching or loading, and read once.
std::shared_ptr<KestrelRoadGame> engine_game()
{
    // The output stream is closed by its own block before reading starts, and the buffer keeps a
    // separate read position, so load begins at the first byte written.
    std::stringbuf buf;
    {
        tovak::io::OStream out(&buf);
        // The fields must come in exactly the order that KestrelRoadGame::load takes them. The
        // text "bench" matches the slot that BM_EngineGameLoad loads.
        raw(out, u32(14) + u32(0) + u32(0) + str("bench") + u32(1) + u32(0) + u32(0) + u32(0) + u32(0) + u32(0));
        // Keeps every scene alive until the record is complete, as the first one is saved a second
        // time after the loop through the same pointer.
        std::vector<std::shared_ptr<BaseScene>> scenes;
        raw(out, u32(30));
        for (int s = 0; s < 30; ++s) {
            char name[16];
            // Two digits give "scene_00" to "scene_29", 8 characters and the terminator, within
            // the 16 of the array.
            std::snprintf(name, sizeof name, "scene_%02d", s);
            scenes.push_back(scene_of(name, 200));
            out.write_string(name);
            tovak::io::save_shared_ptr(out, scenes.back());
            out.write_bool(true);
        }
        out.write_string(scenes.front()->name());
        tovak::io::save_shared_ptr(out, scenes.front());
        tovak::io::save_shared_ptr(out, std::shared_ptr<BaseScene>());
        // The explicit length is needed: built from the literal alone, the string would end at its
        // leading zero byte and the record would be two bytes short.
        raw(out, u32(0) + std::string("\0\1", 2) + u32(0) + u32(0) + u32(1) + u32(0) + u32(0) + u32(0) + u32(0) +
                     u32(0) + std::string(1, '\0'));
    }
    auto game = std::make_shared<KestrelRoadGame>();
    tovak::io::IStream in(&buf);
    game->load(in);
    // A stream that failed during load gives null, which both benchmark templates report instead
    // of timing a half-read game.
    return in.good() ? game : nullptr;
}

std::string bench_folder() { return benchsupport::scratch_folder() + "/velmora_engine_core_bench"; }

template <class Make>
void save_benchmark(benchmark::State& state, Make make)
{
    KestrelRoadGameSession session(bench_folder());
    auto user = std::make_shared<User>(u"Bench", "1");
    // The game is built before the loop, so only save_game is timed.
    std::shared_ptr<BaseGame> game = make();
    if (!game)
        state.SkipWithError("no game");
    // The null test comes first, so a missing game is never passed to the session.
    for (auto _ : state)
        if (!game || !session.save_game(game, user, false))
            state.SkipWithError("save failed");
    std::filesystem::remove_all(bench_folder());
}

template <class Make>
void load_benchmark(benchmark::State& state, Make make, const std::string& slot, size_t objects)
{
    KestrelRoadGameSession session(bench_folder());
    auto user = std::make_shared<User>(u"Bench", "1");
    // The game is saved once, untimed, and every iteration then loads that same save. The slot
    // argument must be the name under which the made game is saved.
    std::shared_ptr<BaseGame> made = make();
    if (!made || !session.save_game(made, user, false))
        state.SkipWithError("save failed");
    for (auto _ : state) {
        auto game = session.load_game(slot, user, false);
        if (!game)
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(game);
    }
    // A label taken from the caller, 30 * 200 = 6000 or 50 * 100 = 5000; the loaded objects are
    // not counted.
    state.counters["objects"] = double(objects);
    std::filesystem::remove_all(bench_folder());
}

void BM_EngineGameSave(benchmark::State& state) { save_benchmark(state, engine_game); }
void BM_EngineGameLoad(benchmark::State& state) { load_benchmark(state, engine_game, "bench", 30 * 200); }
void BM_PeerGameSave(benchmark::State& state) { save_benchmark(state, peer_game); }
void BM_PeerGameLoad(benchmark::State& state) { load_benchmark(state, peer_game, "peer", 50 * 100); }

BENCHMARK(BM_EngineGameSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineGameLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeerGameSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeerGameLoad)->Unit(benchmark::kMillisecond);

} // namespace
