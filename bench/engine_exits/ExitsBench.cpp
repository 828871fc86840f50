// The exit under the pointer over a scene of 30 exits (a 6 by 5 grid of 100 by 80 areas with gaps),
// for points that hit an exit, points in the gaps, and the same with the conditions cache.
#include "game/engine/support/SceneExitRectsHolder.h"

#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

#include <benchmark/benchmark.h>

#include <sstream>
#include <string>
#include <vector>

using tovak::popcap_game::kr_engine::SceneExitRectsHolder;

namespace {

// A saved block of the grid's exits, named "exit_00" to "exit_29".
std::string grid_block()
{
    std::stringbuf buf;
    tovak::io::OStream out(&buf);
    out.write_i32_le(0);
    out.write_i32_le(30);
    for (int i = 0; i < 30; ++i) {
        const std::string name = "exit_" + std::string(i < 10 ? "0" : "") + std::to_string(i);
        out.write_string(name);
        out.write_i32_le(2);
        for (const char* text : {"attic", "fade", "default", "exit_scene_up"})
            out.write_string(text);
        for (int v : {(i % 6) * 150, (i / 6) * 120, 100, 80, 0, 0})
            out.write_i32_le(v);
        out.write_i32_le(0);
        tovak::popcap_game::write_named_properties(
            out, tovak::popcap_game::NamedProperties(tovak::BasicStrDup(std::string("condition"))));
        out.write_i32_le(INT32_MAX);
    }
    return buf.str();
}

void load(SceneExitRectsHolder& exits)
{
    std::stringbuf buf(grid_block());
    tovak::io::IStream in(&buf);
    exits.load(in);
}

void exit_at(benchmark::State& state, bool hits, bool cache)
{
    SceneExitRectsHolder exits(nullptr);
    load(exits);
    std::vector<tovak::math::Point2<int>> points;
    for (int i = 0; i < 64; ++i) {
        const int col = (i * 7) % 6, row = (i * 5) % 5;
        points.emplace_back(col * 150 + (hits ? 50 : 120), row * 120 + (hits ? 40 : 100));
    }
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(exits.exit_at(points[i++ & 63], cache, true));
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}

} // namespace

BENCHMARK_CAPTURE(exit_at, hits, true, false)->Iterations(100000);
BENCHMARK_CAPTURE(exit_at, gaps, false, false)->Iterations(100000);
BENCHMARK_CAPTURE(exit_at, hits_cached, true, true)->Iterations(100000);
