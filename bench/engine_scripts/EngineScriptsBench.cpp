// What scripts cost a frame: 100 script controllers moving 100 scene objects, stepped by their
// script, beside the same moves computed in place (the peer); and 10 000 calls of "Scene" and
// "Object" members from Lua, beside the same calls on Lua tables with Lua methods (the peer). Both
// pairs are checked to give the same results before they are timed.
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/objects/RenderableSceneObject.h"
#include "game/engine/scripting/EngineScriptRegistration.h"
#include "game/engine/scripting/LuaSceneScriptWrapper.h"
#include "game/scripting/BaseScriptRegistration.h"
#include "game/scripting/ScriptHost.h"

#include <benchmark/benchmark.h>
#include <luabind/luabind.hpp>
#include <luabind/std_shared_ptr_converter.hpp>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace kr = tovak::popcap_game::kr_engine;
using Point = tovak::math::Point2<float>;

namespace {

constexpr int objects = 100;
// The length of one frame in seconds at 60 frames a second.
constexpr float frame = 1.0f / 60;

// For object 10 the move goes from start (10, 20) to target (100, 470).
Point target(int i) { return Point(float(10 * i), float(500 - 3 * i)); }
Point start(int i) { return Point(float(i), float(2 * i)); }

// Returns new objects on each call, so the controllers and the peer move separate sets from the
// same starting points.
std::vector<std::shared_ptr<kr::RenderableSceneObject>> make_objects()
{
    std::vector<std::shared_ptr<kr::RenderableSceneObject>> made;
    for (int i = 0; i < objects; ++i) {
        made.push_back(std::make_shared<kr::RenderableSceneObject>("object_" + std::to_string(i), 0));
        made.back()->set_position(start(i));
    }
    return made;
}

// The script's frame over its controllers, each moving its object over 10 s.
struct Controlled {
    Controlled()
    {
        // The index is worked out from the element's address, which needs the loop variable to be
        // a reference into the vector; a copy would give a meaningless difference.
        for (const auto& o : items)
            script.create_controller(o)->move(target(int(&o - &items[0])), 10);
    }
    std::vector<std::shared_ptr<kr::RenderableSceneObject>> items = make_objects();
    // Given an empty Lua object, so the frame's work comes from the controllers and not from a
    // script's own functions. Declared after the items, which are therefore still alive when it is
    // destroyed.
    kr::LuaSceneScriptWrapper script{luabind::object()};
};

// The same moves computed in place: the fraction of the clock, the point between start and target.
struct InPlace {
    // The fraction is capped at 1, so objects stay at their targets after 10 s. At a clock of 0.5
    // s it is 0.05, which puts object 10 at x = 10 + 90 * 0.05 = 14.5 and y = 20 + 450 * 0.05 =
    // 42.5.
    void step(float elapsed)
    {
        clock += elapsed;
        const float f = std::min(clock / 10, 1.0f);
        for (int i = 0; i < objects; ++i) {
            const Point a = start(i), b = target(i);
            items[size_t(i)]->set_position(Point(a.x() + (b.x() - a.x()) * f, a.y() + (b.y() - a.y()) * f));
        }
    }
    std::vector<std::shared_ptr<kr::RenderableSceneObject>> items = make_objects();
    float clock = 0;
};

// Runs both for 30 frames, half a second of the 10 s move, and ends the program if any coordinate
// differs by more than 0.001. The margin allows for rounding, as the two need not compute in the
// same order.
void check_moves()
{
    Controlled c;
    InPlace p;
    for (int s = 0; s < 30; ++s) {
        c.script.update(frame);
        p.step(frame);
    }
    for (int i = 0; i < objects; ++i)
        if (std::abs(c.items[size_t(i)]->position_f().x() - p.items[size_t(i)]->position_f().x()) > 1e-3f ||
            std::abs(c.items[size_t(i)]->position_f().y() - p.items[size_t(i)]->position_f().y()) > 1e-3f) {
            std::fprintf(stderr, "the controllers and the peer disagree at object %d\n", i);
            std::exit(1);
        }
}

void BM_ScriptControllersFrame(benchmark::State& state)
{
    Controlled c;
    // With steps of 1/60000 s the 10 s move lasts about 600 000 iterations.
    for (auto _ : state)
        c.script.update(frame / 1000); // stays inside the keys
    benchmark::DoNotOptimize(c.items.front()->position_f());
}
BENCHMARK(BM_ScriptControllersFrame)->Unit(benchmark::kMicrosecond);

void BM_InPlaceMovesFrame(benchmark::State& state)
{
    InPlace p;
    for (auto _ : state)
        p.step(frame / 1000);
    benchmark::DoNotOptimize(p.items.front()->position_f());
}
BENCHMARK(BM_InPlaceMovesFrame)->Unit(benchmark::kMicrosecond);

// Each turn makes four member calls. On the peer tables it adds 3 for "key" and 4 for "hall", and
// nothing for the mark, as marks is empty; 100 turns give 700. The tables use the same method
// names as the bound classes, so one function drives both.
const char* calls = R"(
function member_calls(scene, o, n)
    local sum = 0
    for i = 1, n do
        o:set_position(3, 4)
        sum = sum + #o:name() + #scene:name()
        if scene:have_mark('x') then sum = sum + 1 end
    end
    return sum
end
peer_scene = { scene_name = 'hall', marks = {} }
function peer_scene:name() return self.scene_name end
function peer_scene:have_mark(m) return self.marks[m] == true end
peer_object = { object_name = 'key', x = 0, y = 0 }
function peer_object:set_position(x, y) self.x = x self.y = y end
function peer_object:name() return self.object_name end
)";

struct Members {
    // The order matters: the state must exist before its pointer is fetched, and the classes are
    // registered on that pointer. The scene and the object are member initializers, so they are
    // made before the script state.
    Members()
    {
        tovak::popcap_game::create_script_state();
        L = tovak::popcap_game::lua_state();
        tovak::popcap_game::register_script_base_classes(L);
        kr::register_script_game_classes(L);
        if (!tovak::popcap_game::run_script_text(calls)) {
            std::fprintf(stderr, "the bench script failed\n");
            std::exit(1);
        }
    }
    double bound(int n)
    {
        // Passes the scene's wrapper by address and the object as a shared pointer; both belong to
        // this struct and outlive the call.
        return luabind::call_function<double>(luabind::globals(L)["member_calls"], &scene.script_wrapper(), object, n);
    }
    double peer(int n)
    {
        const luabind::object g = luabind::globals(L);
        return luabind::call_function<double>(g["member_calls"], g["peer_scene"], g["peer_object"], n);
    }
    lua_State* L = nullptr;
    kr::KestrelRoadScene scene{"hall"};
    std::shared_ptr<kr::RenderableSceneObject> object = std::make_shared<kr::RenderableSceneObject>("key", 0);
};

Members& members()
{
    // First reached from main's comparison, so the script state is set up before any timing.
    static Members m;
    return m;
}

void BM_BoundMemberCalls(benchmark::State& state)
{
    // 2 500 turns of four calls each; the peer runs the same number.
    for (auto _ : state)
        benchmark::DoNotOptimize(members().bound(2500)); // 10 000 member calls
}
BENCHMARK(BM_BoundMemberCalls)->Unit(benchmark::kMicrosecond);

void BM_LuaTableCalls(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(members().peer(2500));
}
BENCHMARK(BM_LuaTableCalls)->Unit(benchmark::kMicrosecond);

} // namespace

// A hand-written main in place of the library's macro, so that both comparisons run before any
// benchmark. check_moves ends the process itself on a mismatch.
int main(int argc, char** argv)
{
    check_moves();
    // The exact comparison is sound because both sums are built from small whole numbers, which a
    // double holds without rounding.
    if (members().bound(100) != members().peer(100)) {
        std::fprintf(stderr, "the bound members and the peer disagree\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
