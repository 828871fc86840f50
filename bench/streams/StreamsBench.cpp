// Writing and reading an object stream file of 100 000 small shared objects.
#include "BenchFolder.h"
#include "tovak/Factory.h"
#include "tovak/FilePlacement.h"
#include "tovak/Paths.h"
#include "tovak/io/IFStream.h"
#include "tovak/io/OFStream.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Times writing object_count Small objects to a stream file and loading them back. The file starts
// with the count, which BM_ReadObjects uses to know how many objects to ask for. save and load
// must handle id and weight in the same order and widths, since neither writes anything to tell
// the fields apart.
struct Small : tovak::io::Object {
    int32_t id = 0;
    float weight = 0;
    void save(tovak::io::OStream& out) const override
    {
        out.write_i32_le(id);
        out.write_f32_le(weight);
    }
    void load(tovak::io::IStream& in) override
    {
        in.read_i32_le(id);
        in.read_f32_le(weight);
    }
    const char* class_name() const override { return "class tovak::bench::Small"; }
};

// Carries the same string that class_name() returns; change the two together.
tovak::Factory<Small> small_factory("class tovak::bench::Small");

constexpr int object_count = 100000;

std::string bench_path() { return benchsupport::scratch_folder() + "/streams_bench.stream"; }

void write_stream(const std::vector<Small>& objects, const std::string& path)
{
    // The stream is local, so every timed write includes opening the file and finishing with it.
    tovak::io::OFStream out(path, tovak::file_write | tovak::file_create, tovak::io::Stream::usual_mask);
    out.write_i32_le(object_count);
    for (const Small& s : objects)
        out.save_object(&s);
}

void BM_WriteObjects(benchmark::State& state)
{
    std::vector<Small> objects(object_count);
    for (int i = 0; i < object_count; ++i)
        objects[i].id = i;
    const std::string path = bench_path();
    for (auto _ : state)
        write_stream(objects, path);
    state.SetItemsProcessed(state.iterations() * object_count);
}
BENCHMARK(BM_WriteObjects)->Unit(benchmark::kMillisecond);

void BM_ReadObjects(benchmark::State& state)
{
    std::vector<Small> objects(object_count);
    const std::string path = bench_path();
    // Writes its own file, so this benchmark also works when a filter leaves out BM_WriteObjects.
    write_stream(objects, path);
    for (auto _ : state) {
        tovak::io::IFStream in(path, 0, tovak::io::Stream::usual_mask);
        int32_t count = 0;
        in.read_i32_le(count);
        // Owns the loaded objects and goes out of scope inside the loop, so freeing them is timed
        // along with loading.
        std::vector<std::unique_ptr<tovak::io::Object>> loaded;
        loaded.reserve(count);
        for (int32_t i = 0; i < count; ++i)
            loaded.emplace_back(in.load_object());
        benchmark::DoNotOptimize(loaded.data());
    }
    state.SetItemsProcessed(state.iterations() * object_count);
    tovak::delete_file(path);
}
BENCHMARK(BM_ReadObjects)->Unit(benchmark::kMillisecond);

} // namespace
