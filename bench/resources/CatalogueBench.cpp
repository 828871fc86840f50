// Catalogues a tree of 5 000 resource files as the game resources do at start-up, and loads 500
// PNG pictures of 256 x 256 through the loading threads with 1, 2, 4 and 8 threads.
#include "resources/DataPathReplacer.h"
#include "resources/GameResources.h"
#include "resources/Group.h"
#include "resources/GroupResourceManager.h"
#include "resources/ResourceImage.h"
#include "resources/ResourceLookup.h"

#include "sexy/ImageLib.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

using tovak::BasicStrDup;
using namespace tovak::resources;
namespace fs = std::filesystem;

// Measures two start-up costs of the resource manager on generated files: cataloguing a folder
// tree, and loading pictures on its threads. Both benchmarks first call data_root, which builds
// the tree once and makes it the current folder, so the relative "data" paths resolve there. Each
// then publishes its own manager through set_group_resource_manager, because neither GameResources
// nor get_image_resource is handed one, and unpublishes it before the manager is released.
constexpr int folder_count = 50;
constexpr int files_per_folder = 100; // 5 000 files
constexpr int picture_count = 500;
constexpr int picture_side = 256;

// The probe grants whatever is asked for, so 64 GiB and unlimited blocks keep memory out of the
// timings. The product is computed in 64 bits because block is, so a large grant does not wrap at
// 4 GiB.
MemoryMeter unlimited()
{
    MemoryMeter m;
    m.total_physical = [] { return std::optional<uint64_t>(64ull << 30); };
    m.probe = [](uint32_t count, uint64_t block) { return count * block; };
    return m;
}

// The data tree, made once below the temporary folder and used as the current folder.
const fs::path& data_root()
{
    // The static initialiser runs on the first call only, so whichever benchmark comes first pays
    // for writing the files, before its timed loop.
    static const fs::path root = [] {
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        const fs::path base = fs::temp_directory_path() / ("velmora_catalogue_bench_" + std::to_string(stamp));
        fs::remove_all(base);
        for (int f = 0; f < folder_count; ++f) {
            const fs::path folder = base / "data" / "gui" / ("folder" + std::to_string(f));
            fs::create_directories(folder);
            for (int i = 0; i < files_per_folder; ++i) {
                // The test for 10 comes first, so item30 becomes .a3d_ although 3 divides it too.
                // Of 100 files, 10 are .a3d_, 30 are .jpg and 60 are .png.
                const char* extension = i % 10 == 0 ? ".a3d_" : i % 3 == 0 ? ".jpg" : ".png";
                std::ofstream(folder / ("item" + std::to_string(i) + extension)) << "x";
            }
        }
        const fs::path pictures = base / "data" / "load";
        fs::create_directories(pictures);
        uint32_t seed = 12345;
        ImageLib::Image picture;
        picture.Create(picture_side, picture_side);
        for (int p = 0; p < picture_count; ++p) {
            for (int i = 0; i < picture_side * picture_side; ++i) {
                seed = seed * 1664525u + 1013904223u;
                // Smooth gradients with a little noise, as drawn art compresses.
                const uint32_t x = uint32_t(i % picture_side), y = uint32_t(i / picture_side);
                // Adding p to the column shifts the red gradient, so neighbouring pictures differ.
                // The noise is the top three bits of the seed, 0 to 7, in blue.
                picture.GetBits()[i] = 0xFF000000u | ((x + p) & 0xFF) << 16 | ((y * 2) & 0xFF) << 8 | (seed >> 29);
            }
            ImageLib::write_png((pictures / ("p" + std::to_string(p) + ".png")).string(), picture);
        }
        fs::current_path(base);
        return base;
    }();
    // Removes the tree when the program ends.
    static const struct Cleanup {
        // The cleanup object is constructed after root and so destroyed before it, which keeps
        // root valid here. The current folder moves out first, since some systems refuse to remove
        // a folder in use, and the error_code overloads keep exceptions out of the destructor.
        ~Cleanup()
        {
            std::error_code ignored;
            fs::current_path(root.parent_path(), ignored);
            fs::remove_all(root, ignored);
        }
    } cleanup;
    return root;
}

void BM_CatalogueTree(benchmark::State& state)
{
    data_root();
    GroupResourceManager grm(unlimited());
    // As the application sets it up without language and quality folders: the plain data folder,
    // then the common root, so the tree is walked twice.
    auto data = std::make_shared<tovak::popcap::DataPathReplacer>("data");
    grm.add_path_localizer(data);
    grm.set_thread_count(0);
    grm.start("", "", 2);
    tovak::popcap::set_group_resource_manager(&grm);
    size_t found = 0;
    for (auto _ : state) {
        // Built anew inside the timed loop, so no iteration finds the table of the one before. Its
        // destruction is timed as well.
        tovak::popcap_game::GameResources resources("data", "data_en", "fonts", "gui", "sounds");
        resources.set_group("folder7", true);
        resources.load_descriptions();
        found = resources.gui_loader().table().size();
    }
    tovak::popcap::set_group_resource_manager(nullptr);
    grm.release_all();
    // The expected 5 000 are the files below data/gui; the 500 pictures lie in data/load.
    if (found != size_t(folder_count * files_per_folder))
        state.SkipWithError("unexpected number of descriptions");
    state.SetItemsProcessed(state.iterations() * folder_count * files_per_folder);
    state.counters["files_per_s"] =
        benchmark::Counter(double(folder_count * files_per_folder), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_CatalogueTree)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadPictures(benchmark::State& state)
{
    data_root();
    const uint32_t threads = static_cast<uint32_t>(state.range(0));
    for (auto _ : state) {
        // The clock stops while a new manager is made and filled, so that pictures loaded in one
        // iteration cannot shorten the next.
        state.PauseTiming();
        auto grm = std::make_unique<GroupResourceManager>(unlimited());
        grm->register_loader(Sexy::image_type_name(), std::make_shared<Sexy::ResourceImageLoader>());
        grm->set_thread_count(threads);
        grm->start("", "", 2);
        tovak::popcap::set_group_resource_manager(grm.get());
        Group level(BasicStrDup("level"));
        // The paths leave out .png, and the check after the wait looks up data/load/p0 in the same
        // form.
        for (int p = 0; p < picture_count; ++p)
            level.add_resource(Sexy::image_type_name(), BasicStrDup("data/load/p" + std::to_string(p)),
                               BasicStrDup(""));
        grm->publish_group(level);
        state.ResumeTiming();

        grm->wait_for(BasicStrDup("level"));
        grm->flush_waits();
        while (!grm->is_waiting_done())
            std::this_thread::yield();

        state.PauseTiming();
        if (!grm->is_group_loaded(BasicStrDup("level")) || !Sexy::get_image_resource("data/load/p0", ""))
            state.SkipWithError("pictures not loaded");
        // The global pointer is cleared before reset, so it never points to a destroyed manager.
        tovak::popcap::set_group_resource_manager(nullptr);
        grm.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * picture_count);
    state.counters["pictures_per_s"] =
        benchmark::Counter(double(picture_count), benchmark::Counter::kIsIterationInvariantRate);
}
// Wall time is used because the work is spread over other threads, which the main thread's CPU
// time would not show.
BENCHMARK(BM_LoadPictures)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
