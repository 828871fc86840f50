// The bonus content's fades, on a headless application of 1920 x 1080:
// - BM_FadingPanelFrame: one fade step of a 1600 x 900 panel with its background picture and 30
//   thumbnails (160 x 120), as the viewer runs it: the alpha set (the panel captured into a
//   picture) and the captured picture blended onto the screen at that alpha.
// - BM_FadingPanelPixmanPeer, the peer: the same step composited by pixman, the panel's pictures
//   copied into a picture of its size and that picture laid over the screen through a mask of the
//   step's alpha. Before it is timed its screen is held against ours after the same step.
// - BM_UnfadedPanel: the same panel at full opacity drawn onto the screen (the pictures copied).
// - The floor of a fade step, its two passes apart: BM_PanelCapture, the capture alone, and
//   BM_OneBlendedPass, the captured panel alone blended onto the screen at 0.5, beside
//   BM_OneBlendedPassPixmanPeer, pixman's blend of the same picture through the same mask (checked
//   the same way).
// - BM_SlideshowCrossFade: a frame of the start screen's cross-fade of two fitted 1280 x 768
//   pictures (the one on show, the next at 0.5 over it).
// - BM_TwoFittedPicturesPeer, the peer: each of the two pictures drawn fitted once.
// Frames are the items.
#include <benchmark/benchmark.h>

#include "game/gui/base/GuiApp.h"
#include "game/gui/menus/ContentListViewer.h"
#include "game/gui/menus/StartBonusScreen.h"

#include "app/ScreenCapture.h"
#include "app/Utils.h"
#include "d3d/d3d.h"
#include "media/D3DInterface.h"
#include "media/D3dScreenImage.h"
#include "media/Graphics3D.h"
#include "media/RTImage.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"
#include "tovak/popcap/gui/GuiHost.h"
#include "tovak/popcap/gui/PushButtons.h"
#include "tovak/popcap/gui/Static.h"

#include "media/BackBuffer.h"
#include "support/TestSupport.h"

#include <pixman.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

namespace kr = tovak::popcap_game::kr_engine;
namespace ui = tovak::popcap_game::gui;
namespace popcap = tovak::popcap;

class BenchApp : public ui::App {
public:
    BenchApp() { mWindowDriverName = "headless"; }
};

std::shared_ptr<Sexy::MemoryImage> picture(int w, int h, uint32_t seed)
{
    auto image = std::make_shared<Sexy::MemoryImage>(w, h);
    uint32_t* bits = image->GetBits();
    for (int i = 0; i < w * h; ++i)
        bits[i] = 0xFF000000u | ((seed * 2654435761u + uint32_t(i) * 40503u) & 0xFFFFFFu);
    image->BitsChanged();
    return image;
}

struct World {
    World()
    {
        app.mWidth = app.mWindowWidth = 1920;
        app.mHeight = app.mWindowHeight = 1080;
        app.Sexy::SexyAppBase::Init();
        tovak::g::d3d::init();
        renderer = std::make_unique<Sexy::D3DInterface>(nullptr);
        renderer->init(nullptr, true, 1920, 1080);
        popcap::GuiHost::install(&host);
        testsupport::write_file(dir.file("bonus.xml"), R"(<root><gui>
  <v><content position="160; 90" dimensions="1600; 900"/></v>
  <s position="0; 0" dimensions="1920; 1080"/>
</gui></root>)");
        selecter = std::make_shared<popcap::PropertyManagerSelecter>();
        selecter->add(popcap::common_property_manager_id, dir.file("bonus.xml"));
        popcap::PropertyManagerSelecter::set_instance(selecter);
        panel = std::make_shared<kr::ContentListViewer::ContentControl>("root/gui/v/content", nullptr, nullptr);
        grid = std::make_shared<popcap::Control>();
        // The panel's own background, as the bonus contents draw one behind their buttons.
        backdrop = std::make_shared<popcap::StaticImage>();
        backdrop_picture = picture(1600, 900, 7);
        backdrop->set_image(backdrop_picture);
        backdrop->set_dimensions({1600, 900});
        grid->add_child(backdrop.get());
        for (int i = 0; i < 30; ++i) {
            auto button = std::make_shared<popcap::ImagePushButton>();
            thumbnail_pictures.push_back(picture(160, 120, uint32_t(i)));
            button->set_normal_image(thumbnail_pictures.back());
            button->set_dimensions({160, 120});
            button->set_position({40 + (i % 6) * 250, 40 + (i / 6) * 170});
            grid->add_child(button.get());
            thumbnails.push_back(button);
        }
        panel->set_content(grid);
        show = std::make_unique<kr::start_bonus::ScreensControl>(
            "root/gui/s", std::deque<std::shared_ptr<Sexy::Image>>{picture(1280, 768, 1), picture(1280, 768, 2)});
        show->update(3.0f);
        show->update(0.25f); // the second picture at 0.5
    }
    template <class Draw>
    void frame(Draw draw)
    {
        Sexy::D3dScreenImage* target = renderer->screen_image();
        Sexy::Graphics3D g(target);
        target->begin_draw(&g);
        draw(g);
        target->end_draw();
    }
    ~World()
    {
        show.reset();
        thumbnails.clear();
        thumbnail_pictures.clear();
        backdrop.reset();
        backdrop_picture.reset();
        grid.reset();
        panel.reset();
        renderer.reset();
        popcap::GuiHost::install(nullptr);
        popcap::PropertyManagerSelecter::set_instance(nullptr);
    }

    testsupport::TempDir dir;
    BenchApp app;
    std::unique_ptr<Sexy::D3DInterface> renderer;
    popcap::GuiHost host;
    std::shared_ptr<popcap::PropertyManagerSelecter> selecter;
    std::shared_ptr<kr::ContentListViewer::ContentControl> panel;
    std::shared_ptr<popcap::Control> grid;
    std::shared_ptr<popcap::StaticImage> backdrop;
    std::vector<std::shared_ptr<popcap::ImagePushButton>> thumbnails;
    std::shared_ptr<Sexy::MemoryImage> backdrop_picture;
    std::vector<std::shared_ptr<Sexy::MemoryImage>> thumbnail_pictures;
    std::unique_ptr<kr::start_bonus::ScreensControl> show;
};

World& world()
{
    static World w;
    return w;
}

// The panel's place on the screen, and its thumbnails' in the panel.
constexpr int panel_x = 160, panel_y = 90, panel_w = 1600, panel_h = 900;

int thumbnail_x(int i) { return 40 + (i % 6) * 250; }
int thumbnail_y(int i) { return 40 + (i / 6) * 170; }

// The viewer's 8-bit alpha of a step (the colour it draws the captured panel with).
int alpha_byte(float alpha) { return popcap::white_with_alpha(alpha).mAlpha; }

// The fade step composited by pixman on a screen of its own: the panel's pictures (opaque: read as
// x8r8g8b8, so that laying them over is a copy) into a picture of the panel's size, then that
// picture over the screen through a solid mask of the step's alpha.
struct PixmanPanel {
    explicit PixmanPanel(World& w)
        : screen_bits(size_t(1920) * 1080, 0xFF000000u), panel_bits(size_t(panel_w) * panel_h, 0u)
    {
        screen = pixman_image_create_bits(PIXMAN_x8r8g8b8, 1920, 1080, screen_bits.data(), 1920 * 4);
        panel = pixman_image_create_bits(PIXMAN_a8r8g8b8, panel_w, panel_h, panel_bits.data(), panel_w * 4);
        auto source = [](Sexy::MemoryImage& m) {
            return pixman_image_create_bits(PIXMAN_x8r8g8b8, m.mWidth, m.mHeight, m.GetBits(), m.mWidth * 4);
        };
        backdrop = source(*w.backdrop_picture);
        for (const auto& t : w.thumbnail_pictures)
            thumbnails.push_back(source(*t));
    }
    ~PixmanPanel()
    {
        for (pixman_image_t* i : thumbnails)
            pixman_image_unref(i);
        for (pixman_image_t* i : {backdrop, panel, screen})
            pixman_image_unref(i);
    }
    void capture()
    {
        pixman_image_composite32(PIXMAN_OP_OVER, backdrop, nullptr, panel, 0, 0, 0, 0, 0, 0, panel_w, panel_h);
        for (size_t i = 0; i < thumbnails.size(); ++i)
            pixman_image_composite32(PIXMAN_OP_OVER, thumbnails[i], nullptr, panel, 0, 0, 0, 0, thumbnail_x(int(i)),
                                     thumbnail_y(int(i)), 160, 120);
    }
    void blend(int alpha)
    {
        const pixman_color_t colour{0, 0, 0, uint16_t(alpha * 257)};
        pixman_image_t* mask = pixman_image_create_solid_fill(&colour);
        pixman_image_composite32(PIXMAN_OP_OVER, panel, mask, screen, 0, 0, 0, 0, panel_x, panel_y, panel_w, panel_h);
        pixman_image_unref(mask);
    }

    std::vector<uint32_t> screen_bits, panel_bits;
    pixman_image_t *screen, *panel, *backdrop;
    std::vector<pixman_image_t*> thumbnails;
};

// Our screen and pixman's after the same fade step from the same screen: equal at full opacity,
// and at 0.37 no channel more than one level apart (pixman rounds the mask's product and the
// blend's apart, ours the blend as one sum). The share of pixels one level off is reported.
bool same_step(benchmark::State& state, World& w, PixmanPanel& peer)
{
    const uint32_t start = 0xFF142850u;
    for (const float alpha : {1.0f, 0.37f}) {
        w.frame([&](Sexy::Graphics& g) {
            g.SetColor(Sexy::Color(0x14, 0x28, 0x50, 255));
            g.FillRect(0, 0, 1920, 1080);
        });
        w.panel->set_alpha(alpha);
        w.frame([&](Sexy::Graphics& g) { popcap::draw_control_to(*w.panel->widget(), g, panel_x, panel_y); });
        int width = 0, height = 0;
        const std::vector<uint32_t> ours = rendertest::back_buffer(*w.renderer, width, height);
        std::fill(peer.screen_bits.begin(), peer.screen_bits.end(), start);
        peer.capture();
        peer.blend(alpha_byte(alpha));
        size_t off = 0, far = 0;
        for (size_t i = 0; i < ours.size() && ours.size() == peer.screen_bits.size(); ++i) {
            int most = 0;
            for (int shift = 0; shift < 24; shift += 8)
                most =
                    std::max(most, std::abs(int((ours[i] >> shift) & 255) - int((peer.screen_bits[i] >> shift) & 255)));
            off += most == 1 ? 1 : 0;
            far += most > (alpha == 1.0f ? 0 : 1) ? 1 : 0;
        }
        if (ours.size() != peer.screen_bits.size() || far > 0) {
            char text[96];
            std::snprintf(text, sizeof text, "pixman's screen differs from ours at alpha %.2f: %zu pixels", alpha,
                          ours.size() != peer.screen_bits.size() ? ours.size() : far);
            state.SkipWithError(text);
            w.panel->set_alpha(1.0f);
            return false;
        }
        if (alpha != 1.0f)
            state.counters["one_level_off_pct"] = 100.0 * double(off) / double(ours.size());
    }
    w.panel->set_alpha(1.0f);
    return true;
}

void BM_FadingPanelFrame(benchmark::State& state)
{
    World& w = world();
    float alpha = 0.0f;
    for (auto _ : state) {
        alpha = alpha >= 0.95f ? 0.05f : alpha + 0.01f;
        w.panel->set_alpha(alpha); // the capture of this step
        w.frame([&](Sexy::Graphics& g) { popcap::draw_control_to(*w.panel->widget(), g, panel_x, panel_y); });
    }
    if (!w.panel->captured_image())
        state.SkipWithError("the panel was not captured");
    w.panel->set_alpha(1.0f);
    state.SetItemsProcessed(state.iterations());
}

void BM_FadingPanelPixmanPeer(benchmark::State& state)
{
    World& w = world();
    PixmanPanel peer(w);
    if (!same_step(state, w, peer))
        return;
    float alpha = 0.0f;
    for (auto _ : state) {
        alpha = alpha >= 0.95f ? 0.05f : alpha + 0.01f;
        peer.capture();
        peer.blend(alpha_byte(alpha));
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_UnfadedPanel(benchmark::State& state)
{
    World& w = world();
    w.panel->set_alpha(1.0f);
    for (auto _ : state)
        w.frame([&](Sexy::Graphics& g) { popcap::draw_control_to(*w.panel->widget(), g, panel_x, panel_y); });
    state.SetItemsProcessed(state.iterations());
}

void BM_PanelCapture(benchmark::State& state)
{
    World& w = world();
    float alpha = 0.0f;
    for (auto _ : state) {
        alpha = alpha >= 0.95f ? 0.05f : alpha + 0.01f;
        w.panel->set_alpha(alpha);
    }
    w.panel->set_alpha(1.0f);
    state.SetItemsProcessed(state.iterations());
}

void BM_OneBlendedPass(benchmark::State& state)
{
    World& w = world();
    w.panel->set_alpha(0.5f); // captured once
    for (auto _ : state)
        w.frame([&](Sexy::Graphics& g) { popcap::draw_control_to(*w.panel->widget(), g, panel_x, panel_y); });
    w.panel->set_alpha(1.0f);
    state.SetItemsProcessed(state.iterations());
}

void BM_OneBlendedPassPixmanPeer(benchmark::State& state)
{
    World& w = world();
    PixmanPanel peer(w);
    if (!same_step(state, w, peer))
        return;
    peer.capture();
    for (auto _ : state)
        peer.blend(alpha_byte(0.5f));
    state.SetItemsProcessed(state.iterations());
}

void BM_SlideshowCrossFade(benchmark::State& state)
{
    World& w = world();
    for (auto _ : state)
        w.frame([&](Sexy::Graphics& g) { w.show->draw(g); });
    state.SetItemsProcessed(state.iterations());
}

void BM_TwoFittedPicturesPeer(benchmark::State& state)
{
    World& w = world();
    for (auto _ : state)
        w.frame([&](Sexy::Graphics& g) {
            w.show->draw_fitted(w.show->images().back(), g, 1.0f);
            w.show->draw_fitted(w.show->images().front(), g, 1.0f);
        });
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(BM_FadingPanelFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FadingPanelPixmanPeer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnfadedPanel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PanelCapture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneBlendedPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneBlendedPassPixmanPeer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SlideshowCrossFade)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwoFittedPicturesPeer)->Unit(benchmark::kMillisecond);
