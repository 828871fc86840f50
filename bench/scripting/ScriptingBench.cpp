// Script values through the value stream, and cached property reads beside a Lua table's field.
#include "game/scripting/BaseScriptRegistration.h"
#include "game/scripting/LuaIOStreamWrapper.h"
#include "game/scripting/LuaProperties.h"
#include "game/scripting/ScriptHost.h"
#include "game/scripting/WayGraph.h"

#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>
#include <luabind/luabind.hpp>

#include <sstream>

using namespace tovak::popcap_game;

namespace {

lua_State* state()
{
    create_script_state();
    lua_State* L = lua_state();
    register_script_base_classes(L);
    return L;
}

void run(lua_State* L, const char* chunk)
{
    if (luaL_dostring(L, chunk) != 0) {
        fprintf(stderr, "%s\n", lua_tostring(L, -1));
        lua_pop(L, 1);
    }
}

// 10 000 mixed values (numbers, strings, positions, colours) saved and read back.
void BM_ValueStream(benchmark::State& bench)
{
    lua_State* L = state();
    run(L, "values = {} for i = 1, 2500 do values[#values + 1] = i * 0.5 values[#values + 1] = 'text' .. i "
           "values[#values + 1] = Position(i, -i) values[#values + 1] = Color(i % 256, 2, 3) end");
    for (auto _ : bench) {
        std::stringbuf buf;
        {
            tovak::io::OStream out(&buf);
            LuaIOStreamWrapper stream(out, L);
            luabind::globals(L)["stream"] = &stream;
            run(L, "for i = 1, #values do stream:save(values[i]) end");
        }
        {
            tovak::io::IStream in(&buf);
            LuaIOStreamWrapper stream(in, L);
            luabind::globals(L)["stream"] = &stream;
            run(L, "for i = 1, #values do local v = stream:load() end");
        }
        luabind::globals(L)["stream"] = luabind::nil;
    }
}
BENCHMARK(BM_ValueStream)->Unit(benchmark::kMillisecond);

// The floor under the value stream: 20 000 bound calls of the stream that do nothing.
void BM_StreamCallOnly(benchmark::State& bench)
{
    lua_State* L = state();
    std::stringbuf buf;
    tovak::io::OStream out(&buf);
    LuaIOStreamWrapper stream(out, L);
    luabind::globals(L)["stream"] = &stream;
    for (auto _ : bench)
        run(L, "for i = 1, 20000 do local v = stream:loading() end");
    luabind::globals(L)["stream"] = luabind::nil;
}
BENCHMARK(BM_StreamCallOnly)->Unit(benchmark::kMillisecond);

// 1 000 000 cached number reads from a script.
void BM_CachedNumber(benchmark::State& bench)
{
    lua_State* L = state();
    LuaProperties props("root/bench", "");
    luabind::globals(L)["props"] = &props;
    for (auto _ : bench)
        run(L, "local s = 0 for i = 1, 1000000 do s = s + props:number('speed', 1) end");
    luabind::globals(L)["props"] = luabind::nil;
}
BENCHMARK(BM_CachedNumber)->Unit(benchmark::kMillisecond);

// The peer: 1 000 000 reads of a Lua table's field.
void BM_TableField(benchmark::State& bench)
{
    lua_State* L = state();
    run(L, "bench_table = {speed = 1}");
    for (auto _ : bench)
        run(L, "local s = 0 for i = 1, 1000000 do s = s + bench_table.speed end");
}
BENCHMARK(BM_TableField)->Unit(benchmark::kMillisecond);

// A grid of 20 x 10 way nodes linked to their right and lower neighbours; the way between opposite
// corners.
WayGraph grid()
{
    WayGraph graph;
    for (uint32_t id = 0; id < 200; ++id) {
        graph.add_node(id);
        if (id % 20 != 19)
            graph.link(id, id + 1, 1.0f);
        if (id + 20 < 200)
            graph.link(id, id + 20, 1.0f);
    }
    return graph;
}

void BM_FindWay(benchmark::State& bench)
{
    const WayGraph graph = grid();
    std::vector<uint32_t> way;
    for (auto _ : bench)
        benchmark::DoNotOptimize(graph.find_way(0, 199, way));
}
BENCHMARK(BM_FindWay)->Unit(benchmark::kMicrosecond);

// Again from the same start with the table kept: only the walk back.
void BM_FindWayKept(benchmark::State& bench)
{
    const WayGraph graph = grid();
    std::vector<uint32_t> way;
    WayTable table;
    graph.find_way(0, 199, way, &table);
    for (auto _ : bench)
        benchmark::DoNotOptimize(graph.find_way(0, 199, way, &table));
}
BENCHMARK(BM_FindWayKept)->Unit(benchmark::kMicrosecond);

} // namespace
