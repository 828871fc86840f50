// The logo sequence: fades over frames of the application's frame time, skipping and the end.
#include "tovak/popcap/gui/LogoScreen.h"
#include "paklib/PakApi.h"
#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"
#include "sexy/SexyAppBase.h"
#include "tovak/popcap/gui/Events.h"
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

} // namespace
