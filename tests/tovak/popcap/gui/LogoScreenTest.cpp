// The logo sequence: fades over frames of the application's frame time, skipping and the end.
#include "tovak/popcap/gui/LogoScreen.h"
#include "animation/Model.h"
#include "animation/render/AnimationRender.h"
#include "media/Graphics3D.h"
#include "media/VP8VideoImage.h"
#include "paklib/PakApi.h"
#include "resources/GroupResourceManager.h"
#include "resources/ResourceLookup.h"
#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"
#include "sexy/SexyAppBase.h"
#include "tests/media/RendererFixture.h"
#include "tests/media/VideoFixtures.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/GuiHost.h"
#include "tovak/popcap/gui/Input.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using namespace tovak::popcap;

namespace {

struct LogoFixture : ::testing::Test {
    LogoFixture()
    {
        app.mWidth = 16;
        app.mHeight = 8;
        app.mFrameTime = 100;
        screen = std::make_unique<LogoFaderScreen>();
        auto logo = std::make_shared<Sexy::MemoryImage>(4, 4);
        std::fill(logo->GetBits(), logo->GetBits() + 16, 0xFFFFFFFFu);
        logo->BitsChanged();
        screen->add_image_logo(logo);
    }
    // One frame: update, then draw; the centre pixel's red channel.
    int frame()
    {
        screen->update();
        Sexy::MemoryImage target(16, 8);
        Sexy::Graphics g(&target);
        screen->draw(g);
        return static_cast<int>((target.GetBits()[4 * 16 + 8] >> 16) & 0xFF);
    }
    CancelControl* cancel()
    {
        for (Sexy::Widget* w : screen->control().widget()->mWidgets)
            if (auto* c = dynamic_cast<CancelControl*>(Control::control_of_widget(w)))
                return c;
        return nullptr;
    }
    Sexy::SexyAppBase app;
    std::unique_ptr<LogoFaderScreen> screen;
};

TEST_F(LogoFixture, BlackForTheFirstSecondThenTheRamp)
{
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(frame(), 0) << "frame " << i;
    for (int i = 11; i < 15; ++i)
        frame();
    EXPECT_NEAR(frame(), 128, 2);
}

TEST_F(LogoFixture, AKeyPressSkipsWhileSkippable)
{
    for (int i = 0; i < 15; ++i)
        frame();
    ASSERT_NE(cancel(), nullptr);
    Input input;
    KeyPressEvent key(input, 'A');
    screen->set_skippable(false);
    EXPECT_TRUE(cancel()->wants_event(key).interested);
    cancel()->process_event(key);
    EXPECT_GT(frame(), 0);
    screen->set_skippable(true);
    cancel()->process_event(key);
    int finished = 0;
    screen->set_on_finished([&] { ++finished; });
    EXPECT_EQ(frame(), 0);
    EXPECT_EQ(screen->logo_count(), 0u);
    frame();
    frame();
    EXPECT_EQ(finished, 1); // once, not at every later update
}

TEST_F(LogoFixture, AZeroFadeInShowsTheLogoAtOnce)
{
    struct Instant : LogoFaderObject {
        void draw(Sexy::Graphics*, float a) override { alpha = a; }
        float fade_in_time() const override { return 0; }
        float alpha = -1;
    };
    LogoFaderScreen only;
    auto logo = std::make_shared<Instant>();
    only.add_logo(logo);
    only.update();
    Sexy::MemoryImage target(16, 8);
    Sexy::Graphics g(&target);
    only.draw(g);
    EXPECT_EQ(logo->alpha, 1.0f);
}

class LogoOnRenderer : public rendertest::RendererTest {};

// The background is a picture the renderer draws: the screen shows its colour.
TEST_F(LogoOnRenderer, TheBackgroundIsDrawnThroughTheRenderer)
{
    Sexy::SexyAppBase app;
    app.mWidth = 16;
    app.mHeight = 8;
    Sexy::D3DInterface& r = open(16, 8);
    LogoFaderScreen screen;
    screen.set_background_color(Sexy::Color(0, 0, 255, 255));
    {
        Sexy::Graphics3D g(r.screen_image());
        screen.draw(g);
    }
    int w = 0, h = 0;
    const std::vector<uint32_t> frame = rendertest::back_buffer(r, w, h);
    ASSERT_EQ(w, 16);
    EXPECT_EQ(frame[4 * 16 + 8] & 0xFFFFFF, 0x0000FFu);
}

// A window of 16 by 8 whose screens are laid out for 8 by 4, first made at the given size.
struct LetterBox : GuiHost {
    int width() const override { return 16; }
    int height() const override { return 8; }
    tovak::math::Dimensions2<int> layout_size() const override { return {8, 4}; }
    tovak::math::Dimensions2<int> reference_size() const override { return reference; }
    tovak::math::Point2<int> screen_offset() const override { return {3, 2}; }
    void set_loading_mode(bool on) override { modes.push_back(on); }
    tovak::math::Dimensions2<int> reference{16, 8};
    std::vector<bool> modes;
};

struct HostedLogo : LogoFixture {
    HostedLogo() { GuiHost::install(&host); }
    ~HostedLogo() override { GuiHost::install(nullptr); }
    LetterBox host;
};

TEST_F(HostedLogo, PushingSwitchesTheLoadingModeOnAndPoppingOff)
{
    screen->on_pushed();
    screen->on_popped();
    EXPECT_EQ(host.modes, (std::vector<bool>{true, false}));
}

TEST_F(HostedLogo, AnImageLogoFillsTheLayoutAreaCentredInTheWindow)
{
    auto logo = std::make_shared<Sexy::MemoryImage>(4, 4);
    std::fill(logo->GetBits(), logo->GetBits() + 16, 0xFFFFFFFFu);
    logo->BitsChanged();
    ImageLogoFaderObject object(logo);
    Sexy::MemoryImage target(16, 8);
    Sexy::Graphics g(&target);
    object.draw(&g, 1);
    const uint32_t* bits = target.GetBits();
    auto alpha = [&](int x, int y) { return bits[y * 16 + x] >> 24; };
    EXPECT_EQ(alpha(4, 2), 255u);
    EXPECT_EQ(alpha(11, 5), 255u);
    EXPECT_EQ(alpha(3, 2), 0u);
    EXPECT_EQ(alpha(12, 5), 0u);
    EXPECT_EQ(alpha(4, 6), 0u);
}

// A textured square of 4 by 4 from (0, 0) to (4, 4) in the animation's space.
std::shared_ptr<a3d::Animation> square_animation()
{
    auto object = std::make_shared<a3d::Object>();
    auto mesh = std::make_shared<a3d::Mesh>();
    mesh->vertices = {{0, 0, 0, 0, 0, 0}, {4, 0, 0, 1, 0, 0}, {4, 4, 0, 1, 1, 0}, {0, 4, 0, 0, 1, 0}};
    mesh->indices = {0, 1, 2, 0, 2, 3};
    object->set_mesh(mesh);
    object->material.set_alpha(1);
    object->set_kind(a3d::Object::draws_mesh);
    object->material.maps[0].set_image(std::make_shared<Sexy::MemoryImage>(4, 4));
    auto animation = std::make_shared<a3d::Animation>();
    animation->objects.push_back(object);
    return animation;
}

TEST_F(HostedLogo, AnAnimationLogoIsUnscaledAtTheFirstSizeAndStretchedAtAnother)
{
    A3DLogoFaderObject first(square_animation());
    const a3d::Matrix4 unscaled = first.player().transform();
    EXPECT_FLOAT_EQ(unscaled.m[0][0], 1);
    EXPECT_FLOAT_EQ(unscaled.m[1][1], 1);
    EXPECT_FLOAT_EQ(unscaled.m[3][0], -3); // at the negated screen offset
    EXPECT_FLOAT_EQ(unscaled.m[3][1], -2);

    host.reference = {20, 10}; // the window was resized since
    A3DLogoFaderObject resized(square_animation());
    // Bounds of 4 by 4 from (-0.5, -3.5) (y points up): scaled by at least 16 / 4 and 8 / 4, moved
    // by the negated corner.
    const a3d::Matrix4 stretched = resized.player().transform();
    EXPECT_GE(stretched.m[0][0], 4.0f);
    EXPECT_LT(stretched.m[0][0], 4.01f);
    EXPECT_GE(stretched.m[1][1], 2.0f);
    EXPECT_LT(stretched.m[1][1], 2.01f);
    EXPECT_FLOAT_EQ(stretched.m[3][0], 0.5f);
    EXPECT_FLOAT_EQ(stretched.m[3][1], 3.5f);
}

// Entering without the asked-for first logo, so that the pending list stays to be seen.
class ScanOnlyLogoScreen : public DefaultLogoScreen {
public:
    void load_next_logo() override {}
};

TEST(DefaultLogoScreen, PendsTheSplashesThenTheFoundImagesAndSubfolderAnimations)
{
    Sexy::SexyAppBase app;
    app.mWidth = 16;
    app.mHeight = 8;
    testsupport::TempDir dir;
    testsupport::write_file(dir.file("publisher/logo/a.png"), "x");
    testsupport::write_file(dir.file("publisher/logo/sub/b.a3d"), "x");
    testsupport::write_file(dir.file("publisher/logo/sub/c.png"), "x");
    for (const char* name : {"publisher/logo/z.png", "publisher/logo/m.jpg", "publisher/logo/b.png"})
        testsupport::write_file(dir.file(name), "x"); // enough entries for an order of their own
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    std::vector<std::pair<int, std::string>> pending;
    {
        ScanOnlyLogoScreen screen;
        screen.on_enter();
        for (const auto& logo : screen.pending_logos())
            pending.emplace_back(logo.kind, logo.path);
    }
    // What the file search returns at the top level, in its order: files are images, the folder
    // gives its animations.
    std::vector<std::pair<int, std::string>> expected = {{0, "fsdata/splash2"}, {0, "fsdata/splash1"}};
    paklib::FindData data;
    paklib::FindHandle search = paklib::pak_find_first_file("publisher/logo/*.*", data);
    ASSERT_NE(search, paklib::INVALID_HANDLE_VALUE);
    do {
        if (data.file_name == "sub")
            expected.emplace_back(1, "publisher/logo/sub/b.a3d");
        else if (data.file_name != "." && data.file_name != "..")
            expected.emplace_back(0, "publisher/logo/" + data.file_name);
    } while (paklib::pak_find_next_file(search, data));
    paklib::pak_find_close(search);
    std::filesystem::current_path(previous);
    EXPECT_EQ(pending, expected);
}

// A logo file the loading threads cannot load leaves the group unloaded: the screen waits for it a
// second of frames, no longer, then tries it itself and, with nothing to show, ends.
TEST(DefaultLogoScreen, WaitsForItsGroupNoLongerThanTheLimit)
{
    Sexy::SexyAppBase app;
    app.mWidth = 16;
    app.mHeight = 8;
    app.mFrameTime = 100;
    testsupport::TempDir dir;
    testsupport::write_file(dir.file("publisher/logo/a.png"), "not a picture");
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    tovak::resources::GroupResourceManager grm;
    grm.set_thread_count(2);
    grm.start("", "", 1);
    set_group_resource_manager(&grm);
    int frames = 0, finished = 0;
    {
        DefaultLogoScreen screen;
        screen.set_on_finished([&] { ++finished; });
        screen.on_enter();
        while (!finished && frames < 100) {
            screen.update();
            Sexy::MemoryImage target(16, 8);
            Sexy::Graphics g(&target);
            screen.draw(g);
            ++frames;
        }
    }
    set_group_resource_manager(nullptr);
    grm.release_all();
    std::filesystem::current_path(previous);
    EXPECT_EQ(finished, 1);
    const int limit = int(DefaultLogoScreen::logo_wait_limit * 10);
    EXPECT_GE(frames, limit);
    EXPECT_LE(frames, limit + 2);
}

// A movie of six frames, one a second (rate 2, scale 1), as the only logo.
struct MovieLogo {
    MovieLogo(int width, int height, int movie_width, int movie_height)
    {
        app.mWidth = width;
        app.mHeight = height;
        app.mFrameTime = 100;
        path = dir.file("movie.ivf");
        testsupport::write_file(path, videotest::encode_ivf(movie_width, movie_height, 6, 2, 1, {0}).ivf);
        screen = std::make_unique<LogoFaderScreen>();
        screen->add_logo(std::make_shared<FlashLogoFaderObject>(path));
    }
    std::vector<uint32_t> movie_frame(int frame)
    {
        Sexy::VP8VideoImage video;
        video.open(path);
        video.show_frame(frame);
        return std::vector<uint32_t>(video.GetBits(), video.GetBits() + video.mWidth * video.mHeight);
    }
    Sexy::SexyAppBase app;
    testsupport::TempDir dir;
    std::string path;
    std::unique_ptr<LogoFaderScreen> screen;
};

struct MovieLogoFixture : ::testing::Test, MovieLogo {
    MovieLogoFixture() : MovieLogo(16, 8, 16, 8) {}
    // One frame, update then draw: the window's pixels.
    std::vector<uint32_t> frame()
    {
        screen->update();
        Sexy::MemoryImage target(16, 8);
        Sexy::Graphics g(&target);
        screen->draw(g);
        return std::vector<uint32_t>(target.GetBits(), target.GetBits() + 16 * 8);
    }
};

TEST_F(MovieLogoFixture, TheMovieFadesInFromUnderItsCoverAndPlaysOnTheLogosClock)
{
    // The default fade-in: black for its first second, while the movie's clock runs on.
    for (int i = 1; i <= 10; ++i) {
        const std::vector<uint32_t> black = frame();
        ASSERT_TRUE(std::all_of(black.begin(), black.end(), [](uint32_t p) { return (p & 0xFFFFFF) == 0; })) << i;
    }
    for (int i = 11; i < 15; ++i)
        frame();
    // 1.5 s: the movie's second frame half covered.
    const std::vector<uint32_t> half = frame(), second = movie_frame(1);
    for (size_t i = 0; i < half.size(); ++i)
        for (int shift : {0, 8, 16}) {
            const int want = int((second[i] >> shift) & 0xFF) * 127 / 255;
            ASSERT_NEAR(int((half[i] >> shift) & 0xFF), want, 2) << i;
        }
    // 2.5 s and 3.5 s, holding: the third and fourth frames as they are.
    for (int i = 16; i < 25; ++i)
        frame();
    EXPECT_EQ(frame(), movie_frame(2));
    for (int i = 26; i < 35; ++i)
        frame();
    EXPECT_EQ(frame(), movie_frame(3));
    EXPECT_NE(movie_frame(2), movie_frame(3));
}

TEST(MovieLogoObject, AMissingMovieDrawsNothing)
{
    Sexy::SexyAppBase app;
    app.mWidth = 16;
    app.mHeight = 8;
    FlashLogoFaderObject logo("no such movie.ivf");
    logo.update(1);
    Sexy::MemoryImage target(16, 8);
    Sexy::Graphics g(&target);
    logo.draw(&g, 1);
    EXPECT_EQ(target.GetBits()[0], 0u); // nothing drawn over the empty target
}

// The movie stretched over a window twice its size, drawn through the renderer: half faded in
// at 1.5 s (above) and fully shown at 2.5 s (below).
TEST_F(LogoOnRenderer, AMovieLogoFadesInThroughTheRenderer)
{
    Sexy::D3DInterface& r = open(64, 32);
    MovieLogo movie(64, 32, 32, 16);
    std::vector<uint32_t> picture;
    for (int i = 1; i <= 25; ++i) {
        movie.screen->update();
        {
            Sexy::Graphics3D g(r.screen_image());
            movie.screen->draw(g);
        }
        if (i == 15 || i == 25) {
            int w = 0, h = 0;
            const std::vector<uint32_t> shown = rendertest::back_buffer(r, w, h);
            ASSERT_EQ(w, 64);
            picture.insert(picture.end(), shown.begin(), shown.end());
        }
    }
    testsupport::expect_matches_reference(picture, 64, 64, "logo_movie_fade");
}

} // namespace
