// The object in hand released over its use-on targets: a held 200 x 200 picture over 50 material
// targets of 100 x 100 (the overlap sampled every 8th pixel), beside the peer: the same overlap walk
// over the same pictures done directly, which must pick the same target. And the trim and glue of a
// 1280 x 768 scene of 200 picture objects (190 plain images, a quarter of them reaching off the
// screen, and 10 material blockers), beside the peer: writing the pictures that trim and glue wrote,
// alone, which must give the same files byte for byte.
#include <benchmark/benchmark.h>

#include "game/engine/objects/MaterialSceneObject.h"
#include "game/engine/objects/ObjectInHandSceneObject.h"
#include "game/engine/objects/ObjectMaintenance.h"
#include "game/engine/support/TimeParts.h"
#include "game/render/ImagePixels.h"

#include "support/engine/objects/ObjectsHarness.h"

#include "media/ExtendedMemoryImage.h"
#include "sexy/ImageLib.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace objectstest;

namespace {

// Times two engine operations against hand-written equivalents, on scenes built from generated
// XML. UseOn and Maintained are the fixtures: each starts a Harness on its XML, registers a
// generated picture under each object's name and then starts the objects. The use-on pair shares
// crossed_directly, which is both the check before timing and the peer's timed work. The trim and
// glue pair works through paths relative to the current directory, so a Maintained has to be
// alive, with its folder entered, while those files are read or written.
constexpr int W = 1280, H = 768;

// Paints an ellipse that touches the picture's edges and leaves zero outside it, so two boxes can
// meet without their painted pixels meeting. In a 100 x 100 picture the corner (0, 0) gives 1 + 1
// = 2 and stays zero, while the centre gives 0 and is painted. The XOR varies the colour per
// pixel; at 200 x 200 its largest value is 199 * 3 + 199 = 796, so it changes the low ten bits and
// leaves alpha alone.
std::shared_ptr<Sexy::ExtendedMemoryImage> picture(int w, int h, uint32_t argb)
{
    auto out = std::make_shared<Sexy::ExtendedMemoryImage>();
    out->Create(w, h);
    uint32_t* bits = out->get_bits();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float dx = x - w / 2.0f, dy = y - h / 2.0f;
            bits[y * w + x] =
                dx * dx * 4 / float(w * w) + dy * dy * 4 / float(h * h) < 1 ? argb ^ uint32_t(x * 3 + y) : 0u;
        }
    out->bits_changed();
    return out;
}

// --- the release -------------------------------------------------------------------------------

struct UseOn {
    std::unique_ptr<Harness> h;
    std::shared_ptr<ObjectInHandSceneObject> key;
    std::vector<std::shared_ptr<MaterialSceneObject>> targets;

    UseOn()
    {
        std::string names, entries, nodes;
        for (int i = 0; i < 50; ++i) {
            const std::string t = "t" + std::to_string(i);
            names += t + "; ";
            // Each target's action carries the target's own name, which lets the check read from
            // the action that ran which target was picked.
            entries += "<" + t + " actions=\"a\"><a name=\"" + t + "\"/></" + t + ">";
            // Spread over the screen; the key at (600, 300) crosses a few of them.
            nodes += "<" + t + " position=\"" + std::to_string((i % 10) * 120 + 20) + "; " +
                     std::to_string((i / 10) * 140 + 20) + "\" deep_level=\"" + std::to_string(100 - i) + "\"/>";
        }
        h = std::make_unique<Harness>(
            "<root><scenes><s1><objects><key position=\"600; 300\"><use_on_objects objects=\"" + names + "\">" +
            entries + "</use_on_objects></key>" + nodes + "</objects></s1></scenes></root>");
        h->scene->resources->images["key"] = picture(200, 200, 0xFFC08040u);
        for (int i = 0; i < 50; ++i) {
            const std::string t = "t" + std::to_string(i);
            // The picture is registered before the object of that name is started, so it can be
            // found during the start.
            h->scene->resources->images[t] = picture(100, 100, 0xFF4080C0u);
            targets.push_back(std::make_shared<MaterialSceneObject>(t, 0));
            h->add_and_start(targets.back());
        }
        key = std::make_shared<ObjectInHandSceneObject>("key", 200);
        h->add_and_start(key);
    }
};

// The first target, from the lowest deep level up, that the held picture crosses.
std::string crossed_directly(UseOn& u)
{
    const std::shared_ptr<SceneObjectRenderableInterface>& held = u.key->renderable();
    Sexy::Image* key_image = u.h->scene->resources->images["key"].get();
    const math::Point2<int> at = held->int_position();
    // Stays empty when nothing is crossed, which the caller treats as a failed check.
    std::string best;
    int best_level = INT32_MAX;
    for (const auto& t : u.targets) {
        // The cheap level test comes before the pixel walk. The targets are listed in falling
        // level order here, so a hit on an early one never spares the walk over a later one.
        if (!t->is_visible() || t->deep_level() >= best_level)
            continue;
        Sexy::Image* image = u.h->scene->resources->images[t->name()].get();
        if (images_overlap(*key_image, at, 1, 1, *image, t->position(), 1, 1, 1, 8)) {
            best = t->name();
            best_level = t->deep_level();
        }
    }
    return best;
}

void BM_UseOnObjects(benchmark::State& state)
{
    UseOn u;
    // Drops whatever building the scene has recorded, so that the front of the list below belongs
    // to this one release.
    u.h->scene->events.clear();
    u.h->scene->ran.clear();
    u.key->use_on_objects();
    std::string ran;
    if (!u.h->scene->ran.empty())
        u.h->scene->ran.front().get_text(tovak::BasicStrDup(std::string("name")), ran);
    const std::string direct = crossed_directly(u);
    if (ran.empty() || ran != direct) {
        state.SkipWithError(("the release ran \"" + ran + "\", the direct walk found \"" + direct + "\"").c_str());
        return;
    }
    // The check above guarantees a name that is not empty, so dropping its first letter leaves a
    // number: "t36" is reported as 36.
    state.counters["targets_crossed_first"] = benchmark::Counter(std::stod(direct.substr(1)));
    for (auto _ : state) {
        // Both lists are emptied in each pass, otherwise they would grow with the iteration count
        // and the cost of a release would drift.
        u.h->scene->ran.clear();
        u.h->scene->events.clear();
        benchmark::DoNotOptimize(u.key->use_on_objects());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UseOnObjects)->Unit(benchmark::kMicrosecond);

void BM_UseOnDirectWalk(benchmark::State& state)
{
    UseOn u;
    for (auto _ : state)
        benchmark::DoNotOptimize(crossed_directly(u));
    // One item is one whole walk, as one item is one release in the case above, so the two rates
    // compare directly.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UseOnDirectWalk)->Unit(benchmark::kMicrosecond);

// --- trim and glue -----------------------------------------------------------------------------

struct InFolder {
    // The initializer runs before the constructor's body, so this holds the old directory by the
    // time the new one is entered. The current directory belongs to the whole process, hence the
    // return to it in the destructor.
    std::filesystem::path previous = std::filesystem::current_path();
    explicit InFolder(const std::string& path) { std::filesystem::current_path(path); }
    ~InFolder() { std::filesystem::current_path(previous); }
};

// Binary mode keeps Windows from translating line ends, which a byte-for-byte comparison could not
// bear. A file that can't be opened yields an empty string, the same as an empty file.
std::string slurp(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The scene, its files written afresh.
struct Maintained {
    std::unique_ptr<Harness> h;
    std::unique_ptr<InFolder> folder;

    Maintained()
    {
        std::string xml = "<root><scenes><s1><objects>";
        uint32_t seed = 11;
        // A fixed seed gives the same scene on each construction, which both cases rely on. The
        // multiplication wraps at 32 bits, and the low eight bits, the least random in such a
        // generator, are dropped. From 11 the first state is 3548745448, the first draw 62286 and
        // the first size 64 + 62286 % 65 = 80.
        auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 8) % 100000u; };
        std::vector<std::pair<std::string, std::shared_ptr<Sexy::ExtendedMemoryImage>>> pictures;
        for (int i = 0; i < 200; ++i) {
            const bool blocker = i % 20 == 19;
            // The first letter is what the loop that creates the objects uses to choose the class.
            const std::string name = (blocker ? "m" : "p") + std::to_string(i);
            const int size = 64 + int(next() % 65);
            int x = int(next() % (W - size)), y = int(next() % (H - size));
            // Blockers have i % 4 == 3, so they are never moved off the screen. A size of 80 gives
            // x = -26. The random x has been drawn already, so the sequence for later objects does
            // not depend on this branch.
            if (i % 4 == 1)
                x = -size / 3; // a quarter reach off the left edge
            xml += "<" + name + " object_type=\"" + (blocker ? "material" : "image") + "\" position=\"" +
                   std::to_string(x) + "; " + std::to_string(y) + "\" deep_level=\"" + std::to_string(10 + i) +
                   "\" dimensions=\"" + std::to_string(size) + "; " + std::to_string(size) + "\"/>";
            // The steps carry between colour bytes but never reach alpha: at i = 199 the red byte
            // ends at 248.
            pictures.emplace_back(name, picture(size, size, 0xFF306090u + uint32_t(i) * 0x010203u));
        }
        xml += "</objects></s1></scenes></root>";
        h = std::make_unique<Harness>(xml);
        // Must come before the relative paths below, which are meant to land in the harness's own
        // directory.
        folder = std::make_unique<InFolder>(h->dir.path());
        std::filesystem::create_directories("data/objects/s1");
        for (auto& [name, image] : pictures) {
            h->scene->resources->images[name] = image;
            save_image_png("data/objects/s1/" + name + ".png", *image);
        }
        for (auto& [name, image] : pictures) {
            if (name[0] == 'm')
                h->add_and_start(std::make_shared<MaterialSceneObject>(name, 0));
            else
                h->add_and_start(std::make_shared<RenderableSceneObject>(name, 0));
        }
    }
    ~Maintained()
    {
        // The current directory is put back before the harness that owns the folder is destroyed.
        folder.reset();
        h.reset();
    }
    // The files the commands rewrote: those newer than the scene's first writing.
    std::map<std::string, std::string> files() const
    {
        // Holds the full contents of each file in the folder, touched or not; a caller finds the
        // changes by comparing two of these maps.
        std::map<std::string, std::string> out;
        for (const auto& entry : std::filesystem::directory_iterator("data/objects/s1"))
            out[entry.path().filename().string()] = slurp(entry.path());
        return out;
    }
};

void BM_TrimAndGlue(benchmark::State& state)
{
    size_t glued_runs = 0;
    for (auto _ : state) {
        // The commands change the scene and its files, so each pass needs a fresh scene, built
        // with the clock stopped.
        state.PauseTiming();
        Maintained m;
        state.ResumeTiming();
        trim_objects(*m.h->scene, W, H);
        glue_objects(*m.h->scene, W, H);
        state.PauseTiming();
        glued_runs = m.files().size();
        m.h.reset();
        state.ResumeTiming();
    }
    state.counters["files_left"] = benchmark::Counter(double(glued_runs));
    state.SetItemsProcessed(state.iterations());
}
// The count is fixed because the library would choose it from the timed part alone, while each
// pass also pays for building a scene.
BENCHMARK(BM_TrimAndGlue)->Unit(benchmark::kMillisecond)->Iterations(20);

// The peer: the pictures that trim and glue left in the folder, read once and written again alone.
void BM_WriteTheSamePictures(benchmark::State& state)
{
    std::map<std::string, std::string> expected;
    std::vector<std::pair<std::string, std::shared_ptr<Sexy::ExtendedMemoryImage>>> images;
    {
        Maintained m;
        const std::map<std::string, std::string> before = m.files();
        trim_objects(*m.h->scene, W, H);
        glue_objects(*m.h->scene, W, H);
        for (const auto& [name, bytes] : m.files()) {
            // Keeps files that are new or whose bytes changed; a name that was there before is not
            // enough to skip it.
            if (before.count(name) && before.at(name) == bytes)
                continue; // untouched
            expected[name] = bytes;
            std::unique_ptr<ImageLib::Image> read = ImageLib::read_png("data/objects/s1/" + name);
            auto image = std::make_shared<Sexy::ExtendedMemoryImage>();
            image->Create(read->mWidth, read->mHeight);
            std::copy(read->mBits, read->mBits + read->mWidth * read->mHeight, image->get_bits());
            image->bits_changed();
            images.emplace_back(name, image);
        }
    }
    testsupport::TempDir dir;
    // One untimed write proves that the peer does the same work: pixels read back and saved again
    // must reproduce the bytes that the commands wrote.
    for (const auto& [name, image] : images)
        save_image_png(dir.file(name), *image);
    for (const auto& [name, bytes] : expected)
        if (slurp(dir.file(name)) != bytes) {
            state.SkipWithError(("the peer's " + name + " differs from the one trim and glue wrote").c_str());
            return;
        }
    state.counters["files_written"] = benchmark::Counter(double(images.size()));
    for (auto _ : state)
        for (const auto& [name, image] : images)
            save_image_png(dir.file(name), *image);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WriteTheSamePictures)->Unit(benchmark::kMillisecond);

} // namespace
