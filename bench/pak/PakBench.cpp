// Opening and reading 10 000 small entries of a mounted archive, as resource loading does.
#include "BenchFolder.h"
#include "pak/PakWriter.h"
#include "paklib/PakApi.h"
#include "paklib/PakInterface.h"

#include "win32/FileSystem.h"
#include "win32/Folders.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Measures mounting archives and reading their entries through paklib::PakInterface, using
// archives that pakwriter generates in the scratch folder. The reading cases share fixtures that
// are built on first use and stay mounted for the life of the process, one plain and one
// scrambled. The mounting cases write an archive of their own and mount it with a new interface in
// each iteration. An archive that can't be written aborts the run, since no figure taken after
// that would mean anything.
constexpr int entry_count = 10000;

// Spreads the entries over 40 folders of 250 each: entry 57 becomes
// data\objects\scene17\object_57.xml.
std::string entry_name(int i)
{
    return "data\\objects\\scene" + std::to_string(i % 40) + "\\object_" + std::to_string(i) + ".xml";
}

struct Fixture {
    std::unique_ptr<paklib::PakInterface> pak;
    std::vector<std::string> names; // as callers spell them: lower case, "/" separators
};

Fixture& fixture(bool scrambled)
{
    static Fixture fixtures[2];
    // The flag is the index: 0 for plain, 1 for scrambled. Google Benchmark may call a case
    // several times while it settles the iteration count, and a mounted pak marks the fixture as
    // already built.
    Fixture& f = fixtures[scrambled];
    if (f.pak)
        return f;
    std::vector<pakwriter::PakSource> sources;
    for (int i = 0; i < entry_count; ++i) {
        pakwriter::PakSource s;
        s.name = entry_name(i);
        // Sizes run from 200 to 499 bytes, so any entry fits the 1024-byte buffer of the reading
        // case in a single read. One pass over all the entries is 3,485,000 bytes.
        s.data = std::string(200 + i % 300, char('a' + i % 26));
        sources.push_back(std::move(s));
        std::string n = entry_name(i);
        for (char& c : n)
            c = c == '\\' ? '/' : c;
        f.names.push_back(n);
    }
    const std::string path = benchsupport::scratch_folder() + "/pak_bench_" + (scrambled ? "s" : "p") + ".pak";
    std::string error;
    if (!pakwriter::write_archive(path, sources, scrambled, error))
        std::abort();
    f.pak = std::make_unique<paklib::PakInterface>();
    if (!f.pak->mount_archive(path))
        std::abort();
    // The path is deleted once the archive is mounted, so later reads can't count on opening it
    // again.
    win32::delete_file(path);
    return f;
}

// Opens, reads whole and closes every entry once per iteration, through the interface.
void BM_OpenReadEntries(benchmark::State& state)
{
    // Builds the fixture on the first call, before the loop, so writing and mounting are not
    // timed.
    Fixture& f = fixture(state.range(0) != 0);
    char buffer[1024];
    int64_t bytes = 0;
    for (auto _ : state) {
        for (const auto& name : f.names) {
            paklib::PakFile* file = f.pak->open_file(name, "rb");
            // With an element size of 1, the returned count is a number of bytes.
            bytes += int64_t(f.pak->read(buffer, 1, sizeof buffer, file));
            f.pak->close_file(file);
        }
    }
    state.SetItemsProcessed(state.iterations() * entry_count);
    state.SetBytesProcessed(bytes);
    state.SetLabel(state.range(0) ? "scrambled" : "plain");
}
BENCHMARK(BM_OpenReadEntries)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Line-by-line reading, as the XML and script readers do.
void BM_GetCharEntries(benchmark::State& state)
{
    Fixture& f = fixture(false);
    int64_t bytes = 0;
    for (auto _ : state) {
        for (const auto& name : f.names) {
            paklib::PakFile* file = f.pak->open_file(name, "rb");
            // A negative result ends the entry. With one call per byte, this case weighs the cost
            // of a call, where the one above weighs opening and copying.
            while (f.pak->get_char(file) >= 0)
                ++bytes;
            f.pak->close_file(file);
        }
    }
    state.SetItemsProcessed(state.iterations() * entry_count);
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_GetCharEntries)->Unit(benchmark::kMillisecond);

void BM_MountArchive(benchmark::State& state)
{
    std::vector<pakwriter::PakSource> sources;
    for (int i = 0; i < entry_count; ++i) {
        pakwriter::PakSource s;
        s.name = entry_name(i);
        s.data = std::string(300, 'x');
        sources.push_back(std::move(s));
    }
    const std::string path = benchsupport::scratch_folder() + "/pak_bench_mount.pak";
    std::string error;
    if (!pakwriter::write_archive(path, sources, false, error))
        std::abort();
    for (auto _ : state) {
        // A new interface in each pass means that the whole directory of entries is taken in
        // again; its construction and destruction are timed too.
        paklib::PakInterface pak;
        benchmark::DoNotOptimize(pak.mount_archive(path));
    }
    win32::delete_file(path);
    // Counts entries and not mounts, so the rate reads as entries mounted per second.
    state.SetItemsProcessed(state.iterations() * entry_count);
}
BENCHMARK(BM_MountArchive)->Unit(benchmark::kMillisecond);

// Mounting a 64 MiB archive and reading 4 KiB of it: the start-up cost of a large package.
void BM_MountLargeArchive(benchmark::State& state)
{
    std::vector<pakwriter::PakSource> sources(2);
    sources[0].name = "video\\intro.ogv";
    // 64 << 20 is 67,108,864 bytes. This entry only gives the archive its bulk; the loop reads the
    // small one that follows.
    sources[0].data = std::string(64 << 20, 'v');
    sources[1].name = "video\\credits.ogv";
    sources[1].data = std::string(4096, 'c');
    const std::string path = benchsupport::scratch_folder() + "/pak_bench_large.pak";
    std::string error;
    if (!pakwriter::write_archive(path, sources, state.range(0) != 0, error))
        std::abort();
    // Frees the 64 MiB source string before the timing starts.
    sources.clear();
    char buffer[4096];
    for (auto _ : state) {
        paklib::PakInterface pak;
        if (!pak.mount_archive(path))
            std::abort();
        paklib::PakFile* file = pak.open_file("video/credits.ogv", "rb");
        benchmark::DoNotOptimize(pak.read(buffer, 1, sizeof buffer, file));
        pak.close_file(file);
    }
    win32::delete_file(path);
    state.SetLabel(state.range(0) ? "scrambled" : "plain");
}
BENCHMARK(BM_MountLargeArchive)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
