// The action bus under load and the saving and loading of a large game tree.
#include "BenchFolder.h"
#include "game/logic/GameSession.h"

#include "game/logic/User.h"
#include "tovak/Factory.h"
#include "tovak/File.h"
#include "tovak/Paths.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OFStream.h"
#include "tovak/io/OStream.h"

#include <benchmark/benchmark.h>

#include <filesystem>

using namespace tovak::popcap_game::logic;

namespace {

// 1 000 000 actions over 200 ids with 50 handlers in all.
void BM_Dispatch(benchmark::State& state)
{
    ActionDispatcher bus;
    std::vector<ActionId> ids;
    for (int i = 0; i < 200; ++i)
        ids.emplace_back("bench_action_" + std::to_string(i));
    uint64_t calls = 0;
    // Handlers go on ids 0, 4, 8 and so on up to 196, one each, so a quarter of the 200 ids have a
    // listener: the 1 000 000 dispatches of one iteration make 250 000 calls, and the others find
    // no handler.
    for (int h = 0; h < 50; ++h)
        bus.connect(ids[size_t(h * 4)], [&calls](const BaseAction&) { ++calls; });
    for (auto _ : state) {
        for (int i = 0; i < 1000000; ++i)
            bus.dispatch(BaseAction(ids[size_t(i % 200)]));
        benchmark::DoNotOptimize(calls);
    }
    // The flag multiplies the value by the iteration count and divides it by the time, so 1e6 has
    // to follow the inner loop's count if that changes.
    state.counters["actions/s"] = benchmark::Counter(1e6, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Dispatch)->Unit(benchmark::kMillisecond);

class Item : public BaseSceneObject {
public:
    void save(tovak::io::OStream& out) const override
    {
        // Load reads the version, the value and the name back in this same order, so the two
        // methods must change together.
        out.write_u32_le(0);
        out.write_u32_le(value);
        out.write_string(name);
    }
    void load(tovak::io::IStream& in) override
    {
        // The version is read only to step past its four bytes; without this, value would receive
        // the 0 that save writes first.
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

class Game : public BaseGame, public tovak::popcap_game::kr_engine::SlotNamed {
public:
    const char* class_name() const override { return "class bench::Game"; }
    const std::string& slot_name() const override { return slot; }
    std::string slot = "bench";
};

// Each string equals what class_name returns for the same type, and the pairs must stay in step.
// At namespace scope the three are constructed before a benchmark runs.
tovak::Factory<Item> item_factory("class bench::Item");
tovak::Factory<Scene> scene_factory("class bench::Scene");
tovak::Factory<Game> game_factory("class bench::Game");

std::shared_ptr<Game> big_game()
{
    auto game = std::make_shared<Game>();
    // BM_LoadGame expects 50 scenes, so this count and its check change together. Scene names are
    // unique, while object_0 to object_99 repeat in each scene.
    for (int s = 0; s < 50; ++s) {
        auto scene = std::make_shared<Scene>("scene_" + std::to_string(s));
        for (int o = 0; o < 100; ++o) {
            auto item = std::make_shared<Item>();
            item->value = uint32_t(o);
            item->name = "object_" + std::to_string(o);
            scene->add_object(item);
        }
        game->add_game_object(scene);
    }
    return game;
}

// Shared by the save, load and player list benchmarks; each deletes it at its end, so the next
// does not meet its files.
std::string bench_folder() { return benchsupport::scratch_folder() + "/velmora_game_logic_bench"; }

// 50 scenes of 100 objects: 5 050 objects in the tree.
void BM_SaveGame(benchmark::State& state)
{
    tovak::popcap_game::kr_engine::KestrelRoadGameSession session(bench_folder());
    auto user = std::make_shared<User>(u"Bench", "1");
    // Built once, before the timing, so the loop saves the same tree again and again.
    auto game = big_game();
    for (auto _ : state)
        if (!session.save_game(game, user, false))
            state.SkipWithError("save failed");
    std::filesystem::remove_all(bench_folder());
}
BENCHMARK(BM_SaveGame)->Unit(benchmark::kMillisecond);

void BM_LoadGame(benchmark::State& state)
{
    tovak::popcap_game::kr_engine::KestrelRoadGameSession session(bench_folder());
    auto user = std::make_shared<User>(u"Bench", "1");
    // Fills the slot for the timed loads: "bench" below is the name that Game::slot_name returns.
    session.save_game(big_game(), user, false);
    for (auto _ : state) {
        auto game = session.load_game("bench", user, false);
        if (!game || game->game_objects_count() != 50)
            state.SkipWithError("load failed");
    }
    std::filesystem::remove_all(bench_folder());
}
BENCHMARK(BM_LoadGame)->Unit(benchmark::kMillisecond);

} // namespace

// The player list of 1 000 players with their folders: the list read at construction, then one
// new player with its list write (through the temporary file, flushed to the disk).
void BM_UsersCreateOverThousand(benchmark::State& state)
{
    const std::string folder = bench_folder() + "/profiles";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::vector<UserEntry> entries;
    for (int n = 0; n < 1000; ++n) {
        // For n = 27 the name is "Player B7". Names repeat after 130 players (n = 130 gives
        // "Player A0", as n = 0 does), so only the folder id tells the entries apart.
        entries.push_back(
            {u"Player " + std::u16string(1, char16_t(u'A' + n % 26)) + char16_t(u'0' + n % 10), std::to_string(n)});
        std::filesystem::create_directories(folder + "/" + std::to_string(n));
    }
    {
        // The enclosing block destroys the stream before the finished list is copied below.
        tovak::io::OFStream out(folder + "/user_names.dat", tovak::file_write | tovak::file_create,
                                tovak::io::Stream::usual_mask);
        write_user_entries(out, entries);
    }
    const std::string list = folder + "/user_names.dat";
    // Lies outside the profiles folder and keeps the list of 1 000 players, from which each pass
    // is reset.
    const std::string pristine = bench_folder() + "/user_names.pristine";
    std::filesystem::copy_file(list, pristine);
    for (auto _ : state) {
        bool read = false;
        {
            // The list's background write ends with the list, before the clean-up below removes
            // the folder it writes into.
            Users users(folder);
            // The && order matters: the player is created only after the list proved whole with 1
            // 000 entries. Ids 0 to 999 are taken, so the new folder is expected to be "1000", the
            // one removed below.
            read = !users.list_damaged() && users.entries().size() == 1000 &&
                   users.create_user(u"Newcomer")->folder_id() == "1000";
        }
        if (!read) {
            state.SkipWithError("list not read");
            break; // the timer stops with the error: pausing it now would stop the program
        }
        state.PauseTiming();
        std::filesystem::remove_all(folder + "/1000");
        // Without this the next pass would read 1 001 entries and fail its check; the list already
        // exists, hence the overwrite option.
        std::filesystem::copy_file(pristine, list, std::filesystem::copy_options::overwrite_existing);
        state.ResumeTiming();
    }
    // The library may call this function several times while it settles the iteration count; a
    // pristine copy left behind would make the plain copy_file above throw.
    std::filesystem::remove_all(bench_folder());
}
BENCHMARK(BM_UsersCreateOverThousand)->Unit(benchmark::kMillisecond);
