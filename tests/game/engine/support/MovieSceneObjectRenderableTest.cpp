// The movie renderable: its subtitles file, the control it shows while visible, pausing, and the
// stretch of a full-screen movie over a window of another size.
#include "game/engine/support/MovieSceneObjectRenderable.h"
#include "game/logic/Actions.h"
#include "game/logic/Constants.h"
#include "game/render/RenderLayers.h"

#include "animation/Model.h"
#include "animation/TextureControllers.h"
#include "animation/render/AnimationRender.h"
#include "sexy/MemoryImage.h"
#include "tovak/popcap/gui/GuiHost.h"
#include "tovak/popcap/gui/TextRenderControl.h"

#include <gtest/gtest.h>

using namespace tovak::popcap_game;
using namespace tovak::popcap_game::kr_engine;
namespace a3d = tovak::popcap::a3d;

namespace {

// A still animation drawing a w x h square below its origin.
std::shared_ptr<a3d::Animation> square(float w, float h)
{
    auto a = std::make_shared<a3d::Animation>();
    auto o = std::make_shared<a3d::Object>();
    auto mesh = std::make_shared<a3d::Mesh>();
    // The square hangs down from the origin because y runs negative: with w and h of 10 its far
    // corner is (10, -10).
    mesh->vertices = {{0, 0, 0, 0, 0, 0xFFFFFFFF},
                      {w, 0, 0, 1, 0, 0xFFFFFFFF},
                      {w, -h, 0, 1, 1, 0xFFFFFFFF},
                      {0, -h, 0, 0, 1, 0xFFFFFFFF}};
    // Both triangles share the diagonal from vertex 0 to vertex 2, so four vertices are enough.
    mesh->indices = {0, 1, 2, 0, 2, 3};
    o->set_mesh(mesh);
    o->material.set_alpha(1);
    o->material.diffuse_color = Sexy::Color(255, 255, 255, 255);
    auto texture = std::make_shared<Sexy::MemoryImage>(4, 4);
    o->material.maps[0].set_image(texture);
    o->set_kind(a3d::Object::draws_mesh);
    // The controller holds the same alpha, 1, that the material got above, so the square stays
    // opaque whichever of the two decides.
    auto c = std::make_shared<a3d::MaterialAlphaController>();
    c->start = 0;
    c->end = 1;
    c->mode = 1;
    c->value = 1;
    o->material.add_controller(c);
    // Start and end fall together, which leaves the transformation no stretch of time to move in.
    o->transformation.start = o->transformation.end = 0;
    a->objects.push_back(o);
    a->loops = true;
    return a;
}

struct Controls {
    // The handler captures this, so a Controls must stay where it was built for as long as the
    // registrator lives.
    explicit Controls(logic::ActionDispatcher& d) : registrator(&d)
    {
        registrator.add(logic::ActionId("attach_control"), [this](const logic::BaseAction& a) {
            // The cast is unchecked and relies on the action id: what is dispatched as
            // attach_control has to be an AttachControlAction.
            const auto& c = static_cast<const AttachControlAction&>(a);
            attached.push_back({c.control, c.host, c.order});
        });
    }
    struct Attach {
        // A bare address that keeps nothing alive. Compare it only while the movie still holds
        // that control.
        tovak::popcap::Control* control;
        int host, order;
    };
    logic::PacketActionRegistrator registrator;
    std::vector<Attach> attached;
};

// A 1280 x 720 window for a game laid out for 1024 x 768.
class WideWindow : public tovak::popcap::GuiHost {
public:
    int width() const override { return w; }
    int height() const override { return h; }
    tovak::math::Dimensions2<int> layout_size() const override { return {1024, 768}; }
    tovak::math::Point2<int> screen_offset() const override { return {16, 8}; }
    int w = 1280, h = 720;
};

} // namespace

TEST(MovieSceneObjectRenderable, SubtitlesFileBesideTheAnimation)
{
    EXPECT_EQ(MovieSceneObjectRenderable::phrases_file("a/b.c/anim.a3d"), "a/b.c/anim_phrases.bin");
    // The cut is made at the last dot of the whole path, even one in a folder name: "a/b.c/anim"
    // loses ".c/anim" and becomes "a/b_phrases.bin". A path without a dot gives an empty result.
    EXPECT_EQ(MovieSceneObjectRenderable::phrases_file("a/b.c/anim"), "a/b_phrases.bin") << "the last dot, wherever";
    EXPECT_EQ(MovieSceneObjectRenderable::phrases_file("anim"), "");
    // This path has no dot either, so the movie ends up with no subtitles path.
    MovieSceneObjectRenderable movie(square(10, 10), true, 0, "movies/intro", nullptr, nullptr);
    EXPECT_EQ(movie.phrases_path(), "");
    EXPECT_EQ(MovieFontLoader::font_id("fonts/main.txt"), "fonts/main");
    // Only the ending is removed; the same letters inside the path stay.
    EXPECT_EQ(MovieFontLoader::font_id("fonts/a.txt/b.txt"), "fonts/a.txt/b");
    EXPECT_EQ(MovieFontLoader::font_id("fonts/main"), "fonts/main");
}

TEST(MovieSceneObjectRenderable, ShowsItsControlOnlyWhileVisibleAndFollowsPauses)
{
    logic::ActionDispatcher bus;
    Controls controls(bus);
    auto movie = std::make_shared<MovieSceneObjectRenderable>(square(10, 10), true, 5, "m.a3d", &bus, nullptr);
    // Hidden before it is added, so that the insertion itself has no reason to create a control.
    movie->set_visible(false);
    RenderLayers layers;
    layers.add(movie, 0);
    EXPECT_FALSE(movie->control()) << "inserted invisible";
    EXPECT_TRUE(controls.attached.empty());

    bus.dispatch(logic::BaseAction(ids::pause)); // before the control exists
    EXPECT_TRUE(movie->paused());
    movie->set_visible(true);
    ASSERT_TRUE(movie->control());
    // The control is created after the pause was dispatched, so it has to take its state from the
    // movie, which remembered it.
    EXPECT_TRUE(movie->control()->is_paused());
    ASSERT_EQ(controls.attached.size(), 1u);
    EXPECT_EQ(controls.attached[0].control, movie->control().get());
    EXPECT_EQ(controls.attached[0].host, 2);
    EXPECT_EQ(controls.attached[0].order, 2147483646);
    EXPECT_EQ(movie->control()->player(), movie->player());
    bus.dispatch(logic::BaseAction(ids::resume));
    EXPECT_FALSE(movie->control()->is_paused());

    const tovak::popcap::TextRenderControl* first = movie->control().get();
    movie->set_visible(false);
    EXPECT_FALSE(movie->control());
    movie->set_visible(true);
    ASSERT_TRUE(movie->control());
    // Attachments are counted instead of comparing addresses, since a new control may be given the
    // memory of the one just released.
    EXPECT_EQ(controls.attached.size(), 2u) << "a fresh control";
    (void)first;

    movie->kill();
    EXPECT_FALSE(movie->control());
    bus.dispatch(logic::BaseAction(ids::pause));
    // The resume above had already cleared the flag, so a false here proves that this second pause
    // did not reach the movie.
    EXPECT_FALSE(movie->paused()) << "killed, it no longer listens";
}

TEST(MovieSceneObjectRenderable, AFullScreenMovieCoversAWindowOfAnotherSize)
{
    WideWindow window;
    tovak::popcap::GuiHost::install(&window);
    struct Case {
        int w, h;
        bool stretched;
    };
    // The movie is stretched only when both sides differ from the 1024 x 768 layout. 1024 x 720
    // shares the width and 1280 x 768 shares the height, so those two leave it alone.
    for (const Case& c : {Case{1280, 720, true}, Case{1024, 720, false}, Case{1280, 768, false}}) {
        window.w = c.w;
        window.h = c.h;
        auto movie =
            std::make_shared<MovieSceneObjectRenderable>(square(1000, 700), false, 0, "m.a3d", nullptr, nullptr);
        // Set before the insertion: an unstretched movie must keep (3, 4), while a stretched one
        // has it replaced by the screen offset (16, 8).
        movie->set_position(tovak::math::Point2<float>(3, 4));
        RenderLayers layers;
        layers.add(movie, 0);
        // The control exists although the movie was given no dispatcher to announce it through.
        ASSERT_TRUE(movie->control());
        const a3d::Bounds b = movie->player()->bounds();
        if (c.stretched) {
            // The picture is 1000 x 700, so reaching a width of 1280 takes a factor of 1.28. The
            // same factor would make the height 896, which is why both sides are checked as at
            // least the window's.
            EXPECT_GE(b.right - b.left, float(c.w)) << c.w << " x " << c.h;
            EXPECT_GE(b.bottom - b.top, float(c.h));
            EXPECT_NEAR(b.left, 16, 0.5) << "its top-left on the screen offset (the bounds start half a pixel out)";
            EXPECT_NEAR(b.top, 8, 0.5);
        } else {
            EXPECT_NEAR(b.right - b.left, 1000, 1e-3) << c.w << " x " << c.h;
            EXPECT_EQ(movie->position(), tovak::math::Point2<float>(3, 4));
        }
    }
    // An animation without a size stays where it is.
    window.w = 1280;
    // Both sides differ from the layout again, so the animation's zero size is the only thing left
    // that can prevent the stretch.
    window.h = 720;
    auto flat = std::make_shared<MovieSceneObjectRenderable>(square(0, 0), false, 0, "m.a3d", nullptr, nullptr);
    flat->set_position(tovak::math::Point2<float>(3, 4));
    RenderLayers layers;
    layers.add(flat, 0);
    EXPECT_EQ(flat->position(), tovak::math::Point2<float>(3, 4));
    EXPECT_EQ(flat->scale(), 1.0f);
    // The host is a local of this test, so it is taken out before it goes out of scope; later
    // tests would otherwise reach a destroyed window.
    tovak::popcap::GuiHost::install(nullptr);
}
