// The scene export of a 1280 x 768 scene of 200 picture objects (40 x 30 each) beside the peer:
// `write_psd` of the same 200 layers built directly (pictures copied as the export copies them).
// And the mask of a 50-point polygon spanning 1024 x 768 (its fill and opacity map). And the
// narrow-screen preparation over 200 pictures (160 x 120, each cut on the left) beside the peer:
// copying the same 200 files and decoding and encoding each as PNG.
#include <benchmark/benchmark.h>

#include "devtools/files/InputMaskBuilder.h"
#include "devtools/files/SceneExport.h"
#include "devtools/maintenance/LevelMaintenance.h"

#include "game/engine/objects/MaterialSceneObject.h"
#include "media/AlphaRunMap.h"
#include "sexy/ImageLib.h"
#include "sexy/MemoryImage.h"
#include "sexy/SexyAppBase.h"
#include "tovak/popcap/gui/PSDExport.h"

#include "support/engine/objects/ObjectsHarness.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace objectstest;
namespace devtools = tovak::popcap_game::devtools;

namespace {

// Three file and mask tools are timed, two of them beside a hand-written equivalent. The export
// pair shares a fixture that fills a test scene with generated pictures and installs its own
// application object as the global one. The trimming pair shares a temporary folder that becomes
// the current directory, since the paths used are relative. Both fixtures change process-wide
// state and put it back in their destructors. The count below sizes the fixtures and the peers'
// loops alike, so both sides of a pair handle equal amounts.
constexpr int count = 200;

std::shared_ptr<Sexy::MemoryImage> picture(int index)
{
    auto image = std::make_shared<Sexy::MemoryImage>(40, 30);
    uint32_t* bits = image->GetBits();
    // Full alpha with a colour that differs by picture and pixel. The largest sum is 199 * 7919 +
    // 1199 * 13 = 1591468, below 2 to the 24th, so it cannot spill into the alpha byte.
    for (int i = 0; i < 40 * 30; ++i)
        bits[i] = 0xFF000000u | uint32_t(index * 7919 + i * 13);
    image->BitsChanged();
    return image;
}

std::string scene_xml()
{
    std::string xml = "<root><scenes><s1><objects>";
    // The remainders keep a 40 x 30 picture inside 1280 x 768: x stays below 1240 and y below 738.
    // Object 70 stands at 420; 32, as 770 wraps past 738. The peer repeats these formulas and has
    // to change with them.
    for (int i = 0; i < count; ++i)
        xml += "<o" + std::to_string(i) + " deep_level=\"" + std::to_string(i) + "\" position=\"" +
               std::to_string(i * 6 % 1240) + "; " + std::to_string(i * 11 % 738) + "\"/>";
    return xml + "</objects></s1></scenes></root>";
}

struct Scene {
    Scene()
    {
        app.mWidth = 1280;
        app.mHeight = 768;
        previous = Sexy::gSexyAppBase;
        // The global is switched before any object is started.
        Sexy::gSexyAppBase = &app;
        for (int i = 0; i < count; ++i) {
            images.push_back(picture(i));
            // The picture is filed under the object's name before the object starts, so it can be
            // found from then on.
            h.scene->resources->images["o" + std::to_string(i)] = images.back();
            h.add_and_start(std::make_shared<MaterialSceneObject>("o" + std::to_string(i), i));
        }
    }
    // Runs before the members are destroyed, so the global does not point at a dead app.
    ~Scene() { Sexy::gSexyAppBase = previous; }
    Harness h{scene_xml()};
    Sexy::SexyAppBase app;
    Sexy::SexyAppBase* previous = nullptr;
    std::vector<std::shared_ptr<Sexy::MemoryImage>> images;
};

void BM_ExportScene(benchmark::State& state)
{
    Scene scene;
    for (auto _ : state) {
        const std::string path = devtools::export_scene_layers(*scene.h.scene, true, scene.h.dir.file("psd"));
        if (path.empty())
            state.SkipWithError("nothing written");
    }
}
BENCHMARK(BM_ExportScene)->Unit(benchmark::kMillisecond);

void BM_WritePsdPeer(benchmark::State& state)
{
    Scene scene;
    for (auto _ : state) {
        std::vector<std::shared_ptr<tovak::popcap::BasePSDLayer>> roots;
        for (int i = 0; i < count; ++i) {
            auto layer = std::make_shared<tovak::popcap::PSDLayer>();
            layer->set_name("o" + std::to_string(i));
            // The copy is made inside the timed loop because the export copies its pictures too.
            auto copy = std::make_shared<Sexy::MemoryImage>(40, 30);
            std::copy(scene.images[size_t(i)]->GetBits(), scene.images[size_t(i)]->GetBits() + 40 * 30,
                      copy->GetBits());
            layer->set_image(copy);
            layer->set_position({i * 6 % 1240, i * 11 % 738});
            roots.push_back(layer);
        }
        if (!tovak::popcap::write_psd(1280, 768, roots, scene.h.dir.file("peer.psd")))
            state.SkipWithError("not written");
    }
}
BENCHMARK(BM_WritePsdPeer)->Unit(benchmark::kMillisecond);

void BM_Mask50Points(benchmark::State& state)
{
    std::vector<tovak::math::Point2<int>> points;
    for (int i = 0; i < 50; ++i) {
        // Odd points lie on the full radius and even ones at 0.8 of it, giving a star of 25 tips
        // with inward corners. Point 0 is (920, 384), and the radii 511 and 383 keep all points
        // within 1 to 1023 and 1 to 767.
        const double a = i * 2 * 3.14159265358979 / 50, r = i % 2 ? 1.0 : 0.8;
        points.emplace_back(int(512 + 511 * r * std::cos(a)), int(384 + 383 * r * std::sin(a)));
    }
    for (auto _ : state) {
        tovak::math::Point2<int> top_left;
        auto mask = devtools::fill_mask_polygon(points, top_left);
        Sexy::AlphaRunMap map;
        map.build(*mask, 128, 0);
        benchmark::DoNotOptimize(map.runs().size());
    }
}
BENCHMARK(BM_Mask50Points)->Unit(benchmark::kMillisecond);

// A working folder of 200 scene pictures, each cut by the narrow screen's left edge, and their level.
struct TrimData {
    // The old directory is stored before the body moves into the new folder.
    TrimData() : previous(std::filesystem::current_path())
    {
        std::filesystem::current_path(dir.path());
        std::filesystem::create_directories("data/objects/s");
        std::filesystem::create_directories("xml/levels");
        std::string xml = "<root><scenes><s><objects>";
        for (int i = 0; i < count; ++i) {
            const std::string name = "p" + std::to_string(i);
            ImageLib::Image image;
            image.Create(160, 120);
            // The largest sum here, 199 * 7919 + 19199 * 13 = 1825468, also stays clear of the
            // alpha byte.
            for (int p = 0; p < 160 * 120; ++p)
                image.GetBits()[p] = 0xFF000000u | uint32_t(i * 7919 + p * 13);
            ImageLib::write_png("data/objects/s/" + name + ".png", image);
            // x runs from 0 to 59, so a picture 160 wide ends between 160 and 219. A centred 1024
            // view of 1280 begins at 128, which cuts through every one of them.
            xml += "<" + name + " position=\"" + std::to_string(i % 60) + "; " + std::to_string(i * 3) + "\"/>";
        }
        // The temporary stream closes at the end of this statement, so the level is complete on
        // disk before it is read.
        std::ofstream("xml/levels/s.xml") << xml + "</objects></s></scenes></root>";
    }
    // Leaves the folder before the member that owns it is destroyed.
    ~TrimData() { std::filesystem::current_path(previous); }
    testsupport::TempDir dir;
    std::filesystem::path previous;
};

void BM_TrimWide200(benchmark::State& state)
{
    TrimData data;
    for (auto _ : state)
        devtools::trim_wide({1280, 768, 1024, 768, "", "en"});
    // Looks for the overlay level once, after the loop, so the check adds nothing to the time.
    if (!std::filesystem::exists("xml_no_wide/xml/levels/s.xml"))
        state.SkipWithError("no overlay written");
}
BENCHMARK(BM_TrimWide200)->Unit(benchmark::kMillisecond);

void BM_CopyEncodePeer(benchmark::State& state)
{
    TrimData data;
    for (auto _ : state) {
        // copy_file fails on an existing target, so each pass starts from an empty folder; the
        // removal is part of the measured time.
        std::filesystem::remove_all("peer");
        std::filesystem::create_directories("peer");
        for (int i = 0; i < count; ++i) {
            const std::string name = "p" + std::to_string(i) + ".png";
            std::filesystem::copy_file("data/objects/s/" + name, "peer/" + name);
            std::unique_ptr<ImageLib::Image> image = ImageLib::read_png("peer/" + name);
            // The null test comes first, so a picture that could not be read is not dereferenced.
            if (!image || !ImageLib::write_png("peer/" + name, *image))
                state.SkipWithError("not encoded");
        }
    }
}
BENCHMARK(BM_CopyEncodePeer)->Unit(benchmark::kMillisecond);

} // namespace
