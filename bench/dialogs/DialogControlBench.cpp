// The dialog page's frame (update and draw) at 1920 x 1080 with 12 spots beside render layers with
// the same spots, and the build of a 25-page dialog that carries 12 spots from page 1 to page 25.
// The "allocs/frame" counter counts operator new calls inside the frames.
#include "BenchFolder.h"
#include "game/gui/base/dialogs/DialogControl.h"
#include "game/gui/base/dialogs/DialogPageSpot.h"
#include "game/render/RenderLayers.h"

#include "properties/popcap/PropertyManagerSelecter.h"
#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"
#include "tovak/popcap/gui/GuiHost.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <string>

namespace {
// Dialog frames, a peer drawing the same spots through bare render layers, and the walk through a
// long dialog are timed while a replaced operator new counts allocations. One World, built on
// first use and kept until exit, writes the property file and registers the spot makers. The
// dialogs it creates get their spots from those makers, and the peer constructs the same spot
// class itself. The frame benchmarks read the counter just before and just after their loops, so
// set-up stays out of the figure.
std::atomic<uint64_t> allocations{0};
}

// Counted; the library's operator delete frees what this takes from malloc.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t size)
{
    // Relaxed order is enough, as the total is all that is read and no other data depends on it.
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would be taken for exhausted memory below, so an empty
    // request asks for one byte.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

namespace {

namespace ui = tovak::popcap_game::gui;

// A fill of the screen, a 300 x 200 picture or a text line of 40 glyph boxes, at the spot's alpha.
class StandInSpot : public ui::DialogPageSpot {
public:
    StandInSpot(int kind, int index, std::shared_ptr<Sexy::MemoryImage> picture)
        : kind_(kind), index_(index), picture_(std::move(picture))
    {
        // Indices run from 0 to 9, so the last spot starts at (1180, 640) and its picture or 477
        // pixel text row still fits the screen.
        set_position(100 + 120 * index, 100 + 60 * index);
    }
    void draw(Sexy::Graphics& g) override
    {
        // The half rounds to nearest: alpha 0.5 gives 128.
        const int a = static_cast<int>(alpha() * 255 + 0.5f);
        if (kind_ == 0) {
            // Multiplying before dividing keeps the integer result useful: 255 gives 150 and 128
            // gives 75, where a / 255 first would give 0 for anything below 255.
            g.SetColor(Sexy::Color(0, 0, 0, a * 150 / 255));
            g.FillRect(0, 0, 1920, 1080);
        } else if (kind_ == 1) {
            // Colorizing lets the white colour's alpha fade the picture. It is switched off again
            // because the next spot draws with the same graphics.
            g.SetColorizeImages(true);
            g.SetColor(Sexy::Color(255, 255, 255, a));
            g.DrawImage(picture_.get(), position().x(), position().y());
            g.SetColorizeImages(false);
        } else {
            g.SetColor(Sexy::Color(20, 20, 20, a));
            for (int i = 0; i < 40; ++i)
                g.FillRect(position().x() + 12 * i, position().y(), 9, 16);
        }
    }
    // Pages count from 1, so 0 names none of them; the long dialog relies on its spots living on
    // to page 25.
    unsigned die_on_page() const override { return 0; }
    bool hit_test(const tovak::math::Point2<int>&) override { return false; }

private:
    int kind_;
    int index_;
    std::shared_ptr<Sexy::MemoryImage> picture_;
};

// Gives the dialogs a host of the same size as the benchmark's canvas, without a real window.
class Window : public tovak::popcap::GuiHost {
public:
    int width() const override { return 1920; }
    int height() const override { return 1080; }
};

const char* const kinds[] = {"color", "image", "text"};

struct World {
    World()
    {
        // The host is in place before any dialog is created.
        tovak::popcap::GuiHost::install(&window);
        picture = std::make_shared<Sexy::MemoryImage>(300, 200);
        std::string spots, nodes;
        for (int i = 0; i < 12; ++i) {
            // The kinds take turns and the number runs on: color_0, image_1, text_2, color_3, up
            // to text_11.
            const std::string key = std::string(kinds[i % 3]) + "_" + std::to_string(i);
            spots += (i ? ";" : "") + key;
            nodes += "<" + key + " actions=\"show\"><show show_time=\"0\"/></" + key + ">";
        }
        // The long dialog declares 25 pages but has a node for the first alone, so the later pages
        // bring no spots of their own. The stream closes with the statement, before the selecter
        // is given the file.
        std::ofstream(file) << ("<root><dialogs><one pages_count=\"1\"><page_1 spots=\"" + spots + "\">" + nodes +
                                "</page_1></one><long pages_count=\"25\"><page_1 spots=\"" + spots + "\">" + nodes +
                                "</page_1></long></dialogs></root>");
        selecter = std::make_shared<tovak::popcap::PropertyManagerSelecter>();
        tovak::popcap::PropertyManagerSelecter::set_instance(selecter);
        selecter->add(tovak::popcap::common_property_manager_id, file);
        // The makers keep a pointer to this World, so it has to live as long as dialogs are made;
        // world() holds it in a static.
        for (int kind = 0; kind < 3; ++kind)
            ui::register_dialog_page_spot_maker(kinds[kind], [this, kind](const ui::DialogSpotContext& c) {
                // The last digit of the path is the index: image_10 gives 0 and text_11 gives 1,
                // so these share the places of spots 0 and 1.
                return std::make_shared<StandInSpot>(kind, c.path.back() - '0', picture);
            });
    }
    ~World()
    {
        // The global selecter is cleared before its file is removed.
        tovak::popcap::PropertyManagerSelecter::set_instance(nullptr);
        std::filesystem::remove(file);
    }
    std::unique_ptr<ui::DialogControl> control(const std::string& id)
    {
        return std::make_unique<ui::DialogControl>(nullptr, nullptr, "root/dialogs/" + id,
                                                   tovak::popcap::common_property_manager_id, nullptr, nullptr, false,
                                                   0);
    }
    Window window;
    std::string file = benchsupport::scratch_folder() + "/dialogs_bench.xml";
    std::shared_ptr<tovak::popcap::PropertyManagerSelecter> selecter;
    std::shared_ptr<Sexy::MemoryImage> picture;
};

World& world()
{
    static World w;
    return w;
}

void report(benchmark::State& state, uint64_t allocated)
{
    state.counters["allocs/frame"] = benchmark::Counter(double(allocated) / double(state.iterations()));
}

void BM_DialogPageFrame(benchmark::State& state)
{
    auto control = world().control("one");
    control->advance(0.5f); // past the time that denies skips; the spots are shown
    Sexy::MemoryImage screen(1920, 1080);
    Sexy::Graphics g(&screen);
    // Read after the dialog and the canvas exist, so their allocations are not counted.
    const uint64_t before = allocations.load();
    for (auto _ : state) {
        control->advance(1.0f / 60);
        control->draw(g);
        benchmark::DoNotOptimize(screen.GetBits()[0]);
    }
    report(state, allocations.load() - before);
}
BENCHMARK(BM_DialogPageFrame);

void BM_RenderLayersPeer(benchmark::State& state)
{
    tovak::popcap_game::RenderLayers layers;
    for (int i = 0; i < 12; ++i) {
        // i % 10 equals the last digit the makers take from the key, so both sides draw at the
        // same places.
        auto spot = std::make_shared<StandInSpot>(i % 3, i % 10, world().picture);
        // No dialog runs a show action here, so the fade is started directly.
        spot->start_fade(1, 1, 0);
        layers.add(spot, 0);
    }
    // One update before the count keeps first-update work out of the frames.
    layers.update(0);
    Sexy::MemoryImage screen(1920, 1080);
    Sexy::Graphics g(&screen);
    const uint64_t before = allocations.load();
    for (auto _ : state) {
        layers.update(1.0f / 60);
        layers.draw(g);
        benchmark::DoNotOptimize(screen.GetBits()[0]);
    }
    report(state, allocations.load() - before);
}
BENCHMARK(BM_RenderLayersPeer);

// 25 pages read, then every page left in turn, the 12 spots carried to the last.
void BM_Build25PagesOf12CarriedSpots(benchmark::State& state)
{
    for (auto _ : state) {
        // A finished dialog would skip the loop below, so each iteration needs a new one; creating
        // and destroying it is part of the time.
        auto control = world().control("long");
        while (!control->is_finished()) {
            control->advance(0);
            control->next_page();
        }
        benchmark::DoNotOptimize(control.get());
    }
}
BENCHMARK(BM_Build25PagesOf12CarriedSpots)->Unit(benchmark::kMillisecond);

} // namespace
