// The demo's intro animation drawn through the renderer at three times, compared with reference
// pictures (VELMORA_UPDATE_GOLDEN=1 writes them; look at them before committing).
#include "../../media/RendererFixture.h"

#include "animation/render/AnimationLoader.h"
#include "animation/render/AnimationRender.h"
#include "media/Graphics3D.h"
#include "sexy/ImageLib.h"

#include <gtest/gtest.h>

using namespace tovak::popcap::a3d;

class IntroPicture : public rendertest::RendererTest {};

namespace {

// The packages' folder in the build, with the pictures rendered from their drawings.
const std::string demo_folder = std::string(VELMORA_BUILD_DIR) + "/demo/packages/data/data/animations";

// Pictures from a demo folder (the animations' by default) by file name, whatever folder the
// animation asks in.
struct DemoLoader : AnimationLoaderBase {
    explicit DemoLoader(std::string folder = demo_folder) : folder(std::move(folder)) {}
    std::string folder;
    std::shared_ptr<Sexy::Image> load_image(const std::string& path, bool) override
    {
        const std::string name = path.substr(path.find_last_of('/') + 1);
        std::unique_ptr<ImageLib::Image> png = ImageLib::read_png(folder + "/" + name + ".png");
        if (!png)
            return nullptr;
        const uint32_t* bits = png->mBits;
        const int w = png->mWidth;
        return rendertest::make_image(w, png->mHeight, [&](int x, int y) { return bits[y * w + x]; });
    }
    std::string resolve_path(const std::string& path) override { return path; }
    int load_sound(const std::string&, std::shared_ptr<void>&) override { return -1; }
};

// The intro as the tests show it: a quarter of its size, centred on a 320 x 192 grey screen.
struct IntroShow {
    DemoLoader loader;
    std::shared_ptr<Animation> intro = load_animation(demo_folder + "/intro/intro.a3d", missing_log, loader);
    AnimationRender player;

    IntroShow()
    {
        player.set_animation(intro);
        player.set_position(0, 0); // its middle (640, -384) at the screen's middle
        player.set_uniform_scale(0.25f);
    }
    std::vector<uint32_t> frame_at(Sexy::D3DInterface& r, float t)
    {
        Sexy::Graphics3D g(r.screen_image());
        g.SetColor(Sexy::Color(60, 60, 60));
        g.FillRect(0, 0, 320, 192);
        player.set_time(t);
        player.draw(g);
        int w = 0, h = 0;
        std::vector<uint32_t> frame = rendertest::back_buffer(r, w, h);
        EXPECT_EQ(w, 320);
        return frame;
    }
};

int channel(uint32_t argb, int shift) { return static_cast<int>((argb >> shift) & 0xFF); }

} // namespace

TEST_F(IntroPicture, DemoIntroMatchesTheReferencePictures)
{
    Sexy::D3DInterface& r = open(320, 192);
    IntroShow show;
    ASSERT_TRUE(show.intro);
    ASSERT_EQ(show.intro->objects.size(), 3u);
    ASSERT_TRUE(show.intro->objects[0]->material.maps[0].image);
    const struct {
        float t;
        const char* name;
    } shots[] = {{0.25f, "intro_0_25"}, {1.0f, "intro_1_00"}, {2.0f, "intro_2_00"}};
    for (const auto& shot : shots) {
        SCOPED_TRACE(shot.name);
        std::vector<uint32_t> frame = show.frame_at(r, shot.t);
        rendertest::expect_matches_reference(frame, 320, 192, shot.name);
    }
}

// The left panel fades in from 0.6 to 1.8 seconds while it slides in from 700 pixels to the left:
// a pixel of it is the backdrop there blended with the panel's texel by the fade, not the texel
// itself.
TEST_F(IntroPicture, PanelsAreHalfFadedOverTheBackdrop)
{
    Sexy::D3DInterface& r = open(320, 192);
    IntroShow show;
    ASSERT_TRUE(show.intro);
    std::unique_ptr<ImageLib::Image> panel = ImageLib::read_png(demo_folder + "/intro_panel.png");
    ASSERT_TRUE(panel);
    const struct {
        float t;
        int x, y;    // a screen pixel on the left panel, away from its texel borders
        int tx, ty;  // the panel's texel drawn there
        float alpha; // the panel's fade at t
    } cases[] = {
        {0.9f, 1, 150, panel->mWidth * 381 / 440, panel->mHeight * 72 / 180, 0.25f},
        {1.2f, 4, 150, panel->mWidth * 218 / 440, panel->mHeight * 72 / 180, 0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        const std::vector<uint32_t> frame = show.frame_at(r, c.t);
        const uint32_t seen = frame[size_t(c.y) * 320 + size_t(c.x)];
        show.intro->objects[1]->visibility = 0; // the backdrop alone, at the same time
        show.intro->reset_caches();
        const uint32_t backdrop = show.frame_at(r, c.t)[size_t(c.y) * 320 + size_t(c.x)];
        show.intro->objects[1]->visibility = 1;
        show.intro->reset_caches();
        const uint32_t texel = panel->mBits[c.ty * panel->mWidth + c.tx];
        EXPECT_NE(seen, backdrop);
        const float cover = c.alpha * float(channel(texel, 24)) / 255.0f; // the fade times the texel's alpha
        for (int shift : {16, 8, 0}) {
            const float want = float(channel(backdrop, shift)) +
                               (float(channel(texel, shift)) - float(channel(backdrop, shift))) * cover;
            EXPECT_NEAR(channel(seen, shift), want, 3.0) << "channel at bit " << shift;
        }
    }
}

// The main menu's 3-D buttons draw their picture over the button's rectangle: from the control's
// corner, 192 to the right and 48 down, upright, and nothing outside it.
TEST_F(IntroPicture, DemoMenuButtonsCoverTheirRectangleUpright)
{
    Sexy::D3DInterface& r = open(320, 192);
    const std::string folder = demo_folder + "/../gui/main_menu/buttons";
    DemoLoader loader(folder);
    std::unique_ptr<ImageLib::Image> picture = ImageLib::read_png(folder + "/start_normal.png");
    ASSERT_TRUE(picture);
    std::shared_ptr<Animation> button = load_animation(folder + "/start_normal.a3d", missing_log, loader);
    ASSERT_TRUE(button);
    AnimationRender player;
    player.set_animation(button);
    Sexy::Graphics3D g(r.screen_image());
    g.SetColor(Sexy::Color(60, 60, 60));
    g.FillRect(0, 0, 320, 192);
    g.Translate(40, 50);
    player.draw(g);
    int w = 0, h = 0;
    const std::vector<uint32_t> frame = rendertest::back_buffer(r, w, h);
    auto at = [&](int x, int y) { return frame[size_t(y) * 320 + size_t(x)] | 0xFF000000u; };
    const uint32_t grey = 0xFF3C3C3Cu;
    // Texels away from the picture's edges, where the filtering blends nothing in.
    for (const auto& [x, y] : {std::pair{10, 10}, {96, 6}, {180, 40}, {20, 38}})
        EXPECT_EQ(at(40 + x, 50 + y), picture->mBits[y * picture->mWidth + x] | 0xFF000000u) << x << ", " << y;
    for (const auto& [x, y] : {std::pair{39, 70}, {233, 70}, {100, 49}, {100, 99}})
        EXPECT_EQ(at(x, y), grey) << x << ", " << y;
}

namespace {

// A picture of the built packages as the renderer's image, null when it is not there.
std::shared_ptr<Sexy::Image> demo_picture(const std::string& path)
{
    std::unique_ptr<ImageLib::Image> png = ImageLib::read_png(demo_folder + "/../" + path);
    if (!png)
        return nullptr;
    const uint32_t* bits = png->mBits;
    const int w = png->mWidth;
    return rendertest::make_image(w, png->mHeight, [&](int x, int y) { return bits[y * w + x]; });
}

} // namespace

// The demo's main menu on a 1024 x 768 screen as "root/gui/main_menu" places it: the backdrop, the
// two corners in front of it, the five 3-D buttons (the first lit, as under the pointer); then the
// loading effect over it, its veil faded in and its wheel at its largest.
TEST_F(IntroPicture, DemoMainMenuMatchesTheReferencePictures)
{
    Sexy::D3DInterface& r = open(1024, 768);
    const std::string buttons_folder = demo_folder + "/../gui/main_menu/buttons";
    DemoLoader button_loader(buttons_folder);
    auto background = demo_picture("gui/main_menu/background.png");
    auto left = demo_picture("gui/main_menu/corner_left.png");
    auto right = demo_picture("gui/main_menu/corner_right.png");
    ASSERT_TRUE(background && left && right);
    ASSERT_EQ(background->mWidth, 1024);
    std::vector<std::shared_ptr<Animation>> buttons;
    for (const char* name : {"start_active", "options_normal", "credits_normal", "trophy_room_normal", "exit_normal"}) {
        buttons.push_back(load_animation(buttons_folder + "/" + name + ".a3d", missing_log, button_loader));
        ASSERT_TRUE(buttons.back() && buttons.back()->objects.size() == 1u) << name;
        ASSERT_TRUE(buttons.back()->objects[0]->material.maps[0].image) << name << "'s picture beside it";
    }
    DemoLoader loading_loader(demo_folder + "/../gui/loading_np");
    std::shared_ptr<Animation> loading =
        load_animation(demo_folder + "/../gui/loading_np/loading_np.a3d", missing_log, loading_loader);
    ASSERT_TRUE(loading);
    for (const auto& object : loading->objects)
        ASSERT_TRUE(object->material.maps[0].image) << object->tag;

    Sexy::Graphics3D g(r.screen_image());
    g.DrawImage(background.get(), 0, 0);
    g.DrawImage(left.get(), 0, 608);
    g.DrawImage(right.get(), 864, 608);
    AnimationRender player;
    for (size_t i = 0; i < buttons.size(); ++i) {
        player.set_animation(buttons[i]);
        Sexy::Graphics3D at(g);
        at.Translate(416, 300 + 60 * int(i));
        player.draw(at);
    }
    int w = 0, h = 0;
    std::vector<uint32_t> frame = rendertest::back_buffer(r, w, h);
    ASSERT_EQ(w, 1024);
    rendertest::expect_matches_reference(frame, 1024, 768, "demo_main_menu");

    AnimationRender effect;
    effect.set_animation(loading);
    // Drawn on the 1280 pixel wide layout, whose middle the 4:3 screen shows, as the menu plays it.
    effect.set_position(-128, 0);
    effect.set_time(0.5f);
    effect.draw(g);
    frame = rendertest::back_buffer(r, w, h);
    rendertest::expect_matches_reference(frame, 1024, 768, "demo_main_menu_loading");
}
