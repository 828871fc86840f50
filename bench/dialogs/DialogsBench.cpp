// A dialog page of 12 spots (4 colour fills, 4 pictures, 4 texts) updated and drawn through render
// layers into 1920 x 1080, beside render layers of plain renderables making the same drawing calls
// (the peer); and the making of 25 pages of 12 spots from their property nodes. Frames and pages are
// the items; "allocs/frame" counts operator new calls inside the frames.
#include "BenchFolder.h"
#include <benchmark/benchmark.h>

#include "d3d/d3d.h"
#include "game/gui/base/dialogs/DialogPageSpot.h"
#include "game/gui/base/dialogs/DialogResources.h"
#include "game/gui/base/dialogs/DialogSpotKinds.h"
#include "game/render/BaseRenderable.h"
#include "game/render/RenderLayers.h"
#include "media/D3DInterface.h"
#include "media/D3dScreenImage.h"
#include "media/ExtendedMemoryImage.h"
#include "media/Graphics3D.h"
#include "media/ImageDrawing.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "resources/SysFontCache.h"
#include "sexy/SysFont.h"
#include "tovak/popcap/gui/Skin.h"
#include "tovak/popcap/gui/TextMarkup.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {
// Frames of dialog spots are timed against frames of plain renderables making the same drawing
// calls, and the making of spots from property nodes is timed alone. Both frame benchmarks go
// through run_frames, which opens a device, builds the fixture, lets the caller fill the render
// layers and then times update, draw and present together. The two sides share positions, picture,
// font and sentence, so the difference between them is the cost of the spots. Setup installs a
// global selecter and skin, so it must exist before a spot is made.
std::atomic<uint64_t> allocations{0};
}

// Counted; the library's operator delete frees what this takes from malloc.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t size)
{
    // The default array form of new ends up here too, so arrays are counted; over-aligned requests
    // go to another overload and are not.
    allocations.fetch_add(1, std::memory_order_relaxed);
    // An empty request still has to yield a usable pointer, hence at least one byte.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

namespace {

namespace ui = tovak::popcap_game::gui;
using tovak::popcap::PropertyManagerSelecter;

// Twelve spots make four of each kind and fill a grid of four columns and three rows; another
// number needs a new look at spot_x and spot_y.
constexpr int W = 1920, H = 1080, spots_per_page = 12, pages = 25;
// The same face and size that PlainRenderable asks for by hand; change both together, or the two
// sides draw different text.
const char* const font_spec = "sys(DejaVu Sans, 20)";

std::shared_ptr<Sexy::ExtendedMemoryImage> portrait()
{
    auto image = std::make_shared<Sexy::ExtendedMemoryImage>();
    image->Create(256, 256);
    uint32_t* bits = image->get_bits();
    // Red follows the column and green the row, each at most 255, so no channel runs into the
    // next. Pixel 513 is column 1, row 2 and becomes 0xFF010260.
    for (int i = 0; i < 256 * 256; ++i)
        bits[i] = 0xFF000000u | uint32_t(i % 256) << 16 | uint32_t(i / 256) << 8 | 0x60u;
    // Has to follow the direct writes above, so that the image does not go on with what it knew of
    // its former pixels.
    image->bits_changed();
    return image;
}

// Stands in for a dialog's resource store: every image request gets the one portrait, whatever the
// name, and animations and fonts are answered with null. The text spots name a system font in
// their nodes instead.
class Resources : public ui::DialogResources {
public:
    void save(tovak::io::OStream&) const override {}
    void load(tovak::io::IStream&) override {}
    std::shared_ptr<Sexy::Image> image(const std::string&, bool) override { return picture; }
    std::shared_ptr<tovak::popcap::a3d::Animation> animation(const std::string&, bool) override { return nullptr; }
    std::shared_ptr<Sexy::Font> font(const std::string&, bool) override { return nullptr; }
    void unload(const std::string&, bool) override {}
    // Public because run_frames' callers pass this same picture to the plain renderables.
    std::shared_ptr<Sexy::ExtendedMemoryImage> picture = portrait();
};

// The spot of index i of a page: fills, pictures and texts in turn, spread over the screen.
std::string spot_key(int i) { return (i % 3 == 0 ? "color_" : i % 3 == 1 ? "image_" : "text_") + std::to_string(i); }
// Columns start at 60, 520, 980 and 1440; with a width of 400 the last ends at 1840, inside the
// screen.
int spot_x(int i) { return 60 + (i % 4) * 460; }
// Rows start at 80, 400 and 720; with a height of 256 they do not overlap and the last ends at
// 976.
int spot_y(int i) { return 80 + (i / 4) * 320; }

std::string page_nodes(int page)
{
    std::string nodes = "<page_" + std::to_string(page) + ">";
    for (int i = 0; i < spots_per_page; ++i) {
        const std::string at = std::to_string(spot_x(i)) + "; " + std::to_string(spot_y(i));
        // Spot 5, for example, is text_5 at 520; 400 with a text key, and spot 4 is image_4 at 60;
        // 400 with an image name. Fills get neither.
        nodes += "<" + spot_key(i) + " position=\"" + at + "\" dimensions=\"400; 256\"" +
                 (i % 3 == 1 ? " image=\"portrait\"" : "") + (i % 3 == 2 ? " text_key=\"root/texts/@line\"" : "") +
                 "/>";
    }
    return nodes + "</page_" + std::to_string(page) + ">";
}

struct Setup {
    Setup()
    {
        const std::filesystem::path dir =
            std::filesystem::path(benchsupport::scratch_folder()) / "velmora_dialogs_bench";
        std::filesystem::create_directories(dir);
        std::string common = "<root><dialogs><d>";
        // Pages are numbered from 1, as make_page expects in its paths.
        for (int page = 1; page <= pages; ++page)
            common += page_nodes(page);
        common += "</d></dialogs></root>";
        std::string language = "<root><dialogs><d>";
        for (int page = 1; page <= pages; ++page) {
            language += "<page_" + std::to_string(page) + ">";
            // Starts at 2 in steps of 3 and so names text_2, text_5, text_8 and text_11, the spots
            // spot_key calls texts. Their fonts stand in the language file while their places
            // stand in the common one.
            for (int i = 2; i < spots_per_page; i += 3)
                language += "<text_" + std::to_string(i) + " font=\"" + font_spec + "\"/>";
            language += "</page_" + std::to_string(page) + ">";
        }
        language += "</d></dialogs></root>";
        // Both streams are temporaries that close at the end of their statement, so the files are
        // complete when they are added below.
        std::ofstream(dir / "common.xml") << common;
        std::ofstream(dir / "lang.xml") << language;
        selecter = std::make_shared<PropertyManagerSelecter>();
        PropertyManagerSelecter::set_instance(selecter);
        selecter->add(tovak::popcap::common_property_manager_id, (dir / "common.xml").string());
        selecter->add(tovak::popcap::lang_property_manager_id, (dir / "lang.xml").string());
        // The skin has to exist before its instance can take the sentence, which is stored under
        // the key the text nodes name.
        tovak::popcap::Skin::create(nullptr);
        tovak::popcap::Skin::instance()->set_value("root/texts/@line",
                                                   L"The housekeeper looks up from her ledger and smiles.");
    }
    ~Setup()
    {
        // Taken down in reverse order of creation: first the skin, then the selecter.
        tovak::popcap::Skin::destroy();
        PropertyManagerSelecter::set_instance(nullptr);
    }
    std::shared_ptr<PropertyManagerSelecter> selecter;
    // Initialised before the constructor body and shared by all spots made from this fixture.
    std::shared_ptr<Resources> resources = std::make_shared<Resources>();
};

std::vector<std::shared_ptr<ui::DialogPageSpot>> make_page(Setup& setup, int page)
{
    std::vector<std::shared_ptr<ui::DialogPageSpot>> spots;
    for (int i = 0; i < spots_per_page; ++i) {
        ui::DialogSpotArguments a;
        a.resources = setup.resources;
        // Has to match the nodes written by page_nodes; spot 7 of page 3 is
        // root/dialogs/d/page_3/image_7.
        a.path = "root/dialogs/d/page_" + std::to_string(page) + "/" + spot_key(i);
        a.manager_id = tovak::popcap::common_property_manager_id;
        // The kind is worked out from the key, so the prefix given by spot_key decides which spot
        // is made.
        spots.push_back(ui::make_dialog_spot(ui::dialog_spot_kind(spot_key(i)), a));
    }
    return spots;
}

// The peer's renderable: the same drawing call as the spot of its index, with nothing in between.
class PlainRenderable : public tovak::popcap_game::BaseRenderable {
public:
    PlainRenderable(int index, std::shared_ptr<Sexy::Image> picture) : index_(index), picture_(std::move(picture))
    {
        // Texts are prepared here once, so that draw has nothing left to do but the drawing call.
        if (index_ % 3 == 2) {
            text_.set_font(tovak::popcap::get_sys_font("DejaVu Sans", 20));
            text_.set_max_width(400);
            text_.set_text(L"The housekeeper looks up from her ledger and smiles.");
            // Asked for after font, width and text are set, since all three decide the size.
            const tovak::math::Dimensions2<int> laid = text_.dimensions();
            // Centres the text in its 400 x 256 box. A text of 300 x 50 in spot 2, whose box
            // starts at (980, 80), would be placed at (1030, 183).
            text_.set_position({spot_x(index_) + (400 - laid.width()) / 2, spot_y(index_) + (256 - laid.height()) / 2});
        }
    }
    void draw(Sexy::Graphics& g) override
    {
        const int x = spot_x(index_), y = spot_y(index_);
        if (index_ % 3 == 0) {
            // The colour is put back after the fill, so what is drawn next does not inherit the
            // dark one.
            const Sexy::Color previous = g.GetColor();
            g.SetColor(Sexy::Color(0, 0, 0, 150));
            g.FillRect(x, y, 400, 256);
            g.SetColor(previous);
        } else if (index_ % 3 == 1) {
            tovak::popcap::draw_image_alpha(picture_.get(), &g, x, y, 1.0f);
        } else {
            text_.draw(&g);
        }
    }

private:
    int index_;
    std::shared_ptr<Sexy::Image> picture_;
    tovak::popcap::TextMarkup text_;
};

// Owns the renderer the frames are shown with. A failed initialisation leaves ok false, and frame
// must not be called then.
struct Screen {
    Screen()
    {
        tovak::g::d3d::init();
        renderer = std::make_unique<Sexy::D3DInterface>(nullptr);
        ok = renderer->init(nullptr, true, W, H);
    }
    // The callable is a template parameter, so no wrapper object is needed that might allocate and
    // show up in the count.
    template <class Draw>
    void frame(Draw&& draw)
    {
        Sexy::D3dScreenImage* screen = renderer->screen_image();
        // A new graphics object is made for every frame; its cost falls on both sides of the
        // comparison.
        Sexy::Graphics3D g(screen);
        screen->begin_draw(&g);
        draw(g);
        // The drawing has to be closed before the finished picture is presented.
        screen->end_draw();
        renderer->present();
    }
    std::unique_ptr<Sexy::D3DInterface> renderer;
    bool ok = false;
};

void report(benchmark::State& state, uint64_t allocated)
{
    // One iteration is one frame, so the item rate reads as frames per second.
    state.SetItemsProcessed(state.iterations());
    state.counters["allocs/frame"] = benchmark::Counter(double(allocated) / double(state.iterations()));
}

template <class Fill>
void run_frames(benchmark::State& state, Fill&& fill)
{
    Screen screen;
    // Checked before the fixture is built, so a machine without a device reports an error and
    // writes no files.
    if (!screen.ok) {
        state.SkipWithError("no device");
        return;
    }
    Setup setup;
    // Declared after the fixture and so destroyed before it: the renderables are released while
    // skin and selecter still stand.
    tovak::popcap_game::RenderLayers layers;
    fill(setup, layers);
    auto draw = [&](Sexy::Graphics3D& g) {
        layers.update(1.0f / 60);
        layers.draw(g);
    };
    // Three frames are drawn untimed, so work done on first use, and its allocations, do not weigh
    // on the average.
    for (int i = 0; i < 3; ++i)
        screen.frame(draw);
    const uint64_t before = allocations.load();
    for (auto _ : state)
        screen.frame(draw);
    report(state, allocations.load() - before);
}

void BM_DialogPageSpots(benchmark::State& state)
{
    run_frames(state, [](Setup& setup, tovak::popcap_game::RenderLayers& layers) {
        // All spots go to layer 0 in index order, as in the peer, and the layers keep them once
        // the page's list is gone.
        for (auto& spot : make_page(setup, 1))
            layers.add(spot, 0);
    });
}
// Wall time includes any waiting inside present, which processor time would leave out.
BENCHMARK(BM_DialogPageSpots)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_PlainRenderables(benchmark::State& state)
{
    run_frames(state, [](Setup& setup, tovak::popcap_game::RenderLayers& layers) {
        for (int i = 0; i < spots_per_page; ++i)
            layers.add(std::make_shared<PlainRenderable>(i, setup.resources->picture), 0);
    });
}
BENCHMARK(BM_PlainRenderables)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The spots of 25 pages made from their nodes, as a dialog builds its pages when it is shown.
void BM_MakePageSpots(benchmark::State& state)
{
    Setup setup;
    for (auto _ : state) {
        // Each page's list is a temporary, so destroying its twelve spots is timed along with
        // making them.
        for (int page = 1; page <= pages; ++page)
            benchmark::DoNotOptimize(make_page(setup, page));
    }
    // Counts pages, not iterations: each pass makes 25 of them.
    state.SetItemsProcessed(state.iterations() * pages);
}
BENCHMARK(BM_MakePageSpots)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
