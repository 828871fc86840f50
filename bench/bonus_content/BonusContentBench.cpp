// The bonus content's fades, on a headless application of 1920 x 1080:
// - BM_FadingPanelFrame: one fade step of a 1600 x 900 panel with its background picture and 30
//   thumbnails (160 x 120), as the viewer
//   runs it: the alpha set (the panel captured into a picture) and the panel drawn onto the screen.
// - BM_UnfadedPanelPeer, the peer: the same panel at full opacity drawn onto the screen.
// - BM_SlideshowCrossFade: a frame of the start screen's cross-fade of two fitted 1280 x 768
//   pictures (the one on show, the next at 0.5 over it).
// - BM_TwoFittedPicturesPeer, the peer: each of the two pictures drawn fitted once.
// Frames are the items.
#include <benchmark/benchmark.h>

#include "game/gui/base/GuiApp.h"
#include "game/gui/menus/ContentListViewer.h"
#include "game/gui/menus/StartBonusScreen.h"

#include "app/ScreenCapture.h"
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

#include "support/TestSupport.h"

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
        backdrop->set_image(picture(1600, 900, 7));
        backdrop->set_dimensions({1600, 900});
        grid->add_child(backdrop.get());
        for (int i = 0; i < 30; ++i) {
            auto button = std::make_shared<popcap::ImagePushButton>();
            button->set_normal_image(picture(160, 120, uint32_t(i)));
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
        backdrop.reset();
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
    std::unique_ptr<kr::start_bonus::ScreensControl> show;
};

World& world()
{
    static World w;
    return w;
}

void BM_FadingPanelFrame(benchmark::State& state)
{
    World& w = world();
    float alpha = 0.0f;
    for (auto _ : state) {
        alpha = alpha >= 0.95f ? 0.05f : alpha + 0.01f;
        w.panel->set_alpha(alpha); // the capture of this step
        w.frame([&](Sexy::Graphics& g) { popcap::draw_control_to(*w.panel->widget(), g, 160, 90); });
    }
    if (!w.panel->captured_image())
        state.SkipWithError("the panel was not captured");
    w.panel->set_alpha(1.0f);
    state.SetItemsProcessed(state.iterations());
}

void BM_UnfadedPanelPeer(benchmark::State& state)
{
    World& w = world();
    w.panel->set_alpha(1.0f);
    for (auto _ : state)
        w.frame([&](Sexy::Graphics& g) { popcap::draw_control_to(*w.panel->widget(), g, 160, 90); });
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
BENCHMARK(BM_UnfadedPanelPeer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SlideshowCrossFade)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwoFittedPicturesPeer)->Unit(benchmark::kMillisecond);
