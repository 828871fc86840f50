// The global map at 1920 x 1080 zoomed 1.5: 40 layers (20 visited scenes, each a marker over its
// drawing) over the stretched background, drawn through the map control, beside the peer that
// draws the same pictures stretched directly from the control's layers and transform (both give
// the same pixels; "same" is 1 when they do). Then building the map over 40 made scenes (20 on the
// map, 20 side rooms off it): the marks, the layers, the legend and the marker pictures.
// "held/frame" counts the blocks a frame still holds after it, "largest new" the largest
// allocation any frame made (0: none at all).
#include <benchmark/benchmark.h>

#include "game/gui/base/PanZoomControl.h"
#include "game/play/journal/GlobalMapControl.h"

#include "d3d/d3d.h"
#include "media/D3DInterface.h"
#include "media/Graphics3D.h"
#include "media/RTImage.h"
#include "resources/GameResources.h"
#include "resources/GroupResourceManager.h"
#include "resources/ResourceImage.h"
#include "resources/ResourceLookup.h"
#include "sexy/ImageLib.h"
#include "win32/Folders.h"

#include "support/AllocationWatch.h"
#include "tests/game/play/journal/GlobalMapWalkFixture.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace maptest;
using Map = kr::GlobalMapControl;

// The dimensions in the map's properties below spell out the same 1920 and 1080.
constexpr int screen_w = 1920, screen_h = 1080;

// 40 made scenes "p0" ... "p19" (on the map, in a chain) and "s0" ... "s19" (each hanging from its
// "p", off the map); "p0" is current. Every fourth map scene has a hidden-object entrance.
struct MapBench : Scenes {
    // names() is static, so it can be called here before any part of this object is built.
    MapBench() : Scenes(names())
    {
        map = "bench_map";
        for (int i = 0; i < 20; ++i) {
            const std::string on = "p" + std::to_string(i);
            // The last map scene has no successor, so the chain has 19 links; with the 20 side
            // rooms that makes 39.
            if (i + 1 < 20)
                links[on].insert("p" + std::to_string(i + 1));
            links[on].insert("s" + std::to_string(i));
            auto entrance = door("entrance", *made[on], {});
            // True for 0, 4, 8, 12 and 16: five of the twenty entrances.
            if (i % 4 == 0)
                entrance->set_blink_type("hos");
        }
        previous_folder = win32::current_folder();
        // GameResources is given relative folder names, so the folder changes before it is made.
        win32::set_current_folder(dir.path());
        picture("global_map/background", screen_w, screen_h, 0xFFE8D6A4u);
        picture("global_map/visited_scene", 96, 96, 0xFF3A7A3Au);
        picture("global_map/current_scene", 96, 96, 0xFFB02828u);
        std::string positions = "<root>";
        for (int i = 0; i < 20; ++i) {
            const std::string name = "p" + std::to_string(i), deco = "d" + std::to_string(i);
            // A grid of five columns and four rows. Scene 7 is in column 2 and row 1: x = 60 + 2 *
            // 370 = 800, y = 40 + 260 = 300. The last drawing starts at 1540; 820 and, being 300 x
            // 200, ends at 1840; 1020, still on the unzoomed screen.
            const int x = 60 + (i % 5) * 370, y = 40 + (i / 5) * 260;
            picture("global_map/" + map + "/ch/" + name, 96, 96, 0xFF808090u);
            // A different fill for each drawing, all partly transparent: scene 0 gives 0xC0102030.
            // The product outgrows 24 bits from scene 15 on, which makes the alpha 0xC1.
            picture("global_map/" + map + "/ch/" + deco, 300, 200, 0xC0000000u | uint32_t(0x102030 * (i + 1)));
            // The container lists the marker and the drawing, so 20 scenes give 40 layers. The
            // offset of 100; 50 puts the 96 x 96 marker inside its 300 x 200 drawing.
            positions += "<" + name + " position=\"" + std::to_string(x + 100) + "; " + std::to_string(y + 50) +
                         "\" deep_level=\"1\"><container items=\"" + name + "; " + deco + "\"/></" + name + ">";
            positions += "<" + deco + " position=\"" + std::to_string(x) + "; " + std::to_string(y) + "\"/>";
        }
        // Written once the loop has gathered all positions, and before any map is opened.
        testsupport::write_file(dir.file("data/gui/global_map/" + map + "/ch/layer_positions.xml"),
                                positions + "</root>");
        w.load(tovak::popcap::common_property_manager_id,
               "<root><gui><global_map dimensions=\"1920; 1080\" walk_enabled=\"true\"/></gui></root>");

        tovak::g::d3d::init();
        renderer = std::make_unique<Sexy::D3DInterface>(nullptr);
        ok = renderer->init(nullptr, true, screen_w, screen_h);
        manager.register_loader(Sexy::image_type_name(), std::make_shared<Sexy::ResourceImageLoader>());
        manager.set_thread_count(0);
        manager.start("", "", 2);
        tovak::popcap::set_group_resource_manager(&manager);
        pictures = std::make_shared<tovak::popcap_game::GameResources>("data", "data_en", "fonts", "gui", "sounds");
        // The pictures above have to be on disk by now.
        pictures->load_descriptions();
        target = std::make_unique<Sexy::RTImage>(); // on the renderer made above
        target->set_size(screen_w, screen_h);
    }
    ~MapBench() override
    {
        // Whatever may hold textures or loaded pictures goes while the renderer and the manager
        // still live. pictures belongs to the base class, so without its reset here it would
        // outlast both of them.
        control.reset();
        background.reset();
        pictures.reset();
        target.reset();
        // The global pointer refers to a member, so it is cleared before that member is destroyed.
        tovak::popcap::set_group_resource_manager(nullptr);
        manager.release_all();
        win32::set_current_folder(previous_folder);
    }
    static std::vector<std::string> names()
    {
        std::vector<std::string> all;
        for (const char* kind : {"p", "s"})
            for (int i = 0; i < 20; ++i)
                all.push_back(kind + std::to_string(i));
        return all;
    }
    // The id is the path below data/gui without its extension, the same id that pictures->image()
    // is asked for later.
    void picture(const std::string& id, int width, int height, uint32_t colour)
    {
        ImageLib::Image image;
        image.Create(width, height);
        std::fill(image.GetBits(), image.GetBits() + width * height, colour);
        const std::string path = dir.file("data/gui/" + id + ".png");
        testsupport::write_file(path, "");
        ImageLib::write_png(path, image);
    }
    std::shared_ptr<kr::MapControlGame> self()
    {
        // The aliasing constructor with an empty owner: the result points to this object but owns
        // nothing, so dropping it deletes nothing. The bench therefore has to outlive the control,
        // and a weak_ptr taken from this pointer would count as expired.
        return std::shared_ptr<kr::MapControlGame>(std::shared_ptr<void>(), this);
    }
    void open()
    {
        // Each call makes a new control, so the zoom of 1.5 starts afresh and does not multiply
        // with an earlier one.
        control = std::make_unique<Map>(self());
        control->pan_zoom()->zoom_at(0, 0, 1.5f);
    }
    template <class Draw>
    void frame(Draw draw)
    {
        Sexy::Graphics3D g(target.get());
        // Clearing keeps the previous frame from showing through, which the pixel comparison
        // depends on.
        target->clear();
        target->begin_draw(&g);
        draw(g);
        target->end_draw();
    }
    std::vector<uint32_t> pixels()
    {
        // Returns a copy, because the next frame overwrites the target. Without bits the result is
        // empty, and the caller has to tell that from a real picture.
        const uint32_t* bits = target->get_bits();
        return bits ? std::vector<uint32_t>(bits, bits + size_t(screen_w) * screen_h) : std::vector<uint32_t>();
    }

    // The peer: the darkening, the background and each layer's picture stretched by the transform.
    void draw_directly(Sexy::Graphics& g) const
    {
        const Map::Transform t = control->transform();
        // Rounds to the nearest pixel for values from zero up: 144.4 gives 144 and 144.5 gives
        // 145. Another rounding could move an edge by a pixel and turn "same" to 0.
        auto at = [](float v) { return int(v + 0.5f); };
        const Sexy::Color before = g.GetColor();
        g.SetColor(Sexy::Color(0, 0, 0, 150));
        g.FillRect(0, 0, screen_w, screen_h);
        // The pictures are drawn with the colour the caller had set, not with that of the veil.
        g.SetColor(before);
        // The background is as large as the screen, so at a scale of 1.5 it is drawn 2880 x 1620
        // and runs past the right and lower edges.
        g.DrawImage(background.get(), at(t.ox), at(t.oy), at(screen_w * t.sx), at(screen_h * t.sy));
        for (const Map::Layer& layer : control->layers())
            if (layer.image)
                g.DrawImage(layer.image.get(), at(t.ox + float(layer.x) * t.sx), at(t.oy + float(layer.y) * t.sy),
                            at(float(layer.image->GetWidth()) * t.sx), at(float(layer.image->GetHeight()) * t.sy));
    }

    // Declared first and so removed last, after the destructor has moved the process out of it.
    testsupport::TempDir dir;
    std::string previous_folder;
    std::unique_ptr<Sexy::D3DInterface> renderer;
    bool ok = false;
    tovak::resources::GroupResourceManager manager;
    std::unique_ptr<Sexy::RTImage> target;
    std::unique_ptr<Map> control;
    std::shared_ptr<Sexy::Image> background;
};

void BM_GlobalMapFrame40Layers(benchmark::State& state)
{
    MapBench b;
    b.open();
    b.background = b.pictures->image("global_map/background");
    b.frame([&](Sexy::Graphics& g) { b.control->draw(g); }); // the pictures get their textures
    const std::vector<uint32_t> drawn = b.pixels();
    b.frame([&](Sexy::Graphics& g) { b.draw_directly(g); });
    // The empty check matters because two failed read-backs would compare as equal. The comparison
    // is done before the loop, so reading pixels back is not part of the time.
    const bool same = !drawn.empty() && drawn == b.pixels();
    int64_t held = 0;
    uint64_t frames = 0;
    size_t largest = 0;
    for (auto _ : state) {
        b.frame([&](Sexy::Graphics& g) {
            testsupport::AllocationWatch watch; // the map's drawing, not the target's set-up
            b.control->draw(g);
            // Read while the watch is still in scope, straight after the map has drawn.
            held += watch.blocks_held();
            largest = std::max(largest, watch.largest_request());
        });
        ++frames;
    }
    state.counters["layers"] = double(b.control->layers().size());
    state.counters["same"] = same ? 1 : 0;
    state.counters["held/frame"] = frames ? double(held) / double(frames) : 0;
    state.counters["largest new"] = double(largest);
}
BENCHMARK(BM_GlobalMapFrame40Layers)->Unit(benchmark::kMicrosecond);

void BM_GlobalMapFrame40LayersPeer(benchmark::State& state)
{
    MapBench b;
    b.open();
    b.background = b.pictures->image("global_map/background");
    // One untimed frame, so that preparing the textures does not count against the peer either.
    b.frame([&](Sexy::Graphics& g) { b.draw_directly(g); });
    size_t largest = 0;
    for (auto _ : state)
        b.frame([&](Sexy::Graphics& g) {
            testsupport::AllocationWatch watch;
            b.draw_directly(g);
            largest = std::max(largest, watch.largest_request());
        });
    state.counters["layers"] = double(b.control->layers().size());
    state.counters["largest new"] = double(largest);
}
BENCHMARK(BM_GlobalMapFrame40LayersPeer)->Unit(benchmark::kMicrosecond);

void BM_GlobalMapBuild40Scenes(benchmark::State& state)
{
    MapBench b;
    size_t layers = 0, marks = 0;
    for (auto _ : state) {
        // Only building is timed here, with no drawing. From the second iteration on, the previous
        // map's destruction is part of it.
        b.open();
        layers = b.control->layers().size();
        // Each iteration overwrites the counts, so the counters report the last map built. "marks"
        // adds the scenes that have reasons to those with hidden objects, and a scene in both is
        // counted twice.
        marks = b.control->scene_reasons().size() + b.control->hos_scenes().size();
    }
    state.counters["layers"] = double(layers);
    state.counters["marks"] = double(marks);
}
BENCHMARK(BM_GlobalMapBuild40Scenes)->Unit(benchmark::kMillisecond);

} // namespace
