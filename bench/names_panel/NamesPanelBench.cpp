// The panel of names to find over 40 listed objects at 1920 x 1080: the row's and the grid's update
// and draw (every title cached, nothing rendered again while nothing changes: the "renders" counter
// stays 0), beside a peer that draws the same cached title images with draw_image_scaled_alpha at
// the slots' places. Then 200 take effects (pulsing and whirling pictures of 100 x 50) updated and
// drawn, beside 200 image renderables of their pictures drawn at the same places, and beside the
// effects' own frames drawn by image renderables at the same corners.
#include <benchmark/benchmark.h>

#include "game/engine/objects/Ferrowick3NecessaryObjectsByNameControl.h"
#include "game/engine/objects/Ferrowick3NecessaryObjectsByNameSceneObject.h"
#include "game/engine/objects/NecessaryObjectsByNameSceneObject.h"
#include "game/render/ImageRenderable.h"

#include "d3d/d3d.h"
#include "media/D3DInterface.h"
#include "media/D3dScreenImage.h"
#include "media/ExtendedMemoryImage.h"
#include "media/Graphics3D.h"
#include "media/ImageDrawing.h"
#include "sexy/Font.h"
#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"

#include "support/engine/objects/ObjectsHarness.h"
#include "tests/tovak/popcap/gui/TableSkin.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace objectstest;

namespace {

constexpr int names_count = 40, effects_count = 200;

// 9 px a character, 20 high; each character a filled box, each call counted.
class BoxFont : public Sexy::Font {
public:
    BoxFont()
    {
        mHeight = 20;
        mAscent = 16;
    }
    int CharWidthKern(wchar_t, wchar_t) const override { return 9; }
    void DrawString(Sexy::Graphics* g, int x, int y, const std::wstring& text, const Sexy::Color& color,
                    const Sexy::Rect&) override
    {
        ++renders;
        g->SetColor(color);
        for (size_t i = 0; i < text.size(); ++i)
            if (text[i] != L' ')
                g->FillRect(x + int(i) * 9 + 1, y - 14, 7, 14);
    }
    int renders = 0;
};

template <class List>
struct PanelBench {
    explicit PanelBench(bool grid)
        : h("<root/>", "s1",
            "<root><common><params task_list_size=\"40\"/></common><gui><necessary_objects_by_name position=\"0; "
            "930\" dimensions=\"1920; 150\" slot_distance=\"" +
                std::string(grid ? "0" : "6") +
                "\" max_in_row=\"8\" col_width=\"230\" row_height=\"28\" first_pos_offset=\"20; 4\"/></gui></root>")
    {
        (void)grid;
        NecessaryObjectsByNameControl::set_font_source([this](const std::string&) { return font; });
        NecessaryObjectsByNameSceneObject::set_random_source([n = 0u]() mutable { return int(n++ * 7919u); });
        for (int i = 0; i < names_count; ++i) {
            const std::string name = "n" + std::to_string(i);
            skin.values["root/object_names/s1@" + name] = "Name " + std::to_string(100 + i);
            items.push_back(std::make_shared<ItemByNameSceneObject>(name, 0));
        }
        tovak::popcap::SkinAccess::install(&skin, &skin);
        for (const auto& item : items)
            h.add_and_start(item);
        h.add_and_start(list);
        h.scene->update(0);
        step();
        list->panel()->update_slots(1.0f); // every title on its place
        step();
        font->renders = 0;
    }
    ~PanelBench()
    {
        tovak::popcap::SkinAccess::install(nullptr, nullptr);
        NecessaryObjectsByNameControl::set_font_source(nullptr);
        NecessaryObjectsByNameSceneObject::set_random_source(nullptr);
    }
    void step()
    {
        NecessaryObjectsByNameControl& panel = *list->panel();
        panel.update_slots(1 / 60.0f);
        Sexy::Graphics g(&canvas);
        g.Translate(0, 930);
        panel.draw(g);
    }
    void peer()
    {
        NecessaryObjectsByNameControl& panel = *list->panel();
        Sexy::Graphics g(&canvas);
        g.Translate(0, 930);
        for (size_t i = 0; i < panel.slot_count(); ++i) {
            const auto& slot = panel.slot_at(i);
            tovak::popcap::draw_image_scaled_alpha(slot->image().get(), &g, slot->position().x(), slot->position().y(),
                                                   1.0f, 1.0f, 1.0f);
        }
    }

    Harness h;
    guitest::TableSkin skin;
    std::shared_ptr<BoxFont> font = std::make_shared<BoxFont>();
    std::vector<std::shared_ptr<ItemByNameSceneObject>> items;
    std::shared_ptr<List> list = std::make_shared<List>();
    Sexy::MemoryImage canvas{1920, 1080};
};

void BM_RowUpdateAndDraw(benchmark::State& state)
{
    PanelBench<NecessaryObjectsByNameSceneObject> b(false);
    for (auto _ : state)
        b.step();
    state.counters["slots"] = double(b.list->panel()->slot_count());
    state.counters["renders"] = double(b.font->renders);
}
BENCHMARK(BM_RowUpdateAndDraw)->Unit(benchmark::kMicrosecond);

void BM_RowPeerDraw(benchmark::State& state)
{
    PanelBench<NecessaryObjectsByNameSceneObject> b(false);
    for (auto _ : state)
        b.peer();
}
BENCHMARK(BM_RowPeerDraw)->Unit(benchmark::kMicrosecond);

void BM_GridUpdateAndDraw(benchmark::State& state)
{
    PanelBench<Ferrowick3NecessaryObjectsByNameSceneObject> b(true);
    for (auto _ : state)
        b.step();
    state.counters["slots"] = double(b.list->panel()->slot_count());
    state.counters["renders"] = double(b.font->renders);
}
BENCHMARK(BM_GridUpdateAndDraw)->Unit(benchmark::kMicrosecond);

void BM_GridPeerDraw(benchmark::State& state)
{
    PanelBench<Ferrowick3NecessaryObjectsByNameSceneObject> b(true);
    for (auto _ : state)
        b.peer();
}
BENCHMARK(BM_GridPeerDraw)->Unit(benchmark::kMicrosecond);

// The effects draw through the renderer (their corners need it), as the game draws them.
struct EffectsBench {
    EffectsBench()
    {
        tovak::g::d3d::init();
        renderer = std::make_unique<Sexy::D3DInterface>(nullptr);
        ok = renderer->init(nullptr, true, 1920, 1080);
        auto image = std::make_shared<Sexy::ExtendedMemoryImage>();
        image->Create(100, 50);
        std::fill(image->get_bits(), image->get_bits() + 100 * 50, 0xFFD04030u);
        image->bits_changed();
        picture = image;
        for (int i = 0; i < effects_count; ++i)
            effects.push_back(make(i));
        for (int i = 0; i < effects_count; ++i) {
            peers.push_back(std::make_shared<ImageRenderable>(picture, 0));
            peers.back()->set_position(start(i));
            at_corners.push_back(std::make_shared<ImageRenderable>(picture, 0));
        }
    }
    template <class Draw>
    void frame(Draw draw)
    {
        Sexy::D3dScreenImage* screen = renderer->screen_image();
        Sexy::Graphics3D g(screen);
        screen->begin_draw(&g);
        draw(g);
        screen->end_draw();
    }
    math::Point2<int> start(int i) const { return {(i % 16) * 110, (i / 16) * 80}; }
    std::shared_ptr<TakeObjectRenderable> make(int i) const
    {
        return std::make_shared<TakeObjectRenderable>(picture, start(i), math::Point2<int>(900, 1000),
                                                      math::Dimensions2<int>(50, 25), 0);
    }

    // The frames of one run of every effect, as their pictures' corners (an empty record for a
    // picture not drawn), one record an effect a frame, stepped as BM_TakeEffectsUpdateAndDraw steps.
    using Corners = ImageRenderable::Corners;
    struct Shown {
        bool drawn = false;
        Corners corners;
    };
    std::vector<std::vector<Shown>> record_run()
    {
        std::vector<std::shared_ptr<TakeObjectRenderable>> run;
        for (int i = 0; i < effects_count; ++i)
            run.push_back(make(i));
        std::vector<std::vector<Shown>> frames;
        while (!run.front()->is_dead()) {
            std::vector<Shown>& frame = frames.emplace_back(run.size());
            for (size_t i = 0; i < run.size(); ++i) {
                run[i]->update(1 / 600.0f);
                const ImageRenderable& image = *run[i]->image();
                frame[i].drawn = image.is_visible() && image.corners(frame[i].corners);
            }
        }
        return frames;
    }
    // The pictures at a recorded frame's corners, through image renderables of their own.
    void draw_at_corners(Sexy::Graphics& g, const std::vector<Shown>& frame)
    {
        for (size_t i = 0; i < frame.size(); ++i) {
            if (!frame[i].drawn)
                continue;
            const Corners& c = frame[i].corners;
            at_corners[i]->set_corners(c[0], c[1], c[2], c[3]);
            at_corners[i]->draw(g);
        }
    }
    // The screen after one frame drawn over black, read at each recorded picture's middle and at
    // its corners, where its edges pass (one pixel read costs a copy of the screen).
    template <class Draw>
    std::vector<uint32_t> screen_after(Draw draw, const std::vector<Shown>& at)
    {
        frame([&](Sexy::Graphics& g) {
            g.SetColor(Sexy::Color(0, 0, 0));
            g.FillRect(0, 0, 1920, 1080);
            draw(g);
        });
        std::vector<uint32_t> px;
        for (const Shown& shown : at) {
            if (!shown.drawn)
                continue;
            const Corners& c = shown.corners;
            const float mx = (c[0].x() + c[1].x() + c[2].x() + c[3].x()) / 4,
                        my = (c[0].y() + c[1].y() + c[2].y() + c[3].y()) / 4;
            px.push_back(uint32_t(renderer->screen_image()->pixel_at(int(mx), int(my)).ToInt()));
            for (const auto& corner : c) {
                const int x = int(std::lround(corner.x())), y = int(std::lround(corner.y()));
                px.push_back(uint32_t(renderer->screen_image()->pixel_at(x, y).ToInt()));
            }
        }
        return px;
    }

    std::unique_ptr<Sexy::D3DInterface> renderer;
    bool ok = false;
    std::shared_ptr<Sexy::Image> picture;
    std::vector<std::shared_ptr<TakeObjectRenderable>> effects;
    std::vector<std::shared_ptr<ImageRenderable>> peers, at_corners;
};

void BM_TakeEffectsUpdateAndDraw(benchmark::State& state)
{
    EffectsBench b;
    for (auto _ : state)
        b.frame([&](Sexy::Graphics& g) {
            for (size_t i = 0; i < b.effects.size(); ++i) {
                if (b.effects[i]->is_dead())
                    b.effects[i] = b.make(int(i));
                b.effects[i]->update(1 / 600.0f);
                b.effects[i]->draw(g);
            }
        });
    state.counters["renderer"] = b.ok ? 1 : 0;
}
BENCHMARK(BM_TakeEffectsUpdateAndDraw)->Unit(benchmark::kMicrosecond);

void BM_TakeEffectsPeerDraw(benchmark::State& state)
{
    EffectsBench b;
    for (auto _ : state)
        b.frame([&](Sexy::Graphics& g) {
            for (const auto& peer : b.peers)
                peer->draw(g);
        });
}
BENCHMARK(BM_TakeEffectsPeerDraw)->Unit(benchmark::kMicrosecond);

// The effects' own frames drawn by image renderables set to the same corners: what the effects cost
// beyond drawing their pictures where they stand ("same" 1 when a frame in the middle of the whirl
// gives the effects' pixels).
void BM_TakeEffectsAtTheirCornersPeerDraw(benchmark::State& state)
{
    EffectsBench b;
    const auto frames = b.record_run();
    const size_t whirl = frames.size() * 5 / 6;
    std::vector<std::shared_ptr<TakeObjectRenderable>> run;
    for (int i = 0; i < effects_count; ++i)
        run.push_back(b.make(i));
    for (size_t f = 0; f <= whirl; ++f)
        for (const auto& e : run)
            e->update(1 / 600.0f);
    const auto by_effects = b.screen_after(
        [&](Sexy::Graphics& g) {
            for (const auto& e : run)
                e->draw(g);
        },
        frames[whirl]);
    const auto by_peers =
        b.screen_after([&](Sexy::Graphics& g) { b.draw_at_corners(g, frames[whirl]); }, frames[whirl]);
    size_t f = 0;
    for (auto _ : state) {
        b.frame([&](Sexy::Graphics& g) { b.draw_at_corners(g, frames[f]); });
        f = (f + 1) % frames.size();
    }
    state.counters["frames"] = double(frames.size());
    state.counters["same"] = by_effects == by_peers ? 1 : 0;
    state.counters["read"] = double(by_effects.size());
}
BENCHMARK(BM_TakeEffectsAtTheirCornersPeerDraw)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
