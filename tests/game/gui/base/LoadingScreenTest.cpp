// The plain loading bar and the main menu's loading screen: the bar's pixels and reference
// picture, the statistics around the loading, the renderable driven by the smoothed progress, and
// the loading the main thread does when the resource manager has no loading threads.
#include "game/gui/base/LoadingScreen.h"
#include "game/gui/base/DefaultLoadProgressRenderable.h"
#include "game/gui/base/LoadingReports.h"

#include "game/logic/Difficulty.h"
#include "resources/GroupResourceManager.h"
#include "resources/Resource.h"
#include "resources/ResourceLoader.h"
#include "resources/ResourceLookup.h"
#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"
#include "sexy/WidgetManager.h"
#include "tovak/popcap/gui/Control.h"
#include "tovak/popcap/gui/GuiHost.h"
#include "tovak/popcap/gui/PopCapScreenSystem.h"

#include "support/FailingPictureLoader.h"
#include "support/GoldenPicture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

namespace ui = tovak::popcap_game::gui;
using tovak::BasicStrDup;

// A 1024 x 768 application whose loading is under the test's control.
struct LoadingHost : tovak::popcap::GuiHost {
    int width() const override { return 1024; }
    int height() const override { return 768; }
    uint64_t frame_time_ms() const override { return 100; }
    bool start_loading(int64_t& estimate_ms, int& count) override
    {
        estimate_ms = 300;
        count = 1;
        return true;
    }
    float loading_progress() const override { return target; }
    bool finish_loading() override { return target >= 1.0f; }
    void sleep_ms(int) override {}
    float target = 0.5f;
};

struct HostScope {
    explicit HostScope(tovak::popcap::GuiHost* host) { tovak::popcap::GuiHost::install(host); }
    ~HostScope() { tovak::popcap::GuiHost::install(nullptr); }
};

// The statistics events posted while it lives.
struct PostedEvents {
    PostedEvents()
    {
        tovak::popcap_game::kr_engine::set_statistics_poster([this](const std::string& e) { events.push_back(e); });
    }
    ~PostedEvents() { tovak::popcap_game::kr_engine::set_statistics_poster(nullptr); }
    std::vector<std::string> events;
};

const uint32_t blue = 0xFF2040A0u, white = 0xFFFFFFFFu, red = 0xFFFF0000u;

uint32_t pixel(Sexy::MemoryImage& image, int x, int y) { return image.GetBits()[y * image.mWidth + x] | 0xFF000000u; }

// The bar at p on a 1024 x 768 screen, drawn with blue as the graphics' colour.
struct DrawnBar {
    explicit DrawnBar(float p)
    {
        ui::DefaultLoadProgressRenderable bar;
        bar.set_progress(p);
        Sexy::Graphics g(&image);
        g.SetColor(Sexy::Color::FromInt(blue));
        bar.draw(g);
        colour_after = g.GetColor();
    }
    Sexy::MemoryImage image{1024, 768};
    Sexy::Color colour_after;
};

TEST(DefaultLoadProgressRenderable, FillsTheScreenThenAWhiteBarInARedOutline)
{
    LoadingHost host;
    HostScope scope(&host);
    struct Row {
        float p;
        int white_width; // p * 200 + 0.5, truncated
    };
    for (const Row row : {Row{0.5f, 100}, Row{1.0f, 200}, Row{0.0f, 0}, Row{0.2474f, 49}, Row{0.2475f, 50}}) {
        SCOPED_TRACE(row.p);
        DrawnBar drawn(row.p);
        Sexy::MemoryImage& image = drawn.image;
        EXPECT_EQ(drawn.colour_after.ToInt(), blue); // the colour is restored
        // The whole screen in the colour it found, corners included.
        for (const auto& [x, y] : {std::pair{0, 0}, {1023, 0}, {0, 767}, {1023, 767}, {411, 380}, {613, 380}})
            EXPECT_EQ(pixel(image, x, y), blue) << x << ", " << y;
        // The bar starts at ((1024 - 200) / 2, (768 - 20) / 2) = (412, 374) inside the outline.
        if (row.white_width > 1) {
            EXPECT_EQ(pixel(image, 413, 384), white);
            EXPECT_EQ(pixel(image, 411 + row.white_width, 384), white);
        }
        if (row.white_width > 0 && row.white_width < 199) {
            EXPECT_EQ(pixel(image, 412 + row.white_width, 384), blue);
        }
        // The red outline of the whole 200 x 20 rectangle, whatever the progress.
        for (const auto& [x, y] :
             {std::pair{412, 374}, {612, 374}, {412, 394}, {612, 394}, {500, 374}, {500, 394}, {412, 384}, {612, 384}})
            EXPECT_EQ(pixel(image, x, y), red) << x << ", " << y;
        EXPECT_EQ(pixel(image, 500, 373), blue);
        EXPECT_EQ(pixel(image, 500, 395), blue);
    }
}

TEST(DefaultLoadProgressRenderable, HalfWayMatchesTheReferencePicture)
{
    LoadingHost host;
    HostScope scope(&host);
    DrawnBar drawn(0.5f);
    testsupport::expect_opaque_matches_reference(drawn.image.GetBits(), 1024, 768, "loading_bar_half");
}

struct Gui {
    Gui() : system(widgets) {}
    ~Gui() { system.reset(); }
    Sexy::WidgetManager widgets{nullptr};
    tovak::popcap::ScreenSystem system;
};

// A bar that notes its updates and draws.
struct NotingBar : ui::DefaultLoadProgressRenderable {
    void update(float dt) override { updates.push_back(dt); }
    void draw(Sexy::Graphics& g) override
    {
        ++draws;
        ui::DefaultLoadProgressRenderable::draw(g);
    }
    std::vector<float> updates;
    int draws = 0;
};

// The screen reports the loading under its name when it starts and ends taking input, feeds the
// smoothed progress to its renderable, updates it by the frame time and draws it instead of the
// toolkit's bars; it closes once the loading has finished.
TEST(LoadingScreen, ReportsTheLoadingAndDrivesItsRenderable)
{
    LoadingHost host;
    HostScope scope(&host);
    PostedEvents posted;
    Gui gui;
    auto bar = std::make_shared<NotingBar>();
    auto screen = std::make_shared<ui::LoadingScreen>(bar, "hall");
    EXPECT_EQ(screen->control().dimensions(), (tovak::math::Dimensions2<int>{1024, 768}));
    gui.system.push(screen);
    gui.system.update();
    EXPECT_EQ(posted.events, (std::vector<std::string>{"loading&action=start&what=hall"}));
    ASSERT_FALSE(bar->updates.empty());
    EXPECT_FLOAT_EQ(bar->updates.front(), 0.1f);
    for (int i = 0; i < 10; ++i)
        gui.system.update();
    EXPECT_FLOAT_EQ(bar->progress(), 0.5f); // the smoothed progress stops at the real one
    EXPECT_EQ(screen->progress(), bar->progress());

    Sexy::MemoryImage image(1024, 768);
    Sexy::Graphics g(&image);
    g.SetColor(Sexy::Color::FromInt(blue));
    screen->draw(g);
    EXPECT_EQ(bar->draws, 1);
    EXPECT_EQ(pixel(image, 0, 0), blue); // no toolkit bar along the top
    EXPECT_EQ(pixel(image, 413, 384), white);
    bar->hide();
    screen->draw(g);
    EXPECT_EQ(bar->draws, 1);

    host.target = 1.0f;
    for (int i = 0; i < 20 && !gui.system.is_empty(); ++i)
        gui.system.update();
    EXPECT_TRUE(gui.system.is_empty());
    EXPECT_FLOAT_EQ(bar->progress(), 1.0f);
    EXPECT_EQ(posted.events,
              (std::vector<std::string>{"loading&action=start&what=hall", "loading&action=complete&what=hall"}));
}

// A picture that fails to load counts as done: the update still ends with the manager idle.
TEST(LoadingScreen, WithoutLoadingThreadsTheMainThreadLoadsEverythingInOneUpdate)
{
    LoadingHost host;
    HostScope scope(&host);
    testsupport::ThreadlessPictureManager m;
    ASSERT_FALSE(m.grm.is_waiting_done());
    Gui gui;
    gui.system.push(std::make_shared<ui::LoadingScreen>(std::make_shared<ui::DefaultLoadProgressRenderable>(), "x"));
    gui.system.update();
    EXPECT_EQ(m.loader->paths, (std::vector<std::string>{"a.png", "b.png", "c.png"}));
    EXPECT_TRUE(m.grm.is_waiting_done());
    EXPECT_TRUE(m.grm.is_group_loaded(BasicStrDup("level")));
    EXPECT_FALSE(m.grm.run_one_step()); // idle
}

TEST(LoadingReports, PostTheirEvents)
{
    PostedEvents posted;
    ui::report_loading_start("hall");
    ui::report_loading_complete("hall");
    ui::report_intro_finish();
    ui::report_intro_skip();
    EXPECT_EQ(posted.events,
              (std::vector<std::string>{"loading&action=start&what=hall", "loading&action=complete&what=hall",
                                        "intro&action=finish", "intro&action=skip"}));
}

} // namespace
