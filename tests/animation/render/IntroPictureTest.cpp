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

const std::string demo_folder = std::string(VELMORA_TEST_DATA) + "/../../demo/packages/data/data/animations";

// Pictures from the demo folder by file name, whatever folder the animation asks in.
struct DemoLoader : AnimationLoaderBase {
    std::shared_ptr<Sexy::Image> load_image(const std::string& path, bool) override
    {
        const std::string name = path.substr(path.find_last_of('/') + 1);
        std::unique_ptr<ImageLib::Image> png = ImageLib::read_png(demo_folder + "/" + name + ".png");
        if (!png)
            return nullptr;
        const uint32_t* bits = png->mBits;
        const int w = png->mWidth;
        return rendertest::make_image(w, png->mHeight, [&](int x, int y) { return bits[y * w + x]; });
    }
    std::string resolve_path(const std::string& path) override { return path; }
    int load_sound(const std::string&, std::shared_ptr<void>&) override { return -1; }
};

} // namespace

TEST_F(IntroPicture, DemoIntroMatchesTheReferencePictures)
{
    Sexy::D3DInterface& r = open(320, 192);
    DemoLoader loader;
    auto intro = load_animation(demo_folder + "/intro.a3d", missing_log, loader);
    ASSERT_TRUE(intro);
    ASSERT_EQ(intro->objects.size(), 3u);
    ASSERT_TRUE(intro->objects[0]->material.maps[0].image);

    AnimationRender player;
    player.set_animation(intro);
    player.set_position(160, 96);
    player.set_uniform_scale(0.25f);
    const struct {
        float t;
        const char* name;
    } shots[] = {{0.25f, "intro_0_25"}, {1.0f, "intro_1_00"}, {2.0f, "intro_2_00"}};
    for (const auto& shot : shots) {
        SCOPED_TRACE(shot.name);
        Sexy::Graphics3D g(r.screen_image());
        g.SetColor(Sexy::Color(60, 60, 60));
        g.FillRect(0, 0, 320, 192);
        player.set_time(shot.t);
        player.draw(g);
        int w = 0, h = 0;
        std::vector<uint32_t> frame = rendertest::back_buffer(r, w, h);
        ASSERT_EQ(w, 320);
        rendertest::expect_matches_reference(frame, w, h, shot.name);
    }
}
