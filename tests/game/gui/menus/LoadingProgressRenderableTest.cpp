// The loading indicator: the animation at the loading progress, or the plain bar; it dies at its
// update once the progress reaches 0.999.
#include "game/gui/menus/LoadingProgressRenderable.h"

#include "animation/Model.h"
#include "animation/TextureControllers.h"
#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"
#include "tovak/popcap/gui/GuiHost.h"

#include "support/GoldenPicture.h"

#include <gtest/gtest.h>

#include <vector>

namespace kr = tovak::popcap_game::kr_engine;
namespace a3d = tovak::popcap::a3d;

namespace {

std::shared_ptr<a3d::Animation> lasting(float length)
{
    auto a = std::make_shared<a3d::Animation>();
    auto o = std::make_shared<a3d::Object>();
    auto c = std::make_shared<a3d::MaterialAlphaController>();
    c->start = 0;
    c->end = length;
    o->material.add_controller(c);
    o->transformation.start = o->transformation.end = 0;
    a->objects.push_back(o);
    return a;
}

// A 1024 by 768 application area shifted by (128, 0) in its window.
struct Host : tovak::popcap::GuiHost {
    int width() const override { return 1024; }
    int height() const override { return 768; }
    tovak::math::Point2<int> screen_offset() const override { return {128, 0}; }
};

struct HostScope {
    explicit HostScope(tovak::popcap::GuiHost* host) { tovak::popcap::GuiHost::install(host); }
    ~HostScope() { tovak::popcap::GuiHost::install(nullptr); }
};

// Remembers the animation times it was drawn at.
class Watched : public kr::LoadingProgressRenderable {
public:
    std::vector<float> times;

protected:
    void draw_animation(Sexy::Graphics&, a3d::Animation&, float time) override { times.push_back(time); }
};

class LoadingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kr::LoadingProgressRenderable::set_sleeper([this](uint32_t ms) { sleeps.push_back(ms); });
        kr::LoadingProgressRenderable::set_animation_source([this](const std::string& path) {
            asked.push_back(path);
            return animation;
        });
    }
    void TearDown() override
    {
        kr::LoadingProgressRenderable::set_sleeper(nullptr);
        kr::LoadingProgressRenderable::set_animation_source(nullptr);
    }
    std::vector<uint32_t> sleeps;
    std::vector<std::string> asked;
    std::shared_ptr<a3d::Animation> animation;
    Host host;
    HostScope scope{&host};
};

} // namespace

TEST_F(LoadingTest, ClampsAndDiesAtItsUpdateFrom0_999)
{
    struct Row {
        float set;
        float progress;
        bool dies;
    };
    for (const Row row : {Row{0.5f, 0.5f, false}, Row{0.9985f, 0.9985f, false}, Row{0.999f, 0.999f, true},
                          Row{-1, 0, false}, Row{7, 1, true}}) {
        SCOPED_TRACE(row.set);
        kr::LoadingProgressRenderable bar;
        bar.set_progress(row.set);
        EXPECT_FLOAT_EQ(bar.progress(), row.progress);
        EXPECT_FALSE(bar.is_dead()); // not before its update
        bar.do_update(0.1f);
        EXPECT_EQ(bar.is_dead(), row.dies);
    }
}

TEST_F(LoadingTest, TheAnimationPlaysAtTheProgressAndIsSharedUntilTheLastGoes)
{
    animation = lasting(2.0f);
    auto first = std::make_unique<Watched>();
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].find("/loading/loading.a3d"), std::string::npos);
    auto second = std::make_unique<Watched>();
    EXPECT_EQ(asked.size(), 1u); // shared
    first->set_progress(0.5f);
    Sexy::MemoryImage canvas(64, 48);
    Sexy::Graphics g(&canvas);
    first->draw(g);
    EXPECT_EQ(first->times, std::vector<float>{1.0f});
    // The back colour (opaque black) over the whole area; the context's colour kept.
    EXPECT_EQ(canvas.GetBits()[10 * 64 + 10] & 0xFFFFFFu, 0u);
    EXPECT_EQ(sleeps, std::vector<uint32_t>{50});
    first.reset();
    EXPECT_EQ(kr::LoadingProgressRenderable::shared_animation(), animation);
    second.reset();
    EXPECT_FALSE(kr::LoadingProgressRenderable::shared_animation());
    // Without a resource each new instance tries again.
    animation = nullptr;
    kr::LoadingProgressRenderable a, b;
    EXPECT_EQ(asked.size(), 3u);
}

TEST_F(LoadingTest, WithoutTheAnimationTheBarIsCentredAndShiftedByTheScreenOffset)
{
    kr::LoadingProgressRenderable bar;
    bar.set_progress(0.5f);
    Sexy::MemoryImage canvas(1280, 768);
    Sexy::Graphics g(&canvas);
    g.SetColor(Sexy::Color(0, 0, 64, 255));
    bar.draw(g);
    EXPECT_EQ(g.GetColor().mBlue, 64);
    std::vector<uint32_t> pixels(canvas.GetBits(), canvas.GetBits() + 1280 * 768);
    auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y * 1280 + x)] & 0xFFFFFFu; };
    EXPECT_EQ(at(541, 375), 0xFFFFFFu); // the white fill (540, 374, 100, 20)
    EXPECT_EQ(at(639, 392), 0xFFFFFFu);
    EXPECT_EQ(at(641, 380), 0x000040u); // beyond the fill: the area's colour
    EXPECT_EQ(at(740, 380), 0xFF0000u); // the red outline (540, 374, 200, 20), its right edge at 740
    EXPECT_EQ(at(600, 374), 0xFF0000u);
    EXPECT_EQ(sleeps, std::vector<uint32_t>{50});
    for (uint32_t& p : pixels)
        p |= 0xFF000000u; // the window's part right of the area stays as it was: cleared
    testsupport::expect_matches_reference(pixels, 1280, 768, "loading_bar");
}
