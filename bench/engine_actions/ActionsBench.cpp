// Reading action lists with templates, and running actions guarded by two cached conditions beside
// bare dispatches of the same records.
#include "BenchFolder.h"
#include "game/engine/actions/ActionLists.h"
#include "game/logic/GameSession.h"
#include "game/logic/GameStat.h"

#include "properties/popcap/PropertyManagerSelecter.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

using namespace tovak::popcap_game;
using namespace tovak::popcap_game::kr_engine;

namespace {

// The fixed answers steer the runner: nothing is postponed or refused as already run, and has_mark
// says yes to every key, so "have_marks" with keys "a; b" finds both. same_output stops a
// benchmark that hears nothing, so changed answers must still let the guarded action through.
struct BenchScene : logic::BaseScene, ActionScene {
    BenchScene() : BaseScene("hall") {}
    const std::string& scene_name() const override { return name(); }
    // A cross-cast from the logic owner to the ActionGame side; it works because BenchGame derives
    // from both, and gives null for an owner that is not an ActionGame.
    ActionGame* owner_game() const override { return dynamic_cast<ActionGame*>(owner()); }
    bool postpone_for_zoom_out(const ActionPtr&) override { return false; }
    bool record_executed_once(const NamedProperties&) override { return true; }
    void add_delayed_action(const NamedProperties&, float) override {}
    DelegateGuard push_action_delegate(ActionScene&) override { return {}; }
    std::optional<bool> has_mark(const std::string&) const override { return true; }
};

struct BenchGame : logic::BaseGame, ActionGame {
    // Hands out the session's own dispatcher, the same one the benchmarks connect to, so actions
    // sent through the runner and bare ones reach the same listeners. It dereferences session(),
    // so the game must be attached first.
    logic::ActionDispatcher* action_dispatcher() const override { return &session()->actions_dispatcher(); }
    std::shared_ptr<ActionScene> current_action_scene() const override { return scene; }
    void defer_action(const ActionPtr&) override {}
    bool has_global_mark(const std::string&) const override { return false; }
    // Any counter reads 3, against the count="1" that the "run" list gives its "counter_value"
    // condition.
    int counter(const std::string&) const override { return 3; }
    std::shared_ptr<BenchScene> scene;
};

// The constructor writes the XML files, registers them and attaches the game; the destructor
// undoes this. It also replaces the process-wide PropertyManagerSelecter instance, so two of these
// must not live at once.
struct World {
    std::filesystem::path folder = std::filesystem::path(benchsupport::scratch_folder()) / "velmora_actions_bench";
    std::shared_ptr<tovak::popcap::PropertyManagerSelecter> selecter =
        std::make_shared<tovak::popcap::PropertyManagerSelecter>();
    logic::BaseGameSession session;
    std::shared_ptr<BenchGame> game = std::make_shared<BenchGame>();

    World()
    {
        std::filesystem::create_directories(folder);
        write("templates.xml", R"(<root><templates><action action_delay="0"/>
            <actions><show_object show_time="0.25"/></actions></templates></root>)");
        std::string level = "<root><scenes><hall><lists>";
        // Builds lists l0 to l999. Each names its ten entries in the "actions" attribute and then
        // holds one child node per name, such as show_object_3 with name="o3".
        for (int l = 0; l < 1000; ++l) {
            level += "<l" + std::to_string(l) + " actions=\"";
            // The separator goes before every entry but the first, giving
            // "show_object_0;show_object_1" and so on, with no empty entry at either end.
            for (int e = 0; e < 10; ++e)
                level += (e ? ";show_object_" : "show_object_") + std::to_string(e);
            level += "\">";
            for (int e = 0; e < 10; ++e)
                level += "<show_object_" + std::to_string(e) + " name=\"o" + std::to_string(e) + "\"/>";
            level += "</l" + std::to_string(l) + ">";
        }
        // A single action with both conditions inside its own node; BM_RunActions and
        // BM_BareDispatch read this list and repeat its one record.
        level += "</lists><run actions=\"show_object\"><show_object name=\"o\"><conditions "
                 "conditions=\"have_marks; counter_value\"><have_marks keys=\"a; b\"/>"
                 "<counter_value counter_name=\"n\" count=\"1\"/></conditions></show_object></run>";
        level += "</hall></scenes></root>";
        write("hall.xml", level);
        tovak::popcap::PropertyManagerSelecter::set_instance(selecter);
        selecter->set_read_only_all();
        selecter->add(tovak::popcap::templates_property_manager_id, (folder / "templates.xml").string());
        // The key "hall" must stay equal to the one in entries() and in the read_actions calls.
        selecter->add("hall", (folder / "hall.xml").string());
        session.attach_game(game, true);
        game->scene = std::make_shared<BenchScene>();
        // The game holds the scene twice, as a game object and in the field that
        // current_action_scene() returns.
        game->add_game_object(game->scene);
    }
    ~World()
    {
        // The members are still alive in this body, so the game leaves the session before either
        // is destroyed, and the global instance is cleared before the selecter goes.
        session.detach_game();
        tovak::popcap::PropertyManagerSelecter::set_instance(nullptr);
        std::filesystem::remove_all(folder);
    }
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before the selecter is given its path.
    void write(const char* name, const std::string& text) { std::ofstream(folder / name) << text; }
    // Each step of the lookup is dereferenced directly, so the path must name an existing node
    // with an "actions" attribute.
    std::string entries(const std::string& path)
    {
        return selecter->manager("hall")->find(path)->find_property("actions")->value().str();
    }
};

World& world()
{
    // Built on the first call and shared by all three benchmarks, each of which calls it before
    // its timed loop, so the setup is not measured.
    static World w;
    return w;
}

// 1 000 lists of 10 entries with templates.
void BM_ReadLists(benchmark::State& state)
{
    World& w = world();
    std::vector<std::string> texts;
    // The attribute texts are fetched beforehand; the timed part is the reading of entries, plus
    // building each list's path string.
    for (int l = 0; l < 1000; ++l)
        texts.push_back(w.entries("root/scenes/hall/lists/l" + std::to_string(l)));
    for (auto _ : state) {
        ActionList list;
        for (int l = 0; l < 1000; ++l) {
            read_actions(texts[size_t(l)], "root/scenes/hall/lists/l" + std::to_string(l), "hall", list);
            benchmark::DoNotOptimize(list.data());
        }
    }
    // 1 000 lists of 10 entries make 10 000 per iteration; the flag multiplies that by the
    // iterations and divides by the time.
    state.counters["entries/s"] = benchmark::Counter(10000, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ReadLists)->Unit(benchmark::kMillisecond);

// The records heard as "custom_action" when the list runs through the runner, and when its records
// are dispatched bare.
std::vector<NamedProperties> heard_records(const ActionList& list, bool runner)
{
    World& w = world();
    std::vector<NamedProperties> heard;
    logic::ActionDispatcher& bus = w.session.actions_dispatcher();
    // The cast relies on the id: what is dispatched here as "custom_action" is a
    // CustomActionEvent. The properties are stored by value, as the event itself lasts only for
    // the dispatch.
    const int c = bus.connect(logic::ActionId("custom_action"), [&heard](const logic::BaseAction& a) {
        heard.push_back(static_cast<const logic::CustomActionEvent&>(a).properties);
    });
    if (runner)
        run_action_list(list, w.game->scene.get());
    else
        for (const ActionPtr& record : list)
            bus.dispatch(logic::CustomActionEvent(*record));
    // The listener holds a reference to the local vector, so it must be gone before the function
    // returns.
    bus.disconnect(c);
    return heard;
}

// Both peers give the same records, or the benchmark stops.
bool same_output(benchmark::State& state, const ActionList& list)
{
    const std::vector<NamedProperties> run = heard_records(list, true), bare = heard_records(list, false);
    // Two empty results would compare equal, for instance if a condition turned every action away,
    // so an empty run counts as a failure.
    bool same = run.size() == bare.size() && !run.empty();
    for (size_t i = 0; same && i < run.size(); ++i)
        same = run[i].name == bare[i].name && run[i].values == bare[i].values;
    // SkipWithError only marks the benchmark; the callers must leave on the false result.
    if (!same)
        state.SkipWithError("the runner and the bare dispatch heard different records");
    return same;
}

// 100 000 actions, each with "have_marks" and "counter_value" evaluated from cached holders.
void BM_RunActions(benchmark::State& state)
{
    World& w = world();
    ActionList one;
    read_actions(w.entries("root/scenes/hall/run"), "root/scenes/hall/run", "hall", one);
    if (!same_output(state, ActionList(3, one.front())))
        return;
    // All 100 entries point to the same record, and with so many runs of the list an iteration
    // makes 100 * 1 000 = 100 000 actions.
    ActionList list(100, one.front());
    uint64_t heard = 0;
    const int c = w.session.actions_dispatcher().connect(logic::ActionId("custom_action"),
                                                         [&heard](const logic::BaseAction&) { ++heard; });
    for (auto _ : state)
        for (int i = 0; i < 1000; ++i)
            run_action_list(list, w.game->scene.get());
    benchmark::DoNotOptimize(heard);
    w.session.actions_dispatcher().disconnect(c);
    state.counters["actions/s"] = benchmark::Counter(100000, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_RunActions)->Unit(benchmark::kMillisecond);

// The same records fired bare: a copy of the record dispatched as "custom_action".
void BM_BareDispatch(benchmark::State& state)
{
    World& w = world();
    ActionList one;
    read_actions(w.entries("root/scenes/hall/run"), "root/scenes/hall/run", "hall", one);
    if (!same_output(state, ActionList(3, one.front())))
        return;
    uint64_t heard = 0;
    logic::ActionDispatcher& bus = w.session.actions_dispatcher();
    const int c = bus.connect(logic::ActionId("custom_action"), [&heard](const logic::BaseAction&) { ++heard; });
    // One flat loop matches the 100 000 actions of BM_RunActions, so the two rates compare
    // directly. Building the event from the record is part of the timed work.
    for (auto _ : state)
        for (int i = 0; i < 100000; ++i)
            bus.dispatch(tovak::popcap_game::logic::CustomActionEvent(*one.front()));
    benchmark::DoNotOptimize(heard);
    bus.disconnect(c);
    state.counters["actions/s"] = benchmark::Counter(100000, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_BareDispatch)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
