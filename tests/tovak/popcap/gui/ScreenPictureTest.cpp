// A screen with a background and two controls under a popup, drawn by the application through
// the renderer and dumped by the headless window: the covered screen shows its grey copy,
// darkened by the popup's fader. Compared with a reference
// picture; VELMORA_UPDATE_GOLDEN=1 writes it instead (look at it before committing it).
#include "GuiFixture.h"
#include "PictureApp.h"

#include "app/App.h"
#include "media/D3DAppRenderer.h"
#include "sexy/CommandLine.h"
#include "sexy/Graphics.h"
#include "sexy/ImageLib.h"
#include "sexy/SexyAppBase.h"
#include "support/TestSupport.h"
#include "tests/media/RendererFixture.h"
#include "tovak/popcap/gui/SkinAccess.h"
#include "win32/Clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

using namespace tovak::popcap;

namespace {

constexpr int width = 200, height = 120;

// The language-independent skin switches the grey copy on; the skin gives the background.
class PictureSkin : public SkinAccess {
public:
    bool has_value(const std::string& path, const std::string& attribute) const override
    {
        return path == "picture/InactiveScreenDrawer/BlackAndWhite" &&
               (attribute == "enabled" || attribute == "alpha_inc_time");
    }
    std::string value(const std::string&, const std::string& attribute) const override
    {
        return attribute == "enabled" ? "1" : "0.05";
    }
    std::shared_ptr<Sexy::Image> find_image(const std::string& path) const override
    {
        return path == "picture/background" ? background : nullptr;
    }
    std::shared_ptr<Sexy::Image> background;
};

class Block : public Control {
public:
    Block(int x, int y, int w, int h, Sexy::Color colour) : colour(colour)
    {
        set_position({x, y});
        set_dimensions({w, h});
    }
    void draw(Sexy::Graphics& g) override
    {
        g.SetColor(colour);
        g.FillRect(0, 0, dimensions().width(), dimensions().height());
    }
    Sexy::Color colour;
};

class Picture : public BasicScreen {
public:
    Picture() : BasicScreen("picture") { control().set_dimensions({width, height}); }
};

class Dialog : public BasicScreen {
public:
    Dialog() { control().set_dimensions({90, 50}); }
    void draw(Sexy::Graphics& g) override
    {
        g.SetColor(Sexy::Color(240, 220, 160, 255));
        g.FillRect(0, 0, 90, 50);
        g.SetColor(Sexy::Color(60, 40, 20, 255));
        g.FillRect(10, 34, 70, 8);
    }
};

TEST(ScreenPicture, ACoveredScreenShowsItsGreyCopyUnderThePopup)
{
    testsupport::TempDir dir;
    Sexy::FrameworkOptions options;
    options.dump_frames = dir.path();
    Sexy::SetFrameworkOptions(options);
    PictureSkin skin;
    skin.background = std::shared_ptr<Sexy::Image>(rendertest::make_image(width, height, [](int x, int y) {
                                                       return 0xFF000000u | uint32_t(30 + x) << 16 |
                                                              uint32_t(60 + y) << 8 |
                                                              uint32_t(((x / 20 + y / 20) & 1) ? 200 : 120);
                                                   }).release());
    SkinAccess::install(&skin, &skin);
    {
        PictureApp app(width, height); // the toolkit's host: the application's size and frame time
        app.Sexy::SexyAppBase::Init();
        ScreenSystem system(*app.mWidgetManager);
        auto screen = std::make_shared<Picture>();
        Block red(20, 20, 50, 40, Sexy::Color(220, 40, 30, 255)), blue(120, 60, 60, 40, Sexy::Color(40, 90, 230, 255));
        screen->control().add_child(&red);
        screen->control().add_child(&blue);
        system.push(screen);
        system.update();
        app.RunPasses(1);
        system.push_popup(std::make_shared<Dialog>());
        system.update();
        app.RunPasses(12); // the grey copy reaches full opacity in 0.05 s
        system.reset();

        // The last frame the window presented.
        std::unique_ptr<ImageLib::Image> frame = last_frame(dir, width, height);
        ASSERT_TRUE(frame);
        std::vector<uint32_t> pixels(frame->mBits, frame->mBits + size_t(width) * height);
        // Grey and darkened below the popup: the red block has equal red, green and blue.
        const uint32_t at_red = pixels[30 * width + 30];
        EXPECT_EQ(at_red >> 16 & 0xFF, at_red & 0xFF);

        const std::string path = std::string(VELMORA_TEST_DATA) + "/golden/gui_inactive_screen.png";
        const char* update = std::getenv("VELMORA_UPDATE_GOLDEN");
        if (update && *update == '1') {
            ASSERT_TRUE(ImageLib::write_png(path, *frame));
        } else {
            std::unique_ptr<ImageLib::Image> reference = ImageLib::read_png(path);
            ASSERT_TRUE(reference) << "missing " << path;
            int differing = 0;
            for (size_t i = 0; i < pixels.size(); ++i)
                differing += reference->mBits[i] != pixels[i];
            if (differing)
                ImageLib::write_png(std::string(VELMORA_BUILD_DIR) + "/gui_inactive_screen_actual.png", *frame);
            EXPECT_EQ(differing, 0);
        }
    }
    SkinAccess::install(nullptr, nullptr);
    Sexy::SetFrameworkOptions({});
}

} // namespace
