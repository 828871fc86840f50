/*
 * Checks a button spot that shows a 3D animation for a button state: its size, alignment, clock,
 * picking and drawing. The fixture opens a 32 x 32 renderer, builds flat white rectangles as
 * animations and serves them by id; each spot is created from a node of a small property file.
 * Drawing is judged by counting the pixels that differ from a backdrop. State 0 is the normal
 * state and state 1 the active one.
 */
#include "game/gui/base/A3DButtonSpot.h"
#include "game/gui/base/GameResourcesAnimationLoader.h"

#include "animation/Model.h"
#include "media/Graphics3D.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "resources/GameResources.h"
#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"
#include "support/TestSupport.h"
#include "tests/media/RendererFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

namespace {

namespace ui = tovak::popcap_game::gui;
namespace popcap = tovak::popcap;
namespace a3d = tovak::popcap::a3d;
using tovak::math::Box2;
using tovak::math::Dimensions2;
using tovak::math::Point2;

// A dark grey that neither the white rectangles nor the red tint produces, so a pixel of this
// colour counts as not drawn on.
const uint32_t backdrop = 0xFF202020u;

// A texture that the picking test can read.
struct PixelImage : Sexy::MemoryImage {
    using MemoryImage::MemoryImage;
    Sexy::Color pixel_at(int x, int y) override { return Sexy::Color::FromInt(GetBits()[y * mWidth + x]); }
};

// A white w x h rectangle with its top-left at the animation's origin (y up), or, centred, with
// the origin half way down its left side.
std::shared_ptr<a3d::Animation> rectangle(float w, float h, bool centred = false)
{
    // With y pointing up, the lower edge is top - h: a plain 10 x 6 rectangle spans y from 0 to
    // -6, a centred one from 3 to -3.
    const float top = centred ? h / 2 : 0;
    auto object = std::make_shared<a3d::Object>();
    auto mesh = std::make_shared<a3d::Mesh>();
    mesh->vertices = {{0, top, 0, 0, 0, 0}, {w, top, 0, 1, 0, 0}, {w, top - h, 0, 1, 1, 0}, {0, top - h, 0, 0, 1, 0}};
    // Two triangles that share the diagonal from the top-left to the bottom-right corner.
    mesh->indices = {0, 1, 2, 0, 2, 3};
    object->set_mesh(mesh);
    object->material.set_alpha(1);
    object->material.diffuse_color = Sexy::Color(255, 255, 255, 255);
    auto texture = std::make_shared<PixelImage>(4, 4);
    // An all-white texture leaves the colour of the drawing to the material and the spot's tint.
    std::fill(texture->GetBits(), texture->GetBits() + 16, 0xFFFFFFFFu);
    texture->BitsChanged();
    object->material.maps[0].set_image(texture);
    object->set_kind(a3d::Object::draws_mesh);
    // Drawn from both sides, so the order of the vertices does not decide whether the rectangle is
    // seen.
    object->material.set_two_sided(true);
    auto animation = std::make_shared<a3d::Animation>();
    animation->objects.push_back(object);
    return animation;
}

class Animations : public popcap::AnimationLoader {
public:
    std::shared_ptr<a3d::Animation> load(const std::string& id) override
    {
        // An unknown id gives null rather than an exception, and the search adds nothing to the
        // map.
        const auto it = known.find(id);
        return it == known.end() ? nullptr : it->second;
    }
    std::map<std::string, std::shared_ptr<a3d::Animation>> known;
};

// One node for each situation, reached by name through spot(). "small" and "centred" are 10 x 6,
// "big" is 20 x 20.
const char* const spots = R"(<root><spots>
  <active_only active_animation="big" h_align="center" v_align="bottom" active_position="4; 4"/>
  <scaled normal_animation="small" active_animation="big" active_scale="1.5" normal_position="3; 4"/>
  <hit normal_animation="centred" normal_position="4; 4"/>
  <doubled normal_animation="centred" normal_position="4; 4" normal_scale="2"/>
  <tinted normal_animation="small" normal_scale="2" normal_color="255; 0; 0" normal_position="2; 2"/>
  <deaf normal_animation="centred" normal_position="4; 4" input_enabled="false"/>
</spots></root>)";

// The renderer opens first: the images made afterwards are its images.
class A3DButtonSpotTest : public rendertest::RendererTest {
protected:
    void SetUp() override
    {
        rendertest::RendererTest::SetUp();
        open(32, 32);
        animations->known = {{"small", rectangle(10, 6)},
                             {"big", rectangle(20, 20)},
                             {"five", rectangle(5, 5)},
                             {"centred", rectangle(10, 6, true)}};
        testsupport::write_file(dir.file("common.xml"), spots);
        selecter = std::make_shared<popcap::PropertyManagerSelecter>();
        ASSERT_TRUE(selecter->add(popcap::common_property_manager_id, dir.file("common.xml")));
        popcap::PropertyManagerSelecter::set_instance(selecter);
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp, ending with the renderer.
        popcap::PropertyManagerSelecter::set_instance(nullptr);
        animations->known.clear(); // their textures are the renderer's
        rendertest::RendererTest::TearDown();
    }
    std::shared_ptr<ui::A3DButtonSpot> spot(const std::string& name)
    {
        return ui::A3DButtonSpot::create("root/spots/" + name, popcap::common_property_manager_id, animations);
    }
    // How many pixels of the 32 x 32 screen the state's drawing covered (of the colour, when given).
    int covered(ui::A3DButtonSpot& s, int state, uint32_t only = 0)
    {
        // The screen is filled with the backdrop first, so what an earlier call drew is not
        // counted again.
        Sexy::Graphics3D g(renderer->screen_image());
        g.SetColor(Sexy::Color::FromInt(backdrop));
        g.FillRect(0, 0, 32, 32);
        s.draw(g, state);
        int w = 0, h = 0;
        int n = 0;
        for (uint32_t p : rendertest::back_buffer(*renderer, w, h))
            n += p != backdrop && (!only || p == only);
        return n;
    }

    testsupport::TempDir dir;
    std::shared_ptr<popcap::PropertyManagerSelecter> selecter;
    std::shared_ptr<Animations> animations = std::make_shared<Animations>();
};

TEST_F(A3DButtonSpotTest, OnlyAnActiveAnimationDrawsInThatStateAndMeasuresNothing)
{
    auto s = spot("active_only");
    EXPECT_EQ(covered(*s, 0), 0);
    EXPECT_EQ(covered(*s, 1), 400); // 20 x 20 at (4, 4)
    // The size is taken from the normal animation, which this node lacks, so it is 0 x 0 even in
    // state 1, where 400 pixels are drawn.
    for (int state = 0; state < 4; ++state)
        EXPECT_EQ(s->dimensions(state), Dimensions2<int>(0, 0)) << state;
    EXPECT_EQ(s->position(1), Point2<int>(4, 4)); // nothing for the alignments to move
}

TEST_F(A3DButtonSpotTest, EveryStateMeasuresTheNormalAnimationAtItsOwnScale)
{
    auto s = spot("scaled");
    EXPECT_EQ(s->dimensions(0), Dimensions2<int>(10, 6));
    // State 1 shows "big", yet its size is the normal 10 x 6 times active_scale 1.5. Measuring the
    // active animation would give 30 x 30.
    EXPECT_EQ(s->dimensions(1), Dimensions2<int>(15, 9));
    EXPECT_EQ(s->position(0), Point2<int>(3, 4));
}

TEST_F(A3DButtonSpotTest, DrawnAtTheStatesScaleAndColour)
{
    auto s = spot("tinted");
    EXPECT_EQ(s->dimensions(0), Dimensions2<int>(20, 12));
    EXPECT_EQ(covered(*s, 0), 240);
    // The count limited to red equals the full count of 20 x 12 = 240, so no pixel kept the white
    // of the texture.
    EXPECT_EQ(covered(*s, 0, 0xFFFF0000u), 240);
}

TEST_F(A3DButtonSpotTest, AlignmentsAgainstTheSpotAndTheBox)
{
    struct Row {
        const char* h_align;
        const char* rect_h_align;
        const char* v_align;
        int x, y;
    };
    // Width and height 5 at (10, 10); the box is left 7, top 20, 2 wide and 30 high (W - w = -3).
    for (const Row& row : {Row{"center", "", "top", 8, 10}, Row{"right", "", "bottom", 5, 5},
                           Row{"Center", "", "Center", 10, 10}, Row{"left", "center", "top", 16, 10},
                           Row{"left", "right", "top", 14, 10}, Row{"left", "left", "top", 10, 10}}) {
        // Each row gets its own file and manager id, built from its alignments, so rows do not
        // replace one another's properties.
        const std::string id = std::string("aligned_") + row.h_align + row.rect_h_align + row.v_align;
        testsupport::write_file(
            dir.file(id + ".xml"),
            std::string("<root><a normal_animation=\"five\" normal_position=\"10; 10\" h_align=\"") + row.h_align +
                "\" v_align=\"" + row.v_align + "\" rect_h_align=\"" + row.rect_h_align +
                "\" rect_v_align=\"top\"/></root>");
        ASSERT_TRUE(selecter->add(id, dir.file(id + ".xml")));
        auto a = ui::A3DButtonSpot::create("root/a", id, animations);
        // Rows without a box alignment get no box, so their results come from the spot's own size.
        if (*row.rect_h_align)
            a->set_rect(Box2<int>(7, 20, 2, 30));
        EXPECT_EQ(a->position(0), Point2<int>(row.x, row.y)) << row.h_align << " " << row.rect_h_align;
    }
}

TEST_F(A3DButtonSpotTest, OneClockForEveryStateWithoutRestart)
{
    auto s = spot("scaled");
    // Three steps of 1 in state 0, then a step of 0 in state 1: a clock for each state, or a
    // restart on a change of state, would not leave the time at 3.
    for (int i = 0; i < 3; ++i)
        s->update(1, 0);
    s->update(0, 1); // now active
    EXPECT_EQ(s->time(), 3);
    EXPECT_GT(covered(*s, 1), 0);
}

TEST_F(A3DButtonSpotTest, HitOnTheAnimationOnlyWhileInputIsEnabled)
{
    auto hit = spot("hit"), deaf = spot("deaf");
    // The rectangle is 10 wide from x = 4 and covers x from 4 to 13, so 13 is hit while 14 and 3
    // are not.
    EXPECT_TRUE(hit->hit_test({5, 5}, 0));
    EXPECT_TRUE(hit->hit_test({13, 6}, 0));
    EXPECT_FALSE(hit->hit_test({14, 5}, 0));
    EXPECT_FALSE(hit->hit_test({3, 5}, 0));
    EXPECT_FALSE(hit->hit_test({5, 5}, 1)); // no active animation
    // Twice as large, it is hit over twice the width.
    auto doubled = spot("doubled");
    // At scale 2 the width is 20, so x runs from 4 to 23: 22 is inside and 26 is not.
    EXPECT_TRUE(doubled->hit_test({22, 5}, 0));
    EXPECT_FALSE(doubled->hit_test({26, 5}, 0));
    // A spot with input disabled is still drawn; the points tried next are two that "hit"
    // accepted.
    EXPECT_GT(covered(*deaf, 0), 0);
    for (const Point2<int> p : {Point2<int>(5, 5), Point2<int>(13, 6)})
        EXPECT_FALSE(deaf->hit_test(p, 0));
}

TEST(GameResourcesAnimationLoaders, GiveNothingOnceTheResourcesAreGone)
{
    std::weak_ptr<tovak::popcap_game::GameResources> gone;
    {
        auto resources = std::make_shared<tovak::popcap_game::GameResources>("data", "data_en", "f", "g", "s");
        // The inner scope destroys the shared owner, so the weak pointer has expired when the
        // loaders are made from it.
        gone = resources;
    }
    EXPECT_FALSE(ui::GameResourcesAnimationLoader::create(gone)->load("anything"));
    // Held through the framework's base class, so the null result is checked through that
    // interface too.
    std::shared_ptr<popcap::Animation3dLoader> framework = ui::GameResourcesPopCapA3DLoader::create(gone);
    EXPECT_FALSE(framework->load("anything"));
}

} // namespace
