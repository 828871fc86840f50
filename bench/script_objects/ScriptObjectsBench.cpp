// What a frame of scene scripts costs: 100 script scene objects, each with a script whose "on_update"
// counts its time and a controller moving an object of its own, beside 100 plain binding calls of
// the same Lua function on instances of the same class (the peer). Both are checked to count the
// same time before they are timed.
#include "game/engine/objects/RenderableSceneObject.h"
#include "game/engine/scripting/EngineScriptRegistration.h"
#include "game/engine/scripting/LuaSceneScriptWrapper.h"
#include "game/engine/scripting/LuaScriptSceneObject.h"
#include "game/scripting/BaseScriptRegistration.h"
#include "game/scripting/ScriptHost.h"

#include <benchmark/benchmark.h>
#include <luabind/luabind.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace kr = tovak::popcap_game::kr_engine;

namespace {

// Builds one Lua state holding the Ticker class, then count script objects, moved objects and peer
// instances, all in a single static Frame that main and the three benchmarks share. Ticker's
// on_update is reached by three routes: through the object's update, through its script wrapper,
// and as a direct luabind call on a peer. main drives all three a few times and compares the
// accumulated times before timing starts; the benchmarks then go on advancing the same instances.
constexpr int count = 100;
constexpr float frame = 1.0f / 60;

// A luabind class derived from another must call the base __init itself. time starts at 0 because
// adding to a nil field would raise a Lua error.
const char* ticker = R"(
class 'Ticker' (Script)
function Ticker:__init() Script.__init(self) self.time = 0 end
function Ticker:on_update(elapsed) self.time = self.time + elapsed end
)";

struct Frame {
    Frame()
    {
        tovak::popcap_game::create_script_state();
        L = tovak::popcap_game::lua_state();
        tovak::popcap_game::register_script_base_classes(L);
        kr::register_script_game_classes(L);
        // Ticker names Script as its base, so this text can run only after the classes are
        // registered.
        if (!tovak::popcap_game::run_script_text(ticker)) {
            std::fprintf(stderr, "the bench script failed\n");
            std::exit(1);
        }
        for (int i = 0; i < count; ++i) {
            auto object = std::make_shared<kr::LuaScriptSceneObject>("ticker_" + std::to_string(i), "Ticker");
            object->attach();
            object->start();
            auto moved = std::make_shared<kr::RenderableSceneObject>("moved_" + std::to_string(i), 0);
            if (!object->script()) {
                std::fprintf(stderr, "no script was made\n");
                std::exit(1);
            }
            object->script()->create_controller(moved)->move(tovak::math::Point2<float>(float(i), 500), 1e6f);
            objects.push_back(object);
            moved_objects.push_back(moved);
            // Calling the class from C++ constructs an instance, as Ticker() does in Lua. Peer i
            // is later compared with object i, so the vectors must be filled in step.
            peers.push_back(luabind::call_function<luabind::object>(luabind::globals(L)["Ticker"]));
        }
        // Looked up once here, so peer_frame pays for the call but not for finding the function.
        // It comes from the class, so the instance has to be passed as self.
        on_update = luabind::globals(L)["Ticker"]["on_update"];
    }
    void objects_frame()
    {
        for (const auto& object : objects)
            object->update(frame);
    }
    // The script calls alone, without the objects and their controllers: where the frame's time goes.
    void wrapper_calls()
    {
        for (const auto& object : objects)
            object->script_wrapper()->on_update(frame);
    }
    void peer_frame()
    {
        for (const luabind::object& peer : peers)
            luabind::call_function<void>(on_update, peer, frame);
    }
    double time_of(const luabind::object& instance) const { return luabind::object_cast<double>(instance["time"]); }

    lua_State* L = nullptr;
    std::vector<std::shared_ptr<kr::LuaScriptSceneObject>> objects;
    std::vector<std::shared_ptr<kr::RenderableSceneObject>> moved_objects;
    std::vector<luabind::object> peers;
    luabind::object on_update;
};

Frame& bench_frame()
{
    // Built on the first call, which main makes, so the set-up falls outside the timings.
    static Frame f;
    return f;
}

void BM_ScriptSceneObjectsFrame(benchmark::State& state)
{
    for (auto _ : state)
        bench_frame().objects_frame();
}
BENCHMARK(BM_ScriptSceneObjectsFrame)->Unit(benchmark::kMicrosecond);

void BM_ScriptWrapperCallsOnly(benchmark::State& state)
{
    for (auto _ : state)
        bench_frame().wrapper_calls();
}
BENCHMARK(BM_ScriptWrapperCallsOnly)->Unit(benchmark::kMicrosecond);

void BM_PlainBindingCallsFrame(benchmark::State& state)
{
    for (auto _ : state)
        bench_frame().peer_frame();
}
BENCHMARK(BM_PlainBindingCallsFrame)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    Frame& f = bench_frame();
    // A round updates each script twice, once through its object and once through its wrapper, so
    // the peers need two frames to keep level. Three rounds make 6 calls of 1/60 s, about 0.1 s on
    // both sides.
    for (int i = 0; i < 3; ++i) {
        f.objects_frame();
        f.wrapper_calls();
        f.peer_frame();
        f.peer_frame();
    }
    // The y check shows that the controllers ran as well, since their targets lie at y = 500.
    for (int i = 0; i < count; ++i)
        if (std::abs(f.time_of(f.objects[size_t(i)]->script()->script()) - f.time_of(f.peers[size_t(i)])) > 1e-9 ||
            f.moved_objects[size_t(i)]->position_f().y() <= 0) {
            std::fprintf(stderr, "the script objects and the peer disagree at %d\n", i);
            return 1;
        }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
